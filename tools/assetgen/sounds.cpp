/*
 * Describes each sound effect as data: a file name paired with a channel count and a set of notes,
 * with no samples computed here. Small helpers build single notes, alter copies of them, or group
 * them into runs, strikes and clicks, and the table combines these by nesting calls. Note times
 * are in seconds from the start of the sound, so notes overlap unless their start times are set
 * apart. The numbered shooter effects are derived from their number instead of being written out
 * one by one.
 */
#include "sounds.h"

#include <cmath>
#include <cstdio>

namespace assetgen {

namespace {

// Attack, release, vibrato and pan keep the defaults of note; wobble and panned set the last two
// afterwards. With decay 0 the note holds its level until the release.
note tone(double start, double length, wave shape, double f0, double f1, double level = 1.0, double decay = 0) {
  return note{.start = start, .length = length, .shape = shape, .f0 = f0, .f1 = f1, .level = level, .decay = decay};
}

// Works on its own copy, so it can wrap a tone inside an initialiser list. A depth of 0.2 at 1000
// Hz swings the pitch between 800 and 1200 Hz.
note wobble(note n, double hz, double depth) {
  n.vibrato_hz = hz;
  n.vibrato_depth = depth;
  return n;
}

note panned(note n, double pan) {
  n.pan = pan;
  return n;
}

// Notes of equal length one after another.
std::vector<note> run(const std::vector<double>& pitches, double step, wave shape, double gap = 0.0, double decay = 0) {
  std::vector<note> notes;
  // A pitch of 0 or less is a rest: no note is added, but its time still passes because the start
  // comes from the index. With step 0.12 and gap 0.08, notes start at 0, 0.2 and 0.4.
  for (size_t i = 0; i < pitches.size(); ++i)
    if (pitches[i] > 0) notes.push_back(tone(i * (step + gap), step, shape, pitches[i], pitches[i], 1.0, decay));
  return notes;
}

// A struck metal sound: a few inharmonic partials dying away.
std::vector<note> ding(double f, double length) {
  // The higher partials start quieter and decay faster, so the sound is bright when struck and
  // ends close to a pure tone. For f = 1800 they lie at 4968 and 9720 Hz.
  return {tone(0, length, wave::sine, f, f, 1.0, 5), tone(0, length, wave::sine, f * 2.76, f * 2.76, 0.5, 9),
          tone(0, length * 0.6, wave::sine, f * 5.4, f * 5.4, 0.25, 16)};
}

// A short mechanical click.
std::vector<note> click(double corner, double body) {
  // The decay rates are steep enough to leave a tick: at 120 per second the noise is down to about
  // 9% some 20 ms after its attack.
  return {tone(0, 0.025, wave::noise, corner, corner, 1.0, 120), tone(0, 0.03, wave::sine, body, body * 0.8, 0.6, 90)};
}

// Appends without shifting any start time. To follow a, the notes of b must already carry later
// starts, as in cliff_startup.wav; the two strikes of sd_coin.wav both begin at 0 and sound
// together.
std::vector<note> join(std::vector<note> a, const std::vector<note>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

sound mono(std::vector<note> notes) { return sound{1, std::move(notes)}; }

// Two takes of the same notes slightly apart, one on each side.
sound wide(const std::vector<note>& notes, double spread = 0.6) {
  // The right copy is 0.4% sharper, so 1000 Hz on the left meets 1004 Hz on the right and the two
  // drift against each other. Noise notes differ as well, since the renderer seeds its noise by
  // the note's place in the list.
  sound s{2, {}};
  for (const note& n : notes) {
    s.notes.push_back(panned(n, -spread));
    note right = panned(n, spread);
    right.f0 *= 1.004;
    right.f1 *= 1.004;
    s.notes.push_back(right);
  }
  return s;
}

// The shooter's effects: explosions, lasers, missiles, alarms and drones, tuned by their number.
sound shooter_effect(int number) {
  // The remainder by 7 sets the pitch factor, from 1.0 to 1.54, and the remainder by 5 picks the
  // kind of effect. Number 8 gives 1.09 and the two-tone alarm. The combination repeats every 35,
  // so 1 and 36 come out the same.
  const double pitch = 1.0 + (number % 7) * 0.09;
  switch (number % 5) {
    case 0:
      // Noise whose low-pass corner falls from bright to dull, over a low sine that drops an
      // octave.
      return wide(
          {tone(0, 1.1, wave::noise, 2400 * pitch, 120, 1.0, 3), tone(0, 0.9, wave::sine, 70 * pitch, 35, 0.8, 4)});
    case 1:
      // The second sweep starts 0.04 s later at half the level, like a short echo of the first.
      return wide({tone(0, 0.35, wave::square, 2200 * pitch, 180, 0.8, 4),
                   tone(0.04, 0.3, wave::square, 1800 * pitch, 150, 0.4, 5)});
    case 2:
      // The channels are set by hand instead of through wide, because the sides differ in time:
      // the left sweep starts first and the right one 0.25 s later, which moves the sound across.
      return sound{2,
                   {panned(tone(0, 0.9, wave::noise, 300 * pitch, 3500, 1.0), -0.8),
                    panned(tone(0.25, 0.9, wave::noise, 300 * pitch, 3500, 1.0), 0.8)}};
    case 3:
      // The 0.02 is the gap between notes, so they start 0.18 s apart.
      return wide(run({900 * pitch, 700 * pitch, 900 * pitch, 700 * pitch}, 0.16, wave::square, 0.02));
    default:
      // A wavering low saw over steady, quieter noise. As the default case it serves the numbers
      // with remainder 4.
      return wide(
          {wobble(tone(0, 1.2, wave::saw, 85 * pitch, 95 * pitch), 7, 0.04), tone(0, 1.2, wave::noise, 600, 600, 0.4)});
  }
}

}  // namespace

std::vector<sound_recipe> sound_recipes() {
  // The entries stand in byte order of their names, and the two later additions keep that order.
  // Where two steady tones lie close together, the beating is the effect: 150 and 158 Hz in
  // cliff_wrong.wav pulse 8 times a second.
  std::vector<sound_recipe> list = {
      {"ab_alarm1.wav", mono(run({880, 660, 880, 660, 880, 660, 880, 660}, 0.12, wave::square))},
      {"ab_alarm2.wav", mono({tone(0, 0.25, wave::saw, 400, 1200), tone(0.25, 0.25, wave::saw, 400, 1200),
                              tone(0.5, 0.25, wave::saw, 400, 1200)})},
      {"ab_alarm3.wav", mono({wobble(tone(0, 0.8, wave::triangle, 1000, 1000), 12, 0.2)})},
      {"ab_alarm4.wav", mono(run({1500, 1500, 1500, 1500, 1500, 1500}, 0.06, wave::square, 0.06))},
      {"ab_enemy.wav", mono({wobble(tone(0, 0.6, wave::saw, 300, 80), 30, 0.15)})},
      {"ab_fire.wav",
       mono({tone(0, 0.35, wave::noise, 6000, 800, 1.0, 8), tone(0, 0.3, wave::square, 1800, 200, 0.6, 6)})},
      {"ab_ship.wav",
       mono({tone(0, 1.2, wave::noise, 400, 400), wobble(tone(0, 1.2, wave::saw, 90, 90, 0.5), 5, 0.05)})},
      {"bl_shot.wav",
       mono({tone(0, 0.25, wave::square, 1200, 150, 1.0, 6), tone(0, 0.12, wave::noise, 5000, 1000, 0.6, 20)})},
      {"cliff_correct.wav", mono(run({523, 659, 784, 1047}, 0.1, wave::triangle))},
      {"cliff_startup.wav",
       mono(join({tone(0, 0.8, wave::triangle, 200, 1600)},
                 {tone(0.8, 0.5, wave::sine, 523, 523, 1.0, 3), tone(0.8, 0.5, wave::sine, 659, 659, 1.0, 3),
                  tone(0.8, 0.5, wave::sine, 784, 784, 1.0, 3)}))},
      {"cliff_wrong.wav", mono({tone(0, 0.6, wave::square, 150, 150), tone(0, 0.6, wave::square, 158, 158)})},
      {"dl2_bad.wav", mono(run({400, 300}, 0.2, wave::square))},
      {"dl2_coin1.wav", mono(ding(1800, 0.5))},
      {"dl2_coin2.wav", mono(ding(2000, 0.5))},
      {"dl2_coin3.wav", mono(ding(2240, 0.5))},
      {"dl2_coin4.wav", mono(ding(2400, 0.5))},
      {"dl2_error.wav", mono({tone(0, 0.5, wave::saw, 110, 110), tone(0, 0.5, wave::saw, 113, 113)})},
      {"dl2_good.wav", mono(run({660, 990}, 0.15, wave::triangle))},
      {"dl2_tic.wav", mono(click(8000, 1800))},
      {"dl2_toc.wav", mono(click(3000, 800))},
      {"dl2_warble.wav", mono({wobble(tone(0, 1.0, wave::triangle, 700, 700), 8, 0.3)})},
      {"dl2_warn.wav", mono(run({1000, 1000, 1000}, 0.12, wave::square, 0.08))},
      {"dl_accept.wav", mono(run({1320, 1760}, 0.15, wave::sine))},
      {"dl_buzz.wav", mono({tone(0, 0.5, wave::square, 90, 90), tone(0, 0.5, wave::saw, 93, 93)})},
      {"dl_credit.wav", mono(ding(2093, 0.6))},
      {"esh_beep.wav", mono({tone(0, 0.12, wave::sine, 1000, 1000)})},
      {"gp_count.wav", mono({tone(0, 0.3, wave::square, 440, 440, 1.0, 2)})},
      {"gp_crash.wav", mono({tone(0, 1.2, wave::noise, 3000, 200, 1.0, 3), tone(0, 0.8, wave::sine, 60, 40, 0.7, 4)})},
      {"gp_engine1.wav",
       mono({wobble(tone(0, 1.0, wave::saw, 70, 70), 6, 0.03), tone(0, 1.0, wave::noise, 300, 300, 0.3)})},
      {"gp_engine2.wav",
       mono({wobble(tone(0, 1.0, wave::saw, 110, 110), 6, 0.03), tone(0, 1.0, wave::noise, 450, 450, 0.3)})},
      {"gp_roar.wav", mono({tone(0, 1.5, wave::noise, 800, 1400), tone(0, 1.5, wave::saw, 55, 75, 0.6)})},
      {"gp_signal.wav", mono({tone(0, 0.5, wave::sine, 880, 880)})},
      {"gp_tires.wav", mono({wobble(tone(0, 0.7, wave::square, 1800, 1600, 0.5), 25, 0.05),
                             tone(0, 0.7, wave::noise, 4000, 4000, 0.8)})},
      {"gr_alarm1.wav", mono(run({1200, 900, 1200, 900, 1200, 900}, 0.1, wave::square))},
      {"gr_alarm2.wav", mono({tone(0, 0.3, wave::saw, 600, 1500), tone(0.3, 0.3, wave::saw, 600, 1500)})},
      {"gr_alarm3.wav", mono({wobble(tone(0, 0.7, wave::triangle, 1300, 1300), 15, 0.25)})},
      {"gr_alarm4.wav", mono(click(6000, 2000))},
      {"gr_attack.wav", mono({wobble(tone(0, 0.7, wave::saw, 200, 600), 10, 0.1)})},
      {"gr_cannon.wav", mono({tone(0, 0.6, wave::noise, 1500, 150, 1.0, 6), tone(0, 0.5, wave::sine, 80, 40, 0.8, 5)})},
      {"gr_fire.wav", mono({tone(0, 0.2, wave::square, 2500, 300, 1.0, 5)})},
      {"gr_mineon.wav", mono({tone(0, 0.12, wave::triangle, 300, 900), tone(0.15, 0.12, wave::triangle, 300, 900),
                              tone(0.3, 0.12, wave::triangle, 300, 900), tone(0.45, 0.12, wave::triangle, 300, 900)})},
      // Played as stereo whatever its header says, so it must be stereo.
      {"grumble.wav", sound{2,
                            {panned(wobble(tone(0, 1.6, wave::saw, 45, 38), 4, 0.05), -0.7),
                             panned(wobble(tone(0, 1.6, wave::saw, 48, 40), 5, 0.05), 0.7),
                             tone(0, 1.6, wave::noise, 200, 150, 0.8)}}},
  };
  // The numbers have gaps, and each one listed yields one file. Adding a number here is enough to
  // add its effect.
  const int shooter_numbers[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  11, 13, 15, 19, 20,
                                 22, 33, 34, 35, 36, 37, 39, 40, 41, 42, 43, 45, 49};
  for (int number : shooter_numbers) {
    char name[32];
    // Pads to two digits, so 1 becomes mach3-01.ogg. The recipe takes its own copy of the name,
    // which lets the buffer be reused on each pass.
    std::snprintf(name, sizeof name, "mach3-%02d.ogg", number);
    list.push_back({name, shooter_effect(number)});
  }
  // The shooter's empty effect: a moment of silence.
  list.push_back({"mach3-null.ogg", sound{2, {tone(0, 0.25, wave::sine, 440, 440, 0.0)}}});
  // Kept apart from the first table so that these names land after the generated mach3 entries.
  const std::vector<sound_recipe> tail = {
      {"saveme.wav",
       mono({wobble(tone(0, 0.3, wave::sine, 880, 860), 6, 0.02), wobble(tone(0.3, 0.3, wave::sine, 740, 720), 6, 0.02),
             wobble(tone(0.6, 0.45, wave::sine, 620, 560), 6, 0.03)})},
      {"sd_coin.wav", mono(join(ding(1568, 0.4), ding(2093, 0.4)))},
      {"sd_fail.wav", mono({tone(0, 0.7, wave::saw, 400, 100)})},
      {"sd_succeed.wav", mono(run({392, 523, 659, 784}, 0.1, wave::triangle))},
      {"sda_success_hi.wav", mono(run({1047, 1319, 1568}, 0.09, wave::triangle))},
      {"sda_success_lo.wav", mono(run({262, 330, 392}, 0.12, wave::triangle))},
  };
  list.insert(list.end(), tail.begin(), tail.end());
  return list;
}

}  // namespace assetgen
