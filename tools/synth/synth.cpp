/*
 * Implements the building blocks and instruments that the clips and the music are made of. Each
 * instrument sizes a buffer with Samples, then for each sample computes a time, an envelope and a
 * tone, in most cases passed through a Filter, and returns the finished note for MixAt to place.
 * Filter and Noise carry state from one sample to the next, so each note creates its own and calls
 * them in sample order. Normalize, Declick and SoftClip then work in place on a whole mix.
 */
#include "tools/synth/synth.h"

#include <algorithm>
#include <cmath>

namespace synth {

namespace {
constexpr double PI = 3.14159265358979323846;
}

// Note 69 is 440 Hz and 12 steps double it, so 81 gives 880. Fractions are valid, which lets
// callers bend a pitch smoothly.
double MidiToHz(double note) {
  return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

// Rounds down, so 0.07 s gives 1543 samples, and treats negative times as 0, which also protects
// the unsigned result.
std::size_t Samples(double seconds) {
  return static_cast<std::size_t>(std::max(0.0, seconds) * RATE);
}

// A nonzero state never becomes zero here, and zero would repeat for ever; the constructor
// therefore replaces a seed of 0. The divisor is half the largest 32-bit value, which maps the
// state onto -1 to 1.
float Noise::Next() {
  // xorshift32: cheap, and the same sequence on every platform.
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return static_cast<float>(state_ / 2147483647.5 - 1.0);
}

float Sine(double phase) {
  return static_cast<float>(std::sin(2 * PI * phase));
}

// `duty` is the share of each cycle spent at +1. Taking the floor, not truncating, keeps negative
// phases within 0 to 1 as well.
float Square(double phase, double duty) {
  double p = phase - std::floor(phase);
  return p < duty ? 1.0f : -1.0f;
}

float Saw(double phase) {
  double p = phase - std::floor(phase);
  return static_cast<float>(2 * p - 1);
}

// Starts at -1, peaks at +1 in mid-cycle and is back at 0 at three quarters.
float Triangle(double phase) {
  double p = phase - std::floor(phase);
  return static_cast<float>(p < 0.5 ? 4 * p - 1 : 3 - 4 * p);
}

// Stages of zero length are allowed: their branch is never entered, so nothing divides by zero.
float Adsr(double t, double held, double attack, double decay, double sustain, double release) {
  auto level = [&](double u) {
    if (u < attack) return u / attack;
    if (u < attack + decay) return 1 - (1 - sustain) * (u - attack) / decay;
    return sustain;
  };
  if (t < 0) return 0;
  if (t < held) return static_cast<float>(level(t));
  double after = t - held;
  if (after >= release) return 0;
  // The release starts from the level reached when the note was let go, so a short note does not
  // jump. Lead held for 0.07 s is still decaying at 0.825 and fades from there.
  return static_cast<float>(level(held) * (1 - after / release));
}

// Falls to about 37% after each `tau`. Times before 0 give silence, so a caller can pass t minus a
// delay to start a sound late.
float Decay(double t, double tau) {
  return t < 0 ? 0.0f : static_cast<float>(std::exp(-t / tau));
}

// Each call moves the filter on by one sample, so a Filter must serve a single signal, in order.
// The cutoff is held between 20 and 4851 Hz (0.22 * RATE); a request for 6500, as in HiHat, acts
// as 4851.
float Filter::Process(float in, double cutoffHz) {
  // Chamberlin form, run twice per sample so high cutoffs stay stable.
  double f = 2 * std::sin(PI * std::clamp(cutoffHz, 20.0, RATE * 0.22) / (2.0 * RATE));
  double high = 0;
  // The rate is doubled in `f` to match the two passes, which both take the same input. The order
  // matters: low uses the old band, high the new low, and band the new high.
  for (int i = 0; i < 2; ++i) {
    low_ += f * band_;
    high = in - low_ - damping_ * band_;
    band_ += f * high;
  }
  switch (mode_) {
    case Mode::LowPass:
      return static_cast<float>(low_);
    case Mode::BandPass:
      return static_cast<float>(band_);
    case Mode::HighPass:
      return static_cast<float>(high);
  }
  return 0;
}

// A gap between the end of dst and the start is filled with silence, and a negative time counts as
// 0. src must not be dst itself, since growing one would change the other.
void MixAt(Buffer& dst, const Buffer& src, double atSeconds, float gain) {
  std::size_t start = Samples(atSeconds);
  if (dst.size() < start + src.size()) dst.resize(start + src.size(), 0.0f);
  for (std::size_t i = 0; i < src.size(); ++i) dst[start + i] += src[i] * gain;
}

void Normalize(Buffer& buffer, float peak) {
  float loudest = 0;
  for (float s : buffer) loudest = std::max(loudest, std::fabs(s));
  // A silent or empty buffer is left alone, as there is no peak to divide by.
  if (loudest <= 0) return;
  for (float& s : buffer) s *= peak / loudest;
}

// The first and last samples become exactly 0. Fades longer than the clip are cut to its length,
// and where the two overlap both apply.
void Declick(Buffer& buffer, double fadeInSeconds, double fadeOutSeconds) {
  std::size_t in = std::min(buffer.size(), Samples(fadeInSeconds));
  std::size_t out = std::min(buffer.size(), Samples(fadeOutSeconds));
  for (std::size_t i = 0; i < in; ++i) buffer[i] *= static_cast<float>(i) / in;
  for (std::size_t i = 0; i < out; ++i)
    buffer[buffer.size() - 1 - i] *= static_cast<float>(i) / out;
}

// Dividing by tanh(drive) keeps 1 at 1 while raising quieter parts: with drive 2, 0.5 becomes
// about 0.79. Sums above 1 can still come out slightly above it, so Normalize belongs afterwards.
// `drive` must not be 0.
void SoftClip(Buffer& buffer, float drive) {
  const float norm = std::tanh(drive);
  for (float& s : buffer) s = std::tanh(s * drive) / norm;
}

Buffer Lead(double note, double held, float velocity) {
  const double release = 0.12;
  // The release is added to the held time, so the envelope has room to reach zero.
  Buffer out(Samples(held + release));
  Filter lp(Filter::Mode::LowPass, 0.9);
  const double hz = MidiToHz(note);
  double phase = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    double t = static_cast<double>(i) / RATE;
    // Vibrato only once the note has settled, as a singer would.
    double vib = t > 0.18 ? 0.004 * std::sin(2 * PI * 5.5 * t) : 0;
    // With a varying pitch the phase must be summed; multiplying the changed frequency by t would
    // make the vibrato wider as the note goes on.
    phase += hz * (1 + vib) / RATE;
    float env = Adsr(t, held, 0.01, 0.12, 0.65, release);
    float tone = 0.6f * Square(phase, 0.25) + 0.4f * Triangle(phase * 2.0);
    // The envelope drives both loudness and cutoff, 1800 to 4400 Hz, so the note is brightest at
    // its attack.
    out[i] = lp.Process(tone, 1800 + 2600 * env) * env * velocity;
  }
  return out;
}

Buffer Pluck(double note, double held, float velocity) {
  Buffer out(Samples(held + 0.25));
  Filter lp(Filter::Mode::LowPass, 0.8);
  const double hz = MidiToHz(note);
  for (std::size_t i = 0; i < out.size(); ++i) {
    double t = static_cast<double>(i) / RATE;
    // Decay shapes the pluck; the Adsr, with full sustain and no decay, only softens the start and
    // damps the string after release.
    float env = Decay(t, 0.16) * Adsr(t, held, 0.003, 0.0, 1, 0.2);
    float tone = 0.5f * Square(hz * t, 0.5) + 0.5f * Saw(hz * t * 1.003);
    out[i] = lp.Process(tone, 900 + 3500 * Decay(t, 0.08)) * env * velocity;
  }
  return out;
}

Buffer Pad(const std::vector<double>& notes, double held, float velocity) {
  const double release = 0.5;
  Buffer out(Samples(held + release));
  Filter lp(Filter::Mode::LowPass, 0.6);
  for (std::size_t i = 0; i < out.size(); ++i) {
    double t = static_cast<double>(i) / RATE;
    float sum = 0;
    for (double n : notes) {
      double hz = MidiToHz(n);
      // The offset of 0.3 cycles keeps each pair from starting in step.
      sum += Saw(hz * t) + Saw(hz * t * 1.006 + 0.3);  // two detuned voices: a wide, soft chord
    }
    // Dividing by two voices per note, below, keeps the level alike for any chord size, but
    // `notes` must not be empty.
    float env = Adsr(t, held, 0.25, 0.4, 0.7, release);
    out[i] =
        lp.Process(sum / (2.0f * notes.size()), 1100 + 300 * std::sin(t * 1.3)) * env * velocity;
  }
  return out;
}

Buffer Bass(double note, double held, float velocity) {
  Buffer out(Samples(held + 0.06));
  Filter lp(Filter::Mode::LowPass, 1.1);
  const double hz = MidiToHz(note);
  for (std::size_t i = 0; i < out.size(); ++i) {
    double t = static_cast<double>(i) / RATE;
    float env = Adsr(t, held, 0.004, 0.15, 0.6, 0.06);
    float tone = 0.7f * Triangle(hz * t) + 0.3f * Square(hz * t, 0.5);
    // The cutoff falls from 1200 towards 300 Hz, giving each note a short bite before the round
    // tone.
    out[i] = lp.Process(tone, 300 + 900 * Decay(t, 0.07)) * env * velocity;
  }
  return out;
}

Buffer Brass(double note, double held, float velocity) {
  const double release = 0.18;
  Buffer out(Samples(held + release));
  Filter lp(Filter::Mode::LowPass, 1.0);
  const double hz = MidiToHz(note);
  double phase = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    double t = static_cast<double>(i) / RATE;
    double vib = t > 0.25 ? 0.006 * std::sin(2 * PI * 6 * t) : 0;
    phase += hz * (1 + vib) / RATE;
    float env = Adsr(t, held, 0.03, 0.1, 0.8, release);
    // The filter opens with the breath, which is what makes a saw sound blown.
    float tone = Saw(phase) + 0.5f * Saw(phase * 1.005);
    // The two saws can reach 1.5 together; 0.6 brings that down to 0.9 before velocity.
    out[i] = lp.Process(tone, 500 + 4000 * env) * env * velocity * 0.6f;
  }
  return out;
}

Buffer Bell(double note, double length, float velocity) {
  Buffer out(Samples(length));
  const double hz = MidiToHz(note);
  for (std::size_t i = 0; i < out.size(); ++i) {
    double t = static_cast<double>(i) / RATE;
    float body = Sine(hz * t) * Decay(t, length * 0.35f);
    // The upper partials are not whole multiples of the note, which makes the tone metallic, and
    // they die sooner: for a 0.5 s bell the time constants are 0.175, 0.06 and 0.025 s.
    float partial = 0.5f * Sine(hz * 2.76 * t) * Decay(t, length * 0.12f);
    float shine = 0.25f * Sine(hz * 5.4 * t) * Decay(t, length * 0.05f);
    out[i] = (body + partial + shine) * velocity * std::min(1.0f, static_cast<float>(t / 0.002));
  }
  return out;
}

Buffer Kick(float velocity) {
  Buffer out(Samples(0.35));
  double phase = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    double t = static_cast<double>(i) / RATE;
    // The pitch drops from 158 towards 48 Hz within about 0.1 s; the fast fall is heard as the
    // beater's knock.
    phase += (48 + 110 * std::exp(-t / 0.035)) / RATE;
    out[i] = Sine(phase) * Decay(t, 0.12) * velocity;
  }
  return out;
}

Buffer Snare(float velocity, std::uint32_t seed) {
  Buffer out(Samples(0.22));
  Noise noise(seed);
  Filter hp(Filter::Mode::HighPass, 0.7);
  for (std::size_t i = 0; i < out.size(); ++i) {
    double t = static_cast<double>(i) / RATE;
    float rattle = hp.Process(noise.Next(), 1800) * Decay(t, 0.06);
    float body = Sine(185 * t) * Decay(t, 0.03);
    out[i] = (0.8f * rattle + 0.5f * body) * velocity;
  }
  return out;
}

Buffer HiHat(float velocity, bool open, std::uint32_t seed) {
  Buffer out(Samples(open ? 0.3 : 0.06));
  Noise noise(seed);
  Filter hp(Filter::Mode::HighPass, 0.8);
  for (std::size_t i = 0; i < out.size(); ++i) {
    double t = static_cast<double>(i) / RATE;
    // An open hat differs only in ringing five times as long, in buffer and in decay.
    out[i] = hp.Process(noise.Next(), 6500) * Decay(t, open ? 0.09 : 0.018) * velocity;
  }
  return out;
}

Buffer Crash(float velocity, std::uint32_t seed) {
  Buffer out(Samples(1.6));
  Noise noise(seed);
  Filter hp(Filter::Mode::HighPass, 0.6);
  for (std::size_t i = 0; i < out.size(); ++i) {
    double t = static_cast<double>(i) / RATE;
    out[i] = hp.Process(noise.Next(), 4000) * Decay(t, 0.45) * velocity;
  }
  return out;
}

Buffer Whoosh(double length, double fromHz, double peakHz, double toHz, float velocity,
              std::uint32_t seed) {
  Buffer out(Samples(length));
  Noise noise(seed);
  Filter bp(Filter::Mode::BandPass, 2.5);
  for (std::size_t i = 0; i < out.size(); ++i) {
    // Progress through the swing, from 0 to just under 1, so one curve fits every length.
    double u = static_cast<double>(i) / out.size();
    // The blade is fastest (loudest, highest) a third of the way through the swing.
    double hz = u < 0.35 ? fromHz + (peakHz - fromHz) * (u / 0.35)
                         : peakHz + (toHz - peakHz) * ((u - 0.35) / 0.65);
    // Both halves give 1 at 0.35, so loudness and pitch meet there without a jump. A 0.32 s swing
    // peaks at 0.112 s.
    double env = u < 0.35 ? std::pow(u / 0.35, 1.5) : std::pow(1 - (u - 0.35) / 0.65, 2.0);
    out[i] = bp.Process(noise.Next(), hz) * static_cast<float>(env) * velocity;
  }
  return out;
}

Buffer String(double hz, double length, float velocity, double brightness, std::uint32_t seed) {
  Buffer out(Samples(length));
  Noise noise(seed);
  // One cycle of the string in whole samples: 98 Hz gives 225, while 130 Hz gives 169, a little
  // sharp. At least 2 are needed for a sample to have a neighbour. `hz` must be above 0.
  std::size_t period = std::max<std::size_t>(2, static_cast<std::size_t>(RATE / hz));
  std::vector<float> line(period);
  // The burst of noise is the pluck; each trip round the line smooths it into a tone.
  for (float& s : line) s = noise.Next();
  std::size_t pos = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    std::size_t next = (pos + 1) % period;
    float sample = line[pos];
    // Averaging neighbours is the string's loss; brightness keeps more of the attack.
    line[pos] = static_cast<float>(
        0.996 * (brightness * sample + (1 - brightness) * 0.5 * (sample + line[next])));
    // The sample read before the update is what sounds. With brightness 0.3 the line keeps 0.65 of
    // it plus 0.35 of its neighbour, all times 0.996, so high partials fade first and the string
    // always dies away.
    out[i] = sample * velocity;
    pos = next;
  }
  return out;
}

}  // namespace synth
