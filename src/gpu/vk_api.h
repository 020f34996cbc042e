// The Vulkan entry points the renderer uses, taken from the front end's Vulkan interface at each
// context reset; the core never links the Vulkan loader.
#pragma once
#define VK_NO_PROTOTYPES
#include <libretro.h>
#include <libretro_vulkan.h>

#include "gpu/lr_gpu.h"

// The device's entry points, resolved through get_device_proc_addr in this order.
#define VK_RENDERER_ENTRY_POINTS(X) \
  X(CreateImage)                    \
  X(DestroyImage)                   \
  X(GetImageMemoryRequirements)     \
  X(BindImageMemory)                \
  X(CreateImageView)                \
  X(DestroyImageView)               \
  X(CreateBuffer)                   \
  X(DestroyBuffer)                  \
  X(GetBufferMemoryRequirements)    \
  X(BindBufferMemory)               \
  X(AllocateMemory)                 \
  X(FreeMemory)                     \
  X(MapMemory)                      \
  X(UnmapMemory)                    \
  X(CreateSampler)                  \
  X(DestroySampler)                 \
  X(CreateDescriptorSetLayout)      \
  X(DestroyDescriptorSetLayout)     \
  X(CreatePipelineLayout)           \
  X(DestroyPipelineLayout)          \
  X(CreateShaderModule)             \
  X(DestroyShaderModule)            \
  X(CreateComputePipelines)         \
  X(DestroyPipeline)                \
  X(CreateDescriptorPool)           \
  X(DestroyDescriptorPool)          \
  X(AllocateDescriptorSets)         \
  X(UpdateDescriptorSets)           \
  X(CreateCommandPool)              \
  X(DestroyCommandPool)             \
  X(AllocateCommandBuffers)         \
  X(ResetCommandBuffer)             \
  X(BeginCommandBuffer)             \
  X(EndCommandBuffer)               \
  X(CmdPipelineBarrier)             \
  X(CmdCopyBufferToImage)           \
  X(CmdCopyImageToBuffer)           \
  X(CmdBindPipeline)                \
  X(CmdBindDescriptorSets)          \
  X(CmdPushConstants)               \
  X(CmdDispatch)                    \
  X(QueueSubmit)                    \
  X(QueueWaitIdle)                  \
  X(DeviceWaitIdle)

// vk.Name is the device's vkName; GetPhysicalDeviceMemoryProperties comes from the instance.
struct vk_api {
#define VK_RENDERER_FIELD(name) PFN_vk##name name = nullptr;
  VK_RENDERER_ENTRY_POINTS(VK_RENDERER_FIELD)
#undef VK_RENDERER_FIELD
  PFN_vkGetPhysicalDeviceMemoryProperties GetPhysicalDeviceMemoryProperties = nullptr;
};

// Fills the table; the first name the interface does not answer is logged and ends it with false
// (the entries resolved so far stay, so that what was made can still be destroyed).
bool vk_resolve(vk_api& vk, const retro_hw_render_interface_vulkan& interface, gpu_log_fn log);
