// The Vulkan renderer's objects on the front end's device: the compute pipeline and its pools,
// images and buffers, and their teardown.
#include <cstdint>
#include <initializer_list>

#include "gpu/vk_compose_spv.h"
#include "gpu/vk_renderer_internal.h"

namespace {

// Eight 32-bit integers, the block dispatch() pushes for each frame; the pipeline layout's range
// has to cover all of it.
constexpr uint32_t kPushConstantBytes = 32;
constexpr uint32_t kPlaneBindings = 4;  // Y, U, V, overlay; binding 4 is the output
// No real index can equal it, as Vulkan reports at most 32 memory types.
constexpr uint32_t kNoMemoryType = UINT32_MAX;

// Returns the lowest memory type that is in the resource's bit mask and has all wanted properties.
// With allowed 0b1010 only types 1 and 3 are considered; wanted 0 takes the first allowed one,
// which is how bind_image_memory falls back.
uint32_t memory_type(uint32_t allowed, VkMemoryPropertyFlags wanted) {
  VkPhysicalDeviceMemoryProperties properties{};
  vk_renderer.vk.GetPhysicalDeviceMemoryProperties(vk_renderer.interface->gpu, &properties);
  for (uint32_t i = 0; i < properties.memoryTypeCount; ++i)
    if ((allowed & (1u << i)) && (properties.memoryTypes[i].propertyFlags & wanted) == wanted) return i;
  return kNoMemoryType;
}

bool ok(VkResult result) { return result == VK_SUCCESS; }

// Nearest filtering returns single texels unblended, and clamping keeps coordinates past an edge
// on the edge texel. One sampler serves all four planes of every slot.
bool create_sampler() {
  auto info = vk_info<VkSamplerCreateInfo>(VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO);
  info.magFilter = VK_FILTER_NEAREST;
  info.minFilter = VK_FILTER_NEAREST;
  info.mipmapMode = VK_SAMPLER_MIPMAP_MODE_NEAREST;
  info.addressModeU = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
  info.addressModeV = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
  info.addressModeW = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
  info.borderColor = VK_BORDER_COLOR_FLOAT_TRANSPARENT_BLACK;
  return ok(vk_renderer.vk.CreateSampler(vk_renderer.interface->device, &info, nullptr, &vk_renderer.sampler));
}

// Bindings 0 to 3 are sampled images and binding 4 is the storage image. write_descriptors fills
// the same numbers with the same types, so both must change together. The set layout has to exist
// before the pipeline layout that refers to it.
bool create_layouts() {
  VkDescriptorSetLayoutBinding bindings[kPlaneBindings + 1]{};
  for (uint32_t i = 0; i <= kPlaneBindings; ++i) {
    bindings[i].binding = i;
    bindings[i].descriptorType =
        i < kPlaneBindings ? VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER : VK_DESCRIPTOR_TYPE_STORAGE_IMAGE;
    bindings[i].descriptorCount = 1;
    bindings[i].stageFlags = VK_SHADER_STAGE_COMPUTE_BIT;
  }
  auto set_info = vk_info<VkDescriptorSetLayoutCreateInfo>(VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO);
  set_info.bindingCount = kPlaneBindings + 1;
  set_info.pBindings = bindings;
  const VkDevice device = vk_renderer.interface->device;
  if (!ok(vk_renderer.vk.CreateDescriptorSetLayout(device, &set_info, nullptr, &vk_renderer.set_layout))) return false;
  const VkPushConstantRange push{VK_SHADER_STAGE_COMPUTE_BIT, 0, kPushConstantBytes};
  auto layout_info = vk_info<VkPipelineLayoutCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO);
  layout_info.setLayoutCount = 1;
  layout_info.pSetLayouts = &vk_renderer.set_layout;
  layout_info.pushConstantRangeCount = 1;
  layout_info.pPushConstantRanges = &push;
  return ok(vk_renderer.vk.CreatePipelineLayout(device, &layout_info, nullptr, &vk_renderer.pipeline_layout));
}

bool create_compute_pipeline() {
  const VkDevice device = vk_renderer.interface->device;
  auto module_info = vk_info<VkShaderModuleCreateInfo>(VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO);
  module_info.codeSize = sizeof vk_compose_spirv;
  module_info.pCode = vk_compose_spirv;
  VkShaderModule module = VK_NULL_HANDLE;
  if (!ok(vk_renderer.vk.CreateShaderModule(device, &module_info, nullptr, &module))) return false;
  auto info = vk_info<VkComputePipelineCreateInfo>(VK_STRUCTURE_TYPE_COMPUTE_PIPELINE_CREATE_INFO);
  info.stage.sType = VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO;
  info.stage.stage = VK_SHADER_STAGE_COMPUTE_BIT;
  info.stage.module = module;
  info.stage.pName = "main";
  info.layout = vk_renderer.pipeline_layout;
  info.basePipelineIndex = -1;
  const VkResult result =
      vk_renderer.vk.CreateComputePipelines(device, VK_NULL_HANDLE, 1, &info, nullptr, &vk_renderer.pipeline);
  // The module is needed only while the pipeline is built, so it goes before the result is looked
  // at, on success and failure alike.
  vk_renderer.vk.DestroyShaderModule(device, module, nullptr);
  return ok(result);
}

// Sized exactly for one set per slot, with four sampled images and one storage image each. A
// further set or binding needs the counts raised, or allocate_slots may fail.
bool create_pools() {
  const VkDevice device = vk_renderer.interface->device;
  const VkDescriptorPoolSize sizes[] = {{VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, vk_slot_count * kPlaneBindings},
                                        {VK_DESCRIPTOR_TYPE_STORAGE_IMAGE, vk_slot_count}};
  auto pool_info = vk_info<VkDescriptorPoolCreateInfo>(VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO);
  pool_info.maxSets = vk_slot_count;
  pool_info.poolSizeCount = 2;
  pool_info.pPoolSizes = sizes;
  if (!ok(vk_renderer.vk.CreateDescriptorPool(device, &pool_info, nullptr, &vk_renderer.descriptor_pool))) return false;
  auto command_info = vk_info<VkCommandPoolCreateInfo>(VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO);
  // lr_vk_render resets each slot's command buffer by itself, which Vulkan allows only for pools
  // made with this flag.
  command_info.flags = VK_COMMAND_POOL_CREATE_RESET_COMMAND_BUFFER_BIT;
  command_info.queueFamilyIndex = vk_renderer.interface->queue_index;
  return ok(vk_renderer.vk.CreateCommandPool(device, &command_info, nullptr, &vk_renderer.command_pool));
}

// The sets are allocated empty; write_descriptors points them at images once the slot has some. A
// failure halfway needs no undoing here, because destroying the pools frees what was allocated.
bool allocate_slots() {
  const VkDevice device = vk_renderer.interface->device;
  for (lr_vk_frame_slot& slot : vk_renderer.slots) {
    auto set_info = vk_info<VkDescriptorSetAllocateInfo>(VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO);
    set_info.descriptorPool = vk_renderer.descriptor_pool;
    set_info.descriptorSetCount = 1;
    set_info.pSetLayouts = &vk_renderer.set_layout;
    if (!ok(vk_renderer.vk.AllocateDescriptorSets(device, &set_info, &slot.descriptor_set))) return false;
    auto cmd_info = vk_info<VkCommandBufferAllocateInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO);
    cmd_info.commandPool = vk_renderer.command_pool;
    cmd_info.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
    cmd_info.commandBufferCount = 1;
    if (!ok(vk_renderer.vk.AllocateCommandBuffers(device, &cmd_info, &slot.cmd))) return false;
  }
  return true;
}

// Prefers device-local memory and settles for any type the image allows. On failure the memory may
// already be allocated; it stays in image.memory for lr_vk_image_release to free.
bool bind_image_memory(lr_vk_image& image) {
  const vk_api& vk = vk_renderer.vk;
  const VkDevice device = vk_renderer.interface->device;
  VkMemoryRequirements needs{};
  vk.GetImageMemoryRequirements(device, image.image, &needs);
  uint32_t type = memory_type(needs.memoryTypeBits, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT);
  if (type == kNoMemoryType) type = memory_type(needs.memoryTypeBits, 0);
  if (type == kNoMemoryType) return false;
  auto alloc = vk_info<VkMemoryAllocateInfo>(VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO);
  alloc.allocationSize = needs.size;
  alloc.memoryTypeIndex = type;
  return ok(vk.AllocateMemory(device, &alloc, nullptr, &image.memory)) &&
         ok(vk.BindImageMemory(device, image.image, image.memory, 0));
}

}  // namespace

// The order matters: the pipeline uses the pipeline layout, and the slots use the set layout and
// both pools. The chain stops at the first failure and leaves the earlier objects in vk_renderer,
// where lr_vk_destroy_objects finds them.
bool lr_vk_create_pipeline() {
  return create_sampler() && create_layouts() && create_compute_pipeline() && create_pools() && allocate_slots();
}

bool lr_vk_image_init(lr_vk_image& image, int width, int height, VkFormat format, VkImageUsageFlags usage,
                      VkImageCreateFlags flags) {
  // A resize replaces the image: the old view, image and memory go first, since their handles are
  // about to be overwritten. A false return further down can leave a partial image, which the
  // caller releases.
  lr_vk_image_release(image);
  const vk_api& vk = vk_renderer.vk;
  const VkDevice device = vk_renderer.interface->device;
  auto info = vk_info<VkImageCreateInfo>(VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO);
  info.flags = flags;
  info.imageType = VK_IMAGE_TYPE_2D;
  info.format = format;
  info.extent = {uint32_t(width), uint32_t(height), 1};
  info.mipLevels = 1;
  info.arrayLayers = 1;
  info.samples = VK_SAMPLE_COUNT_1_BIT;
  info.tiling = VK_IMAGE_TILING_OPTIMAL;
  info.usage = usage;
  info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
  info.initialLayout = VK_IMAGE_LAYOUT_UNDEFINED;
  if (!ok(vk.CreateImage(device, &info, nullptr, &image.image)) || !bind_image_memory(image)) return false;
  // Kept in the image rather than in a local, because hand_over passes it to the front end with
  // the output view.
  VkImageViewCreateInfo& view = image.view_info;
  view = vk_info<VkImageViewCreateInfo>(VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO);
  view.image = image.image;
  view.viewType = VK_IMAGE_VIEW_TYPE_2D;
  view.format = format;
  view.components = {VK_COMPONENT_SWIZZLE_R, VK_COMPONENT_SWIZZLE_G, VK_COMPONENT_SWIZZLE_B, VK_COMPONENT_SWIZZLE_A};
  view.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
  if (!ok(vk.CreateImageView(device, &view, nullptr, &image.view))) return false;
  // Set last: size_slot compares these with the frame's sizes, so an image whose set-up failed
  // does not pass for a finished one.
  image.width = width;
  image.height = height;
  return true;
}

// Accepts an empty or half-made image, as each handle is tested by itself. The view goes before
// its image and the image before its memory; the GPU must have finished with them. Resetting the
// struct makes a second call do nothing.
void lr_vk_image_release(lr_vk_image& image) {
  const vk_api& vk = vk_renderer.vk;
  const VkDevice device = vk_renderer.interface ? vk_renderer.interface->device : VK_NULL_HANDLE;
  if (image.view) vk.DestroyImageView(device, image.view, nullptr);
  if (image.image) vk.DestroyImage(device, image.image, nullptr);
  if (image.memory) vk.FreeMemory(device, image.memory, nullptr);
  image = lr_vk_image{};
}

// Makes a buffer that stays mapped until it is freed. The caller passes an empty vk_buffer, as its
// handles are overwritten, and calls lr_vk_free_buffer after a false return, which can leave it
// partly made.
bool lr_vk_create_buffer(VkDeviceSize size, VkBufferUsageFlags usage, vk_buffer& buffer, bool prefer_cached) {
  const vk_api& vk = vk_renderer.vk;
  const VkDevice device = vk_renderer.interface->device;
  auto info = vk_info<VkBufferCreateInfo>(VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO);
  info.size = size;
  info.usage = usage;
  info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
  if (!ok(vk.CreateBuffer(device, &info, nullptr, &buffer.buffer))) return false;
  VkMemoryRequirements needs{};
  vk.GetBufferMemoryRequirements(device, buffer.buffer, &needs);
  // Coherent memory lets stage_video and stage_overlay write through the mapping without flush
  // calls.
  constexpr VkMemoryPropertyFlags kHost = VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT;
  // Cached memory speeds up CPU reads, which the read-back buffer is for; without such a type
  // plain host memory will do.
  uint32_t type =
      prefer_cached ? memory_type(needs.memoryTypeBits, kHost | VK_MEMORY_PROPERTY_HOST_CACHED_BIT) : kNoMemoryType;
  if (type == kNoMemoryType) type = memory_type(needs.memoryTypeBits, kHost);
  if (type == kNoMemoryType) return false;
  auto alloc = vk_info<VkMemoryAllocateInfo>(VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO);
  alloc.allocationSize = needs.size;
  alloc.memoryTypeIndex = type;
  return ok(vk.AllocateMemory(device, &alloc, nullptr, &buffer.memory)) &&
         ok(vk.BindBufferMemory(device, buffer.buffer, buffer.memory, 0)) &&
         ok(vk.MapMemory(device, buffer.memory, 0, VK_WHOLE_SIZE, 0, &buffer.mapped));
}

// Like lr_vk_image_release it takes empty and partly made buffers, and leaves an empty one behind.
void lr_vk_free_buffer(vk_buffer& buffer) {
  const vk_api& vk = vk_renderer.vk;
  const VkDevice device = vk_renderer.interface ? vk_renderer.interface->device : VK_NULL_HANDLE;
  if (buffer.mapped) vk.UnmapMemory(device, buffer.memory);
  if (buffer.buffer) vk.DestroyBuffer(device, buffer.buffer, nullptr);
  if (buffer.memory) vk.FreeMemory(device, buffer.memory, nullptr);
  buffer = vk_buffer{};
}

void lr_vk_slot_release(lr_vk_frame_slot& slot) {
  for (lr_vk_image* image : {&slot.y, &slot.u, &slot.v, &slot.overlay, &slot.output}) lr_vk_image_release(*image);
  lr_vk_free_buffer(slot.staging);
  // The command buffer and descriptor set belong to the pools, so they are carried over the reset
  // of the struct. The set still names destroyed views, hence the stale mark.
  const VkCommandBuffer cmd = slot.cmd;
  const VkDescriptorSet set = slot.descriptor_set;
  slot = lr_vk_frame_slot{};
  slot.cmd = cmd;
  slot.descriptor_set = set;
  slot.descriptors_stale = true;
}

// The caller must have waited for the device and must still have vk_renderer.interface set, since
// the device is read from it. Null handles are skipped, so it also clears up after a set-up that
// failed halfway.
void lr_vk_destroy_objects() {
  for (lr_vk_frame_slot& slot : vk_renderer.slots) {
    lr_vk_slot_release(slot);
    // They go with their pools.
    slot.cmd = VK_NULL_HANDLE;
    slot.descriptor_set = VK_NULL_HANDLE;
  }
  lr_vk_free_buffer(vk_renderer.readback);
  vk_renderer.readback_size = 0;
  const vk_api& vk = vk_renderer.vk;
  const VkDevice device = vk_renderer.interface->device;
  if (vk_renderer.command_pool) vk.DestroyCommandPool(device, vk_renderer.command_pool, nullptr);
  if (vk_renderer.descriptor_pool) vk.DestroyDescriptorPool(device, vk_renderer.descriptor_pool, nullptr);
  if (vk_renderer.pipeline) vk.DestroyPipeline(device, vk_renderer.pipeline, nullptr);
  if (vk_renderer.pipeline_layout) vk.DestroyPipelineLayout(device, vk_renderer.pipeline_layout, nullptr);
  if (vk_renderer.set_layout) vk.DestroyDescriptorSetLayout(device, vk_renderer.set_layout, nullptr);
  if (vk_renderer.sampler) vk.DestroySampler(device, vk_renderer.sampler, nullptr);
  // Cleared so that a later call does not destroy the same handles twice.
  vk_renderer.command_pool = VK_NULL_HANDLE;
  vk_renderer.descriptor_pool = VK_NULL_HANDLE;
  vk_renderer.pipeline = VK_NULL_HANDLE;
  vk_renderer.pipeline_layout = VK_NULL_HANDLE;
  vk_renderer.set_layout = VK_NULL_HANDLE;
  vk_renderer.sampler = VK_NULL_HANDLE;
}
