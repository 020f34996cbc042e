/*
 * Builds a Vulkan instance, device and queue through a loader opened at run time, and fills the
 * libretro interface through which a core uses them. The core's callbacks get the vk_context back
 * through the handle and record the latest image; read_back() then copies that image to host
 * memory and converts it to pixels. create() must succeed first, and next_frame() moves the sync
 * index on and forgets that an image was set. The queue is shared with the core, so submissions
 * and queue waits here take queue_mutex_, while messages_mutex_ guards the validation messages.
 */
#include "headless/hw_vk_context.h"

#include <dlfcn.h>

#include <cstring>
#include <string>

namespace headless {

namespace {

constexpr const char* kValidationLayer = "VK_LAYER_KHRONOS_validation";

// Value-initialization zeroes pNext, flags and counts, so callers set only the fields they need.
template <typename T>
T info_of(VkStructureType type) {
  T info{};
  info.sType = type;
  return info;
}

}  // namespace

// F must be the exact function pointer type of the named command, as the cast checks nothing. The
// header turns prototypes off, so Vulkan commands are called through pointers fetched like this.
template <typename F>
F vk_context::instance_proc(const char* name) const {
  return reinterpret_cast<F>(get_instance_proc_(instance_, name));
}

// Needs both instance_ and device_, because vkGetDeviceProcAddr is itself looked up through the
// instance.
template <typename F>
F vk_context::device_proc(const char* name) const {
  return reinterpret_cast<F>(instance_proc<PFN_vkGetDeviceProcAddr>("vkGetDeviceProcAddr")(device_, name));
}

vk_context::~vk_context() { destroy(); }

// May be called again on a live context, which is torn down first. On failure whatever was built
// is destroyed, so exists() is false afterwards and error says which step failed.
bool vk_context::create(const vk_options& options, std::string& error) {
  destroy();
  options_ = options;
  {
    // Messages are cleared here and not in destroy(), so those reported during teardown can still
    // be read until the next create().
    std::lock_guard<std::mutex> lock(messages_mutex_);
    messages_.clear();
  }
  loader_ = dlopen("libvulkan.so.1", RTLD_NOW | RTLD_LOCAL);
  if (loader_) get_instance_proc_ = reinterpret_cast<PFN_vkGetInstanceProcAddr>(dlsym(loader_, "vkGetInstanceProcAddr"));
  // One test covers both a missing library and a missing symbol, since destroy() has already set
  // the pointer to null.
  if (!get_instance_proc_) {
    error = "Vulkan: no loader (libvulkan.so.1)";
    destroy();
    return false;
  }
  // The order matters: the device is chosen from the instance, and the read-back objects belong to
  // the device and its queue family.
  if (!create_instance(error) || !create_device(error) || !create_read_back(error)) {
    destroy();
    return false;
  }
  interface_ = {};
  interface_.interface_type = RETRO_HW_RENDER_INTERFACE_VULKAN;
  interface_.interface_version = RETRO_HW_RENDER_INTERFACE_VULKAN_VERSION;
  // The static callbacks cast this handle back to vk_context, so the object must stay at this
  // address while a core holds the interface.
  interface_.handle = this;
  interface_.instance = instance_;
  interface_.gpu = gpu_;
  interface_.device = device_;
  interface_.get_device_proc_addr = instance_proc<PFN_vkGetDeviceProcAddr>("vkGetDeviceProcAddr");
  interface_.get_instance_proc_addr = get_instance_proc_;
  interface_.queue = queue_;
  interface_.queue_index = queue_family_;
  interface_.set_image = &vk_context::set_image;
  interface_.get_sync_index = &vk_context::get_sync_index;
  interface_.get_sync_index_mask = &vk_context::get_sync_index_mask;
  interface_.set_command_buffers = &vk_context::set_command_buffers;
  interface_.wait_sync_index = &vk_context::wait_sync_index;
  interface_.lock_queue = &vk_context::lock_queue;
  interface_.unlock_queue = &vk_context::unlock_queue;
  interface_.set_signal_semaphore = &vk_context::set_signal_semaphore;
  // Restarts the sync index at 0, unless an index is forced.
  frame_ = 0;
  image_set_ = false;
  return true;
}

bool vk_context::create_instance(std::string& error) {
  auto app = info_of<VkApplicationInfo>(VK_STRUCTURE_TYPE_APPLICATION_INFO);
  app.pApplicationName = "lorvek_headless";
  app.apiVersion = VK_API_VERSION_1_1;
  auto messenger_info = info_of<VkDebugUtilsMessengerCreateInfoEXT>(VK_STRUCTURE_TYPE_DEBUG_UTILS_MESSENGER_CREATE_INFO_EXT);
  messenger_info.messageSeverity =
      VK_DEBUG_UTILS_MESSAGE_SEVERITY_WARNING_BIT_EXT | VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT;
  messenger_info.messageType = VK_DEBUG_UTILS_MESSAGE_TYPE_GENERAL_BIT_EXT |
                               VK_DEBUG_UTILS_MESSAGE_TYPE_VALIDATION_BIT_EXT |
                               VK_DEBUG_UTILS_MESSAGE_TYPE_PERFORMANCE_BIT_EXT;
  messenger_info.pfnUserCallback = &vk_context::on_message;
  messenger_info.pUserData = this;
  const char* extension = VK_EXT_DEBUG_UTILS_EXTENSION_NAME;
  auto info = info_of<VkInstanceCreateInfo>(VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO);
  info.pApplicationInfo = &app;
  if (options_.validation) {
    // Chaining the messenger settings here lets the layer report problems in vkCreateInstance and
    // vkDestroyInstance too, when messenger_ does not exist.
    info.pNext = &messenger_info;
    info.enabledLayerCount = 1;
    info.ppEnabledLayerNames = &kValidationLayer;
    info.enabledExtensionCount = 1;
    info.ppEnabledExtensionNames = &extension;
  }
  // vkCreateInstance is looked up with a null instance, because none exists yet.
  auto create = reinterpret_cast<PFN_vkCreateInstance>(get_instance_proc_(VK_NULL_HANDLE, "vkCreateInstance"));
  if (const VkResult result = create(&info, nullptr, &instance_); result != VK_SUCCESS) {
    error = "Vulkan: no instance (" + std::to_string(int(result)) + ")";
    if (options_.validation) error += " with the validation layer (vulkan-validationlayers)";
    // Keeps destroy() from trying to destroy an instance that was not created.
    instance_ = VK_NULL_HANDLE;
    return false;
  }
  // The debug-utils function is looked up only with validation on, as its extension is enabled
  // only then.
  if (options_.validation &&
      instance_proc<PFN_vkCreateDebugUtilsMessengerEXT>("vkCreateDebugUtilsMessengerEXT")(
          instance_, &messenger_info, nullptr, &messenger_) != VK_SUCCESS) {
    error = "Vulkan: no debug messenger";
    return false;
  }
  return true;
}

bool vk_context::create_device(std::string& error) {
  auto enumerate = instance_proc<PFN_vkEnumeratePhysicalDevices>("vkEnumeratePhysicalDevices");
  auto families_of = instance_proc<PFN_vkGetPhysicalDeviceQueueFamilyProperties>(
      "vkGetPhysicalDeviceQueueFamilyProperties");
  uint32_t count = 0;
  // The first call gets the count and the second fills the array. With no devices the loop below
  // does not run and gpu_ stays null.
  enumerate(instance_, &count, nullptr);
  std::vector<VkPhysicalDevice> gpus(count);
  if (count) enumerate(instance_, &count, gpus.data());
  // Both bits must be in one family, since a single queue serves graphics and compute.
  constexpr VkQueueFlags kNeeded = VK_QUEUE_GRAPHICS_BIT | VK_QUEUE_COMPUTE_BIT;
  for (VkPhysicalDevice gpu : gpus) {
    uint32_t n = 0;
    families_of(gpu, &n, nullptr);
    std::vector<VkQueueFamilyProperties> families(n);
    families_of(gpu, &n, families.data());
    // The test on gpu_ makes the first match win across all devices. If family 0 offers only
    // transfer and family 1 graphics and compute, queue_family_ becomes 1 and later devices are
    // passed over.
    for (uint32_t i = 0; i < n && gpu_ == VK_NULL_HANDLE; ++i)
      if ((families[i].queueFlags & kNeeded) == kNeeded) {
        gpu_ = gpu;
        queue_family_ = i;
      }
  }
  if (gpu_ == VK_NULL_HANDLE) {
    error = "Vulkan: no device with a graphics and compute queue (mesa-vulkan-drivers)";
    return false;
  }
  const float priority = 1.0f;
  auto queue_info = info_of<VkDeviceQueueCreateInfo>(VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO);
  queue_info.queueFamilyIndex = queue_family_;
  queue_info.queueCount = 1;
  queue_info.pQueuePriorities = &priority;
  auto info = info_of<VkDeviceCreateInfo>(VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO);
  info.queueCreateInfoCount = 1;
  info.pQueueCreateInfos = &queue_info;
  if (instance_proc<PFN_vkCreateDevice>("vkCreateDevice")(gpu_, &info, nullptr, &device_) != VK_SUCCESS) {
    // exists() and destroy() both go by device_, so a failed creation must leave it null.
    device_ = VK_NULL_HANDLE;
    error = "Vulkan: no device";
    return false;
  }
  device_proc<PFN_vkGetDeviceQueue>("vkGetDeviceQueue")(device_, queue_family_, 0, &queue_);
  return true;
}

bool vk_context::create_read_back(std::string& error) {
  auto pool_info = info_of<VkCommandPoolCreateInfo>(VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO);
  // Lets vkBeginCommandBuffer reset cmd_, so the same command buffer can be recorded again for
  // each read-back.
  pool_info.flags = VK_COMMAND_POOL_CREATE_RESET_COMMAND_BUFFER_BIT;
  pool_info.queueFamilyIndex = queue_family_;
  auto cmd_info = info_of<VkCommandBufferAllocateInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO);
  cmd_info.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
  cmd_info.commandBufferCount = 1;
  auto fence_info = info_of<VkFenceCreateInfo>(VK_STRUCTURE_TYPE_FENCE_CREATE_INFO);
  // The chain stops at the first failure. The comma expression copies the pool handle into
  // cmd_info between the two calls, since the pool exists only once the first has succeeded. The
  // fence starts unsignalled, ready for its first submit.
  const bool made =
      device_proc<PFN_vkCreateCommandPool>("vkCreateCommandPool")(device_, &pool_info, nullptr, &pool_) == VK_SUCCESS &&
      (cmd_info.commandPool = pool_,
       device_proc<PFN_vkAllocateCommandBuffers>("vkAllocateCommandBuffers")(device_, &cmd_info, &cmd_) == VK_SUCCESS) &&
      device_proc<PFN_vkCreateFence>("vkCreateFence")(device_, &fence_info, nullptr, &fence_) == VK_SUCCESS;
  if (!made) error = "Vulkan: no command buffer for read-back";
  return made;
}

// Works from a partly built context, since each handle is tested before use, and can be called
// repeatedly because the handles end up null. Objects go in reverse order of creation.
void vk_context::destroy() {
  if (device_) {
    // The queue may still be running the core's work, and a device's objects must not be destroyed
    // while in use.
    device_proc<PFN_vkDeviceWaitIdle>("vkDeviceWaitIdle")(device_);
    if (fence_) device_proc<PFN_vkDestroyFence>("vkDestroyFence")(device_, fence_, nullptr);
    // Destroying the pool also frees cmd_, so it has no call of its own.
    if (pool_) device_proc<PFN_vkDestroyCommandPool>("vkDestroyCommandPool")(device_, pool_, nullptr);
    instance_proc<PFN_vkDestroyDevice>("vkDestroyDevice")(device_, nullptr);
  }
  if (messenger_)
    instance_proc<PFN_vkDestroyDebugUtilsMessengerEXT>("vkDestroyDebugUtilsMessengerEXT")(instance_, messenger_, nullptr);
  if (instance_) instance_proc<PFN_vkDestroyInstance>("vkDestroyInstance")(instance_, nullptr);
  // Comes last because the calls above run through function pointers obtained from this library.
  if (loader_) dlclose(loader_);
  fence_ = VK_NULL_HANDLE;
  pool_ = VK_NULL_HANDLE;
  cmd_ = VK_NULL_HANDLE;
  device_ = VK_NULL_HANDLE;
  queue_ = VK_NULL_HANDLE;
  gpu_ = VK_NULL_HANDLE;
  messenger_ = VK_NULL_HANDLE;
  instance_ = VK_NULL_HANDLE;
  loader_ = nullptr;
  get_instance_proc_ = nullptr;
  interface_ = {};
}

void vk_context::next_frame() {
  ++frame_;
  // A frame for which the core sets no image makes read_back() return false instead of returning
  // the previous picture.
  image_set_ = false;
}

std::vector<std::string> vk_context::validation_messages() const {
  std::lock_guard<std::mutex> lock(messages_mutex_);
  return messages_;
}

// --- the interface ------------------------------------------------------------------------------

void vk_context::set_image(void* handle, const retro_vulkan_image* image, uint32_t, const VkSemaphore*, uint32_t) {
  // The description is copied, so the pointer need not outlive the call, but the VkImage it names
  // must still exist when read_back() runs.
  auto* self = static_cast<vk_context*>(handle);
  self->image_ = *image;
  self->image_set_ = true;
}

uint32_t vk_context::get_sync_index(void* handle) {
  auto* self = static_cast<vk_context*>(handle);
  // A forced index is returned unchanged, without being limited to the mask. Otherwise, with 2
  // images, frames 0, 1 and 2 give 0, 1 and 0.
  if (self->options_.forced_sync_index) return *self->options_.forced_sync_index;
  return uint32_t(self->frame_ % self->options_.sync_images);
}

uint32_t vk_context::get_sync_index_mask(void* handle) {
  const uint32_t images = static_cast<vk_context*>(handle)->options_.sync_images;
  // Sets one bit per image: 2 images give (1 << 2) - 1 = 3. From 32 up the full mask is returned
  // directly, as shifting a 32-bit value by 32 is undefined.
  return images >= 32 ? ~0u : (1u << images) - 1;
}

// The slot of this index is free once everything submitted before has finished.
void vk_context::wait_sync_index(void* handle) {
  auto* self = static_cast<vk_context*>(handle);
  // Vulkan requires outside locking of a queue during vkQueueWaitIdle. The mutex is not recursive,
  // so a core must not call this between lock_queue and unlock_queue.
  std::lock_guard<std::mutex> lock(self->queue_mutex_);
  self->device_proc<PFN_vkQueueWaitIdle>("vkQueueWaitIdle")(self->queue_);
}

// Each lock must be followed by an unlock on the same thread; until then read-back blocks at its
// submit.
void vk_context::lock_queue(void* handle) { static_cast<vk_context*>(handle)->queue_mutex_.lock(); }
void vk_context::unlock_queue(void* handle) { static_cast<vk_context*>(handle)->queue_mutex_.unlock(); }

VkBool32 vk_context::on_message(VkDebugUtilsMessageSeverityFlagBitsEXT, VkDebugUtilsMessageTypeFlagsEXT,
                                const VkDebugUtilsMessengerCallbackDataEXT* data, void* user) {
  auto* self = static_cast<vk_context*>(user);
  // The layer calls this on whichever thread made the Vulkan call, possibly during a submit with
  // queue_mutex_ held, hence the separate mutex.
  std::lock_guard<std::mutex> lock(self->messages_mutex_);
  self->messages_.push_back(data && data->pMessage ? data->pMessage : "(no text)");
  // VK_FALSE lets the Vulkan call that caused the message carry on.
  return VK_FALSE;
}

// --- read-back ----------------------------------------------------------------------------------

bool vk_context::create_host_buffer(VkDeviceSize bytes, VkBuffer& buffer, VkDeviceMemory& memory) const {
  // On failure a buffer or memory already made stays in the caller's variables, and read_back()
  // releases it.
  auto buffer_info = info_of<VkBufferCreateInfo>(VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO);
  buffer_info.size = bytes;
  buffer_info.usage = VK_BUFFER_USAGE_TRANSFER_DST_BIT;
  if (device_proc<PFN_vkCreateBuffer>("vkCreateBuffer")(device_, &buffer_info, nullptr, &buffer) != VK_SUCCESS)
    return false;
  VkMemoryRequirements needs{};
  device_proc<PFN_vkGetBufferMemoryRequirements>("vkGetBufferMemoryRequirements")(device_, buffer, &needs);
  VkPhysicalDeviceMemoryProperties properties{};
  instance_proc<PFN_vkGetPhysicalDeviceMemoryProperties>("vkGetPhysicalDeviceMemoryProperties")(gpu_, &properties);
  // Host-coherent memory lets the CPU read the copied bytes without invalidating the mapped range
  // first.
  constexpr VkMemoryPropertyFlags kHost = VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT;
  auto alloc = info_of<VkMemoryAllocateInfo>(VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO);
  // The driver's size may be larger than the bytes asked for, because of alignment.
  alloc.allocationSize = needs.size;
  // UINT32_MAX stands for no type found. With memoryTypeBits of 6, type 0 is skipped, and type 1
  // is taken if it has both host flags, otherwise type 2 is tried.
  alloc.memoryTypeIndex = UINT32_MAX;
  for (uint32_t i = 0; i < properties.memoryTypeCount && alloc.memoryTypeIndex == UINT32_MAX; ++i)
    if ((needs.memoryTypeBits & (1u << i)) && (properties.memoryTypes[i].propertyFlags & kHost) == kHost)
      alloc.memoryTypeIndex = i;
  return alloc.memoryTypeIndex != UINT32_MAX &&
         device_proc<PFN_vkAllocateMemory>("vkAllocateMemory")(device_, &alloc, nullptr, &memory) == VK_SUCCESS &&
         device_proc<PFN_vkBindBufferMemory>("vkBindBufferMemory")(device_, buffer, memory, 0) == VK_SUCCESS;
}

// The handed-over image into the buffer, on the queue, waited for; the image keeps its layout.
bool vk_context::copy_image(VkBuffer buffer, unsigned width, unsigned height) {
  auto barrier = info_of<VkImageMemoryBarrier>(VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER);
  barrier.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  barrier.image = image_.create_info.image;
  barrier.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
  auto pipeline_barrier = device_proc<PFN_vkCmdPipelineBarrier>("vkCmdPipelineBarrier");
  auto begin = info_of<VkCommandBufferBeginInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO);
  begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
  device_proc<PFN_vkBeginCommandBuffer>("vkBeginCommandBuffer")(cmd_, &begin);
  // The transition starts from the layout the core reported, which must be the image's real one
  // for its contents to be kept.
  barrier.oldLayout = image_.image_layout;
  barrier.newLayout = VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL;
  barrier.srcAccessMask = VK_ACCESS_SHADER_READ_BIT;
  barrier.dstAccessMask = VK_ACCESS_TRANSFER_READ_BIT;
  pipeline_barrier(cmd_, VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT, 0, 0, nullptr, 0,
                   nullptr, 1, &barrier);
  VkBufferImageCopy region{};
  region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
  region.imageExtent = {width, height, 1};
  device_proc<PFN_vkCmdCopyImageToBuffer>("vkCmdCopyImageToBuffer")(cmd_, barrier.image,
                                                                    VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, buffer, 1,
                                                                    &region);
  barrier.oldLayout = VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL;
  // The core was not told of the change, so the image has to be back in its own layout when this
  // work ends.
  barrier.newLayout = image_.image_layout;
  barrier.srcAccessMask = VK_ACCESS_TRANSFER_READ_BIT;
  barrier.dstAccessMask = VK_ACCESS_SHADER_READ_BIT;
  pipeline_barrier(cmd_, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT, 0, 0, nullptr, 0,
                   nullptr, 1, &barrier);
  device_proc<PFN_vkEndCommandBuffer>("vkEndCommandBuffer")(cmd_);
  auto submit = info_of<VkSubmitInfo>(VK_STRUCTURE_TYPE_SUBMIT_INFO);
  submit.commandBufferCount = 1;
  submit.pCommandBuffers = &cmd_;
  bool ok;
  {
    // The lock covers only the submit, so the core can use the queue while this thread waits on
    // the fence.
    std::lock_guard<std::mutex> lock(queue_mutex_);
    ok = device_proc<PFN_vkQueueSubmit>("vkQueueSubmit")(queue_, 1, &submit, fence_) == VK_SUCCESS;
  }
  // The wait is skipped when the submit failed, since the fence would not be signalled and the
  // timeout is unlimited.
  ok = ok && device_proc<PFN_vkWaitForFences>("vkWaitForFences")(device_, 1, &fence_, VK_TRUE, UINT64_MAX) == VK_SUCCESS;
  // A fence must be unsignalled when it is submitted again by the next copy.
  device_proc<PFN_vkResetFences>("vkResetFences")(device_, 1, &fence_);
  return ok;
}

bool vk_context::read_back(unsigned width, unsigned height, xrgb_image& out) {
  if (!device_ || !image_set_ || width == 0 || height == 0) return false;
  VkBuffer buffer = VK_NULL_HANDLE;
  VkDeviceMemory memory = VK_NULL_HANDLE;
  void* mapped = nullptr;
  // Widening before multiplying keeps the size from overflowing 32 bits; 320 x 240 needs 307200
  // bytes. Mapping is the last step, so ok also means that there is a mapping to undo.
  bool ok = create_host_buffer(VkDeviceSize(width) * height * 4, buffer, memory) && copy_image(buffer, width, height) &&
            device_proc<PFN_vkMapMemory>("vkMapMemory")(device_, memory, 0, VK_WHOLE_SIZE, 0, &mapped) == VK_SUCCESS;
  if (ok) {
    const auto* rgba = static_cast<const uint8_t*>(mapped);
    out.width = width;
    out.height = height;
    out.pixels.resize(size_t(width) * height);
    // Takes the bytes of each texel as red, green, blue and a fourth that is dropped: 12 34 56 FF
    // in hex becomes 0x00123456.
    for (size_t i = 0; i < out.pixels.size(); ++i)
      out.pixels[i] = uint32_t(rgba[4 * i]) << 16 | uint32_t(rgba[4 * i + 1]) << 8 | rgba[4 * i + 2];
    device_proc<PFN_vkUnmapMemory>("vkUnmapMemory")(device_, memory);
  }
  // Runs on success and failure alike, and the null starting values show which of the two was
  // made.
  if (buffer) device_proc<PFN_vkDestroyBuffer>("vkDestroyBuffer")(device_, buffer, nullptr);
  if (memory) device_proc<PFN_vkFreeMemory>("vkFreeMemory")(device_, memory, nullptr);
  return ok;
}

}  // namespace headless
