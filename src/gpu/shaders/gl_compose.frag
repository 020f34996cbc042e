// The OpenGL renderer's pass: one fragment per output pixel.
uniform highp sampler2D t_y;
uniform highp sampler2D t_u;
uniform highp sampler2D t_v;
uniform highp sampler2D t_ov;
uniform ivec2 u_size;
uniform int u_has_video;
uniform int u_has_ov;
uniform ivec4 u_lr;
out vec4 o_color;

#include "pixel_program.glsl"

void main() {
  // Image row 0 is the top, while the framebuffer's row 0 is the bottom.
  ivec2 at = ivec2(int(gl_FragCoord.x), u_size.y - 1 - int(gl_FragCoord.y));
  ivec3 c = pixel_of(at, u_size, u_has_video != 0, u_has_ov != 0, u_lr);
  o_color = vec4(vec3(c) / 255.0, 1.0);
}
