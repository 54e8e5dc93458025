// The game's side of the ad-mediation SDK: starts it (unless the player removed ads), keeps one
// rewarded video and one interstitial loaded, retrying failed loads with a growing delay, puts a
// banner at the bottom from level 2 on, and shows interstitials and rewarded videos. A reward is
// paid only when the SDK grants it, and every granted reward raises the profile's adsCount first.
#pragma once

#include <functional>
#include <string>

#include "config/build_settings.h"
#include "engine/core/task.h"
#include "framework/singleton.h"
#include "sdk/ads_sdk.h"

class AdsManager : public Kandor::Singleton<AdsManager> {
 public:
  // Account settings: they come from the build settings, never from code.
  static constexpr const char* SDK_KEY = config::ADS_SDK_KEY;
  static constexpr const char* BANNER_AD_ID = config::ADS_BANNER_ID;
  static constexpr const char* INTERSTITIAL_AD_ID = config::ADS_INTERSTITIAL_ID;
  static constexpr const char* REWARDED_AD_ID = config::ADS_REWARDED_ID;

  static constexpr int MIN_LEVEL_SHOW_BANNER = 2;
  static constexpr int MIN_LEVEL_SHOW_INTERSTITIAL = 4;

  // Run by DestroyBanner after the banner is hidden.
  static inline std::function<void()> onBannerAdDestroy;

  // The 1-based number of the level being played; the scene wires it to GameManager.
  std::function<int()> currentLevel;

  std::int32_t interstitialRetryAttempt = 0;
  std::int32_t rewardedRetryAttempt = 0;

  // False when no video is ready (onComplete never runs). True: a video shows, and onComplete runs
  // once, later, only if the reward is granted.
  bool ShowRewardedAd(std::function<void()> onComplete);
  void ShowInterstitial();
  static void DestroyBanner();

  static float LastTimeShowInterstitial() { return lastTimeShowInterstitial; }
  // A new process starts with these; tests that play several games in one process call it.
  static void ResetForTests();

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  static constexpr int MIN_TIME_SHOW_INTERSTITIAL = 30;

  static inline float lastTimeShowInterstitial = 30;
  static inline std::function<void()> onRewardComplete;

  void OnSdkInitialized();
  void InitializeRewardedAds();
  engine::Task InitializeBanner();
  engine::Task InitializeInterstitial();
  engine::Task RetryLoad(bool interstitial, float delaySeconds);
  void OnLoadFailed(bool interstitial, AdErrorCode errorCode);
  void OnRewardedAdReceivedReward();
  // Wraps a handler so that it does nothing once this manager is gone (the SDK outlives scenes).
  template <typename... Args>
  std::function<void(Args...)> Bind(void (AdsManager::*handler)(Args...));
  int Level() const;

  bool subscribed_ = false;
};
