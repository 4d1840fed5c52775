// Reading one content file straight from its text into a library of its own: each value is read
// into the symbol, drawing or child it describes as it comes, so no tree of the document is
// built and what stays in memory is what the library holds.
//
// The members of an object may come in any order; a key given twice counts with its later value
// alone. A fault in the form of the text (not JSON, nested too deep) is reported before any fault
// in what it says, wherever in the file either lies.
#pragma once

#include <string>
#include <string_view>

#include "platform/content.h"

namespace escape {

/// One content file read on its own: its library, and which of the stage's settings it gives.
struct ContentPart {
  Library lib;
  bool frameRate = false, stage = false, root = false, font = false;
};

/// Reads `text`, the content file `path` (which names it in messages and anchors the paths of
/// its font and sounds). A symbol `existing` holds may not be defined again. Throws ContentError.
ContentPart ContentPart_read(std::string_view text, const std::string& path,
                             const Library* existing = nullptr);

}  // namespace escape
