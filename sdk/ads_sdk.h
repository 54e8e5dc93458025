// The ad-mediation SDK as the game sees it: key and user id, initialisation, the rewarded,
// interstitial and banner formats with their events. Every event is delivered on the main thread,
// from the frame loop (Tick). One provider is installed per process, as a mobile SDK is a static
// library; AdsManager is the only code that talks to it.
#pragma once

#include <memory>
#include <string>

#include "engine/core/math.h"
#include "sdk/sdk_event.h"

enum class AdErrorCode { NoFill, NetworkError, NotInitialized, InvalidAdUnitId, AdNotReady };
const char* AdErrorCodeName(AdErrorCode code);

enum class BannerPosition { BottomCenter, TopCenter };

class AdsSdk {
 public:
  virtual ~AdsSdk() = default;

  // The installed provider; a provider without ads (never initialised) when none was installed.
  static AdsSdk& Current();
  static void Install(std::shared_ptr<AdsSdk> sdk);

  SdkEvent<> OnSdkInitializedEvent;

  virtual void SetSdkKey(const std::string& key) = 0;
  virtual void SetUserId(const std::string& userId) = 0;
  virtual void InitializeSdk() = 0;
  virtual bool IsInitialized() const = 0;

  SdkEvent<const std::string&> OnRewardedAdLoadedEvent;
  SdkEvent<const std::string&, AdErrorCode> OnRewardedAdLoadFailedEvent;
  SdkEvent<const std::string&, AdErrorCode> OnRewardedAdDisplayFailedEvent;
  SdkEvent<const std::string&> OnRewardedAdHiddenEvent;
  SdkEvent<const std::string&> OnRewardedAdReceivedRewardEvent;
  virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
  virtual bool IsRewardedAdReady(const std::string& adUnitId) const = 0;
  virtual void ShowRewardedAd(const std::string& adUnitId) = 0;

  SdkEvent<const std::string&> OnInterstitialLoadedEvent;
  SdkEvent<const std::string&, AdErrorCode> OnInterstitialLoadFailedEvent;
  SdkEvent<const std::string&> OnInterstitialHiddenEvent;
  SdkEvent<const std::string&, AdErrorCode> OnInterstitialDisplayFailedEvent;
  virtual void LoadInterstitial(const std::string& adUnitId) = 0;
  virtual bool IsInterstitialReady(const std::string& adUnitId) const = 0;
  virtual void ShowInterstitial(const std::string& adUnitId) = 0;

  SdkEvent<const std::string&> OnBannerAdLoadedEvent;
  virtual void CreateBanner(const std::string& adUnitId, BannerPosition position) = 0;
  virtual void SetBannerBackgroundColor(const std::string& adUnitId, engine::Color color) = 0;
  virtual void ShowBanner(const std::string& adUnitId) = 0;
  virtual void HideBanner(const std::string& adUnitId) = 0;

  // Advances timers and delivers pending events; called once per frame by the SdkPump.
  virtual void Tick() {}

  // Drops every subscription (a new game scene subscribes again).
  void ClearEvents();
};
