// A fresh directory under the system's temporary directory, removed with everything in it: the
// data directory of a run that is given none, and the scratch space of tests and benchmarks.
#pragma once

#include <filesystem>
#include <string>

namespace escape {

class TempDir {
 public:
  /// Throws std::runtime_error when none can be made.
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  /// The directory itself.
  const std::filesystem::path& path() const { return path_; }
  /// `name` inside the directory, as a string.
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace escape
