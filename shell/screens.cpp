// The loader ("a1"), the title page ("a2") and the instructions page ("a3").
#include "settings.h"
#include "shell/clip_names.h"
#include "shell/main_class.h"

namespace escape {

// Takes the player from the loader to level select. The loader clip's own labels lock input, ask
// for an interstitial and, at "a5", unlock input and move the root to the title page. From there
// the play and next buttons each move the root one label on.
void MainClass::MAIN_LOADER_FUN() {
  GAME_MC->stopAt("a1");
  ClipPtr loader = needRoot(shell_clip::kLoader);
  if (!loader) return;
  loader->setFrameScript("a1", [this] { loader_FUN1(); });
  loader->setFrameScript("a2", [this] { loader_FUN2(); });
  loader->setFrameScript("a3", [this] { loader_FUN3(); });
  loader->setFrameScript("a4", [this] { loader_FUN4(); });
  loader->setFrameScript("a5", [this] { loader_FUN5(); });
}

void MainClass::loader_FUN1() {
  preloadInterstitialAd();
  // Uses rootChild(), so a missing loader is skipped without a content fault.
  if (ClipPtr loader = rootChild(shell_clip::kLoader)) loader->playFrom("a2");
}

void MainClass::loader_FUN2() {
  Main_DisabledFunc();
}

// From here on the device keys open the exit flow instead of quitting.
void MainClass::loader_FUN3() {
  flags_.onLoaderStart = true;
}

void MainClass::loader_FUN4() {
  if (inFront()) showPendingInterstitial();
}

void MainClass::loader_FUN5() {
  Main_EnabledFunc();
  // Must precede InterstitialAdFun(), which loads a fresh interstitial only when one was shown or
  // disposed.
  disposeInterstitial();
  GAME_MC->stopAt("a2");
  InterstitialAdFun();
}

void MainClass::PLAY_PAGE_FUN() {
  GAME_MC->stopAt("a2");
  disposeInterstitial();
  Main_EnabledFunc();
  makeButton(needRoot(shell_clip::kPlay), "PLAY_BTN_FUN", [this](Clip& play) {
    playSound("Button");
    // Removed by the key it was bound under, so a second click does nothing; entering the page
    // again binds it anew.
    play.off(PointerKind::Click, "PLAY_BTN_FUN");
    GAME_MC->stopAt("a3");
  });
  makeButton(needRoot(shell_clip::kRate), "RATE_BTN_FUN", [this](Clip&) { playSound("Button"); });
}

void MainClass::INSTRUCTION_PAGE_FUN() {
  GAME_MC->stopAt("a3");
  makeButton(needRoot(shell_clip::kPrivacy), "PRIVACY_FUN", [this](Clip&) {
    playSound("Button");
    platform_.browser.open(settings::kPrivacyUrl);
  });
  makeButton(needRoot(shell_clip::kNext), "NEXT_BTN_FUN", [this](Clip& next) {
    playSound("Button");
    next.setHandCursor(false);
    next.off(PointerKind::Click, "NEXT_BTN_FUN");
    GAME_MC->stopAt("a4");
  });
  makeButton(needRoot(shell_clip::kRate), "RATE_BTN_FUN", [this](Clip&) { playSound("Button"); });
}

}  // namespace escape
