// The Vulkan renderer: a compute pass over the disc picture's planes and the overlay inside the
// front end's device (shaders/vk_compose.comp), handed over as an image. One slot per front-end
// sync index keeps its own copies of the planes, so no frame waits for another; the front end's
// wait on the sync index is the only synchronisation with the GPU.
#include "gpu/vk_renderer.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <initializer_list>

#include "video/lr_frame.h"
#include "gpu/vk_renderer_internal.h"

// The single state both the context callbacks and the per-frame code work on; the object functions
// in vk_objects.cpp read the device and write their handles here.
vk_renderer_state vk_renderer;

namespace {

constexpr const char* kName = "Vulkan renderer";
// Each plane starts at a multiple of this in staging, which also meets the copy command's need for
// offsets in whole texels, here of 1 or 4 bytes.
constexpr VkDeviceSize kStagingAlign = 256;
// Width and height of a work group as dispatch() counts them; it has to agree with the shader's
// local size, or the groups do not cover the picture as intended.
constexpr uint32_t kGroupSize = 16;
// The middle of the 8-bit range, which stands for no colour in a chroma plane.
constexpr uint8_t kNeutralChroma = 128;

// Rounds up to the next multiple of 256: 5000 becomes 5120, and 5120 stays as it is.
VkDeviceSize align(VkDeviceSize n) { return (n + kStagingAlign - 1) / kStagingAlign * kStagingAlign; }

// The sizes one frame's images and staging take.
struct frame_layout {
  int width, height;
  int chroma_w, chroma_h;    // half the picture, at least 1
  int overlay_w, overlay_h;  // 1 x 1 without overlay
  VkDeviceSize u_offset, v_offset, video_bytes, staging_bytes;

  explicit frame_layout(const lr_frame& frame)
      : width(frame.w),
        height(frame.h),
        chroma_w(std::max(1, frame.w >> 1)),
        chroma_h(std::max(1, frame.h >> 1)),
        overlay_w(frame.overlay ? frame.overlay_w : 1),
        overlay_h(frame.overlay ? frame.overlay_h : 1) {
    // Staging holds Y, U, V and the overlay in that order. For 100 x 50 without overlay, Y takes
    // 5000 bytes, so U starts at 5120; chroma is 50 x 25, 1250 bytes rounded to 1280, so V starts
    // at 6400 and the video ends at 7680. The 1 x 1 overlay adds 256, for 7936 in all.
    const VkDeviceSize chroma = align(VkDeviceSize(chroma_w) * chroma_h);
    u_offset = align(VkDeviceSize(width) * height);
    v_offset = u_offset + chroma;
    video_bytes = v_offset + chroma;
    staging_bytes = video_bytes + align(VkDeviceSize(overlay_w) * overlay_h * 4);
  }
};

struct call_failed {
  const char* name;
  VkResult result;
};

// Logs once until lr_vk_context_reset clears the flag; size_slot tries again on later frames and
// would otherwise repeat the message for each.
void report_image_failure(int width, int height) {
  if (vk_renderer.image_failure_reported) return;
  vk_renderer.image_failure_reported = true;
  vk_say(RETRO_LOG_ERROR, "Vulkan renderer: cannot create the %dx%d frame's images; using the CPU renderer", width,
         height);
}

// Moves a whole image from one layout to another and orders the accesses around it: what src_stage
// did with src_access is finished and visible before dst_stage starts its dst_access. `from` must
// be the image's current layout, or UNDEFINED when its contents may be lost.
void barrier(VkCommandBuffer cmd, VkImage image, VkImageLayout from, VkImageLayout to, VkAccessFlags src_access,
             VkAccessFlags dst_access, VkPipelineStageFlags src_stage, VkPipelineStageFlags dst_stage) {
  auto b = vk_info<VkImageMemoryBarrier>(VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER);
  b.srcAccessMask = src_access;
  b.dstAccessMask = dst_access;
  b.oldLayout = from;
  b.newLayout = to;
  b.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  b.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  b.image = image;
  b.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
  vk_renderer.vk.CmdPipelineBarrier(cmd, src_stage, dst_stage, 0, 0, nullptr, 0, nullptr, 1, &b);
}

// Records the upload of one plane from the slot's staging buffer at `offset`.
void lr_vk_copy_setup(VkCommandBuffer cmd, lr_vk_frame_slot& slot, lr_vk_image& image, VkDeviceSize offset) {
  barrier(cmd, image.image, image.written ? VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL : VK_IMAGE_LAYOUT_UNDEFINED,
          VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 0, VK_ACCESS_TRANSFER_WRITE_BIT, VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT,
          VK_PIPELINE_STAGE_TRANSFER_BIT);
  // The row length and image height left at zero mean tightly packed rows, which is why copy_rows
  // removes the pitch beforehand.
  VkBufferImageCopy region{};
  region.bufferOffset = offset;
  region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
  region.imageExtent = {uint32_t(image.width), uint32_t(image.height), 1};
  vk_renderer.vk.CmdCopyBufferToImage(cmd, slot.staging.buffer, image.image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1,
                                      &region);
  barrier(cmd, image.image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL,
          VK_ACCESS_TRANSFER_WRITE_BIT, VK_ACCESS_SHADER_READ_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT,
          VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT);
  // From now on the image counts as being in the shader-read layout, which the next upload names
  // as the old layout and dispatch() relies on.
  image.written = true;
}

// The overlay is left out because it has a size of its own and is replaced separately.
void release_video_images(lr_vk_frame_slot& slot) {
  for (lr_vk_image* image : {&slot.y, &slot.u, &slot.v, &slot.output}) lr_vk_image_release(*image);
}

// Steps 4 to 6: images of the frame's sizes and staging room for them; false (reported once per
// set-up) when the device cannot give them.
bool size_slot(lr_vk_frame_slot& slot, const frame_layout& f, bool& created) {
  created = false;
  constexpr VkImageUsageFlags kPlane = VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_SAMPLED_BIT;
  // The luma size stands for all four images: the chroma sizes follow from it and the output has
  // the same size.
  if (slot.y.width != f.width || slot.y.height != f.height) {
    // The front end may view the output in another 8-bit format, so it is made mutable.
    const bool made =
        lr_vk_image_init(slot.y, f.width, f.height, VK_FORMAT_R8_UNORM, kPlane) &&
        lr_vk_image_init(slot.u, f.chroma_w, f.chroma_h, VK_FORMAT_R8_UNORM, kPlane) &&
        lr_vk_image_init(slot.v, f.chroma_w, f.chroma_h, VK_FORMAT_R8_UNORM, kPlane) &&
        lr_vk_image_init(slot.output, f.width, f.height, VK_FORMAT_R8G8B8A8_UNORM,
                         VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_STORAGE_BIT,
                         VK_IMAGE_CREATE_MUTABLE_FORMAT_BIT);
    // Releasing all four puts the luma size back to its default, so the next frame tries to make
    // the whole group again instead of using part of it.
    if (!made) {
      release_video_images(slot);
      slot.descriptors_stale = true;
      report_image_failure(f.width, f.height);
      return false;
    }
    // The new images hold no picture yet. Clearing the generation makes stage_video upload again,
    // and dispatch() tells the shader there is no video until that has happened.
    slot.video_generation = 0;
    slot.video_valid = false;
    created = true;
  }
  // Without an overlay the image shrinks to 1 x 1, since the descriptor set needs a valid view at
  // binding 3 in any case. An overlay of another size coming back later is made anew and uploaded
  // again.
  if (slot.overlay.width != f.overlay_w || slot.overlay.height != f.overlay_h) {
    if (!lr_vk_image_init(slot.overlay, f.overlay_w, f.overlay_h, VK_FORMAT_R8G8B8A8_UNORM, kPlane)) {
      lr_vk_image_release(slot.overlay);
      // The video images may have been replaced earlier in this same call, and the next frame
      // would not report them as created; the mark makes sure the set is rewritten.
      slot.descriptors_stale = true;
      report_image_failure(f.width, f.height);
      return false;
    }
    slot.overlay_generation = 0;
    created = true;
  }
  // Staging only grows: a smaller frame keeps the larger buffer. The size is zeroed before the new
  // buffer is made, so after a failure the next frame tries again.
  if (slot.staging_size < f.staging_bytes) {
    lr_vk_free_buffer(slot.staging);
    slot.staging_size = 0;
    if (!lr_vk_create_buffer(f.staging_bytes, VK_BUFFER_USAGE_TRANSFER_SRC_BIT, slot.staging, false)) {
      lr_vk_free_buffer(slot.staging);
      report_image_failure(f.width, f.height);
      return false;
    }
    slot.staging_size = f.staging_bytes;
  }
  return true;
}

// Points the slot's set at its current views. The layouts named here must be the ones the images
// are in when the shader runs, which lr_vk_copy_setup and dispatch() see to. The set must not be
// in use by the GPU, which the wait on the sync index ensures.
void write_descriptors(lr_vk_frame_slot& slot) {
  VkDescriptorImageInfo images[5]{};
  const lr_vk_image* planes[4] = {&slot.y, &slot.u, &slot.v, &slot.overlay};
  for (int i = 0; i < 4; ++i)
    images[i] = {vk_renderer.sampler, planes[i]->view, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL};
  images[4] = {VK_NULL_HANDLE, slot.output.view, VK_IMAGE_LAYOUT_GENERAL};
  VkWriteDescriptorSet writes[5]{};
  for (uint32_t i = 0; i < 5; ++i) {
    writes[i].sType = VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET;
    writes[i].dstSet = slot.descriptor_set;
    writes[i].dstBinding = i;
    writes[i].descriptorCount = 1;
    writes[i].descriptorType = i < 4 ? VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER : VK_DESCRIPTOR_TYPE_STORAGE_IMAGE;
    writes[i].pImageInfo = &images[i];
  }
  vk_renderer.vk.UpdateDescriptorSets(vk_renderer.interface->device, 5, writes, 0, nullptr);
  slot.descriptors_stale = false;
}

// Packs rows without their padding: with 100 bytes a row and a pitch of 128, row 1 is read at 128
// and written at 100.
void copy_rows(uint8_t* to, const uint8_t* from, int rows, std::size_t row_bytes, int pitch) {
  for (int r = 0; r < rows; ++r) std::memcpy(to + r * row_bytes, from + std::size_t(r) * pitch, row_bytes);
}

// Step 9: the planes into staging and the copies into the slot's images; returns where the
// overlay goes in staging.
VkDeviceSize stage_video(lr_vk_frame_slot& slot, const lr_frame& frame, const frame_layout& f) {
  // A slot already holding the current picture, or a frame without planes, uploads nothing and
  // keeps what it has. Staging is then free from the start, so the overlay may go to offset 0.
  if (slot.video_generation == vk_renderer.video_generation || !frame.y) return 0;
  auto* staging = static_cast<uint8_t*>(slot.staging.mapped);
  copy_rows(staging, frame.y, f.height, std::size_t(f.width), frame.y_pitch);
  const std::size_t chroma_bytes = std::size_t(f.chroma_w) * f.chroma_h;
  if (frame.w >= 2 && frame.h >= 2) {
    copy_rows(staging + f.u_offset, frame.u, f.chroma_h, std::size_t(f.chroma_w), frame.u_pitch);
    copy_rows(staging + f.v_offset, frame.v, f.chroma_h, std::size_t(f.chroma_w), frame.v_pitch);
  } else {
    // A picture one pixel wide or high has chroma planes without samples: neutral chroma instead.
    std::memset(staging + f.u_offset, kNeutralChroma, chroma_bytes);
    std::memset(staging + f.v_offset, kNeutralChroma, chroma_bytes);
  }
  lr_vk_copy_setup(slot.cmd, slot, slot.y, 0);
  lr_vk_copy_setup(slot.cmd, slot, slot.u, f.u_offset);
  lr_vk_copy_setup(slot.cmd, slot, slot.v, f.v_offset);
  // Marked when the copies are recorded, not when they have run; should ending or submitting the
  // command buffer fail, turn_off stops the renderer.
  slot.video_valid = true;
  slot.video_generation = vk_renderer.video_generation;
  return f.video_bytes;
}

// Step 10.
void stage_overlay(lr_vk_frame_slot& slot, const lr_frame& frame, const frame_layout& f, VkDeviceSize offset) {
  // Each slot has its own overlay copy, so one change is uploaded once per slot, when that slot
  // next comes up.
  if (!frame.overlay || slot.overlay_generation == vk_renderer.overlay_generation) return;
  copy_rows(static_cast<uint8_t*>(slot.staging.mapped) + offset, frame.overlay, f.overlay_h,
            std::size_t(f.overlay_w) * 4, frame.overlay_pitch);
  lr_vk_copy_setup(slot.cmd, slot, slot.overlay, offset);
  slot.overlay_generation = vk_renderer.overlay_generation;
}

void dispatch(lr_vk_frame_slot& slot, const lr_frame& frame) {
  const vk_api& vk = vk_renderer.vk;
  const VkCommandBuffer cmd = slot.cmd;
  // Images nothing was uploaded to yet can be sampled all the same.
  for (lr_vk_image* image : {&slot.y, &slot.u, &slot.v, &slot.overlay}) {
    if (image->written) continue;
    barrier(cmd, image->image, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, 0,
            VK_ACCESS_SHADER_READ_BIT, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT);
    image->written = true;
  }
  // The output is rewritten whole: its previous contents are discarded.
  barrier(cmd, slot.output.image, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_GENERAL, 0, VK_ACCESS_SHADER_WRITE_BIT,
          VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT);
  vk.CmdBindPipeline(cmd, VK_PIPELINE_BIND_POINT_COMPUTE, vk_renderer.pipeline);
  vk.CmdBindDescriptorSets(cmd, VK_PIPELINE_BIND_POINT_COMPUTE, vk_renderer.pipeline_layout, 0, 1, &slot.descriptor_set,
                           0, nullptr);
  const SDL_Rect& src = frame.overlay_src;
  // The order and the 32 bytes have to match the shader's push constant block and
  // kPushConstantBytes. The third value is 1 only if the frame has video and this slot has
  // received a picture; otherwise the shader must not rely on the planes.
  const int32_t constants[8] = {
      frame.w, frame.h, frame.has_video && slot.video_valid ? 1 : 0, frame.overlay ? 1 : 0, src.x, src.y, src.w, src.h};
  vk.CmdPushConstants(cmd, vk_renderer.pipeline_layout, VK_SHADER_STAGE_COMPUTE_BIT, 0, sizeof constants, constants);
  // Rounded up so that a partly filled group at the right or bottom edge still runs: 320 pixels
  // take 20 groups, 330 take 21.
  vk.CmdDispatch(cmd, (uint32_t(frame.w) + kGroupSize - 1) / kGroupSize,
                 (uint32_t(frame.h) + kGroupSize - 1) / kGroupSize, 1);
}

// Steps 14 and 15: the output made ready for the front end's sampling, through a copy into the
// read-back buffer when verifying. True when the frame is read back.
bool finish_output(lr_vk_frame_slot& slot, const lr_frame& frame) {
  const VkDeviceSize bytes = VkDeviceSize(frame.w) * VkDeviceSize(frame.h) * 4;
  // The read-back buffer is shared by all slots and grows on demand. It can be replaced here
  // because submit waits for the queue after each frame that uses it. If it cannot be made, the
  // frame is still shown, just not verified.
  if (vk_renderer.verification.enabled && vk_renderer.readback_size < bytes) {
    lr_vk_free_buffer(vk_renderer.readback);
    vk_renderer.readback_size =
        lr_vk_create_buffer(bytes, VK_BUFFER_USAGE_TRANSFER_DST_BIT, vk_renderer.readback, true) ? bytes : 0;
    if (vk_renderer.readback_size == 0) lr_vk_free_buffer(vk_renderer.readback);
  }
  const VkCommandBuffer cmd = slot.cmd;
  if (!vk_renderer.verification.enabled || vk_renderer.readback_size == 0) {
    barrier(cmd, slot.output.image, VK_IMAGE_LAYOUT_GENERAL, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL,
            VK_ACCESS_SHADER_WRITE_BIT, VK_ACCESS_SHADER_READ_BIT, VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT,
            VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT);
    return false;
  }
  // The copy needs the output in a transfer layout, so this path takes two transitions where the
  // other takes one; both end in the shader-read layout that hand_over announces.
  barrier(cmd, slot.output.image, VK_IMAGE_LAYOUT_GENERAL, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
          VK_ACCESS_SHADER_WRITE_BIT, VK_ACCESS_TRANSFER_READ_BIT, VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT,
          VK_PIPELINE_STAGE_TRANSFER_BIT);
  VkBufferImageCopy region{};
  region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
  region.imageExtent = {uint32_t(frame.w), uint32_t(frame.h), 1};
  vk_renderer.vk.CmdCopyImageToBuffer(cmd, slot.output.image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                                      vk_renderer.readback.buffer, 1, &region);
  barrier(cmd, slot.output.image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL,
          VK_ACCESS_TRANSFER_READ_BIT, VK_ACCESS_SHADER_READ_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT,
          VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT);
  return true;
}

// Under the front end's queue lock; with a read-back the queue is waited for.
VkResult submit(VkCommandBuffer cmd, bool wait) {
  const retro_hw_render_interface_vulkan& vi = *vk_renderer.interface;
  auto info = vk_info<VkSubmitInfo>(VK_STRUCTURE_TYPE_SUBMIT_INFO);
  info.commandBufferCount = 1;
  info.pCommandBuffers = &cmd;
  vi.lock_queue(vi.handle);
  VkResult result = vk_renderer.vk.QueueSubmit(vi.queue, 1, &info, VK_NULL_HANDLE);
  // The comparison reads the buffer right after this returns, so the copy must have finished.
  // Without a read-back the call returns at once and the frame stays in flight.
  if (result == VK_SUCCESS && wait) result = vk_renderer.vk.QueueWaitIdle(vi.queue);
  vi.unlock_queue(vi.handle);
  return result;
}

// A failed command-buffer call: every later frame goes to the CPU until the next context reset.
bool turn_off(const call_failed& failure) {
  vk_say(RETRO_LOG_ERROR, "Vulkan renderer: %s failed (%d); using the CPU renderer", failure.name, int(failure.result));
  vk_renderer.ready = false;
  return false;
}

// The layout has to be the one finish_output left the image in. No semaphores are passed, as the
// work was already submitted to the front end's own queue.
void hand_over(lr_vk_frame_slot& slot) {
  const retro_hw_render_interface_vulkan& vi = *vk_renderer.interface;
  retro_vulkan_image image{};
  image.image_view = slot.output.view;
  image.image_layout = VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;
  image.create_info = slot.output.view_info;
  vi.set_image(vi.handle, &image, 0, nullptr, VK_QUEUE_FAMILY_IGNORED);
}

// Everything submitted has finished; the queue is the front end's, so it is held meanwhile.
void wait_device_idle(const retro_hw_render_interface_vulkan& vi) {
  vi.lock_queue(vi.handle);
  vk_renderer.vk.DeviceWaitIdle(vi.device);
  vi.unlock_queue(vi.handle);
}

// Interface type and version are tested before the callbacks, because the later fields mean what
// they seem to only in a matching struct. The list covers the callbacks this renderer calls.
bool interface_usable(const retro_hw_render_interface_vulkan* vi) {
  return vi && vi->interface_type == RETRO_HW_RENDER_INTERFACE_VULKAN &&
         vi->interface_version == RETRO_HW_RENDER_INTERFACE_VULKAN_VERSION && vi->get_device_proc_addr &&
         vi->get_instance_proc_addr && vi->set_image && vi->get_sync_index && vi->get_sync_index_mask &&
         vi->wait_sync_index && vi->lock_queue && vi->unlock_queue;
}

// Called by the front end when its device is there. It takes the interface, resolves the functions
// and builds the objects; `ready` is set only at the end, so on an early return lr_vk_render keeps
// refusing frames.
void lr_vk_context_reset() {
  vk_renderer.ready = false;
  vk_renderer.interface = nullptr;
  const retro_hw_render_interface_vulkan* vi = nullptr;
  const bool answered = vk_renderer.env && vk_renderer.env(RETRO_ENVIRONMENT_GET_HW_RENDER_INTERFACE, &vi);
  if (!answered || !interface_usable(vi)) {
    vk_say(RETRO_LOG_ERROR,
           "Vulkan renderer: the frontend's Vulkan interface is missing or of another version; using the CPU "
           "renderer");
    return;
  }
  vk_renderer.interface = vi;
  if (!vk_resolve(vk_renderer.vk, *vi, vk_renderer.log) || !lr_vk_create_pipeline()) {
    vk_say(RETRO_LOG_ERROR, "Vulkan renderer: setup failed; using the CPU renderer");
    // DeviceWaitIdle is the last device function vk_resolve looks up. If it is there, so are the
    // destroy functions; if not, resolving failed and no object was made.
    if (vk_renderer.vk.DeviceWaitIdle) {
      wait_device_idle(*vi);
      lr_vk_destroy_objects();
    }
    // Cleared after the teardown, which reads the device through it.
    vk_renderer.interface = nullptr;
    return;
  }
  // The slots' images are new or gone, so both counters move on to make each slot upload again,
  // and a full frame is asked for to have something to upload.
  ++vk_renderer.video_generation;
  ++vk_renderer.overlay_generation;
  video::lr_force_full_frame();
  vk_renderer.sync_index_reported = false;
  vk_renderer.image_failure_reported = false;
  vk_renderer.ready = true;
  // Each bit set in the mask is one sync index: 0b111 means three frames.
  vk_say(RETRO_LOG_INFO, "Vulkan renderer ready (%u frames in flight)",
         unsigned(std::popcount(vi->get_sync_index_mask(vi->handle))));
}

// The objects must go while the front end's device still exists. Idle first, as the slots' last
// frames may still be running. It also copes with a set-up that failed, where the interface is
// null.
void lr_vk_context_destroy() {
  if (vk_renderer.interface && vk_renderer.vk.DeviceWaitIdle) {
    wait_device_idle(*vk_renderer.interface);
    lr_vk_destroy_objects();
  }
  vk_renderer.ready = false;
  vk_renderer.interface = nullptr;
}

}  // namespace

// Only registers the callbacks; no Vulkan object is made until the front end calls
// lr_vk_context_reset. The environment and log are stored first because that callback uses them.
bool lr_vk_request_context(retro_environment_t environment, gpu_log_fn log) {
  vk_renderer.ready = false;
  vk_renderer.env = environment;
  vk_renderer.log = log;
  gpu_verification::start(vk_renderer.verification);
  retro_hw_render_callback& hw = vk_renderer.hw_render;
  hw = {};
  hw.context_type = RETRO_HW_CONTEXT_VULKAN;
  hw.context_reset = lr_vk_context_reset;
  hw.context_destroy = lr_vk_context_destroy;
  // For a Vulkan context libretro takes the whole API version in version_major, packed like this,
  // and not a plain 1.
  hw.version_major = VK_MAKE_VERSION(1, 0, 0);
  hw.version_minor = 0;
  return environment && environment(RETRO_ENVIRONMENT_SET_HW_RENDER, &hw);
}

// Runs one frame: wait for the slot, size it, record uploads and compute pass, submit, hand over.
// False means nothing was handed over and the caller draws the frame otherwise.
bool lr_vk_render(lr_frame& frame) {
  if (!vk_renderer.ready || frame.w <= 0 || frame.h <= 0) return false;
  // Counted before the checks that can refuse the frame, so that a slot later sees it is behind
  // even if this frame goes to the CPU.
  if (frame.video_new) ++vk_renderer.video_generation;
  if (frame.overlay_changed) ++vk_renderer.overlay_generation;
  const retro_hw_render_interface_vulkan& vi = *vk_renderer.interface;
  // Must come before anything touches the slot: its images, staging, descriptor set and command
  // buffer may still be in use by the frame that last had this index.
  vi.wait_sync_index(vi.handle);
  const uint32_t index = vi.get_sync_index(vi.handle);
  // The slots are a fixed array, so a higher index has no slot. Only this frame is refused; the
  // renderer stays ready and a later index in range is used again.
  if (index >= vk_slot_count) {
    if (!vk_renderer.sync_index_reported) {
      vk_renderer.sync_index_reported = true;
      vk_say(RETRO_LOG_ERROR,
             "Vulkan renderer: frontend sync index %u is beyond the %d supported; using the CPU "
             "renderer",
             index, int(vk_slot_count));
    }
    return false;
  }
  lr_vk_frame_slot& slot = vk_renderer.slots[index];
  const frame_layout layout(frame);
  bool created = false;
  if (!size_slot(slot, layout, created)) return false;
  if (created || slot.descriptors_stale) write_descriptors(slot);

  const vk_api& vk = vk_renderer.vk;
  if (VkResult r = vk.ResetCommandBuffer(slot.cmd, 0); r != VK_SUCCESS) return turn_off({"vkResetCommandBuffer", r});
  auto begin = vk_info<VkCommandBufferBeginInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO);
  begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
  if (VkResult r = vk.BeginCommandBuffer(slot.cmd, &begin); r != VK_SUCCESS)
    return turn_off({"vkBeginCommandBuffer", r});
  // stage_video runs first, as its result is the overlay's place in staging: behind the planes if
  // they were uploaded, otherwise 0. Both record their copies ahead of the dispatch that samples
  // them.
  stage_overlay(slot, frame, layout, stage_video(slot, frame, layout));
  dispatch(slot, frame);
  const bool read_back = finish_output(slot, frame);
  if (VkResult r = vk.EndCommandBuffer(slot.cmd); r != VK_SUCCESS) return turn_off({"vkEndCommandBuffer", r});
  if (VkResult r = submit(slot.cmd, read_back); r != VK_SUCCESS) return turn_off({"vkQueueSubmit", r});
  // submit has waited for the queue in this case, so the mapped buffer belongs to this frame.
  if (read_back)
    gpu_verification::compare(vk_renderer.verification, kName, vk_renderer.log, frame,
                              static_cast<const uint8_t*>(vk_renderer.readback.mapped), false);
  hand_over(slot);
  return true;
}

void lr_vk_report_verification() { gpu_verification::report(vk_renderer.verification, kName, vk_renderer.log); }

bool lr_vk_ready() { return vk_renderer.ready; }

// Only puts the state back to its defaults and destroys nothing, so lr_vk_context_destroy has to
// come first if objects exist, or their handles are lost.
void vk_renderer_reset() { vk_renderer = vk_renderer_state{}; }
