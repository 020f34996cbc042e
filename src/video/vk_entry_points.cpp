/*
 * Fills the table of Vulkan functions through the frontend's two lookup calls, stopping at the
 * first name that isn't found. Memory properties belong to the physical device, so that function
 * comes from the instance lookup.
 */
#include "video/vk_api.h"

namespace {

bool missing(const char* name, lr_gpu_log_fn log) {
  if (log) log(RETRO_LOG_ERROR, "Vulkan renderer: no %s", name);
  return false;
}

}  // namespace

bool lr_vk_resolve(vk_api& vk, const retro_hw_render_interface_vulkan& interface, lr_gpu_log_fn log) {
  // Starts from an empty table, so after a failure the entries not reached are null rather than
  // stale.
  vk = {};
#define LR_VK_RESOLVE(name)                                                                               \
  vk.name = reinterpret_cast<PFN_vk##name>(interface.get_device_proc_addr(interface.device, "vk" #name)); \
  if (!vk.name) return missing("vk" #name, log);
  LR_VK_DEVICE_ENTRY_POINTS(LR_VK_RESOLVE)
#undef LR_VK_RESOLVE
  vk.GetPhysicalDeviceMemoryProperties = reinterpret_cast<PFN_vkGetPhysicalDeviceMemoryProperties>(
      interface.get_instance_proc_addr(interface.instance, "vkGetPhysicalDeviceMemoryProperties"));
  if (!vk.GetPhysicalDeviceMemoryProperties) return missing("vkGetPhysicalDeviceMemoryProperties", log);
  return true;
}
