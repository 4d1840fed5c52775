/*
 * Makes a uniquely named directory on construction and deletes it on destruction, ignoring removal
 * errors.
 */
#include "platform/temp_dir.h"

#include <stdlib.h>

#include <stdexcept>

namespace escape {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "escape-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create " + pattern);
  // mkdtemp has overwritten the X's in `pattern` with the name it made.
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

}  // namespace escape
