// The headless front end's Vulkan: an instance (with the Khronos validation layer when asked, every
// warning and error it reports kept), the first device with a graphics and compute queue (Mesa's
// lavapipe when there is no GPU), and the libretro Vulkan interface (version 5) over them: a sync
// index that cycles through its images, set_image captured for read-back, a queue lock.
#pragma once
#define VK_NO_PROTOTYPES
#include <libretro.h>
#include <libretro_vulkan.h>

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "headless/png_file.h"

namespace headless {

struct vk_options {
  bool validation = true;
  uint32_t sync_images = 2;                  // the sync index cycles through 0 .. sync_images - 1
  std::optional<uint32_t> forced_sync_index;  // answer this index instead (e.g. beyond the mask)
  std::optional<unsigned> interface_version;  // hand the core this version instead of 5
};

class vk_context {
 public:
  vk_context() = default;
  ~vk_context();
  vk_context(const vk_context&) = delete;
  vk_context& operator=(const vk_context&) = delete;

  bool create(const vk_options& options, std::string& error);
  void destroy();
  bool exists() const { return device_ != VK_NULL_HANDLE; }

  const retro_hw_render_interface_vulkan& interface() const { return interface_; }
  // The front end's next frame: the sync index moves on.
  void next_frame();
  void set_forced_sync_index(std::optional<uint32_t> index) { options_.forced_sync_index = index; }
  // Whether the core handed over an image since the last next_frame.
  bool image_set() const { return image_set_; }
  // The image the core handed over last, width x height pixels, as XRGB8888.
  bool read_back(unsigned width, unsigned height, xrgb_image& out);
  // Warnings and errors of the validation layer since the context was created.
  std::vector<std::string> validation_messages() const;

  // The loader's entry points, for the front end's own calls.
  PFN_vkGetInstanceProcAddr instance_proc() const { return get_instance_proc_; }

 private:
  static void set_image(void* handle, const retro_vulkan_image* image, uint32_t semaphores, const VkSemaphore*,
                        uint32_t src_queue_family);
  static uint32_t get_sync_index(void* handle);
  static uint32_t get_sync_index_mask(void* handle);
  static void set_command_buffers(void*, uint32_t, const VkCommandBuffer*) {}
  static void wait_sync_index(void* handle);
  static void lock_queue(void* handle);
  static void unlock_queue(void* handle);
  static void set_signal_semaphore(void*, VkSemaphore) {}
  static VKAPI_ATTR VkBool32 VKAPI_CALL on_message(VkDebugUtilsMessageSeverityFlagBitsEXT severity,
                                                   VkDebugUtilsMessageTypeFlagsEXT types,
                                                   const VkDebugUtilsMessengerCallbackDataEXT* data, void* user);

  bool create_instance(std::string& error);
  bool create_device(std::string& error);
  bool create_read_back(std::string& error);
  bool create_host_buffer(VkDeviceSize bytes, VkBuffer& buffer, VkDeviceMemory& memory) const;
  bool copy_image(VkBuffer buffer, unsigned width, unsigned height);
  template <typename F>
  F device_proc(const char* name) const;
  template <typename F>
  F instance_proc(const char* name) const;

  vk_options options_;
  void* loader_ = nullptr;
  PFN_vkGetInstanceProcAddr get_instance_proc_ = nullptr;
  VkInstance instance_ = VK_NULL_HANDLE;
  VkDebugUtilsMessengerEXT messenger_ = VK_NULL_HANDLE;
  VkPhysicalDevice gpu_ = VK_NULL_HANDLE;
  VkDevice device_ = VK_NULL_HANDLE;
  VkQueue queue_ = VK_NULL_HANDLE;
  uint32_t queue_family_ = 0;
  VkCommandPool pool_ = VK_NULL_HANDLE;
  VkCommandBuffer cmd_ = VK_NULL_HANDLE;
  VkFence fence_ = VK_NULL_HANDLE;
  retro_hw_render_interface_vulkan interface_{};
  uint64_t frame_ = 0;
  bool image_set_ = false;
  retro_vulkan_image image_{};
  std::mutex queue_mutex_;
  mutable std::mutex messages_mutex_;
  std::vector<std::string> messages_;
};

}  // namespace headless
