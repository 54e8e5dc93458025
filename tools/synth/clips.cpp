/*
 * Renders the game's sound effects as mono float buffers, one function per kind of sound. A recipe
 * either fills a buffer sample by sample from oscillators, noise and filters, or layers notes and
 * strokes with MixAt, which lengthens the clip as needed. Some then saturate the sum with
 * SoftClip, and all of them end in Finish, which sets the level and fades the ends. Noise and
 * Filter objects are local to a call, so no state passes between clips and rendering one again
 * gives the same samples. AllClips ties the recipes to their names and fixes the parameters of Hit
 * and Die.
 */
#include "tools/synth/clips.h"

#include <cmath>

namespace synth {

namespace {

constexpr double PI = 3.14159265358979323846;

// Time in seconds from the start of the buffer being filled. A layer that MixAt places later in
// the clip therefore still counts from its own zero.
double At(std::size_t i) {
  return static_cast<double>(i) / RATE;
}

// Normalize has to follow all mixing and SoftClip, since both change the peak. Declick comes last
// and only lowers samples, so nothing ends up above `peak`. The buffer is taken by value, so the
// caller's own stays as it was.
Buffer Finish(Buffer b, float peak = 0.85f) {
  Normalize(b, peak);
  Declick(b);
  return b;
}

Buffer Click() {
  Buffer out(Samples(0.07));
  Noise noise(11);
  for (std::size_t i = 0; i < out.size(); ++i) {
    double t = At(i);
    // The phase is hz * t with hz itself falling, so the heard pitch falls twice as fast: the
    // slope of 1500t - 600t²/0.07 goes from 1500 Hz to 300 Hz at the end, not to 900.
    double hz = 1500 - 600 * t / 0.07;
    out[i] = 0.8f * Sine(hz * t) * Decay(t, 0.015) + 0.3f * noise.Next() * Decay(t, 0.002);
  }
  return Finish(out, 0.7f);
}

Buffer Win() {
  Buffer mix;
  // Da-da-da-daaa: a brass fanfare up the major chord, then the held chord over a cymbal.
  const double notes[] = {67, 72, 76, 79};
  // Three short notes 0.15 s apart, then a longer one that leads into the chord at 0.75 s.
  const double starts[] = {0, 0.15, 0.3, 0.45};
  for (int i = 0; i < 4; ++i) MixAt(mix, Brass(notes[i], i < 3 ? 0.12 : 0.2, 0.8f), starts[i]);
  for (double n : {72.0, 76.0, 79.0, 84.0}) MixAt(mix, Brass(n, 1.0, 0.45f), 0.75);
  MixAt(mix, Bass(48, 1.0, 0.7f), 0.75);
  // A roll that swells from 0.15 to 0.5 in velocity; its last stroke falls at 0.3 + 7 * 0.055 =
  // 0.685 s, just ahead of the chord. Each stroke has its own seed, or the roll would repeat one
  // identical sound.
  for (int i = 0; i < 8; ++i) MixAt(mix, Snare(0.15f + 0.05f * i, 40 + i), 0.3 + i * 0.055);
  MixAt(mix, Kick(1.0f), 0.75);
  // The crash is the longest layer and sets the clip's length: 0.75 + 1.6 = 2.35 s.
  MixAt(mix, Crash(0.5f, 77), 0.75);
  for (int i = 0; i < 5; ++i) MixAt(mix, Bell(84 + (i % 3) * 4, 0.5, 0.2f), 0.85 + i * 0.09);
  SoftClip(mix, 1.3f);
  return Finish(mix);
}

Buffer Lose() {
  Buffer out(Samples(2.0));
  Filter lp(Filter::Mode::LowPass, 1.4);
  double phase = 0;
  // Wah, wah, wah, waaah: four falling steps, the last one sagging and wobbling away.
  const double notes[] = {67, 66, 65, 64};
  for (std::size_t i = 0; i < out.size(); ++i) {
    double t = At(i);
    // The cap keeps the index inside `notes`: at 2 s, t / 0.38 would give 5. The last step thus
    // runs from 1.14 s to the end.
    int step = std::min(3, static_cast<int>(t / 0.38));
    double local = t - step * 0.38;
    double pitch = notes[step];
    // The pitch is in semitones, so the sag and the 5 Hz wobble can simply be added to it. At the
    // end of the clip local is 0.86, which makes the sag about 1.1 semitones.
    if (step == 3) pitch -= 1.5 * std::min(1.0, local / 1.2) - 0.25 * std::sin(2 * PI * 5 * local);
    // Summing the phase keeps the wave continuous when the note steps or bends. The 12 subtracted
    // puts it an octave down.
    phase += MidiToHz(pitch - 12) / RATE;
    double held = step == 3 ? 1.0 : 0.3;
    // The first three notes take 0.3 + 0.06 = 0.36 s of their 0.38 s step, so each is silent
    // before the next begins.
    float env = Adsr(local, held, 0.03, 0.1, 0.8, step == 3 ? 0.5 : 0.06);
    // The cutoff rises from 400 to 1800 Hz and back once per note, which makes the "wah". The cap
    // holds the sine at its end, so the cutoff stays at 400 and does not drop below it.
    double wah = 400 + 1400 * std::sin(PI * std::min(1.0, local / (held + 0.05)));
    out[i] = lp.Process(0.6f * Saw(phase) + 0.4f * Square(phase, 0.5), wah) * env;
  }
  return Finish(out, 0.8f);
}

Buffer Reward() {
  Buffer mix;
  // Coins: the classic two-note ping, tumbling a little faster and higher as they pour in.
  for (int i = 0; i < 6; ++i) {
    // Onsets at 0, 0.102, 0.188, 0.258, 0.312 and 0.35 s, with gaps shrinking from 0.102 to 0.038.
    // The formula only suits a few coins: i = 8 would give 0.368, before the 0.378 of i = 7.
    double t = i * (0.11 - i * 0.008);
    double lift = (i % 3) * 2;
    MixAt(mix, Bell(83 + lift, 0.08, 0.6f), t);
    MixAt(mix, Bell(88 + lift, 0.35, 0.7f), t + 0.05);
  }
  return Finish(mix, 0.75f);
}

Buffer LevelUp() {
  Buffer mix;
  const double notes[] = {72, 76, 79, 84, 88};
  for (int i = 0; i < 5; ++i) {
    MixAt(mix, Lead(notes[i], 0.07, 0.6f), i * 0.07);
    MixAt(mix, Bell(notes[i] + 12, 0.4, 0.25f), i * 0.07);
  }
  MixAt(mix, Lead(91, 0.35, 0.5f), 0.35);
  Noise noise(5);
  Buffer sparkle(Samples(0.8));
  Filter hp(Filter::Mode::HighPass, 0.7);
  for (std::size_t i = 0; i < sparkle.size(); ++i) {
    double t = At(i);
    // Sparse bright grains, like glitter settling.
    float grain = noise.Uniform01() > 0.995f ? noise.Next() * 3 : 0;
    // About 0.5% of samples, some 110 a second, carry a grain. Its size comes from a second draw,
    // because the draw that passed the threshold is always close to 1.
    sparkle[i] = hp.Process(grain, 5000) * Decay(t, 0.3) * 0.5f;
  }
  MixAt(mix, sparkle, 0.2);
  return Finish(mix);
}

// A blow landing: a thump falling in pitch under a burst of filtered noise.
Buffer Hit(double thumpHz, double noiseHz, double ring, std::uint32_t seed) {
  Buffer out(Samples(0.3));
  Noise noise(seed);
  Filter lp(Filter::Mode::LowPass, 0.9);
  double phase = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    double t = At(i);
    // The pitch drops from thumpHz to half of it, 120 to 60 Hz for hit_1, with most of the fall in
    // the first 0.1 s.
    phase += thumpHz * (0.5 + 0.5 * std::exp(-t / 0.03)) / RATE;
    float thump = Sine(phase) * Decay(t, 0.07);
    float crack = lp.Process(noise.Next(), noiseHz) * Decay(t, 0.035);
    // A `ring` of 0 leaves out the metallic partials, for blows without a clang.
    float metal = ring > 0 ? ring * (Sine(1870 * t) + Sine(2930 * t)) * Decay(t, 0.08) : 0;
    out[i] = 0.9f * thump + 1.2f * crack + static_cast<float>(metal);
  }
  SoftClip(out, 2.0f);
  return Finish(out, 0.8f);
}

// A fallen unit: a falling groan under a soft thud.
Buffer Die(double fromNote, double toNote, double length, double wobble, std::uint32_t seed) {
  Buffer out(Samples(length));
  Noise noise(seed);
  Filter lp(Filter::Mode::LowPass, 1.2);
  double phase = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    double t = At(i);
    double u = t / length;
    // The square root makes the fall quick at first: die_1 goes from 52 to 38 and is already at 45
    // after a quarter of its length.
    double pitch =
        fromNote + (toNote - fromNote) * std::sqrt(u) + wobble * std::sin(2 * PI * 7 * t);
    phase += MidiToHz(pitch) / RATE;
    // Hold and release are half the length each, so the voice reaches zero just as the buffer
    // ends.
    float env = Adsr(t, length * 0.5, 0.02, 0.1, 0.8, length * 0.5);
    float voice = lp.Process(0.7f * Saw(phase) + 0.3f * noise.Next(), 1600 * (1 - 0.7 * u));
    out[i] = voice * env;
  }
  // The thud may outlast the groan and lengthen the clip: for die_2 it ends at 0.3575 + 0.35,
  // about 0.71 s, past the 0.65 s asked for.
  MixAt(out, Kick(0.6f), length * 0.55);
  return Finish(out, 0.8f);
}

Buffer SwordSwing() {
  Buffer mix = Whoosh(0.32, 500, 3200, 900, 1.0f, 21);
  Buffer ring(Samples(0.25));
  for (std::size_t i = 0; i < ring.size(); ++i) {
    double t = At(i);
    ring[i] = (Sine(2450 * t) + 0.6f * Sine(3720 * t)) * Decay(t, 0.06) * 0.12f;
  }
  // The ring enters close to the whoosh's peak, which lies at 0.35 * 0.32 = 0.112 s.
  MixAt(mix, ring, 0.1);
  return Finish(mix, 0.8f);
}

Buffer DualBlades() {
  Buffer mix = Whoosh(0.2, 900, 4200, 1500, 0.9f, 31);
  MixAt(mix, Whoosh(0.2, 1100, 4800, 1800, 0.85f, 32), 0.12);
  // Each clang starts 0.01 s before the peak of its whoosh, at 0.07 and 0.19 s. Moving a whoosh
  // means moving its clang.
  for (double at : {0.06, 0.18}) {
    Buffer clang(Samples(0.12));
    for (std::size_t i = 0; i < clang.size(); ++i) {
      double t = At(i);
      clang[i] = (Sine(3100 * t) + Sine(4650 * t)) * Decay(t, 0.03) * 0.1f;
    }
    MixAt(mix, clang, at);
  }
  return Finish(mix, 0.8f);
}

Buffer BowRelease() {
  Buffer mix = String(98, 0.45, 0.9f, 0.3, 41);
  Filter lp(Filter::Mode::LowPass, 0.8);
  for (float& s : mix) s = lp.Process(s, 2200);
  MixAt(mix, Whoosh(0.25, 2000, 5000, 3000, 0.35f, 42), 0.03);
  return Finish(mix, 0.8f);
}

Buffer MagicCast() {
  Buffer out(Samples(0.6));
  Noise noise(51);
  for (std::size_t i = 0; i < out.size(); ++i) {
    double t = At(i);
    double u = t / 0.6;
    // As hz multiplies t, the heard pitch climbs beyond hz: at 0.6 s hz is about 1516, but the
    // phase advances at about 3200 Hz.
    double hz = 500 * std::pow(2.0, 1.6 * u);  // rising, as the spell gathers
    float chorus = Sine(hz * t) + Sine(hz * 1.5 * t * 1.004) * 0.6f + Sine(hz * 2.01 * t) * 0.3f;
    float grains = noise.Uniform01() > 0.993f ? noise.Next() * 2 : 0;
    out[i] =
        (0.4f * chorus * static_cast<float>(std::sin(PI * u)) + grains * static_cast<float>(u));
  }
  return Finish(out, 0.75f);
}

Buffer HeavySlam() {
  Buffer out(Samples(1.2));
  Noise noise(61);
  Filter lp(Filter::Mode::LowPass, 0.8);
  Filter rumble(Filter::Mode::LowPass, 0.7);
  double phase = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    double t = At(i);
    double pre = t - 0.12;  // a short wind-up whoosh before the ground is struck
    float boom = 0, crunch = 0;
    if (pre >= 0) {
      // The phase stands still during the wind-up, so the boom starts from zero at the strike and
      // drops from 122 towards 32 Hz.
      phase += (32 + 90 * std::exp(-pre / 0.06)) / RATE;
      boom = Sine(phase) * Decay(pre, 0.35);
      crunch = lp.Process(noise.Next(), 2500 * Decay(pre, 0.1) + 200) * Decay(pre, 0.12);
    }
    // This filter also runs during the wind-up, with its output muted, so the rumble is already
    // moving when the strike lets it through.
    float tail = rumble.Process(noise.Next(), 150) * (pre >= 0 ? Decay(pre, 0.5) : 0) * 3;
    out[i] = boom + 1.2f * crunch + tail;
  }
  MixAt(out, Whoosh(0.14, 300, 1500, 600, 0.4f, 62), 0);
  SoftClip(out, 2.5f);
  return Finish(out, 0.9f);
}

Buffer Whirlwind() {
  Buffer out(Samples(1.3));
  Noise noise(71);
  Filter bp(Filter::Mode::BandPass, 3.0);
  for (std::size_t i = 0; i < out.size(); ++i) {
    double t = At(i);
    double u = t / 1.3;
    // Each turn of the spin sweeps the blades past the ear: a band rising and falling 5 times.
    double spin = 0.5 + 0.5 * std::sin(2 * PI * (3 + 3 * u) * t);
    double hz = 600 + 2800 * spin;
    // The half sine brings the clip in from silence and out again; the 0.4 keeps some wind between
    // the blade passes.
    float env = static_cast<float>(std::sin(PI * u) * (0.4 + 0.6 * spin));
    out[i] = bp.Process(noise.Next(), hz) * env;
  }
  return Finish(out, 0.8f);
}

Buffer FireArrow() {
  Buffer mix = Whoosh(0.7, 300, 1800, 400, 0.9f, 81);
  Buffer fire(Samples(0.9));
  Noise noise(82);
  Filter lp(Filter::Mode::LowPass, 0.7);
  for (std::size_t i = 0; i < fire.size(); ++i) {
    double t = At(i);
    // Roar plus random pops: the crackle of burning pitch.
    float roar = lp.Process(noise.Next(), 700) * 1.5f;
    // Pops are added after the low-pass, which would otherwise dull them.
    float pop = noise.Uniform01() > 0.997f ? noise.Next() * 1.5f : 0;
    fire[i] = (roar + pop) * static_cast<float>(std::sin(PI * t / 0.9));
  }
  MixAt(mix, fire, 0.05, 0.8f);
  MixAt(mix, String(130, 0.3, 0.5f, 0.3, 83), 0);
  return Finish(mix, 0.8f);
}

Buffer Lightning() {
  Buffer out(Samples(1.0));
  Noise noise(91);
  Filter hp(Filter::Mode::HighPass, 0.7);
  Filter thunder(Filter::Mode::LowPass, 0.7);
  float spark = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    double t = At(i);
    // Irregular discharges: each one a sharp spike that rings for a few milliseconds.
    if (noise.Uniform01() > (t < 0.35 ? 0.985f : 0.997f)) spark = noise.Next() > 0 ? 1.0f : -1.0f;
    // A spark falls to about 1% in 63 samples, near 3 ms. A new discharge replaces the old value
    // instead of adding to it, so sparks never exceed 1.
    spark *= 0.93f;
    float hiss = hp.Process(noise.Next(), 3500) * Decay(t, 0.25);
    float buzz = Saw(90 * t) * Square(13 * t, 0.5) * 0.25f * Decay(t, 0.3);
    // The thunder sets in 0.15 s after the first crack and fades from there.
    float rumble = thunder.Process(noise.Next(), 120) * 4 * Decay(t - 0.15, 0.4) * (t > 0.15);
    out[i] = spark + 0.6f * hiss + buzz + rumble;
  }
  SoftClip(out, 1.8f);
  return Finish(out, 0.85f);
}

}  // namespace

// Built on the first call and kept until the program ends, so the reference stays valid. A name
// serves as both file name and command-line filter, so it must be unique, or one clip would
// overwrite another.
const std::vector<ClipRecipe>& AllClips() {
  static const std::vector<ClipRecipe> clips{
      {"background_music", BackgroundMusic},
      {"click", Click},
      {"win", Win},
      {"lose", Lose},
      {"reward", Reward},
      {"level_up", LevelUp},
      {"hit_1", [] { return Hit(120, 2500, 0, 1); }},
      {"hit_2", [] { return Hit(90, 1400, 0, 2); }},
      {"hit_3", [] { return Hit(150, 4000, 0.25, 3); }},
      {"die_1", [] { return Die(52, 38, 0.8, 0.3, 4); }},
      {"die_2", [] { return Die(60, 45, 0.65, 0.8, 5); }},
      {"sword_swing", SwordSwing},
      {"dual_blades", DualBlades},
      {"bow_release", BowRelease},
      {"magic_cast", MagicCast},
      {"heavy_slam", HeavySlam},
      {"whirlwind", Whirlwind},
      {"fire_arrow", FireArrow},
      {"lightning", Lightning},
  };
  return clips;
}

}  // namespace synth
