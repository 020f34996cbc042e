// The OpenGL renderer's state, on its own: the program builder and the frame steps both work on it,
// and neither owns the other.
#include "gpu/gl_renderer_internal.h"

gl_renderer_state gl_renderer;
