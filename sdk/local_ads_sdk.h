// The desktop ad provider: initialises 0.5 s of real time after it is asked, every load takes 1 s
// and fails with a set probability (seeded engine random numbers, error NoFill). A rewarded video
// is a 5-second countdown that grants its reward only when it runs out; closing it early gives
// nothing. An interstitial closes by itself after 3 s. The banner loads like the other formats
// and keeps retrying by itself.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/ad_display.h"
#include "sdk/ads_sdk.h"

class LocalAdsSdk : public AdsSdk {
 public:
  static constexpr double INIT_SECONDS = 0.5;
  static constexpr double LOAD_SECONDS = 1.0;
  static constexpr int REWARDED_SECONDS = 5;
  static constexpr int INTERSTITIAL_SECONDS = 3;

  // failRate outside 0..1 (or NaN) is clamped, with a log line.
  explicit LocalAdsSdk(double failRate, std::shared_ptr<AdDisplay> display = nullptr);

  void SetSdkKey(const std::string& key) override;
  void SetUserId(const std::string& userId) override;
  void InitializeSdk() override;
  bool IsInitialized() const override { return initialized_; }

  void LoadRewardedAd(const std::string& adUnitId) override;
  bool IsRewardedAdReady(const std::string& adUnitId) const override;
  void ShowRewardedAd(const std::string& adUnitId) override;

  void LoadInterstitial(const std::string& adUnitId) override;
  bool IsInterstitialReady(const std::string& adUnitId) const override;
  void ShowInterstitial(const std::string& adUnitId) override;

  void CreateBanner(const std::string& adUnitId, BannerPosition position) override;
  void SetBannerBackgroundColor(const std::string& adUnitId, engine::Color color) override;
  void ShowBanner(const std::string& adUnitId) override;
  void HideBanner(const std::string& adUnitId) override;

  void Tick() override;

  // Out-of-range rates are clamped, as in the constructor.
  void SetFailRate(double failRate);

  // The player's close button on the full-screen ad now showing.
  void CloseFullscreen();

  const std::string& sdkKey() const { return sdkKey_; }
  const std::string& userId() const { return userId_; }
  double failRate() const { return failRate_; }
  bool IsShowingFullscreen() const { return showing_.has_value(); }
  bool IsBannerVisible() const { return bannerVisible_; }

 private:
  enum class Kind { Rewarded, Interstitial, Banner };
  struct Slot {
    bool loaded = false;
    std::optional<double> loadDoneAt;  // a load under way
  };
  struct Showing {
    Kind kind;
    std::string adUnitId;
    double startedAt;
    int secondsLeft;
  };

  static double Now();
  bool CheckUnit(const std::string& adUnitId, const char* what) const;
  void StartLoad(Kind kind, const std::string& adUnitId);
  void FinishLoads(double now);
  void FinishLoad(Kind kind, const std::string& adUnitId, Slot& slot);
  void Show(Kind kind, const std::string& adUnitId);
  void EndShowing(bool completed);
  Slot& SlotOf(Kind kind, const std::string& adUnitId);
  const Slot* FindSlot(Kind kind, const std::string& adUnitId) const;

  double failRate_;
  std::shared_ptr<AdDisplay> display_;
  std::string sdkKey_;
  std::string userId_;
  std::optional<double> initAt_;
  bool initialized_ = false;
  std::map<std::pair<Kind, std::string>, Slot> slots_;
  std::optional<Showing> showing_;
  std::string bannerUnit_;
  bool bannerCreated_ = false;
  bool bannerWanted_ = false;  // ShowBanner was asked; it shows once loaded
  bool bannerVisible_ = false;
  // Events raised outside Tick wait here, so every event reaches the game from the frame loop.
  std::vector<std::function<void()>> pending_;
};
