// The assets read in two steps, for a window that shows its first frame before all is read: the
// shell's files at once (what the title page needs), the rooms' files (`level<N>.json`, one a
// room) on a thread of their own once the first frame shows. The rooms join the library between
// frames when they have been read, or at once, waiting for them, when the game looks up a symbol
// that the library does not hold yet. Each part is validated as App_loadContent validates the
// whole: the shell's alone when it is read, the whole when the rooms are.
#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/content.h"

namespace escape {

class StagedContent {
 public:
  /// Reads and validates the shell's files of `dir`; throws ContentError.
  explicit StagedContent(const std::string& dir);
  /// Stops reading the rooms after the file under way.
  ~StagedContent();
  StagedContent(const StagedContent&) = delete;
  StagedContent& operator=(const StagedContent&) = delete;

  Library& library() { return *library_; }
  /// Starts reading the rooms.
  void startRooms();
  /// Joins the rooms to the library if they have been read (true once they are in); throws the
  /// ContentError of a fault in them.
  bool poll();
  /// Waits for the rooms and joins them; throws ContentError.
  void finish();

 private:
  void readRooms(Library whole);
  void join();

  std::unique_ptr<Library> library_;
  std::vector<std::string> roomFiles_;
  std::thread reader_;
  std::atomic<bool> read_{false}, stop_{false};
  bool joined_ = false;
  Library rooms_;                     // the whole library, once read
  std::optional<std::string> fault_;  // what is wrong with the rooms' files
};

}  // namespace escape
