/*
 * Plays the part of an ad network inside the process: loads finish after a fixed delay and fail at
 * a chosen rate, and a shown ad runs a countdown. Load calls set a deadline in a slot or queue a
 * failure; Tick then delivers the queue, completes initialisation, finishes due loads and advances
 * the ad on screen, in that order. Each pair of kind and unit id has its own slot, while one
 * showing_ serves both full-screen kinds. The display is optional, and the logic runs the same
 * without it.
 */
#include "sdk/local_ads_sdk.h"

#include <algorithm>
#include <cmath>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/platform/log.h"

using engine::Log;

LocalAdsSdk::LocalAdsSdk(double failRate, std::shared_ptr<AdDisplay> display)
    : display_(std::move(display)) {
  SetFailRate(failRate);
  if (display_) display_->onClose = [this] { CloseFullscreen(); };
}

void LocalAdsSdk::SetFailRate(double failRate) {
  failRate_ = failRate;
  // Written as a negated range test so that NaN, which fails every comparison, is caught too: NaN
  // becomes 0.25, -0.5 becomes 0 and 3 becomes 1.
  if (!(failRate_ >= 0 && failRate_ <= 1)) {
    double clamped = std::isnan(failRate_) ? 0.25 : (failRate_ < 0 ? 0.0 : 1.0);
    Log::Warning("Ad load failure rate {} is not between 0 and 1: {} is used", failRate_, clamped);
    failRate_ = clamped;
  }
}

double LocalAdsSdk::Now() {
  return engine::Time::realtimeAsDouble();
}

void LocalAdsSdk::SetSdkKey(const std::string& key) {
  sdkKey_ = key;
  // The key is an account secret: its length is enough to tell a missing one.
  if (key.empty()) Log::Warning("Local ads: the SDK key is empty");
}

void LocalAdsSdk::SetUserId(const std::string& userId) {
  userId_ = userId;
}

void LocalAdsSdk::InitializeSdk() {
  // initAt_ stays set once initialisation is done, so repeated calls neither restart the wait nor
  // raise the event again.
  if (initialized_ || initAt_) return;
  initAt_ = Now() + INIT_SECONDS;
}

bool LocalAdsSdk::CheckUnit(const std::string& adUnitId, const char* what) const {
  if (!adUnitId.empty()) return true;
  Log::Warning("Local ads: {} without an ad unit id", what);
  return false;
}

LocalAdsSdk::Slot& LocalAdsSdk::SlotOf(Kind kind, const std::string& adUnitId) {
  // Creates an empty slot on first use; the const readiness queries go through FindSlot instead,
  // which adds nothing.
  return slots_[{kind, adUnitId}];
}

const LocalAdsSdk::Slot* LocalAdsSdk::FindSlot(Kind kind, const std::string& adUnitId) const {
  auto it = slots_.find({kind, adUnitId});
  return it == slots_.end() ? nullptr : &it->second;
}

void LocalAdsSdk::StartLoad(Kind kind, const std::string& adUnitId) {
  auto fail = [this, kind, adUnitId](AdErrorCode code) {
    // Failures are queued for the next Tick, so a handler that retries at once does not recurse
    // into this call.
    pending_.push_back([this, kind, adUnitId, code] {
      if (kind == Kind::Rewarded) OnRewardedAdLoadFailedEvent.Invoke(adUnitId, code);
      if (kind == Kind::Interstitial) OnInterstitialLoadFailedEvent.Invoke(adUnitId, code);
    });
  };
  if (!initialized_) return fail(AdErrorCode::NotInitialized);
  if (!CheckUnit(adUnitId, "load")) return fail(AdErrorCode::InvalidAdUnitId);
  Slot& slot = SlotOf(kind, adUnitId);
  if (slot.loadDoneAt) return;  // one load at a time per unit, as the SDK does
  // A new load discards an ad that was already loaded, so the unit is not ready again until this
  // load succeeds.
  slot.loaded = false;
  slot.loadDoneAt = Now() + LOAD_SECONDS;
}

void LocalAdsSdk::LoadRewardedAd(const std::string& adUnitId) {
  StartLoad(Kind::Rewarded, adUnitId);
}

void LocalAdsSdk::LoadInterstitial(const std::string& adUnitId) {
  StartLoad(Kind::Interstitial, adUnitId);
}

bool LocalAdsSdk::IsRewardedAdReady(const std::string& adUnitId) const {
  const Slot* slot = FindSlot(Kind::Rewarded, adUnitId);
  // showing_ is tested for both kinds, so no ad counts as ready while a rewarded ad or an
  // interstitial is on screen.
  return initialized_ && slot && slot->loaded && !showing_;
}

bool LocalAdsSdk::IsInterstitialReady(const std::string& adUnitId) const {
  const Slot* slot = FindSlot(Kind::Interstitial, adUnitId);
  return initialized_ && slot && slot->loaded && !showing_;
}

void LocalAdsSdk::ShowRewardedAd(const std::string& adUnitId) {
  Show(Kind::Rewarded, adUnitId);
}

void LocalAdsSdk::ShowInterstitial(const std::string& adUnitId) {
  Show(Kind::Interstitial, adUnitId);
}

void LocalAdsSdk::Show(Kind kind, const std::string& adUnitId) {
  const bool ready =
      kind == Kind::Rewarded ? IsRewardedAdReady(adUnitId) : IsInterstitialReady(adUnitId);
  if (!ready) {
    pending_.push_back([this, kind, adUnitId] {
      if (kind == Kind::Rewarded) {
        OnRewardedAdDisplayFailedEvent.Invoke(adUnitId, AdErrorCode::AdNotReady);
      } else {
        OnInterstitialDisplayFailedEvent.Invoke(adUnitId, AdErrorCode::AdNotReady);
      }
    });
    return;
  }
  // Showing uses up the loaded ad; the unit needs another load before it can be shown again.
  SlotOf(kind, adUnitId).loaded = false;
  const int seconds = kind == Kind::Rewarded ? REWARDED_SECONDS : INTERSTITIAL_SECONDS;
  showing_ = Showing{kind, adUnitId, Now(), seconds};
  if (display_) {
    display_->ShowFullscreen(
        kind == Kind::Rewarded ? AdDisplay::Format::Rewarded : AdDisplay::Format::Interstitial,
        seconds);
  }
}

void LocalAdsSdk::CloseFullscreen() {
  // Closing early passes false, so a rewarded ad then reports only that it was hidden.
  if (showing_) EndShowing(false);
}

void LocalAdsSdk::EndShowing(bool completed) {
  // The copy keeps the unit id for the events, and showing_ is cleared before they run, so a
  // handler can already show another loaded ad.
  Showing shown = *showing_;
  showing_.reset();
  if (display_) display_->HideFullscreen();
  if (shown.kind == Kind::Rewarded) {
    // The reward comes before the hidden event, so a hidden handler can tell whether it was
    // earned.
    if (completed) OnRewardedAdReceivedRewardEvent.Invoke(shown.adUnitId);
    OnRewardedAdHiddenEvent.Invoke(shown.adUnitId);
  } else {
    OnInterstitialHiddenEvent.Invoke(shown.adUnitId);
  }
}

void LocalAdsSdk::CreateBanner(const std::string& adUnitId, BannerPosition position) {
  if (!initialized_) {
    Log::Warning("Local ads: banner created before the SDK is initialised: ignored");
    return;
  }
  if (!CheckUnit(adUnitId, "banner")) return;
  if (position != BannerPosition::BottomCenter) {
    Log::Warning("Local ads: only a bottom banner is drawn; it goes to the bottom");
  }
  bannerUnit_ = adUnitId;
  bannerCreated_ = true;
  SlotOf(Kind::Banner, adUnitId).loadDoneAt = Now() + LOAD_SECONDS;
}

void LocalAdsSdk::SetBannerBackgroundColor(const std::string& adUnitId, engine::Color color) {
  if (adUnitId == bannerUnit_ && display_) display_->SetBannerColor(color);
}

void LocalAdsSdk::ShowBanner(const std::string& adUnitId) {
  if (!bannerCreated_ || adUnitId != bannerUnit_) {
    Log::Warning("Local ads: no banner {} to show", adUnitId);
    return;
  }
  // Remembers the request even when the banner is still loading; FinishLoad then shows it on
  // success.
  bannerWanted_ = true;
  if (SlotOf(Kind::Banner, adUnitId).loaded && !bannerVisible_) {
    bannerVisible_ = true;
    if (display_) display_->SetBannerVisible(true);
  }
}

void LocalAdsSdk::HideBanner(const std::string& adUnitId) {
  if (adUnitId != bannerUnit_) return;
  // Cleared before the visibility test, so hiding a banner that is still loading also stops it
  // from appearing later.
  bannerWanted_ = false;
  if (!bannerVisible_) return;
  bannerVisible_ = false;
  if (display_) display_->SetBannerVisible(false);
}

void LocalAdsSdk::FinishLoad(Kind kind, const std::string& adUnitId, Slot& slot) {
  // A rate of 1 fails whatever is drawn; with 0.25, a draw of 0.2 fails and 0.3 succeeds.
  const bool failed = failRate_ >= 1 || engine::Random::value() < failRate_;
  if (kind == Kind::Banner) {
    // The banner retries and refreshes by itself; the game hears only of a loaded one.
    if (failed) {
      slot.loadDoneAt = Now() + LOAD_SECONDS;
      return;
    }
    // Must precede the ShowBanner call below, which shows only a loaded banner.
    slot.loaded = true;
    OnBannerAdLoadedEvent.Invoke(adUnitId);
    if (bannerWanted_ && !bannerVisible_) ShowBanner(adUnitId);
    return;
  }
  if (failed) {
    if (kind == Kind::Rewarded) OnRewardedAdLoadFailedEvent.Invoke(adUnitId, AdErrorCode::NoFill);
    if (kind == Kind::Interstitial)
      OnInterstitialLoadFailedEvent.Invoke(adUnitId, AdErrorCode::NoFill);
    return;
  }
  slot.loaded = true;
  if (kind == Kind::Rewarded) OnRewardedAdLoadedEvent.Invoke(adUnitId);
  if (kind == Kind::Interstitial) OnInterstitialLoadedEvent.Invoke(adUnitId);
}

void LocalAdsSdk::FinishLoads(double now) {
  // Due keys are collected first because handlers can add slots, which must not happen while
  // slots_ is being iterated.
  std::vector<std::pair<Kind, std::string>> due;
  for (auto& [key, slot] : slots_) {
    if (slot.loadDoneAt && now >= *slot.loadDoneAt) due.push_back(key);
  }
  // Handlers may start new loads (a retry) while these finish: each slot is looked up again.
  for (const auto& key : due) {
    Slot& slot = slots_[key];
    // Cleared before FinishLoad, or a retry from a handler would be refused as already loading;
    // clearing it afterwards would also erase the deadline a failed banner sets for its next try.
    slot.loadDoneAt.reset();
    FinishLoad(key.first, key.second, slot);
  }
}

void LocalAdsSdk::Tick() {
  const double now = Now();
  // The queue is moved out before it runs, so events queued by a handler wait for the next Tick
  // instead of changing the list being walked.
  auto pending = std::move(pending_);
  pending_.clear();
  for (auto& event : pending) event();
  if (initAt_ && !initialized_ && now >= *initAt_) {
    initialized_ = true;
    // Neither the key nor the device id goes to the log: one is a secret, the other personal.
    Log::Info("Local ads SDK ready (key of {} characters, user id {})", sdkKey_.size(),
              userId_.empty() ? "missing" : "set");
    OnSdkInitializedEvent.Invoke();
  }
  FinishLoads(now);
  if (showing_) {
    const int total = showing_->kind == Kind::Rewarded ? REWARDED_SECONDS : INTERSTITIAL_SECONDS;
    const double elapsed = now - showing_->startedAt;
    // Whole seconds left, rounded up: with a total of 5 and 2.4 elapsed, floor gives 2 and the
    // display shows 3. The display is called only when this number changes.
    const int left = std::max(0, total - static_cast<int>(std::floor(elapsed)));
    if (left != showing_->secondsLeft) {
      showing_->secondsLeft = left;
      if (display_) display_->SetSecondsLeft(left);
    }
    // Running to the end counts as completed, which is the only way a rewarded ad pays out.
    if (elapsed >= total) EndShowing(true);
  }
}
