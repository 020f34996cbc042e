#include "sound/speech/element_render.h"

#include "sound/speech/elements.h"
#include "sound/speech/formant_synth.h"

namespace tqsynth {
namespace {

frame g_default_frame = default_frame;

// A boundary: the value there and the frames over which the element reaches its target from it.
struct slope {
  float v = 0;
  int t = 0;
};

float linear(float a, float b, int t, int d) {
  if (t <= 0) return a;
  if (t >= d) return b;
  return a + (b - a) * float(t) / float(d);
}

// The value at frame t of d between the start boundary, the target `mid` and the end boundary;
// when the two transitions overlap, they are cross-faded.
float interpolate(const slope& start, const slope& end, float mid, int t, int d) {
  const int steady = d - (start.t + end.t);
  if (steady >= 0) {
    if (t < start.t) return linear(start.v, mid, t, start.t);
    const int inner = t - start.t;
    if (inner <= steady) return mid;
    return linear(mid, end.v, inner - steady, end.t);
  }
  const float f = 1 - float(t) / float(d);
  return f * linear(start.v, mid, t, start.t) + (1 - f) * linear(end.v, mid, d - t, end.t);
}

// The boundary of track j between the dominant element and the other one.
slope boundary(const element& dominant, const element& other, int j, bool dominant_is_current) {
  const track& tr = dominant.tracks[j];
  const int t = dominant_is_current ? tr.internal_duration : tr.external_duration;
  const float v = t != 0 ? tr.fixed + float(tr.proportion) * other.tracks[j].steady * 0.01f : other.tracks[j].steady;
  return {v, t};
}

struct element_ref {
  const element* e;
  int frames;
  int stress;
};

class sequence {
 public:
  sequence(const Uint8* bytes, Uint32 count) : bytes_(bytes), count_(count / 3) {}
  Uint32 size() const { return count_; }
  element_ref operator[](Uint32 i) const {
    const Uint8* at = bytes_ + 3 * i;
    return {&g_elements[at[0] < g_element_count ? at[0] : end_element], at[1], at[2]};
  }

 private:
  const Uint8* bytes_;
  Uint32 count_;
};

// The pitch contour: from the previous stress target down to the low pitch within 40 frames,
// there while nothing is stressed, and up to the next target over the span's last 40 frames.
class pitch_contour {
 public:
  explicit pitch_contour(Sint32 base) : top_(base * 1.1), low_(top_ * 0.8) {}

  Sint32 next(const sequence& seq, Uint32 current) {
    if (counter_ == span_) seek_target(seq, current);
    const double shape = interpolate(start_, end_, 0, counter_, span_);
    ++counter_;
    return Sint32(low_ + (top_ - low_) * shape);
  }

 private:
  // A stressed element's target is its stress / 3; an unstressed vowel's 0.1. The span runs to
  // that element, and halfway into a run of vowels of its stress.
  void seek_target(const sequence& seq, Uint32 current) {
    start_.v = end_.v;
    counter_ = 0;
    span_ = seq[current].frames;
    Uint32 i = current + 1;
    for (; i < seq.size(); ++i) {
      const element_ref r = seq[i];
      if (r.stress != 0) {
        end_.v = float(r.stress) / 3;
        break;
      }
      if (r.e->is_vowel()) {
        end_.v = 0.1f;
        break;
      }
      span_ += r.frames;
    }
    if (i >= seq.size()) return;
    const int stress = seq[i].stress;
    int sum = 0;
    while (seq[i].e->is_vowel() && i + 1 < seq.size()) {
      sum += seq[i].frames;
      ++i;
      if (seq[i].stress != stress) break;
    }
    span_ += sum / 2;
  }

  double top_, low_;
  slope start_{0, 40}, end_{0, 40};
  int counter_ = 0, span_ = 0;
};

// The per-frame fields from the tracks, truncated toward zero.
void apply_tracks(frame& f, const float* v) {
  f.voicing_db = Sint32(v[voicing_track]);
  f.f1_hz = Sint32(v[f1_track]);
  f.b1_hz = Sint32(v[b1_track]);
  f.f2_hz = Sint32(v[f2_track]);
  f.b2_hz = Sint32(v[b2_track]);
  f.f3_hz = Sint32(v[f3_track]);
  f.b3_hz = Sint32(v[b3_track]);
  f.nasal_zero_hz = Sint32(v[nasal_zero_track]);
  f.aspiration_db = Sint32(v[aspiration_track]);
  f.breathiness_db = Sint32(v[breathiness_track]);
  f.frication_db = Sint32(v[frication_track]);
  f.a1_db = Sint32(v[a1_track] + 20);
  f.b1p_hz = Sint32(v[b1_track]);
  f.a2_db = Sint32(v[a2_track] + 20);
  f.b2p_hz = Sint32(v[b2_track]);
  f.a3_db = Sint32(v[a3_track] + 20);
  f.b3p_hz = Sint32(v[b3_track]);
  f.a4_db = Sint32(v[a4_track] + 20);
  f.a5_db = Sint32(v[a5_track] + 20);
  f.a6_db = Sint32(v[a6_track] + 20);
  f.bypass_db = Sint32(v[bypass_track] + 20);
  f.par_voicing_db = Sint32(v[voicing_track]);
}

}  // namespace

int render_elements(Uint32 bytes, const Uint8* elements, Sint16* out) {
  const sequence seq(elements, bytes);
  frame f = g_default_frame;
  f.nasal_pole_hz = Sint32(g_elements[end_element].tracks[nasal_zero_track].steady);
  synth_reset();
  pitch_contour pitch(g_default_frame.f0_tenths);
  const element* previous = &g_elements[end_element];
  int written = 0;
  for (Uint32 i = 0; i < seq.size(); ++i) {
    const element_ref cur = seq[i];
    if (cur.frames == 0) {
      previous = cur.e;
      continue;
    }
    const element& next = i + 1 < seq.size() ? *seq[i + 1].e : g_elements[end_element];
    slope start[track_count], end[track_count];
    for (int j = 0; j < track_count; ++j) {
      start[j] = previous->rank < cur.e->rank ? boundary(*cur.e, *previous, j, true) : boundary(*previous, *cur.e, j, false);
      end[j] = cur.e->rank < next.rank ? boundary(next, *cur.e, j, false) : boundary(*cur.e, next, j, true);
    }
    for (int t = 0; t < cur.frames; ++t) {
      f.f0_tenths = pitch.next(seq, i);
      float values[track_count];
      for (int j = 0; j < track_count; ++j) values[j] = interpolate(start[j], end[j], cur.e->tracks[j].steady, t, cur.frames);
      apply_tracks(f, values);
      synth_frame(f, out + written);
      written += samples_per_frame;
    }
    previous = cur.e;
  }
  return written;
}

void set_base_pitch(Sint32 f0_tenths) { g_default_frame.f0_tenths = f0_tenths; }
void set_tilt(Sint32 tilt_db) { g_default_frame.tilt_db = tilt_db; }
void reset_tracker() { g_default_frame = default_frame; }

}  // namespace tqsynth
