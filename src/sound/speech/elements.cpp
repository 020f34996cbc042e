#include "sound/speech/elements.h"

#include <cstring>

// Where the targets come from:
// - Vowel formants F1-F3: the averages for men in Peterson & Barney (1952), "Control methods used
//   in a study of the vowels", JASA 24, 175-184; /e/ and /o/, which they did not measure, from
//   Hillenbrand, Getty, Clark & Wheeler (1995), JASA 97, 3099-3111, men's averages. A British
//   short /o/ lies between /a/ and /aw/ and takes the mean of the two.
// - Stop and nasal transitions: the second-formant onset follows the locus equations of Sussman,
//   McCaffrey & Matthews (1991), JASA 90, 1309-1325 (onset = intercept + slope x vowel F2,
//   rounded: labial 150 + 0.85 F2, alveolar 1200 + 0.42 F2, velar 700 + 0.72 F2); each place's own
//   second formant is the locus where onset and vowel meet (intercept / (1 - slope)). The
//   fricatives' formants sit at the loci of Delattre, Liberman & Cooper (1955), JASA 27, 769-773.
// - Semivowel formants in the ranges Espy-Wilson (1992), JASA 92, 736-757, reports for /w j r l/.
// - Fricative and burst spectra in the all-parallel configuration Klatt (1980), JASA 67, 971-995,
//   describes: labiodental and dental noise through the flat bypass path, alveolar noise high in
//   the parallel formants, palato-alveolar noise around the third formant, velar noise compact
//   around the second and third.
// Rows END, M, S and A are the reference rows the rest are built around: bandwidths, amplitude
// and voicing levels of vowels follow A, those of fricatives S, those of nasals M.

namespace tqsynth {
namespace {

constexpr track tk(float steady, float fixed, int proportion, int external, int internal) {
  return {steady, fixed, Sint8(proportion), Sint8(external), Sint8(internal)};
}
// A target the element holds with no transition of its own: the boundary is the neighbour's.
constexpr track hold(float steady) { return tk(steady, 0, 100, 0, 0); }
// A target whose boundary lies midway between this element's and the neighbour's.
constexpr track midway(float steady, int external, int internal) { return tk(steady, steady / 2, 50, external, internal); }

struct formant_part {
  track nasal_zero, f1, f2, f3, b1, b2, b3;
};
struct amplitude_part {
  track nasal, a1, a2, a3, a4, a5, a6, bypass;
};
struct source_part {
  track voicing, breathiness, aspiration, frication;
};

constexpr element make(const char* name, int rank, int duration, int duration_alt, Uint32 features,
                       const formant_part& f, const amplitude_part& a, const source_part& s) {
  return {name,
          Sint8(rank),
          Sint8(duration),
          Sint8(duration_alt),
          features,
          {f.nasal_zero, f.f1, f.f2, f.f3, f.b1, f.b2, f.b3, a.nasal, a.a1, a.a2, a.a3, a.a4, a.a5, a.a6, a.bypass,
           s.voicing, s.breathiness, s.aspiration, s.frication}};
}

constexpr track oral_nasal_zero = tk(270, 135, 50, 0, 0);
constexpr track off = tk(0, 0, 50, 0, 0);
constexpr source_part silent_source = {off, off, off, off};

// --- Silence ----------------------------------------------------------------------------------
constexpr formant_part end_formants = {tk(270, 135, 50, 3, 3), hold(490),  hold(1480), hold(2500),
                                       hold(60),               hold(90),   hold(150)};
// The neighbour fades by 10.5 dB over three frames.
constexpr track fade_out = tk(-30, -10.5f, 100, 3, 0);
constexpr track cut_out = tk(-30, 0, 100, 3, 0);
constexpr amplitude_part end_amplitudes = {fade_out, fade_out, fade_out, fade_out, fade_out, cut_out, cut_out, cut_out};
// Joins two halves of one consonant without any transition (it lasts no frames).
constexpr track joint = tk(0, 0, 100, 0, 0);
constexpr formant_part joint_formants = {joint, joint, joint, joint, joint, joint, joint};
constexpr amplitude_part joint_amplitudes = {joint, joint, joint, joint, joint, joint, joint, joint};

// --- Vowels -----------------------------------------------------------------------------------
constexpr formant_part schwa_formants = {oral_nasal_zero,    tk(490, 230, 50, 4, 4), tk(1480, 710, 50, 4, 4),
                                         tk(2500, 1220, 50, 4, 4), tk(60, 30, 50, 4, 4), tk(90, 45, 50, 4, 4),
                                         tk(150, 75, 50, 4, 4)};
constexpr track vowel_quiet = tk(-30, -15, 50, 4, 4);
constexpr amplitude_part vowel_amplitudes = {tk(-30, 0, 100, 4, 4),     tk(50.75f, 24.5f, 50, 4, 4),
                                             tk(50.75f, 24.5f, 50, 4, 4), tk(33.25f, 17.5f, 50, 4, 4),
                                             tk(26.25f, 14, 50, 4, 4),    vowel_quiet,
                                             vowel_quiet,                 vowel_quiet};
constexpr source_part vowel_source = {tk(62, 31, 50, 0, 0), tk(16, 8, 50, 0, 0), off, off};

constexpr element vowel(const char* name, int duration, int duration_alt, float f1, float f2, float f3) {
  const formant_part f = {oral_nasal_zero,    midway(f1, 4, 4),   midway(f2, 4, 4), midway(f3, 4, 4),
                          schwa_formants.b1, schwa_formants.b2, schwa_formants.b3};
  return make(name, 2, duration, duration_alt, feature_vowel, f, vowel_amplitudes, vowel_source);
}

// --- Semivowels -------------------------------------------------------------------------------
constexpr track semivowel_quiet = tk(-30, -15, 50, 3, 3);
constexpr amplitude_part semivowel_amplitudes = {hold(-30),           midway(45, 3, 3), midway(40, 3, 3),
                                                 midway(30, 3, 3),    midway(22, 3, 3), semivowel_quiet,
                                                 semivowel_quiet,     semivowel_quiet};
constexpr source_part semivowel_source = {tk(58, 29, 50, 0, 0), tk(16, 8, 50, 0, 0), off, off};

constexpr element semivowel(const char* name, int rank, int duration, float f1, float f2, float f3) {
  const formant_part f = {oral_nasal_zero, midway(f1, 3, 3), midway(f2, 3, 3), midway(f3, 3, 3),
                          midway(60, 3, 3), midway(90, 3, 3), midway(150, 3, 3)};
  return make(name, rank, duration, duration, 0, f, semivowel_amplitudes, semivowel_source);
}

// --- Nasals -----------------------------------------------------------------------------------
constexpr formant_part nasal_formants(track f2, track f3) {
  return {tk(360, 360, 0, 3, 0), tk(480, 480, 0, 3, 0), f2, f3,
          tk(40, 20, 50, 3, 0),  tk(175, 87, 50, 3, 0),  tk(120, 0, 100, 5, 0)};
}
constexpr amplitude_part nasal_amplitudes = {tk(42, 21, 50, 3, 0), tk(26, -10, 100, 3, 0), tk(30, -10, 100, 3, 0),
                                             tk(33, -10, 100, 3, 0), tk(-30, -10, 100, 3, 0), cut_out,
                                             cut_out,                cut_out};
constexpr source_part nasal_source = {tk(62, 31, 50, 2, 0), tk(62, 31, 50, 2, 0), tk(0, 0, 50, 2, 0), tk(0, 0, 50, 2, 0)};

constexpr element nasal(const char* name, track f2, track f3) {
  return make(name, 15, 8, 8, 0, nasal_formants(f2, f3), nasal_amplitudes, nasal_source);
}

// Levels of a noise (and of the voice bar, for voiced fricatives) per parallel path, in dB.
struct noise_spectrum {
  float a1, a2, a3, a4, a5, a6, bypass;
};
constexpr amplitude_part noise_amplitudes(const noise_spectrum& n) {
  return {hold(-30), hold(n.a1), hold(n.a2), hold(n.a3), hold(n.a4), hold(n.a5), hold(n.a6), hold(n.bypass)};
}

// --- Stops ------------------------------------------------------------------------------------
// The second formant's onset line, the third formant's boundary and the release burst's
// spectrum for one place of articulation.
struct place {
  float f2_locus, f2_intercept;
  int f2_slope;
  float f3, f3_fixed;
  int f3_proportion;
  noise_spectrum burst;
};
constexpr place labial = {1000, 150, 85, 2200, 0, 100, {-30, -30, -30, -30, -30, -30, 40}};
constexpr place alveolar = {2070, 1200, 42, 2700, 1350, 50, {-30, -30, -30, 40, 45, 48, -30}};
constexpr place velar = {2500, 700, 72, 2400, 0, 100, {-30, 40, 48, 40, -30, -30, -30}};
constexpr place palato_alveolar = {1900, 950, 50, 2500, 0, 100, {-30, -30, 44, 40, -30, -30, -30}};

constexpr formant_part place_formants(const place& p, int external, int internal) {
  return {oral_nasal_zero,
          tk(200, 100, 50, external > 0 ? 3 : 0, internal),
          tk(p.f2_locus, p.f2_intercept, p.f2_slope, external, internal),
          tk(p.f3, p.f3_fixed, p.f3_proportion, external, internal),
          hold(60),
          hold(90),
          hold(150)};
}
// Closure: the vowel before fades over two frames and its formants bend toward the place.
constexpr track closure_fade = tk(-30, -10.5f, 100, 2, 0);
constexpr track closure_cut = tk(-30, 0, 100, 2, 0);
constexpr amplitude_part closure_amplitudes = {closure_fade, closure_fade, closure_fade, closure_fade,
                                               closure_fade, closure_cut,  closure_cut,  closure_cut};
// A voiced closure keeps a low voice bar through the first formant.
constexpr amplitude_part voice_bar_amplitudes = {closure_fade, tk(36, 0, 100, 2, 0), closure_fade, closure_fade,
                                                 closure_fade, closure_cut,          closure_cut,  closure_cut};
constexpr source_part voice_bar_source = {tk(50, 25, 50, 0, 0), off, off, off};

constexpr element closure(const char* name, int rank, int duration, const place& p, bool voiced) {
  return make(name, rank, duration, duration, 0, place_formants(p, 4, 0),
              voiced ? voice_bar_amplitudes : closure_amplitudes, voiced ? voice_bar_source : silent_source);
}

// Burst: one frame of noise shaped by the place.
constexpr element burst(const char* name, const place& p, bool voiced) {
  return make(name, 29, 1, 1, 0, place_formants(p, 0, 0), noise_amplitudes(p.burst),
              {off, off, off, hold(voiced ? 52 : 60)});
}

// Release into the vowel: aspiration after a voiceless stop, the first voiced frames after a
// voiced one. The formants move from the place toward the vowel's onset.
constexpr track onset_rise = tk(-30, -10, 100, 2, 0);
constexpr amplitude_part aspiration_amplitudes = {hold(-30),  onset_rise, tk(45, -10, 100, 2, 0), tk(40, -10, 100, 2, 0),
                                                  tk(35, -10, 100, 2, 0), onset_rise, onset_rise, onset_rise};
constexpr amplitude_part voiced_release_amplitudes = {hold(-30),  tk(40, -10, 100, 2, 0), tk(45, -10, 100, 2, 0),
                                                      tk(38, -10, 100, 2, 0), tk(30, -10, 100, 2, 0),
                                                      onset_rise, onset_rise,             onset_rise};

constexpr element release(const char* name, int rank, int duration, const place& p, bool voiced) {
  return make(name, rank, duration, duration, 0, place_formants(p, 4, duration > 1 ? 2 : 1),
              voiced ? voiced_release_amplitudes : aspiration_amplitudes,
              voiced ? source_part{tk(55, 0, 100, 0, 0), off, off, off} : source_part{off, off, hold(58), off});
}

// --- Fricatives -------------------------------------------------------------------------------
constexpr formant_part fricative_formants(track f2, track f3) {
  return {oral_nasal_zero,       tk(400, 170, 50, 3, 2), f2, f3,
          tk(200, 100, 50, 3, 2), tk(96, 48, 50, 3, 2),  tk(220, 0, 100, 3, 2)};
}
constexpr track fricative_f2(float hz) { return tk(hz, hz / 2, 50, 3, 2); }
constexpr track fricative_f3(float hz) { return tk(hz, 0, 100, 3, 2); }

constexpr source_part voiceless_noise(float frication) {
  return {off, off, tk(32, 16, 50, 0, 0), tk(frication, frication / 2, 50, 0, 0)};
}
constexpr source_part voiced_noise(float frication) {
  return {tk(50, 25, 50, 0, 0), off, off, tk(frication, frication / 2, 50, 0, 0)};
}

constexpr element fricative(const char* name, int rank, int duration, const formant_part& f, const noise_spectrum& n,
                            const source_part& s) {
  return make(name, rank, duration, duration, 0, f, noise_amplitudes(n), s);
}

constexpr formant_part labiodental = fricative_formants(fricative_f2(1000), fricative_f3(2200));
constexpr formant_part dental = fricative_formants(fricative_f2(1400), fricative_f3(2700));
constexpr formant_part alveolar_fricative = fricative_formants(tk(1720, 950, 50, 3, 2), tk(2620, 0, 100, 3, 2));
constexpr formant_part palatal_fricative = fricative_formants(fricative_f2(1900), fricative_f3(2500));
constexpr formant_part velar_fricative = fricative_formants(fricative_f2(1500), fricative_f3(2300));

constexpr noise_spectrum flat_noise(float bypass) { return {-30, -30, -30, -30, -30, -30, bypass}; }
constexpr noise_spectrum sibilant = {-30, 28, 28, 40.25f, -30, -30, -30};
constexpr noise_spectrum voiced_sibilant = {36, 26, 26, 38, -30, -30, -30};
constexpr noise_spectrum hushing = {-30, -30, 38, 36, -30, -30, -30};
constexpr noise_spectrum voiced_hushing = {36, -30, 36, 34, -30, -30, -30};
constexpr noise_spectrum velar_noise = {-30, 32, 36, -30, -30, -30, -30};

// /h/: the neighbouring vowels' formants, excited by aspiration; it slides from one vowel to the
// next over five frames from each side.
constexpr track glide_to(float steady) { return tk(steady, 0, 100, 0, 5); }
constexpr formant_part breath_formants = {oral_nasal_zero, glide_to(490), glide_to(1480), glide_to(2500),
                                          glide_to(60),    glide_to(90),  glide_to(150)};
constexpr amplitude_part breath_amplitudes = {hold(-30),    hold(30),  hold(50.75f), hold(33.25f),
                                              hold(26.25f), hold(-30), hold(-30),    hold(-30)};

}  // namespace

const element g_elements[g_element_count] = {
    make("END", 31, 5, 5, 0, end_formants, end_amplitudes, silent_source),
    make("Q", 29, 6, 6, 0, end_formants, end_amplitudes, silent_source),
    closure("P", 23, 8, labial, false),
    burst("PY", labial, false),
    release("PZ", 23, 2, labial, false),
    closure("T", 23, 6, alveolar, false),
    burst("TY", alveolar, false),
    release("TZ", 23, 2, alveolar, false),
    closure("K", 23, 8, velar, false),
    burst("KY", velar, false),
    release("KZ", 23, 4, velar, false),
    closure("B", 26, 12, labial, true),
    burst("BY", labial, true),
    release("BZ", 26, 0, labial, true),
    closure("D", 26, 8, alveolar, true),
    burst("DY", alveolar, true),
    release("DZ", 26, 1, alveolar, true),
    closure("G", 26, 12, velar, true),
    burst("GY", velar, true),
    release("GZ", 26, 2, velar, true),
    nasal("M", tk(1000, 350, 50, 3, 0), tk(2200, 0, 100, 5, 0)),
    nasal("N", tk(1800, 900, 50, 3, 0), tk(2600, 0, 100, 5, 0)),
    nasal("NG", tk(2300, 1150, 50, 3, 0), tk(2400, 0, 100, 5, 0)),
    fricative("F", 18, 12, labiodental, flat_noise(34), voiceless_noise(54)),
    fricative("TH", 18, 15, dental, flat_noise(30), voiceless_noise(52)),
    fricative("S", 18, 12, alveolar_fricative, sibilant, {off, off, tk(32, 16, 50, 0, 0), tk(60, 30, 50, 0, 0)}),
    fricative("SH", 18, 12, palatal_fricative, hushing, voiceless_noise(60)),
    fricative("X", 18, 12, velar_fricative, velar_noise, voiceless_noise(56)),
    make("H", 9, 10, 10, 0, breath_formants, breath_amplitudes, {off, off, hold(60), off}),
    fricative("V", 20, 4, labiodental, {36, -30, -30, -30, -30, -30, 28}, voiced_noise(50)),
    make("QQ", 30, 0, 0, 0, joint_formants, joint_amplitudes, {joint, joint, joint, joint}),
    fricative("DH", 20, 4, dental, {36, -30, -30, -30, -30, -30, 26}, voiced_noise(48)),
    fricative("DI", 20, 4, dental, {36, -30, -30, -30, -30, -30, 26}, voiced_noise(48)),
    fricative("Z", 20, 4, alveolar_fricative, voiced_sibilant, voiced_noise(55)),
    fricative("ZZ", 20, 4, alveolar_fricative, voiced_sibilant, voiced_noise(55)),
    fricative("ZH", 20, 4, palatal_fricative, voiced_hushing, voiced_noise(55)),
    closure("CH", 23, 4, palato_alveolar, false),
    fricative("CI", 18, 8, palatal_fricative, hushing, voiceless_noise(60)),
    closure("J", 26, 4, palato_alveolar, true),
    fricative("JY", 20, 3, palatal_fricative, voiced_hushing, voiced_noise(55)),
    semivowel("L", 11, 8, 360, 1300, 2700),
    semivowel("LL", 11, 8, 400, 900, 2600),
    semivowel("RX", 10, 10, 460, 1250, 1650),
    semivowel("R", 10, 11, 350, 1100, 1600),
    semivowel("W", 10, 8, 330, 700, 2300),
    semivowel("Y", 10, 7, 280, 2200, 2900),
    vowel("I", 8, 6, 390, 1990, 2550),    // hid
    vowel("E", 8, 4, 530, 1840, 2480),    // head
    vowel("AA", 10, 5, 660, 1720, 2410),  // had
    vowel("U", 9, 6, 640, 1190, 2390),    // hud
    vowel("O", 9, 6, 650, 965, 2425),     // hod (British): between father and hawed
    vowel("OO", 6, 4, 440, 1020, 2240),   // hood
    make("A", 2, 4, 4, feature_vowel, schwa_formants, vowel_amplitudes, vowel_source),
    vowel("EE", 11, 7, 270, 2290, 3010),  // heed
    vowel("ER", 16, 16, 490, 1350, 1690), // heard
    vowel("AR", 15, 15, 730, 1090, 2440), // father
    vowel("AW", 16, 10, 570, 840, 2410),  // hawed
    vowel("UU", 14, 9, 300, 870, 2240),   // who'd
    vowel("AI", 9, 6, 476, 2089, 2691),   // hayed
    vowel("IE", 9, 6, 695, 1405, 2425),   // the open start of "high": between had and father
    vowel("OI", 9, 6, 570, 840, 2410),    // the start of "boy", "go": hawed
    vowel("OU", 9, 6, 695, 1405, 2425),   // the open start of "how"
    vowel("OV", 8, 6, 440, 1020, 2240),   // the rounded end of "how", "go": hood
    vowel("OA", 9, 6, 497, 910, 2459),    // hoed
    vowel("IA", 9, 6, 390, 1990, 2550),   // the start of "here": hid
    vowel("IB", 8, 6, 490, 1480, 2500),   // the neutral end of "here", "there"
    vowel("AIR", 9, 6, 530, 1840, 2480),  // the start of "there": head
    vowel("OOR", 9, 6, 440, 1020, 2240),  // the start of "tour": hood
    vowel("OR", 9, 6, 570, 840, 2410),    // the start of "pour": hawed
};

const element* find_element(const char* name) {
  for (const element& e : g_elements)
    if (std::strcmp(e.name, name) == 0) return &e;
  return nullptr;
}

}  // namespace tqsynth
