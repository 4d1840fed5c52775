/*
 * Wraps one named local store so that a std::runtime_error from it ends in a warning or a notice
 * and never reaches the caller. Reading yields a record or nothing, while writing and clearing
 * both pass through change(), which also decides which notice stays up afterwards.
 */
#include "engine/saved_game.h"

#include <stdexcept>

namespace escape {

namespace {
constexpr const char* kNotSaved =
    "Your progress could not be saved. The game goes on and tries again at the next save.";
constexpr const char* kNotKept =
    "Your progress will not be kept: the save file cannot be used now. The game goes on.";
}  // namespace

void SavedGame_tellTrouble(const StoreProvider& stores, Stage& stage) {
  if (std::optional<std::string> why = stores.trouble())
    stage.showNotice(kNotKept, *why + "; the game goes on and keeps no progress past this run");
}

// store_ is declared before name_, so the store is opened before the name is moved from; swapping
// those members would break this.
SavedGame::SavedGame(StoreProvider& stores, Stage& stage, std::string name)
    : stores_(stores), store_(stores.open(name)), stage_(stage), name_(std::move(name)) {}

std::optional<LevelState> SavedGame::read(const RecordShape& shape) {
  std::string fault;
  std::optional<LevelState> record;
  try {
    record = SaveRecord_read(store_, shape, fault);
  } catch (const std::runtime_error& e) {
    fault = std::string("it cannot be read: ") + e.what();
  }
  if (!fault.empty())
    stage_.warn("store " + name_ + ": the saved game cannot be used and counts as none: " + fault);
  return record;
}

template <class F>
void SavedGame::change(const char* what, F op) {
  try {
    op();
    // An operation can succeed on stores that keep nothing past this run, so the lasting notice is
    // shown again here instead of being cleared.
    if (stores_.trouble())
      SavedGame_tellTrouble(stores_, stage_);
    else
      stage_.clearNotice();
  } catch (const std::runtime_error& e) {
    stage_.showNotice(kNotSaved, "store " + name_ + ": " + what + " failed: " + e.what());
  }
}

void SavedGame::write(const std::map<std::string, Json>& record) {
  change("saving the game", [&] { store_.writeRecord(record); });
}

void SavedGame::clear() {
  change("clearing the saved game", [&] { store_.clear(); });
}

}  // namespace escape
