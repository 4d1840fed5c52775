// What a content file defines, read without building it: the names of its symbols and whether
// it holds anything besides them (settings, sounds). A library that reads its files only when
// their symbols can first be needed knows from this, before parsing a file, which file defines
// a symbol, and that a child naming a symbol no file defines is a fault.
#pragma once

#include <string>
#include <vector>

namespace escape {

struct ContentOutline {
  std::vector<std::string> symbols;  // the keys of its "symbols", in the file's order
  bool symbolsOnly = false;          // whether "symbols" is all the file holds
};

/// The outline of the content file text `text`; throws ContentError naming `path` when the text
/// is not one JSON object (its "symbols", when present, an object) that can be outlined. Only the
/// keys are read: a fault inside a symbol shows when the file is loaded.
ContentOutline ContentOutline_read(const std::string& text, const std::string& path);

}  // namespace escape
