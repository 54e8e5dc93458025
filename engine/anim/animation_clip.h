// A clip: keyframed local position, rotation and scale of named nodes, plus events at clip times.
// Clips are immutable once made and shared by every animator that plays them; a state machine
// refers to them through std::shared_ptr<const AnimationClip>.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/math.h"

namespace engine {

struct VectorKey {
  float time = 0;
  Vector3 value{0};
};

struct RotationKey {
  float time = 0;
  Quaternion value{1, 0, 0, 0};
};

// The keys of one node; an empty channel leaves that part of the node's transform at rest.
struct NodeTrack {
  std::string node;
  std::vector<VectorKey> position;
  std::vector<RotationKey> rotation;
  std::vector<VectorKey> scale;
};

// What spherical interpolation between two neighbouring rotation keys needs of them alone, worked
// out once per clip: the sampler then spends only the two sines that depend on the time. The keys
// are kept beside it, so a span that no longer matches its keys is not used.
struct RotationSpan {
  Quaternion from{1, 0, 0, 0};
  Quaternion to{1, 0, 0, 0};
  bool flip = false;    // the keys lie on opposite hemispheres: the far one is negated
  bool linear = false;  // nearly equal keys: blended linearly
  float angle = 0;
  float sinAngle = 0;
};

struct AnimationEvent {
  float time = 0;
  std::string name;
};

class AnimationClip {
 public:
  std::string name;
  float length = 0;  // seconds; a clip of length 0 holds its first keys
  bool loop = false;
  std::vector<NodeTrack> tracks;
  std::vector<AnimationEvent> events;  // sorted by time

  // Reads one clip object (format in assets/anim/README.md). `where` names the source in log
  // lines (a file, "clips[2]" of a file). Bad values are logged and left out; the clip is refused
  // (nullptr) only when it is not an object or has no name.
  static std::shared_ptr<const AnimationClip> FromJson(const nlohmann::json& data,
                                                       const std::string& where);

  // Per track, per pair of neighbouring rotation keys; filled by Normalize.
  std::vector<std::vector<RotationSpan>> rotationSpans;

  // Sorts keys and events by time (stable) and clamps the length to >= 0; builders that fill a
  // clip in code call it before sharing the clip.
  void Normalize();
};

using AnimationClipPtr = std::shared_ptr<const AnimationClip>;

}  // namespace engine
