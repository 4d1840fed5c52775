#include "shell/content_needs.h"

#include <string>

#include "platform/content_band.h"

namespace escape {

std::vector<ContentNeed> Shell_contentNeeds() {
  const std::vector<std::string> screens = {"a1", "a2", "a3", "a4", "a5"};
  std::vector<ContentNeed> needs = {
      {.path = "", .labels = screens},
      {.path = "mainloadmc@a1", .labels = screens},
      {.path = "play_btn@a2"},
      {.path = "rateBtn@a2"},
      {.path = "rateBtn@a3"},
      {.path = "PrivacyClip@a3"},
      {.path = "next_btns@a3"},
      {.path = "level_ad@a4"},
      {.path = "level_ad@a4.levelYes"},
      {.path = "level_ad@a4.levelNo"},
      {.path = "Loadpan_mc@a5", .labels = {"a1", "a2", "a3", "a4"}},
      {.path = "StartGameMc@a5", .labels = {"a1", "a2", "a3"}},
      {.path = "nMc@a5", .labels = {"a1", "a2"}},
      {.path = "nMc@a5.ins@a2", .labels = {"a1", "a2", "a3", "a4"}},
  };
  for (int n = 1; n <= 3; ++n) {
    std::string i = std::to_string(n);
    // Frame 1 shows the level open, frame 2 locked.
    needs.push_back({.path = "L" + i + "@a4", .frames = 2});
    needs.push_back({.path = "StartGameMc@a5.MainGameMc" + i + "@a" + i});
  }
  // The exit dialog is reachable on every screen.
  for (const std::string& s : screens)
    for (const char* part : {"", ".exYes", ".exNo"})
      needs.push_back({.path = "ext_level@" + s + part});
  for (ContentNeed& n : needs) n.who = "shell";
  return needs;
}

bool Shell_isControl(const std::string& name) {
  for (const char* c :
       {"play_btn", "rateBtn", "PrivacyClip", "next_btns", "levelYes", "levelNo", "exYes", "exNo"})
    if (name == c) return true;
  return Name_numbered(name, "L");
}

}  // namespace escape
