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
  if (AdClient* client = ads(); client && !flags_.isBackground) client->loadBanner();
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
  if (!flags_.OnLoaderComplete && !flags_.isBackground && !flags_.GAME_DEACTIVE)
    client->loadInterstitial();
}

void MainClass::showPendingInterstitial() {
  AdClient* client = ads();
  if (!client || flags_.isBackground || flags_.GAME_DEACTIVE) return;
  // Asked for whether or not one has loaded: the flow goes on by the clock, not by the ad.
  client->showInterstitial();
  flags_.OnAdComplete = true;
  stage_.clock().delay(700, [this] {
    PlayGoFun();
    FinalPlayGoFun();
  });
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
  if (AdClient* client = ads()) client->loadRewarded(settings::kAdRewarded);
}

void MainClass::showPendingReward() {
  if (AdClient* client = ads()) client->showRewarded();
}

void MainClass::PlayGoFun() {
  ClipPtr loader = rootChild("mainloadmc");
  if (screen() == "a1" && flags_.onLoaderStart && loader && loader->currentLabel() == "a4") {
    stage_.clock().delay(300, [this] {
      flags_.OnAdComplete = false;
      flags_.OnLoaderComplete = false;
      GAME_MC->stopAt("a2");
    });
  }
  if (screen() == "a5" && flags_.ExitAdShow) {
    flags_.ExitAdShow = false;
    flags_.OnAdComplete = false;
    stage_.clock().delay(200, [this] { ETween1(); });
  }
}

void MainClass::onAdEvent(AdType type, AdEvent event) {
  AdClient* client = ads();
  if (!client) return;
  switch (event) {
    case AdEvent::Loaded:
      if (type == AdType::Banner) client->placeBanner(0, stage_.height() - client->bannerHeight());
      break;
    case AdEvent::FailedToLoad:  // retried at once, without limit
      if (type == AdType::Interstitial) preloadInterstitialAd();
      if (type == AdType::Rewarded) preloadRewardAd();
      if (type == AdType::Banner) {
        destroyAd();
        LOAD_BANNER();
        showSmartBanner();
      }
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
