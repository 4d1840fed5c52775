#include "app/staged_content.h"

#include <algorithm>
#include <filesystem>
#include <regex>

namespace escape {

namespace {
namespace fs = std::filesystem;

// A room's art is its one file `level<N>.json`.
bool isRoomFile(const std::string& path) {
  static const std::regex room("level[0-9]+\\.json");
  return std::regex_match(fs::path(path).filename().string(), room);
}
}  // namespace

StagedContent::StagedContent(const std::string& dir) : library_(std::make_unique<Library>()) {
  for (const std::string& f : Library_filesOf(dir)) {
    if (isRoomFile(f))
      roomFiles_.push_back(f);
    else
      Library_loadFile(*library_, f);
  }
  Library_validatePart(*library_);
}

StagedContent::~StagedContent() {
  stop_ = true;
  if (reader_.joinable()) reader_.join();
}

void StagedContent::startRooms() {
  if (reader_.joinable() || joined_) return;
  // The reader works on a copy, so the game's library is only ever touched by the game's thread.
  reader_ = std::thread(&StagedContent::readRooms, this, *library_);
  library_->loadRest = [this] { finish(); };
}

void StagedContent::readRooms(Library whole) {
  try {
    for (const std::string& f : roomFiles_) {
      if (stop_) return;
      Library_loadFile(whole, f);
    }
    Library_validate(whole);
    rooms_ = std::move(whole);
  } catch (const std::exception& e) {  // ContentError, or the files could not be read
    fault_ = e.what();
  }
  read_ = true;
}

void StagedContent::join() {
  reader_.join();
  joined_ = true;
  library_->loadRest = nullptr;
  if (fault_) throw ContentError(*fault_);
  // Map nodes move over whole: what the game holds of the shell's symbols stays where it is.
  for (auto it = rooms_.symbols.begin(); it != rooms_.symbols.end();) {
    auto next = std::next(it);
    if (!library_->symbols.count(it->first)) library_->symbols.insert(rooms_.symbols.extract(it));
    it = next;
  }
  for (auto& [name, sound] : rooms_.sounds) library_->sounds.try_emplace(name, std::move(sound));
  rooms_ = Library{};
}

bool StagedContent::poll() {
  if (!joined_ && read_) join();
  return joined_;
}

void StagedContent::finish() {
  if (joined_) return;
  if (!reader_.joinable()) startRooms();
  join();
}

}  // namespace escape
