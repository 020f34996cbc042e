// The CPU compositor: the disc picture converted to XRGB8888 (cached, so an overlay-only change
// costs one blend pass), the overlay stretched over it and alpha-blended.
//
// New video is blended without keeping its converted rows: most frames bring new video, which
// replaces the last before anything reads it, and writing every blended row twice cost a ninth to
// a fifth of the pass. The first frame after it where only the overlay changes converts the planes
// again (they stay the front picture until new video comes) and keeps the video for those after.
//
// A block of a row (overlay_block columns) that shows no overlay leaves its converted video in the
// output alone: the cache is written only where an overlay is to be blended over the video, which
// spares a full-size write for every picture whose overlay is mostly clear. Which blocks of each
// overlay row show anything is worked out for the rows the frame says changed.
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "ground/log.h"
#include "video/compose_kernels.h"
#include "video/compose_pool.h"
#include "video/compositor_internal.h"
#include "video/frame_description_internal.h"
#include "video/lr_frame.h"

namespace video {
namespace {

// One composition, built on the caller's stack; the workers only read it.
struct compose_job {
  const lr_frame* source = nullptr;  // planes to convert, null to use the cache as it is
  uint32_t* cache = nullptr;
  bool keep_video = false;  // the converted video under the overlay goes to the cache too
  uint32_t* output = nullptr;
  uint8_t* video_in_output = nullptr;  // per block: the output, not the cache, holds its video
  int width = 0, height = 0;
  int blocks = 0;  // per row
  const uint8_t* overlay = nullptr;
  int overlay_pitch = 0;
  SDL_Rect overlay_src = {0, 0, 0, 0};
  int overlay_w = 0;
  const int32_t* column_map = nullptr;  // overlay column (pixels) shown in each output column
  const uint8_t* row_flags = nullptr;
  const uint8_t* shown_blocks = nullptr;  // per overlay row, `blocks` flags: the overlay shows there
  // overlay_slots overlay rows per band: stretched to the output width, or prepared for the form's
  // prepared pass over new video (then lanes says where each output column reads them).
  uint32_t* stretched = nullptr;
  uint16_t* prepared = nullptr;
  compose_kernels::overlay_lanes lanes = {};
  // Prepared overlay rows kept from the frames before (see kept_rows), null when not kept.
  uint16_t* kept = nullptr;
  uint8_t* kept_ready = nullptr;  // per overlay row: its kept row is prepared (1), as select words (2)
  bool prepared_pass = false;  // new video goes through the form's prepared pass
  bool stream = false;         // cache and output rows are written past the processor's caches
  const compose_kernels::kernel_form* form = nullptr;
};

// The blue, green, red and alpha planes of a prepared overlay row.
constexpr std::size_t prepared_planes = 4;

// Each band keeps the last two overlay rows it stretched or prepared: a pair of output rows may show
// two different ones, and the next pair most often shows the second again.
constexpr int overlay_slots = 2;

// Prepared overlay rows are kept from frame to frame while the overlay stands still over new video,
// when what its rows show is small enough to stay in the processor's caches: a game's overlay of a
// scoreboard and a few sprites then costs no preparation at all.
constexpr std::size_t kept_bytes = std::size_t(256) << 10;

// From this many bytes written over new video on (the output, and the cache where the overlay
// shows), neither the cache (read only when the overlay alone changes) nor the output (read once by
// the front end) would stay in the processor's caches for long: their rows are written past them,
// which spares reading each line in before it is written. Below it, as for a 1920x1080 picture with
// a game's sparse overlay, they stay in the last-level cache, and writing them there is faster.
constexpr std::size_t stream_bytes = std::size_t(12) << 20;

// Neutral chroma for pictures too small to carry any.
const uint8_t neutral_chroma[1] = {128};

// The rows of a picture start on a cache line, so that the kernels' full-line stores never split one.
template <class T>
struct line_aligned {
  using value_type = T;
  static constexpr std::align_val_t alignment{64};
  line_aligned() = default;
  template <class U>
  line_aligned(const line_aligned<U>&) {}
  T* allocate(std::size_t n) { return static_cast<T*>(::operator new(n * sizeof(T), alignment)); }
  void deallocate(T* p, std::size_t) { ::operator delete(p, alignment); }
  bool operator==(const line_aligned&) const = default;
};
using pixel_buffer = std::vector<uint32_t, line_aligned<uint32_t>>;

pixel_buffer cache;
// The video last converted was blended without being kept: where its overlay showed, neither the
// cache nor the output holds it.
bool video_not_kept = false;
// Per block of each row of the picture the cache was filled for (video_rows_width wide): 1 where
// the output holds the converted video and the cache is stale.
std::vector<uint8_t> video_in_output;
int video_rows_width = 0;
pixel_buffer output;
pixel_buffer previous_output;
std::vector<int32_t> column_map;
std::vector<uint8_t> row_flags;
std::vector<uint8_t> shown_blocks;
std::vector<uint64_t> alpha_row_bits;
// What the overlay maps were worked out for; they stand until the overlay or the geometry changes.
struct overlay_geometry {
  const uint8_t* pixels = nullptr;
  int pitch = 0, overlay_w = 0, out_w = 0;
  SDL_Rect src = {0, 0, 0, 0};
  bool operator==(const overlay_geometry& o) const {
    return pixels == o.pixels && pitch == o.pitch && overlay_w == o.overlay_w && out_w == o.out_w &&
           src.x == o.src.x && src.y == o.src.y && src.w == o.src.w && src.h == o.src.h;
  }
};
overlay_geometry mapped_overlay;
std::vector<uint32_t> stretched_rows;
std::vector<uint16_t> prepared_rows;
std::vector<int32_t> prepared_columns;
std::vector<uint16_t> prepared_lanes;
// Where the overlay shows: the blocks of all its rows that do, counted when it was mapped.
std::size_t shown_block_count = 0;
// Bumped each time the overlay maps are worked out anew as a whole.
uint32_t overlay_generation = 0;
// The overlay changes the frames composed last had seen (lr_frame::overlay_changes).
uint64_t overlay_changes_seen = 0;
// Overlay row s prepared (prepared_planes planes of the plane in use, or select words) at
// kept_rows[s * ...] where kept_row_ready[s] (2 for select words); forgotten when row s is mapped
// again, all of them when the whole overlay is, or the plane or the form change.
std::vector<uint16_t> kept_rows;
std::vector<uint8_t> kept_row_ready;
struct kept_key {
  uint32_t generation = 0;
  int plane = 0;
  const compose_kernels::kernel_form* form = nullptr;
  bool operator==(const kept_key&) const = default;
};
kept_key kept_for;
compose_pool shared_pool;
const compose_kernels::kernel_form* chosen_form = nullptr;

// The chroma rows that output row r reads, and the number of usable samples in them.
struct chroma_rows {
  const uint8_t *u = neutral_chroma, *v = neutral_chroma;
  int width = 1;
};

chroma_rows chroma_for(const compose_job& job, int r) {
  const lr_frame& f = *job.source;
  const int chroma_w = job.width / 2, chroma_h = job.height / 2;
  chroma_rows c;
  if (chroma_w > 0 && chroma_h > 0) {
    // An odd last row or column reuses the last chroma sample rather than reading past the plane.
    const int cy = std::min(r >> 1, chroma_h - 1);
    c.u = f.u + std::size_t(cy) * f.u_pitch;
    c.v = f.v + std::size_t(cy) * f.v_pitch;
    c.width = chroma_w;
  }
  return c;
}

int blocks_across(int width) { return (width + compose_kernels::overlay_block - 1) / compose_kernels::overlay_block; }

// Columns of blocks from..to-1 of a row of the given width.
struct column_span {
  std::size_t at, count;
};
column_span block_columns(int from, int to, int width) {
  const int first = from * compose_kernels::overlay_block;
  return {std::size_t(first), std::size_t(std::min(to * compose_kernels::overlay_block, width) - first)};
}

// A band's stretched or prepared overlay rows, filled on demand.
class band_overlay {
 public:
  band_overlay(const compose_job& job, int band, int first_row) : job_(job), first_row_(first_row) {
    for (int i = 0; i < overlay_slots; ++i) {
      const std::size_t slot = std::size_t(band) * overlay_slots + i;
      slots_[i].stretched = job.stretched ? job.stretched + slot * job.width : nullptr;
      slots_[i].prepared = job.prepared ? job.prepared + slot * prepared_planes * job.lanes.plane : nullptr;
    }
  }

  // The overlay row over output row r, or null when no overlay pixel there is visible.
  struct slot {
    int64_t row = -1;
    uint32_t* stretched = nullptr;
    uint16_t* prepared = nullptr;
    const uint8_t* shown = nullptr;
    bool selects = false;  // prepared holds select words
  };
  const slot* over_row(int r) {
    if (!job_.overlay) return nullptr;
    const int64_t s = int64_t(r) * job_.overlay_src.h / job_.height;
    if (!job_.row_flags[s]) return nullptr;
    if (job_.kept && owns(s)) return &kept_row(s);
    for (const slot& held : slots_)
      if (held.row == s) return &held;
    // Rows only go down, so the slot holding the lower row is the one no longer needed.
    slot& victim = slots_[0].row <= slots_[1].row ? slots_[0] : slots_[1];
    victim.row = s;
    victim.shown = job_.shown_blocks + std::size_t(s) * job_.blocks;
    fill(victim, overlay_row(s));
    return &victim;
  }

 private:
  const uint32_t* overlay_row(int64_t s) const {
    return reinterpret_cast<const uint32_t*>(job_.overlay + std::size_t(job_.overlay_src.y + s) * job_.overlay_pitch);
  }

  void fill(slot& held, const uint32_t* row) const {
    if (held.stretched) stretch_shown(held, row);
    if (held.prepared) held.selects = prepare_shown(held, row + job_.overlay_src.x);
  }

  // Whether overlay row s shows first in this band, which alone then writes its kept row: the
  // bands that share it prepare it in slots of their own.
  bool owns(int64_t s) const { return (s * job_.height + job_.overlay_src.h - 1) / job_.overlay_src.h >= first_row_; }

  const slot& kept_row(int64_t s) {
    kept_.row = s;
    kept_.shown = job_.shown_blocks + std::size_t(s) * job_.blocks;
    kept_.prepared = job_.kept + std::size_t(s) * prepared_planes * job_.lanes.plane;
    if (!job_.kept_ready[s]) {
      fill(kept_, overlay_row(s));
      job_.kept_ready[s] = kept_.selects ? 2 : 1;
    }
    kept_.selects = job_.kept_ready[s] == 2;
    return kept_;
  }

  // Calls run(c) for the columns c of each run of blocks that show the overlay row held: nothing
  // reads the rest of a stretched or prepared row.
  template <class Run>
  void for_shown_runs(const slot& held, Run run) const {
    for (int b = 0; b < job_.blocks;) {
      if (!held.shown[b]) {
        ++b;
        continue;
      }
      int end = b + 1;
      while (end < job_.blocks && held.shown[end]) ++end;
      run(block_columns(b, end, job_.width));
      b = end;
    }
  }

  // Stretches the columns that the blocks showing the overlay read (a game's overlay row most often
  // shows a few sprites).
  void stretch_shown(const slot& held, const uint32_t* row) const {
    for_shown_runs(held, [&](const column_span& c) {
      job_.form->stretch(row, job_.overlay_w, job_.column_map + c.at, held.stretched + c.at, int(c.count));
    });
  }

  // Prepares the overlay columns that the blocks showing the overlay read. Runs of blocks start on a
  // whole vector of output columns, so each run is laid out as the whole row would be. A row whose
  // shown pixels are all opaque or clear is prepared as select words where the form takes them;
  // returns whether it was.
  bool prepare_shown(const slot& held, const uint32_t* source) const {
    const compose_kernels::prepared_form& form = job_.form->prepared;
    const int32_t* columns = job_.lanes.columns;
    auto for_prepared_runs = [&](auto prepare) {
      for_shown_runs(held, [&](const column_span& c) { prepare(columns[c.at], columns[c.at + c.count - 1] + 1); });
    };
    bool selects = form.prepare_select != nullptr;
    if (selects)
      for_prepared_runs([&](int32_t from, int32_t to) {
        selects = selects && form.prepare_select(source + from, to - from, held.prepared + 2 * std::size_t(from));
      });
    if (!selects)
      for_prepared_runs([&](int32_t from, int32_t to) {
        form.prepare(source + from, to - from, held.prepared + from, job_.lanes.plane);
      });
    return selects;
  }

  const compose_job& job_;
  int first_row_;
  slot slots_[overlay_slots];
  slot kept_;
};

// New video: the rows of a chroma row are converted and blended together, in one pass.
void convert_rows(const compose_job& job, band_overlay& overlay, int r, int count) {
  compose_kernels::fused_row rows[2];
  for (int i = 0; i < count; ++i) {
    const std::size_t at = std::size_t(r + i) * job.width;
    const band_overlay::slot* over = overlay.over_row(r + i);
    rows[i] = {job.source->y + std::size_t(r + i) * job.source->y_pitch,
               job.keep_video ? job.cache + at : nullptr,
               job.output + at,
               over ? over->stretched : nullptr,
               over ? over->prepared : nullptr,
               over ? over->shown : nullptr,
               job.stream,
               over && over->selects};
    uint8_t* in_output = job.video_in_output + std::size_t(r + i) * job.blocks;
    const int blocks = job.blocks;
    if (!over)
      std::fill(in_output, in_output + blocks, 1);
    else
      for (int b = 0; b < blocks; ++b) in_output[b] = over->shown[b] ^ 1;
  }
  const chroma_rows c = chroma_for(job, r);
  if (job.prepared_pass)
    job.form->prepared.convert_blend(rows, count, c.u, c.v, c.width, job.width, job.lanes);
  else
    job.form->convert_blend(rows, count, c.u, c.v, c.width, job.width);
}

// The cached video: the overlay blended over it where it shows, elsewhere the video itself.
void blend_row(const compose_job& job, band_overlay& overlay, int r) {
  uint32_t* video = job.cache + std::size_t(r) * job.width;
  uint32_t* out = job.output + std::size_t(r) * job.width;
  uint8_t* in_output = job.video_in_output + std::size_t(r) * job.blocks;
  const band_overlay::slot* over = overlay.over_row(r);
  for (int b = 0; b < job.blocks;) {
    const bool shown = over && over->shown[b];
    int end = b + 1;  // a run of blocks that all show the overlay, or all do not
    while (end < job.blocks && (over && over->shown[end]) == shown) ++end;
    for (int i = b; i < end; ++i) {
      if (in_output[i] == !shown) continue;  // the video is where this block wants it
      const column_span c = block_columns(i, i + 1, job.width);
      if (shown)
        std::memcpy(video + c.at, out + c.at, c.count * 4);
      else
        std::memcpy(out + c.at, video + c.at, c.count * 4);
      in_output[i] = !shown;
    }
    if (shown) {
      const column_span c = block_columns(b, end, job.width);
      job.form->blend(video + c.at, over->stretched + c.at, out + c.at, int(c.count));
    }
    b = end;
  }
}

// Puts the video that output rows hold back into the cache, for a picture of another shape that
// reuses the cache as it is.
void gather_video_rows() {
  const std::size_t w = std::size_t(video_rows_width);
  const int blocks = blocks_across(video_rows_width);
  for (std::size_t r = 0; r * blocks < video_in_output.size(); ++r)
    for (int b = 0; b < blocks; ++b)
      if (video_in_output[r * blocks + b]) {
        const column_span c = block_columns(b, b + 1, video_rows_width);
        std::memcpy(cache.data() + r * w + c.at, output.data() + r * w + c.at, c.count * 4);
      }
  video_in_output.assign(video_in_output.size(), 0);
}

void compose_band(const void* context, int band) {
  const auto& job = *static_cast<const compose_job*>(context);
  const int first = int(int64_t(job.height) * band / compose_pool::band_count);
  const int end = int(int64_t(job.height) * (band + 1) / compose_pool::band_count);
  band_overlay overlay(job, band, first);
  for (int r = first; r < end;) {
    if (!job.source) {
      blend_row(job, overlay, r++);
      continue;
    }
    // Rows 2k and 2k + 1 share their chroma.
    const int count = (r % 2 == 0 && r + 1 < end) ? 2 : 1;
    convert_rows(job, overlay, r, count);
    r += count;
  }
}

// The overlay columns one block of output columns shows, as words of a row's alpha bits: the first
// and last words and their masks (the last mask is zero when both are one word).
struct block_words {
  int first_column;  // within overlay_src
  int first, last;
  uint64_t first_mask, last_mask;
};

block_words words_of(int first_column, int last_column) {
  const uint64_t from_first = ~uint64_t(0) << (first_column % 64);
  const uint64_t to_last = last_column % 64 == 63 ? ~uint64_t(0) : (uint64_t(1) << (last_column % 64 + 1)) - 1;
  const int first = first_column / 64, last = last_column / 64;
  if (first == last) return {first_column, first, last, from_first & to_last, 0};
  return {first_column, first, last, from_first, to_last};
}

bool block_shows(const uint64_t* bits, const block_words& b) {
  uint64_t any = (bits[b.first] & b.first_mask) | (bits[b.last] & b.last_mask);
  for (int w = b.first + 1; w < b.last; ++w) any |= bits[w];
  return any != 0;
}

// What the column map and the block words were worked out for.
struct column_geometry {
  int out_w = 0;
  SDL_Rect src = {0, 0, 0, 0};
  bool operator==(const column_geometry& o) const {
    return out_w == o.out_w && src.x == o.src.x && src.y == o.src.y && src.w == o.src.w && src.h == o.src.h;
  }
};
column_geometry mapped_columns;
std::vector<block_words> block_spans;

// Which output columns show which overlay column, and which overlay columns each block shows; they
// stand until the output width or the overlay's source rectangle changes.
void map_columns(const lr_frame& f) {
  const column_geometry geometry = {f.w, f.overlay_src};
  if (geometry == mapped_columns && column_map.size() == std::size_t(f.w)) return;
  mapped_columns = {};  // unmapped until this is done
  const SDL_Rect& src = f.overlay_src;
  column_map.resize(std::size_t(f.w));
  for (int x = 0; x < f.w; ++x) column_map[x] = int32_t(src.x + int64_t(x) * src.w / f.w);
  block_spans.resize(std::size_t(blocks_across(f.w)));
  for (std::size_t b = 0; b < block_spans.size(); ++b) {
    const column_span c = block_columns(int(b), int(b) + 1, f.w);
    block_spans[b] = words_of(column_map[c.at] - src.x, column_map[c.at + c.count - 1] - src.x);
  }
  mapped_columns = geometry;
}

// Works out which blocks of overlay row i (of overlay_src) show anything, and whether any does. A
// block shows its overlay when any pixel between the first and last overlay columns it shows is not
// clear (for a shrunk overlay, perhaps one it skips: blending a clear pixel gives the video
// unchanged).
void map_overlay_row(const lr_frame& f, int i) {
  const SDL_Rect& src = f.overlay_src;
  const int blocks = blocks_across(f.w);
  const uint8_t* row = f.overlay + std::size_t(src.y + i) * f.overlay_pitch + std::size_t(src.x) * 4;
  uint8_t* shown = shown_blocks.data() + std::size_t(i) * blocks;
  const uint64_t* bits = alpha_row_bits.data();
  bool have_bits = false;  // worked out for the row only once some block starts on a clear pixel
  uint8_t any = 0;
  for (int b = 0; b < blocks; ++b) {
    const block_words& words = block_spans[b];
    if (row[4 * words.first_column + 3] != 0) {
      shown[b] = 1;
    } else {
      if (!have_bits) {
        compose_kernels::alpha_bits(reinterpret_cast<const uint32_t*>(row), src.w, alpha_row_bits.data());
        have_bits = true;
        if (std::none_of(alpha_row_bits.begin(), alpha_row_bits.end(), [](uint64_t w) { return w != 0; })) {
          std::fill(shown + b, shown + blocks, 0);  // a clear row: the usual case in a game's overlay
          break;
        }
      }
      shown[b] = block_shows(bits, words);
    }
    any |= shown[b];
  }
  row_flags[i] = any;
}

// The blocks of overlay row i (of overlay_src) that show anything, as last mapped.
std::size_t shown_in_row(int i, int blocks) {
  const uint8_t* shown = shown_blocks.data() + std::size_t(i) * blocks;
  return std::size_t(std::count(shown, shown + blocks, 1));
}

// Maps the overlay rows that changed since the frame before; all of them, with a new generation of
// kept prepared rows, when the geometry changed too or changes went unseen. Returns whether all were
// mapped.
bool map_overlay(const lr_frame& f, bool missed_changes) {
  map_columns(f);
  const overlay_geometry geometry = {f.overlay, f.overlay_pitch, f.overlay_w, f.w, f.overlay_src};
  const SDL_Rect& src = f.overlay_src;
  const int blocks = blocks_across(f.w);
  const bool mapped = geometry == mapped_overlay && !row_flags.empty() && !missed_changes;
  if (mapped && !f.overlay_changed) return false;
  // The changed rows, as rows of overlay_src.
  const int first = int(std::clamp<int64_t>(int64_t(f.overlay_changed_first) - src.y, 0, src.h));
  const int end =
      int(std::clamp<int64_t>(int64_t(f.overlay_changed_first) + f.overlay_changed_count - src.y, first, src.h));
  const bool all = !mapped || (first == 0 && end == src.h);
  mapped_overlay = {};  // unmapped until this is done
  if (all) {
    row_flags.resize(std::size_t(src.h));
    shown_blocks.resize(std::size_t(src.h) * blocks);
    alpha_row_bits.resize(std::size_t(src.w + 63) / 64);
    shown_block_count = 0;
  }
  const bool forget_kept = !all && kept_row_ready.size() == std::size_t(src.h);
  for (int i = all ? 0 : first; i < (all ? src.h : end); ++i) {
    if (!all) shown_block_count -= shown_in_row(i, blocks);
    map_overlay_row(f, i);
    shown_block_count += shown_in_row(i, blocks);
    if (forget_kept) kept_row_ready[i] = 0;
  }
  if (all) ++overlay_generation;
  mapped_overlay = geometry;
  return all;
}

// Whether the form's prepared pass can take this overlay geometry; if so, where it reads.
bool lay_prepared_lanes(const compose_kernels::kernel_form& form, const lr_frame& f) {
  prepared_columns.resize(std::size_t(f.w));
  for (int x = 0; x < f.w; ++x) prepared_columns[x] = column_map[x] - f.overlay_src.x;
  prepared_lanes.resize(std::size_t(f.w));
  return form.prepared.lay_lanes(prepared_columns.data(), f.w, prepared_lanes.data());
}

// Lets the job use and fill kept prepared rows when the overlay was not mapped anew as a whole for
// this frame (its rows that changed were forgotten) and shows little (see kept_bytes).
void keep_prepared_rows(compose_job& job, const lr_frame& f, bool mapped_anew) {
  const std::size_t shown_bytes =
      shown_block_count * compose_kernels::overlay_block * prepared_planes * sizeof(uint16_t);
  if (mapped_anew || shown_bytes > kept_bytes) return;
  const kept_key key = {overlay_generation, job.lanes.plane, job.form};
  const std::size_t rows = std::size_t(f.overlay_src.h);
  if (!(key == kept_for) || kept_row_ready.size() != rows) {
    kept_for = {};  // forgotten until this is done
    kept_rows.resize(rows * prepared_planes * std::size_t(job.lanes.plane));
    kept_row_ready.assign(rows, 0);
    kept_for = key;
  }
  job.kept = kept_rows.data();
  job.kept_ready = kept_row_ready.data();
}

// Sets repeat_differs when a verified repeat came out different from the last picture.
const uint32_t* compose(compose_pool& pool, const lr_frame& f, bool& repeat_differs) {
  const std::size_t n = std::size_t(f.w) * std::size_t(f.h);
  compose_job job;
  if ((f.video_new || video_not_kept) && f.y) {
    cache.resize(n);
    job.source = &f;
    job.keep_video = !f.video_new;
  } else if (cache.size() != n || video_not_kept) {
    cache.assign(n, 0);
    video_in_output.assign(video_in_output.size(), 0);
    video_not_kept = false;
  } else if (video_rows_width != f.w) {
    gather_video_rows();
  }
  const std::size_t block_flags = std::size_t(f.h) * blocks_across(f.w);
  if (video_rows_width != f.w || video_in_output.size() != block_flags) {
    video_in_output.assign(block_flags, 0);
    video_rows_width = f.w;
  }
  output.resize(n);
  if (f.verify_repeat) previous_output = output;
  if (!f.changed || n == 0) return output.data();
  // Overlay changes a GPU renderer drew in this compositor's stead went by unseen: the whole overlay
  // is mapped again, not only the rows this frame tells of.
  const bool missed_changes =
      f.overlay_changes != 0 && f.overlay_changes != overlay_changes_seen + (f.overlay_changed ? 1 : 0);
  overlay_changes_seen = f.overlay_changes;

  job.cache = cache.data();
  job.output = output.data();
  job.video_in_output = video_in_output.data();
  job.width = f.w;
  job.height = f.h;
  job.blocks = blocks_across(f.w);
  job.form = chosen_form ? chosen_form : &compose_kernels::fastest_form();
  job.prepared_pass = job.source && job.form->prepared.convert_blend;
  std::size_t cache_bytes = 0;  // of new video, as much as the cache takes where the overlay shows

  if (f.overlay) {
    const bool mapped_anew = map_overlay(f, missed_changes);
    job.overlay = f.overlay;
    job.overlay_pitch = f.overlay_pitch;
    job.overlay_w = f.overlay_w;
    job.overlay_src = f.overlay_src;
    job.column_map = column_map.data();
    job.row_flags = row_flags.data();
    job.shown_blocks = shown_blocks.data();
    const std::size_t overlay_blocks = std::max<std::size_t>(std::size_t(f.overlay_src.h) * job.blocks, 1);
    if (job.keep_video)
      cache_bytes = n * sizeof(uint32_t) * std::min(shown_block_count, overlay_blocks) / overlay_blocks;
    const std::size_t slots = std::size_t(compose_pool::band_count) * overlay_slots;
    job.prepared_pass = job.prepared_pass && lay_prepared_lanes(*job.form, f);
    if (job.prepared_pass) {
      job.lanes = {prepared_columns.data(), prepared_lanes.data(), f.overlay_src.w + 32};
      prepared_rows.resize(slots * prepared_planes * std::size_t(job.lanes.plane));
      job.prepared = prepared_rows.data();
      keep_prepared_rows(job, f, mapped_anew);
    } else {
      stretched_rows.resize(slots * std::size_t(f.w));
      job.stretched = stretched_rows.data();
    }
  }
  job.stream = n * sizeof(uint32_t) + cache_bytes >= stream_bytes;
  pool.run(compose_band, &job);
  if (job.source) video_not_kept = f.overlay && !job.keep_video;

  repeat_differs = f.verify_repeat && (previous_output.size() != output.size() ||
                                       std::memcmp(previous_output.data(), output.data(), n * 4) != 0);
  return output.data();
}

}  // namespace

const uint32_t* compose_on(compose_pool& pool, const lr_frame& frame, bool& repeat_differs) {
  repeat_differs = false;
  if (frame.w <= 0 || frame.h <= 0) return nullptr;
  try {
    return compose(pool, frame, repeat_differs);
  } catch (const std::bad_alloc&) {
    LOGE("no memory for a %dx%d picture", frame.w, frame.h);
    return nullptr;
  }
}

const uint32_t* lr_compose_cpu(const lr_frame& frame) {
  bool repeat_differs = false;
  const uint32_t* pixels = compose_on(shared_pool, frame, repeat_differs);
  if (repeat_differs) LOGE("repeated frame differs from a full composite");
  return pixels;
}

void compose_use_form(const compose_kernels::kernel_form* form) {
  chosen_form = form;
  kept_for = {};  // a form at the address of one before is another form
}

void lr_compose_reset() {
  chosen_form = nullptr;
  cache = {};
  video_not_kept = false;
  video_in_output = {};
  video_rows_width = 0;
  output = {};
  previous_output = {};
  column_map = {};
  row_flags = {};
  shown_blocks = {};
  alpha_row_bits = {};
  mapped_overlay = {};
  mapped_columns = {};
  block_spans = {};
  stretched_rows = {};
  prepared_rows = {};
  prepared_columns = {};
  prepared_lanes = {};
  shown_block_count = 0;
  overlay_changes_seen = 0;
  kept_rows = {};
  kept_row_ready = {};
  kept_for = {};
  frame_description_reset();
}

void lr_stop_compose_pool() { shared_pool.stop(); }

}  // namespace video
