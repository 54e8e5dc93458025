// A ribbon behind a moving object (a sword's swing): the object's recent world positions, each kept
// for `time` seconds of scaled time, drawn facing the camera, `width` wide at the head narrowing to
// endWidth at the tail, coloured by colorGradient from head (0) to tail (1). Sampled in the frame's
// animation slot, after tweens and poses have moved the object.
#pragma once

#include <deque>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/fx/gradient.h"

namespace engine {

class TrailRenderer : public Component {
 public:
  struct Point {
    Vector3 position{0.0f};
    float birth = 0;  // scaled time it was laid down
  };

  Gradient colorGradient;
  float time = 0.25f;
  float width = 0.1f;
  float endWidth = 0.0f;
  // While false no new points are laid and the ribbon fades out behind the object.
  bool emitting = true;
  // A new point only once the object moved this far from the last one.
  float minVertexDistance = 0.03f;

  void Clear() { points_.clear(); }
  // Oldest first; the last point follows the object.
  const std::deque<Point>& points() const { return points_; }
  // Lays or moves the head point and drops points older than `time`; called once a frame.
  void Sample(float now);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  std::deque<Point> points_;
  bool headIsLoose_ = false;  // the last point tracks the object until it has moved far enough
};

}  // namespace engine
