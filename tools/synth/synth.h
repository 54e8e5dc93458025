// The small synthesizer the game's sound clips are made with: oscillators, envelopes, a filter,
// noise and a few instruments, all rendering mono float samples at one rate. Everything is
// deterministic (fixed-seed noise), so a clip comes out the same on every build.
#pragma once

#include <cstdint>
#include <vector>

namespace synth {

inline constexpr int RATE = 22050;
using Buffer = std::vector<float>;

double MidiToHz(double note);
std::size_t Samples(double seconds);

// Fixed-seed white noise in [-1, 1].
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed ? seed : 1) {}
  float Next();
  float Uniform01() { return (Next() + 1) * 0.5f; }

 private:
  std::uint32_t state_;
};

// Oscillators of a phase in cycles.
float Sine(double phase);
float Square(double phase, double duty = 0.5);
float Saw(double phase);
float Triangle(double phase);

// Attack, decay, sustain level and release; `held` is how long the note is held.
float Adsr(double t, double held, double attack, double decay, double sustain, double release);
float Decay(double t, double tau);

// A state-variable filter whose cutoff may change every sample (sweeps).
class Filter {
 public:
  enum class Mode { LowPass, BandPass, HighPass };
  explicit Filter(Mode mode, double resonance = 0.7) : mode_(mode), damping_(1 / resonance) {}
  float Process(float in, double cutoffHz);

 private:
  Mode mode_;
  double damping_;
  double low_ = 0, band_ = 0;
};

// Adds src into dst starting at a time; grows dst when needed.
void MixAt(Buffer& dst, const Buffer& src, double atSeconds, float gain = 1);
// Scales the clip so its loudest sample has this magnitude.
void Normalize(Buffer& buffer, float peak);
// A short fade at both ends so no clip starts or stops with a click.
void Declick(Buffer& buffer, double fadeInSeconds = 0.002, double fadeOutSeconds = 0.02);
// Gentle saturation: loud passages thicken instead of clipping.
void SoftClip(Buffer& buffer, float drive);

// Instruments: one note each.
Buffer Lead(double note, double held, float velocity);
Buffer Pluck(double note, double held, float velocity);
Buffer Pad(const std::vector<double>& notes, double held, float velocity);
Buffer Bass(double note, double held, float velocity);
Buffer Brass(double note, double held, float velocity);
Buffer Bell(double note, double length, float velocity);
Buffer Kick(float velocity);
Buffer Snare(float velocity, std::uint32_t seed);
Buffer HiHat(float velocity, bool open, std::uint32_t seed);
Buffer Crash(float velocity, std::uint32_t seed);
// Noise through a band-pass whose centre runs from `fromHz` to `toHz` and back as the curve says.
Buffer Whoosh(double length, double fromHz, double peakHz, double toHz, float velocity,
              std::uint32_t seed);
// A plucked string (Karplus-Strong): the bow string, the twang of a release.
Buffer String(double hz, double length, float velocity, double brightness, std::uint32_t seed);

}  // namespace synth
