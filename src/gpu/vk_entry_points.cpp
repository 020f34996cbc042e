/*
 * Resolves the renderer's Vulkan functions one by one through the front end's lookup callbacks and
 * stops at the first null answer, logging its name.
 */
#include "gpu/vk_api.h"

namespace {

bool missing(const char* name, gpu_log_fn log) {
  if (log) log(RETRO_LOG_ERROR, "Vulkan renderer: no %s", name);
  return false;
}

}  // namespace

bool vk_resolve(vk_api& vk, const retro_hw_render_interface_vulkan& interface, gpu_log_fn log) {
  // Clearing first drops pointers of an earlier device, so after a failure the missing entry and
  // those after it are null.
  vk = {};
#define VK_RENDERER_RESOLVE(name)                                                                         \
  vk.name = reinterpret_cast<PFN_vk##name>(interface.get_device_proc_addr(interface.device, "vk" #name)); \
  if (!vk.name) return missing("vk" #name, log);
  VK_RENDERER_ENTRY_POINTS(VK_RENDERER_RESOLVE)
#undef VK_RENDERER_RESOLVE
  vk.GetPhysicalDeviceMemoryProperties = reinterpret_cast<PFN_vkGetPhysicalDeviceMemoryProperties>(
      interface.get_instance_proc_addr(interface.instance, "vkGetPhysicalDeviceMemoryProperties"));
  if (!vk.GetPhysicalDeviceMemoryProperties) return missing("vkGetPhysicalDeviceMemoryProperties", log);
  return true;
}
