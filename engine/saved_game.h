// The level's local store as its controller uses it, so that storage trouble never stops play.
// A read that the store fails counts as no record, with one warning. A save or clear that the
// store fails leaves the game running: the player is told in the stage's notice line, stderr
// gets the store's message once, and the next save tries again (a success takes the notice off).
// Stores that cannot keep anything past this run (their file cannot be used now) keep the
// notice that progress will not be kept up for the whole run.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "engine/save_record.h"
#include "platform/services.h"
#include "platform/stage.h"

namespace escape {

/// Shows the notice that progress will not be kept when `stores` say so; called as the app
/// starts, so that the player knows before playing.
void SavedGame_tellTrouble(const StoreProvider& stores, Stage& stage);

class SavedGame {
 public:
  /// The store of `name` in `stores`.
  SavedGame(StoreProvider& stores, Stage& stage, std::string name);
  /// The record of `shape` held by the store, or nothing (a warning says why when the store
  /// holds something that is no usable record, or cannot be read).
  std::optional<LevelState> read(const RecordShape& shape);
  /// Writes `record`; a failure shows the notice instead of throwing.
  void write(const std::map<std::string, Json>& record);
  /// Empties the store; a failure shows the notice instead of throwing.
  void clear();

 private:
  template <class F>
  void change(const char* what, F op);

  StoreProvider& stores_;
  LocalStore& store_;
  Stage& stage_;
  std::string name_;
};

}  // namespace escape
