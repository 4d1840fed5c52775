// Test access to a room engine's handlers that the level clip and the interpreter run: the
// ScriptHost the interpreter sees, and the few handlers tests and benchmarks call directly.
#pragma once

#include "engine/level_engine.h"

namespace escape {

struct LevelEngineProbe {
  /// The engine as the interpreter calls it.
  static ScriptHost& host(LevelEngine& e) { return e; }
  /// Reads the save record into the fields (what continue and the start page do).
  static bool load(LevelEngine& e) { return e.LOAD_FUN(); }
  /// The start page's continue button.
  static void continueGame(LevelEngine& e) { e.LOADBTN_Fun(); }
  /// An arrow's click, wherever the arrow is.
  static void arrowClick(LevelEngine& e, Clip& arrow) { e.BTN_PROC_ARR(arrow); }
  /// The close-up check of the shown close-up.
  static void closeUpCheck(LevelEngine& e) { e.IN_WIN_OBJ_FUN(); }
};

}  // namespace escape
