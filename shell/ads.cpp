// The ads: banner, interstitials with their fixed continuation, and the rewarded video. Every
// call to the ad client is made on Android only; elsewhere the operations change flags at most.
#include "settings.h"
#include "shell/main_class.h"

namespace escape {

AdClient* MainClass::ads() const {
  return platform_.device.isAndroid() ? &platform_.ads : nullptr;
}

void MainClass::adSetUp() {
  AdClient* client = ads();
  if (!client) return;
  client->setUp(settings::kAdAppId, [this](AdType t, AdEvent e) { onAdEvent(t, e); });
  LOAD_BANNER();
}

void MainClass::LOAD_BANNER() {
  if (AdClient* client = ads()) client->prepareBanner(settings::kAdBanner);
}

void MainClass::showSmartBanner() {
  if (AdClient* client = ads(); client && !flags_.isBackground) {
    retry(AdType::Banner).asked();
    client->loadBanner();
  }
}

void MainClass::banner_new() {
  LOAD_BANNER();
  showSmartBanner();
}

void MainClass::destroyAd() {
  if (AdClient* client = ads()) client->disposeBanner();
}

void MainClass::preloadInterstitialAd() {
  AdClient* client = ads();
  if (!client) return;
  client->prepareInterstitial(settings::kAdInterstitial);
  if (!flags_.OnLoaderComplete && !flags_.isBackground && !flags_.GAME_DEACTIVE) {
    retry(AdType::Interstitial).asked();
    client->loadInterstitial();
  }
}

bool MainClass::showPendingInterstitial() {
  AdClient* client = ads();
  if (!client || flags_.isBackground || flags_.GAME_DEACTIVE) return false;
  // Asked for whether or not one has loaded: the flow goes on by the clock, not by the ad.
  client->showInterstitial();
  flags_.OnAdComplete = true;
  stage_.clock().delay(700, [this] {
    PlayGoFun();
    FinalPlayGoFun();
  });
  return true;
}

void MainClass::disposeInterstitial() {
  flags_.addisposed = true;
  flags_.OnAdComplete = true;
  if (AdClient* client = ads()) client->disposeInterstitial();
}

void MainClass::InterstitialAdFun() {
  Main_EnabledFunc();
  if (flags_.OnAdComplete) {
    flags_.OnAdComplete = false;
    preloadInterstitialAd();
  }
  if (flags_.addisposed) {
    flags_.addisposed = false;
    preloadInterstitialAd();
  }
}

void MainClass::preloadRewardAd() {
  if (AdClient* client = ads()) {
    retry(AdType::Rewarded).asked();
    client->loadRewarded(settings::kAdRewarded);
  }
}

void MainClass::showPendingReward() {
  if (AdClient* client = ads()) client->showRewarded();
}

void MainClass::PlayGoFun() {
  if (flags_.onLoaderStart && loaderAtAdPoint()) {
    stage_.clock().delay(300, [this] {
      // The loader may have been frozen since, by the exit dialog or the background: then it
      // goes on by itself once it is resumed.
      if (screen() != "a1" || flags_.LoadOnce || flags_.OnLoaderComplete) return;
      flags_.OnAdComplete = false;
      GAME_MC->stopAt("a2");
    });
  }
  if (!flags_.ExitAdShow) return;
  if (screen() != "a5") {
    dropExitDialogWait();  // the game screen was left before the dialog came
    return;
  }
  flags_.ExitAdShow = false;
  flags_.OnAdComplete = false;
  stage_.clock().delay(200, [this, wait = exitDialogWait_] {
    if (wait == exitDialogWait_ && screen() == "a5") ETween1();
  });
}

AdRetry& MainClass::retry(AdType type) {
  return adRetry_[static_cast<int>(type)];
}

void MainClass::retryLater(AdType type) {
  AdRetry::Wait wait = retry(type).failed();
  stage_.clock().delay(wait.ms, [this, type, ticket = wait.ticket] {
    if (!retry(type).current(ticket)) return;
    if (type == AdType::Interstitial) preloadInterstitialAd();
    if (type == AdType::Rewarded) preloadRewardAd();
    if (type == AdType::Banner) {
      destroyAd();
      LOAD_BANNER();
      showSmartBanner();
    }
  });
}

void MainClass::onAdEvent(AdType type, AdEvent event) {
  AdClient* client = ads();
  if (!client) return;
  switch (event) {
    case AdEvent::Loaded:
      retry(type).loaded();
      if (type == AdType::Banner) client->placeBanner(0, stage_.height() - client->bannerHeight());
      break;
    case AdEvent::FailedToLoad:
      retryLater(type);
      break;
    case AdEvent::Closed:
      if (type == AdType::Interstitial) preloadInterstitialAd();
      if (type == AdType::Rewarded) {
        preloadRewardAd();
        flags_.LevelAdShow = false;
      }
      break;
    case AdEvent::EndedPlaying:
      if (type == AdType::Rewarded) flags_.LevelAdShow = true;
      break;
    case AdEvent::Opened:
    case AdEvent::LeftApp:
    case AdEvent::SizeMeasured:
    case AdEvent::BeganPlaying:
    case AdEvent::RewardDelivered:
      break;
  }
}

}  // namespace escape
