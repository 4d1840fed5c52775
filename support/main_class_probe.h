// Test access to the app shell's handlers that content scripts and ad events run.
#pragma once

#include "shell/main_class.h"

namespace escape {

struct MainClassProbe {
  /// The level-complete part of the continuation that follows an interstitial request.
  static void finalPlayGo(MainClass& shell) { shell.FinalPlayGoFun(); }
};

}  // namespace escape
