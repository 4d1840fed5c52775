// SDL2 and its image, font and mixer libraries, loaded when first called.
//
// The desktop build does not link them: every SDL function the game calls (sdl_functions.inc)
// is defined here under its own name and forwards to the library, which is opened on the first
// call of one of its functions and kept for the process. A headless run, a content check or a
// solve then never maps them, nor the display, audio and image libraries they pull in; the
// window, a screenshot, a text drawn or a sound opens what it uses. The browser build links
// them in and uses none of this.
#pragma once

#include <stdexcept>

namespace escape {

/// A shared library or one of its functions that cannot be loaded; what() names the library.
class SharedLibraryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The address of the function `name` of the shared library `soname`, opening the library if it
/// is not yet; throws SharedLibraryError when the library cannot be opened or lacks the function.
void* SharedLibrary_function(const char* soname, const char* name);

}  // namespace escape
