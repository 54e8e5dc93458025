/*
 * Holds the one installed ad provider and the parts of its interface that do not depend on the
 * provider. Current creates a provider without ads on demand, so callers get a usable reference
 * even before Install or after installing null.
 */
#include "sdk/ads_sdk.h"

#include "sdk/no_ads_sdk.h"

namespace {

std::shared_ptr<AdsSdk>& Installed() {
  static std::shared_ptr<AdsSdk> sdk;
  return sdk;
}

}  // namespace

const char* AdErrorCodeName(AdErrorCode code) {
  switch (code) {
    case AdErrorCode::NoFill:
      return "NoFill";
    case AdErrorCode::NetworkError:
      return "NetworkError";
    case AdErrorCode::NotInitialized:
      return "NotInitialized";
    case AdErrorCode::InvalidAdUnitId:
      return "InvalidAdUnitId";
    case AdErrorCode::AdNotReady:
      return "AdNotReady";
  }
  // Reached only by a value outside the enum, such as one cast from an integer.
  return "Unspecified";
}

AdsSdk& AdsSdk::Current() {
  if (!Installed()) Installed() = std::make_shared<NoAdsSdk>();
  return *Installed();
}

void AdsSdk::Install(std::shared_ptr<AdsSdk> sdk) {
  // Replacing the provider drops this reference to the old one, so do not keep what Current
  // returned.
  Installed() = std::move(sdk);
}

void AdsSdk::ClearEvents() {
  OnSdkInitializedEvent.Clear();
  OnRewardedAdLoadedEvent.Clear();
  OnRewardedAdLoadFailedEvent.Clear();
  OnRewardedAdDisplayFailedEvent.Clear();
  OnRewardedAdHiddenEvent.Clear();
  OnRewardedAdReceivedRewardEvent.Clear();
  OnInterstitialLoadedEvent.Clear();
  OnInterstitialLoadFailedEvent.Clear();
  OnInterstitialHiddenEvent.Clear();
  OnInterstitialDisplayFailedEvent.Clear();
  OnBannerAdLoadedEvent.Clear();
}
