// Checking the content against the names the logic uses (`escape check`).
//
// A need names a clip by a path of steps from the root symbol: each step is a child's instance
// name, optionally followed by "@label" naming the parent's frame on which the child must be
// placed ("StartGameMc@a5.MainGameMc1@a1"). The clip must then carry the listed labels, have at
// least `frames` frames, and be a text field when `textField` is set.
#pragma once

#include <string>
#include <vector>

#include "platform/content.h"

namespace escape {

struct ContentNeed {
  std::string path;  // "" is the root itself
  std::vector<std::string> labels;
  int frames = 0;
  bool textField = false;
  std::string who;  // the module that needs it, for the message
};

/// Every need that the library does not meet, as one message each ("" path = root).
std::vector<std::string> Content_check(const Library& lib, const std::vector<ContentNeed>& needs);

}  // namespace escape
