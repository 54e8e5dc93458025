// Easing curves: progress in [0, 1] to eased progress.
#pragma once

namespace engine {

enum class Ease { Linear, OutQuad, InQuad, OutQuart };

float EaseValue(Ease ease, float t);

}  // namespace engine
