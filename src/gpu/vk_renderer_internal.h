// The Vulkan renderer's state and the objects its frames use.
#pragma once
#include <cstdint>

#include "gpu/gpu_verification.h"
#include "gpu/vk_api.h"

// One frame slot per front-end sync index.
inline constexpr uint32_t vk_slot_count = 16;

struct lr_vk_image {
  VkImage image = VK_NULL_HANDLE;
  VkDeviceMemory memory = VK_NULL_HANDLE;
  VkImageView view = VK_NULL_HANDLE;
  VkImageViewCreateInfo view_info{};  // the front end receives it with the output image
  int width = 0, height = 0;
  // Between frames a written image is in SHADER_READ_ONLY_OPTIMAL; an unwritten one is undefined.
  bool written = false;
};

struct vk_buffer {
  VkBuffer buffer = VK_NULL_HANDLE;
  VkDeviceMemory memory = VK_NULL_HANDLE;
  void* mapped = nullptr;
};

struct lr_vk_frame_slot {
  lr_vk_image y, u, v, overlay, output;
  vk_buffer staging;
  VkDeviceSize staging_size = 0;
  // Allocated at set-up for every slot and kept until teardown.
  VkCommandBuffer cmd = VK_NULL_HANDLE;
  VkDescriptorSet descriptor_set = VK_NULL_HANDLE;
  bool descriptors_stale = false;
  // The counters' values when this slot last uploaded the planes and the overlay; 0 = nothing.
  uint64_t video_generation = 0;
  uint64_t overlay_generation = 0;
  bool video_valid = false;  // Y, U and V hold a picture of the current size
};

struct vk_renderer_state {
  retro_hw_render_callback hw_render{};
  retro_environment_t env = nullptr;
  gpu_log_fn log = nullptr;
  bool ready = false;
  lr_gpu_verification verification;
  const retro_hw_render_interface_vulkan* interface = nullptr;
  vk_api vk;
  VkSampler sampler = VK_NULL_HANDLE;
  VkDescriptorSetLayout set_layout = VK_NULL_HANDLE;
  VkPipelineLayout pipeline_layout = VK_NULL_HANDLE;
  VkPipeline pipeline = VK_NULL_HANDLE;
  VkDescriptorPool descriptor_pool = VK_NULL_HANDLE;
  VkCommandPool command_pool = VK_NULL_HANDLE;
  // Advanced by every frame with a new picture or a changed overlay and by each set-up.
  uint64_t video_generation = 0;
  uint64_t overlay_generation = 0;
  bool sync_index_reported = false;
  bool image_failure_reported = false;
  vk_buffer readback;
  VkDeviceSize readback_size = 0;
  lr_vk_frame_slot slots[vk_slot_count];
};

extern vk_renderer_state vk_renderer;

// A Vulkan record of that type, zeroed.
template <typename T>
T vk_info(VkStructureType type) {
  T info{};
  info.sType = type;
  return info;
}

template <typename... Args>
void vk_say(unsigned level, const char* format, Args... args) {
  if (vk_renderer.log) vk_renderer.log(level, format, args...);
}

// The shared objects (sampler, layouts, pipeline, pools) and each slot's descriptor set and
// command buffer; false at the first call that fails.
bool lr_vk_create_pipeline();
// A 2D image with its memory and a view of the same format.
bool lr_vk_image_init(lr_vk_image& image, int width, int height, VkFormat format, VkImageUsageFlags usage,
                      VkImageCreateFlags flags = 0);
void lr_vk_image_release(lr_vk_image& image);
// A mapped host-visible, coherent buffer (cached memory first when asked).
bool lr_vk_create_buffer(VkDeviceSize size, VkBufferUsageFlags usage, vk_buffer& buffer, bool prefer_cached);
void lr_vk_free_buffer(vk_buffer& buffer);
void lr_vk_slot_release(lr_vk_frame_slot& slot);
// Everything the renderer made on the device.
void lr_vk_destroy_objects();
