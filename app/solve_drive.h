// The solver's hands on the real app: one headless session as `escape run` plays it, driven by
// scenario lines, so that every way the solver finds is a scenario that can be written down and
// replayed. It starts a room from a new game or from any save record (written into the room's
// store, then Continue), lets time pass until the stage is at rest, and reads the room's record
// from its controller.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/run_session.h"
#include "engine/level_tables.h"

namespace escape::solve {

/// A room's record as its save writes it: the seventeen keys.
using Record = std::map<std::string, Json>;

/// What of a record is the player's progress: the flags, the taken items, the inventory (as a
/// set: its order only lays the panel out), the completions and the arrows shown. Two records
/// with the same key are one state.
std::string Record_key(const Record& r);
/// The record as Continue would meet it in the first scene with no view open.
Record Record_atStart(Record r);

/// The room being solved: its number, its tables and its level file as read.
struct Room {
  int level = 0;
  LevelTables tables;
  Json data;
  /// Items whose use is a choice: a use rule with more than one target, or a target that another
  /// item's rule names too.
  std::set<int> contested;
};

/// Reads room `level` from the level file the app would use; throws what the loader throws.
Room Room_load(int level, const AppOptions& options);

/// An event pending after an action: when it falls, whether input was open a little before it
/// (two frames: time for a tap), and whether the record before it differs from the record at
/// rest (so that leaving before it can matter).
struct Pending {
  int64_t at = 0;
  bool open = false;
  bool changes = false;
};

/// A step the app would not take (a clip missing or hidden, the room not reachable).
struct Stuck {
  std::string what;
};

class Driver {
 public:
  Driver(const Library& library, const run::RunOptions& options, const Room& room);
  ~Driver();

  /// Plays scenario lines; throws Stuck when one cannot be carried out.
  void play(const std::string& lines);
  /// Lets time pass until nothing is pending (no input lock, delay or tween), at most 30 s;
  /// the one-shot events met on the way go into `pending` when given.
  void rest(std::vector<Pending>* pending = nullptr);
  /// Lets time pass up to (not including) `us`, frame by frame.
  void advanceBefore(int64_t us);

  /// A new game of the room, from wherever the app stands.
  void newGame();
  /// The room continued from `record`, from wherever the app stands.
  void restore(const Record& record);
  /// Leave with Home and continue; background, relaunch and continue.
  void homeContinue();
  void relaunchContinue();
  /// Every view closed, every scene walked once (their re-arm passes run) and back in the first.
  void settle();

  /// A number field of the level controller (`GME_FRAME`), 0 when there is none.
  int field(const std::string& name);
  /// Whether the clip of a scenario path shows on the stage.
  bool shows(const std::string& path);
  /// A click on the clip of a scenario path, then rest.
  void tap(const std::string& path);

  /// The room's record now (empty when no controller plays the room).
  Record record();
  /// Whether the room stands on its final page.
  bool won();

  /// The content faults the app met since the last call (the solver's apps only warn of them).
  std::vector<std::string> newFaults();
  /// The hit flags seen set while rest() watched the pending events of an action.
  const std::set<int>& flagsSeen() const { return flagsSeen_; }

  /// The lines played since the last take, with the waits of rest().
  std::string takeTranscript();
  run::Session& session() { return *session_; }
  const Room& room() const { return room_; }
  /// Time now on the app's clock.
  int64_t nowUs();
  int64_t frameUs();

 private:
  void toLevelSelect();
  void enterRoom(const char* button);

  const Library& library_;
  run::RunOptions options_;
  const Room& room_;
  std::unique_ptr<struct DriverData> data_;
  std::unique_ptr<run::Session> session_;
  std::string transcript_;
  void collectFaults();
  size_t faultsRead_ = 0;            // of the faults of this launch
  std::vector<std::string> faults_;  // collected, not yet handed out
  std::set<int> flagsSeen_;
};

}  // namespace escape::solve
