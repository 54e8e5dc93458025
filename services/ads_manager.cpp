/*
 * Drives the ad SDK through its events. Start subscribes and initialises it, and the initialised
 * event starts the rewarded, banner and interstitial set-ups, which add their own handlers. For
 * videos and interstitials, a successful load resets the retry count, a failed one schedules
 * RetryLoad, and an ad that closes or cannot be displayed asks for the next. Handlers check a Ref
 * before acting, since the SDK outlives the manager. The interstitial cool-down and the pending
 * reward action are static, so successive managers share them.
 */
#include "services/ads_manager.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/ref.h"
#include "engine/core/time.h"
#include "engine/platform/log.h"
#include "engine/platform/platform.h"
#include "persistence/user_data.h"

using engine::Log;

template <typename... Args>
std::function<void(Args...)> AdsManager::Bind(void (AdsManager::*handler)(Args...)) {
  engine::Ref<AdsManager> self(this);
  return [self, handler](Args... args) {
    if (AdsManager* manager = self.Get()) (manager->*handler)(args...);
  };
}

void AdsManager::ResetForTests() {
  lastTimeShowInterstitial = 30;
  onRewardComplete = nullptr;
  onBannerAdDestroy = nullptr;
}

int AdsManager::Level() const {
  // Until currentLevel is wired the level counts as 1, below the banner's minimum of 2, so the
  // banner keeps waiting.
  return currentLevel ? currentLevel() : 1;
}

void AdsManager::Start() {
  // A second manager (destroyed at the end of this frame) must not subscribe too: every granted
  // reward would count twice.
  if (I() != this) return;
  if (UserData::Cache().removedAds) return;
  AdsSdk& sdk = AdsSdk::Current();
  subscribed_ = true;
  // Subscribed before InitializeSdk, so the event cannot be missed.
  sdk.OnSdkInitializedEvent += Bind(&AdsManager::OnSdkInitialized);
  sdk.SetSdkKey(SDK_KEY);
  sdk.SetUserId(engine::Platform::DeviceUniqueIdentifier());
  sdk.InitializeSdk();
}

// A manager that never subscribed, such as a duplicate, must leave the events alone, or it would
// cut off the live manager's handlers.
void AdsManager::OnDestroy() {
  // The SDK lives on with the process; the next scene's manager subscribes afresh.
  if (subscribed_) AdsSdk::Current().ClearEvents();
}

void AdsManager::OnSdkInitialized() {
  Log::Info("Ads SDK initialized");
  InitializeRewardedAds();
  StartCoroutine(InitializeBanner());
  StartCoroutine(InitializeInterstitial());
}

void AdsManager::InitializeRewardedAds() {
  AdsSdk& sdk = AdsSdk::Current();
  sdk.OnRewardedAdLoadedEvent += [self = engine::Ref<AdsManager>(this)](const std::string&) {
    if (!self) return;
    Log::Info("Rewarded ad loaded");
    self->rewardedRetryAttempt = 0;
  };
  sdk.OnRewardedAdLoadFailedEvent +=
      [self = engine::Ref<AdsManager>(this)](const std::string&, AdErrorCode code) {
        if (self) self->OnLoadFailed(false, code);
      };
  // A shown video is used up, so the next is requested as soon as it closes or fails to display.
  // Failed loads take the delayed retry instead.
  auto reload = [self = engine::Ref<AdsManager>(this)] {
    if (self) AdsSdk::Current().LoadRewardedAd(REWARDED_AD_ID);
  };
  sdk.OnRewardedAdDisplayFailedEvent += [reload](const std::string&, AdErrorCode) { reload(); };
  sdk.OnRewardedAdHiddenEvent += [reload](const std::string&) { reload(); };
  sdk.OnRewardedAdReceivedRewardEvent +=
      [self = engine::Ref<AdsManager>(this)](const std::string&) {
        if (self) self->OnRewardedAdReceivedReward();
      };
  sdk.LoadRewardedAd(REWARDED_AD_ID);
}

engine::Task AdsManager::InitializeBanner() {
  co_await engine::WaitForSecondsRealtime(1);
  co_await engine::WaitUntil([this] { return Level() >= MIN_LEVEL_SHOW_BANNER; });
  // Asked again because the wait for the level can be long and removedAds may have been set
  // meanwhile.
  if (UserData::Cache().removedAds) co_return;
  AdsSdk& sdk = AdsSdk::Current();
  sdk.CreateBanner(BANNER_AD_ID, BannerPosition::BottomCenter);
  sdk.SetBannerBackgroundColor(BANNER_AD_ID, engine::Color{1, 1, 1, 1});
  sdk.OnBannerAdLoadedEvent += [self = engine::Ref<AdsManager>(this)](const std::string&) {
    if (!self) return;
    Log::Info("Banner ad loaded");
    AdsSdk::Current().ShowBanner(BANNER_AD_ID);
  };
}

engine::Task AdsManager::InitializeInterstitial() {
  co_await engine::WaitForSecondsRealtime(2);
  if (UserData::Cache().removedAds) co_return;
  AdsSdk& sdk = AdsSdk::Current();
  sdk.OnInterstitialLoadedEvent += [self = engine::Ref<AdsManager>(this)](const std::string&) {
    if (!self) return;
    Log::Info("Interstitial loaded");
    self->interstitialRetryAttempt = 0;
  };
  sdk.OnInterstitialLoadFailedEvent +=
      [self = engine::Ref<AdsManager>(this)](const std::string&, AdErrorCode code) {
        if (self) self->OnLoadFailed(true, code);
      };
  auto reload = [self = engine::Ref<AdsManager>(this)] {
    if (self) AdsSdk::Current().LoadInterstitial(INTERSTITIAL_AD_ID);
  };
  sdk.OnInterstitialHiddenEvent += [reload](const std::string&) { reload(); };
  sdk.OnInterstitialDisplayFailedEvent += [reload](const std::string&, AdErrorCode) { reload(); };
  sdk.LoadInterstitial(INTERSTITIAL_AD_ID);
}

void AdsManager::OnLoadFailed(bool interstitial, AdErrorCode errorCode) {
  std::int32_t& attempt = interstitial ? interstitialRetryAttempt : rewardedRetryAttempt;
  ++attempt;
  // The attempt is already counted, so the first failure waits 2 s, then 4, 8 and 16 s, and 32 s
  // from the fifth on.
  const float delay = std::pow(2.0f, static_cast<float>(std::min(5, attempt)));
  // Two entries, each with its time and level, not one entry holding a line break.
  Log::Info("{}{}", interstitial ? "Load Interstitial failed: " : "Load RewardedAd failed: ",
            AdErrorCodeName(errorCode));
  Log::Info("Retrying in {}s...", delay);
  StartCoroutine(RetryLoad(interstitial, delay));
}

// Both arguments are taken by value, so the coroutine keeps them across the wait.
engine::Task AdsManager::RetryLoad(bool interstitial, float delaySeconds) {
  co_await engine::WaitForSecondsRealtime(delaySeconds);
  if (interstitial) {
    AdsSdk::Current().LoadInterstitial(INTERSTITIAL_AD_ID);
  } else {
    AdsSdk::Current().LoadRewardedAd(REWARDED_AD_ID);
  }
}

void AdsManager::ShowInterstitial() {
  const UserData& profile = UserData::Cache();
  if (profile.removedAds || profile.level < MIN_LEVEL_SHOW_INTERSTITIAL) return;
  const float now = engine::Time::realtimeSinceStartup();
  // With the starting value of 30, a request at 60 s is refused, as 60 - 30 is not more than 30.
  // One at 61 s passes, and the next must then come after 91 s.
  if (!(now - lastTimeShowInterstitial > MIN_TIME_SHOW_INTERSTITIAL)) return;
  Log::Info("ShowInterstitial---------------------------");
  // The cool-down restarts even when no interstitial turns out to be ready.
  lastTimeShowInterstitial = now;
  AdsSdk& sdk = AdsSdk::Current();
  if (sdk.IsInterstitialReady(INTERSTITIAL_AD_ID)) sdk.ShowInterstitial(INTERSTITIAL_AD_ID);
}

bool AdsManager::ShowRewardedAd(std::function<void()> onComplete) {
  // Cleared even when no video is ready, so an action left over from a video closed early cannot
  // be paid by a later one.
  onRewardComplete = nullptr;
  AdsSdk& sdk = AdsSdk::Current();
  if (!sdk.IsRewardedAdReady(REWARDED_AD_ID)) return false;
  // Stored before the show, so it is in place whenever the reward event arrives.
  onRewardComplete = std::move(onComplete);
  sdk.ShowRewardedAd(REWARDED_AD_ID);
  return true;
}

// Pays at most once per stored action: a further reward event finds it empty and only raises
// adsCount.
void AdsManager::OnRewardedAdReceivedReward() {
  try {
    UserData profile = UserData::Load();
    profile.adsCount += 1;
    profile.Save();
  } catch (const std::exception& e) {
    // The player did watch the video: the reward is still paid, only the count is lost.
    Log::Error("adsCount cannot be saved: {}", e.what());
  }
  // Taken out before it runs: the pay action may itself ask for the next video.
  auto pay = std::move(onRewardComplete);
  onRewardComplete = nullptr;
  if (pay) pay();
}

// Static, so it needs no manager in the scene. The callback is optional.
void AdsManager::DestroyBanner() {
  AdsSdk::Current().HideBanner(BANNER_AD_ID);
  if (onBannerAdDestroy) onBannerAdDestroy();
}
