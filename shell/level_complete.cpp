// The level-complete sequence: `nMc` and its child `ins` over the game screen, between a
// level's escape and its final page, with an interstitial at its ad point.
#include "shell/clip_names.h"
#include "shell/main_class.h"

namespace escape {

ClipPtr MainClass::ADSCLIP() {
  return ADSCLIP_ && ADSCLIP_->alive() ? ADSCLIP_ : nullptr;
}

ClipPtr MainClass::ADS_SUBCLIP() {
  return ADS_SUBCLIP_ && ADS_SUBCLIP_->alive() ? ADS_SUBCLIP_ : nullptr;
}

bool MainClass::sequenceRunning() const {
  return ADSCLIP_ && ADSCLIP_->alive() && ADSCLIP_->currentLabel() == "a2";
}

void MainClass::GAME_AD_FUN() {
  ADSCLIP_ = needRoot(shell_clip::kAds);
  if (!ADSCLIP_) return;
  ADSCLIP_->stopAt("a1");
  ADSCLIP_->setFrameScript("a1", [this] { ADSCLIP_1(); });
  ADSCLIP_->setFrameScript("a2", [this] { ADSCLIP_2(); });
}

void MainClass::ADSCLIP_1() {
  ADSCLIP_->stopAt("a1");
}

void MainClass::ADSCLIP_2() {
  ADSCLIP_->stopAt("a2");
  ADS_SUBCLIP_ = need(ADSCLIP_, shell_clip::kAdsInner);
  if (!ADS_SUBCLIP_) return;
  ADS_SUBCLIP_->setFrameScript("a1", [this] { ADS_SUBCLIP_1(); });
  ADS_SUBCLIP_->setFrameScript("a2", [this] { ADS_SUBCLIP_2(); });
  ADS_SUBCLIP_->setFrameScript("a3", [this] { ADS_SUBCLIP_3(); });
  ADS_SUBCLIP_->setFrameScript("a4", [this] { ADS_SUBCLIP_4(); });
}

void MainClass::ADS_SUBCLIP_1() {
  ADS_SUBCLIP_->stopAt("a1");
}

void MainClass::ADS_SUBCLIP_2() {
  Main_DisabledFunc();
  flags_.FinalAdShow = true;
}

void MainClass::ADS_SUBCLIP_3() {
  if (inFront()) showPendingInterstitial();
}

void MainClass::ADS_SUBCLIP_4() {
  Main_EnabledFunc();
  // The sequence is over: a later continuation must not end the level a second time.
  flags_.FinalAdShow = false;
  ADS_SUBCLIP_->stopAt("a4");
  ADSCLIP_->stopAt("a1");
  if (LevelController* c = levelController()) {
    c->REMOVE_LIST();
    c->FINAL_PAGE_FUN();
  }
  InterstitialAdFun();
}

void MainClass::FinalPlayGoFun() {
  if (screen() != "a5" || !flags_.FinalAdShow) return;
  if (ADSCLIP_) {
    ADSCLIP_->setVisible(false);
    ADSCLIP_->stopAt("a1");
  }
  flags_.OnAdComplete = false;
  flags_.OnLoaderComplete = false;
  flags_.FinalAdShow = false;
  if (LevelController* c = levelController()) {
    c->REMOVE_LIST();
    c->FINAL_PAGE_FUN();
  }
}

}  // namespace escape
