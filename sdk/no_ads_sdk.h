// The provider chosen with --ads none: it accepts every call, never initialises and never has an
// ad ready.
#pragma once

#include "sdk/ads_sdk.h"

class NoAdsSdk : public AdsSdk {
 public:
  void SetSdkKey(const std::string&) override {}
  void SetUserId(const std::string&) override {}
  void InitializeSdk() override;
  bool IsInitialized() const override { return false; }

  void LoadRewardedAd(const std::string&) override {}
  bool IsRewardedAdReady(const std::string&) const override { return false; }
  void ShowRewardedAd(const std::string&) override {}

  void LoadInterstitial(const std::string&) override {}
  bool IsInterstitialReady(const std::string&) const override { return false; }
  void ShowInterstitial(const std::string&) override {}

  void CreateBanner(const std::string&, BannerPosition) override {}
  void SetBannerBackgroundColor(const std::string&, engine::Color) override {}
  void ShowBanner(const std::string&) override {}
  void HideBanner(const std::string&) override {}
};
