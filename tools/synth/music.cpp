#include <array>
#include <cmath>

#include "tools/synth/clips.h"

namespace synth {

namespace {

constexpr double BPM = 120;
constexpr double BEAT = 60 / BPM;
constexpr double BAR = 4 * BEAT;
constexpr int BARS = 16;  // 32 s

struct Note {
  double beat;  // within the bar
  double length;
  double pitch;
};

// I - V - vi - IV, the chords of a bright, easy loop.
struct Chord {
  std::vector<double> pad;
  double root;
};
const std::array<Chord, 4> CHORDS{{
    {{60, 64, 67}, 36},
    {{59, 62, 67}, 43},
    {{57, 60, 64}, 45},
    {{57, 60, 65}, 41},
}};

// Two four-bar phrases of melody, one bar a line.
const std::vector<std::vector<Note>> PHRASE_A{
    {{0, 1, 76}, {1, 0.5, 79}, {1.5, 0.5, 76}, {2, 1, 74}, {3, 1, 72}},
    {{0, 1, 74}, {1, 0.5, 71}, {1.5, 0.5, 74}, {2, 1.5, 79}},
    {{0, 0.5, 72}, {0.5, 0.5, 76}, {1, 1, 81}, {2, 0.5, 79}, {2.5, 0.5, 76}, {3, 1, 72}},
    {{0, 1, 77}, {1, 0.5, 76}, {1.5, 0.5, 74}, {2, 1, 72}, {3, 1, 74}},
};
const std::vector<std::vector<Note>> PHRASE_B{
    {{0, 0.5, 79}, {0.5, 0.5, 79}, {1, 0.5, 81}, {1.5, 0.5, 79}, {2, 1, 76}, {3, 1, 72}},
    {{0, 0.5, 74}, {0.5, 0.5, 76}, {1, 0.5, 74}, {1.5, 0.5, 71}, {2, 2, 67}},
    {{0, 0.5, 69}, {0.5, 0.5, 72}, {1, 1, 76}, {2, 0.5, 74}, {2.5, 0.5, 72}, {3, 1, 69}},
    {{0, 0.5, 77}, {0.5, 0.5, 76}, {1, 0.5, 74}, {1.5, 0.5, 72}, {2, 1.5, 74}, {3.5, 0.5, 71}},
};

void Drums(Buffer& mix, int bar, bool full) {
  const double t0 = bar * BAR;
  for (int beat = 0; beat < 4; ++beat) {
    double t = t0 + beat * BEAT;
    if (beat % 2 == 0 || (full && beat == 3))
      MixAt(mix, Kick(0.9f), t + (beat == 3 ? BEAT / 2 : 0));
    if (full && beat % 2 == 1) MixAt(mix, Snare(0.55f, 7 + bar * 4 + beat), t);
    for (int half = 0; half < 2; ++half) {
      bool open = half == 1 && beat == 3;
      MixAt(mix, HiHat(half ? 0.18f : 0.25f, open, 101 + bar * 8 + beat * 2 + half),
            t + half * BEAT / 2);
    }
  }
  // A snare fill leads each four-bar phrase into the next.
  if (full && bar % 4 == 3) {
    for (int i = 0; i < 4; ++i)
      MixAt(mix, Snare(0.3f + 0.1f * i, 300 + i), t0 + 3 * BEAT + i * BEAT / 4);
  }
}

void Harmony(Buffer& mix, int bar, bool arpeggio) {
  const Chord& chord = CHORDS[bar % 4];
  const double t0 = bar * BAR;
  MixAt(mix, Pad(chord.pad, BAR - 0.1, 0.22f), t0);
  // Bass: root on the beat, octave on the off-beat, a walking step into the next chord.
  for (int eighth = 0; eighth < 8; ++eighth) {
    double note = chord.root + (eighth % 2 ? 12 : 0);
    if (eighth == 7) note = CHORDS[(bar + 1) % 4].root + 2;
    MixAt(mix, Bass(note, BEAT / 2 - 0.04, 0.55f), t0 + eighth * BEAT / 2);
  }
  if (!arpeggio) return;
  const std::array<int, 8> order{0, 1, 2, 1, 0, 2, 1, 2};
  for (int i = 0; i < 8; ++i) {
    MixAt(mix, Pluck(chord.pad[order[i]] + 12, BEAT / 2 - 0.05, 0.16f), t0 + i * BEAT / 2);
  }
}

void Melody(Buffer& mix, int bar, const std::vector<std::vector<Note>>& phrase, double transpose,
            float velocity) {
  for (const Note& n : phrase[bar % 4]) {
    MixAt(mix, Lead(n.pitch + transpose, n.length * BEAT - 0.03, velocity),
          bar * BAR + n.beat * BEAT);
  }
}

}  // namespace

Buffer BackgroundMusic() {
  Buffer mix(Samples(BARS * BAR), 0.0f);
  for (int bar = 0; bar < BARS; ++bar) {
    const int section = bar / 4;  // intro, A, B, A with the counter-melody
    Harmony(mix, bar, section != 0 || bar >= 2);
    Drums(mix, bar, section != 0);
    if (section == 1) Melody(mix, bar, PHRASE_A, 0, 0.32f);
    if (section == 2) Melody(mix, bar, PHRASE_B, 0, 0.32f);
    if (section == 3) {
      Melody(mix, bar, PHRASE_A, 0, 0.3f);
      Melody(mix, bar, PHRASE_B, -12, 0.12f);
    }
  }
  // Release tails past the last bar wrap to the start, where the loop continues.
  const std::size_t length = Samples(BARS * BAR);
  for (std::size_t i = length; i < mix.size(); ++i) mix[i - length] += mix[i];
  mix.resize(length);
  SoftClip(mix, 1.2f);
  // Under the effects: hits and jingles must stand out over the tune.
  Normalize(mix, 0.55f);
  return mix;
}

}  // namespace synth
