#include "engine/render/scene_height.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

SceneHeight::SceneHeight(const Settings& settings) : settings_(settings) {
  settings_.ceiling = std::max(settings_.ceiling, 1);
  settings_.floor = std::clamp(settings_.floor, 1, settings_.ceiling);
  settings_.step = std::max(settings_.step, 1);
  settings_.overFrames = std::max(settings_.overFrames, 1);
  settings_.roomFrames = std::max(settings_.roomFrames, 1);
  settings_.mostRoomFrames = std::max(settings_.mostRoomFrames, settings_.roomFrames);
  height_ = settings_.ceiling;
  roomWait_ = settings_.roomFrames;
}

int SceneHeight::Observe(double frameMs) {
  settledNow_ = false;
  ++sinceChange_;
  if (sinceRaise_ >= 0 && ++sinceRaise_ > settings_.mostRoomFrames) {
    // The raise held: the next one waits no longer than the first did.
    roomWait_ = settings_.roomFrames;
    sinceRaise_ = -1;
  }
  if (!loggedSettle_ && sinceChange_ >= settings_.settledFrames) {
    settledNow_ = true;
    loggedSettle_ = true;
  }
  if (settle_ > 0) {
    --settle_;
    return height_;
  }
  recent_.push_back(frameMs);
  while (recent_.size() > static_cast<std::size_t>(settings_.overFrames)) recent_.pop_front();

  over_ = frameMs > settings_.budgetMs ? over_ + 1 : 0;
  if (over_ >= settings_.overFrames && height_ > settings_.floor) {
    // A raise taken back before it settled: the next one waits twice as long, so the height does
    // not go up and down every second while a frame's cost sits at the edge of the budget.
    if (sinceRaise_ >= 0 && sinceRaise_ <= settings_.settledFrames) {
      roomWait_ = std::min(2 * roomWait_, settings_.mostRoomFrames);
    }
    sinceRaise_ = -1;
    ChangeTo(Lowered(RecentMs()));
    return height_;
  }
  if (height_ < settings_.ceiling) {
    const double grown = static_cast<double>(Raised()) / height_;
    const bool room = frameMs * grown * grown <= settings_.roomShare * settings_.budgetMs;
    const std::ptrdiff_t tryWait = static_cast<std::ptrdiff_t>(settings_.tryAfterWaits) * roomWait_;
    if (Holds(room_, room, roomWait_) || Holds(within_, frameMs <= settings_.budgetMs, tryWait)) {
      ChangeTo(Raised());
      sinceRaise_ = 0;
    }
  }
  return height_;
}

bool SceneHeight::Holds(std::deque<bool>& frames, bool holds, std::ptrdiff_t wait) const {
  frames.push_back(holds);
  while (static_cast<std::ptrdiff_t>(frames.size()) > wait) frames.pop_front();
  const auto without = std::count(frames.begin(), frames.end(), false);
  const std::ptrdiff_t allowed =
      static_cast<std::ptrdiff_t>(settings_.roomOutliers) * wait / settings_.roomFrames;
  return static_cast<std::ptrdiff_t>(frames.size()) == wait && without <= allowed;
}

double SceneHeight::RecentMs() const {
  if (recent_.empty()) return 0.0;
  std::vector<double> sorted(recent_.begin(), recent_.end());
  std::sort(sorted.begin(), sorted.end());
  return sorted[sorted.size() / 2];
}

int SceneHeight::Lowered(double frameMs) const {
  const double wanted = height_ * std::sqrt(settings_.budgetMs / std::max(frameMs, 1e-3));
  // The grid height at or below what is wanted, and at least one step down.
  const int steps = static_cast<int>(std::ceil((settings_.ceiling - wanted) / settings_.step));
  const int stepsNow = (settings_.ceiling - height_ + settings_.step - 1) / settings_.step;
  const int lowered = settings_.ceiling - std::max(steps, stepsNow + 1) * settings_.step;
  return std::max(lowered, settings_.floor);
}

int SceneHeight::Raised() const {
  // The grid height just above the current one (the floor may lie between two).
  const int stepsNow = (settings_.ceiling - height_) / settings_.step;
  const int onGrid = settings_.ceiling - stepsNow * settings_.step;
  return std::min(onGrid > height_ ? onGrid : height_ + settings_.step, settings_.ceiling);
}

void SceneHeight::ChangeTo(int height) {
  height_ = height;
  over_ = 0;
  room_.clear();
  within_.clear();
  recent_.clear();
  settle_ = settings_.settleFrames;
  sinceChange_ = 0;
  loggedSettle_ = false;
}

}  // namespace engine
