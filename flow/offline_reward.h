// The offer of the coins earned while the game was closed, made once at start against the time
// fetched from the internet: claim them, or triple them with a rewarded video.
#pragma once

#include <cstdint>

#include "framework/date_time.h"
#include "framework/singleton.h"

namespace engine {
class Text;
}  // namespace engine

class OfflineReward : public Kandor::Singleton<OfflineReward> {
 public:
  static constexpr float ANIM_TIME = 0.2f;
  static constexpr std::int64_t VIDEO_RATIO = 3;

  engine::Text* coin = nullptr;
  engine::GameObject* popup = nullptr;

  void Show(Kandor::DateTime checkTime);
  void Claim();
  void ShowVideo();
  void Hide();
  // Pays the time away up to checkTime (three times over with x3) and counts it from checkTime on.
  void GetOfflineReward(bool x3);

  const Kandor::DateTime& CheckTime() const { return checkTime; }

 private:
  Kandor::DateTime checkTime;
};
