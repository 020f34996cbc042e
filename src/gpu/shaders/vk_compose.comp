#version 450
#extension GL_GOOGLE_include_directive : require
// The Vulkan renderer's pass: one invocation per output pixel, in groups of 16 x 16.
layout(local_size_x = 16, local_size_y = 16, local_size_z = 1) in;

layout(push_constant) uniform frame_constants {
  ivec2 size;
  int video_on;
  int overlay_on;
  ivec4 overlay_src;
} frame;

layout(set = 0, binding = 0) uniform sampler2D t_y;
layout(set = 0, binding = 1) uniform sampler2D t_u;
layout(set = 0, binding = 2) uniform sampler2D t_v;
layout(set = 0, binding = 3) uniform sampler2D t_ov;
layout(set = 0, binding = 4, rgba8) uniform writeonly image2D o_image;

#include "pixel_program.glsl"

void main() {
  ivec2 at = ivec2(gl_GlobalInvocationID.xy);
  // The dispatch covers whole groups; the invocations past the picture's edge do nothing.
  if (at.x >= frame.size.x || at.y >= frame.size.y) return;
  ivec3 c = pixel_of(at, frame.size, frame.video_on != 0, frame.overlay_on != 0, frame.overlay_src);
  imageStore(o_image, at, vec4(vec3(c) * (1.0 / 255.0), 1.0));
}
