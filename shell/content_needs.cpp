/*
 * Builds the list of clips, labels and frames the shell relies on, and tells which instance names
 * are its controls. Each path starts at the root and joins steps with dots, a step being a clip
 * name, often with "@" and the label of the frame it stands on. Fixed clips come first, then those
 * of each room, then the exit dialog.
 */
#include "shell/content_needs.h"

#include <string>

#include "platform/content_band.h"
#include "shell/clip_names.h"

namespace escape {

std::vector<ContentNeed> Shell_contentNeeds(int rooms) {
  const std::vector<std::string> screens = {"a1", "a2", "a3", "a4", "a5"};
  using namespace shell_clip;
  // `at(name, label)` is the path of a clip named `name` standing on the frame labelled `label`.
  auto at = [](const std::string& name, const char* label) { return name + "@" + label; };
  std::string levelDialog = at(kLevelDialog, "a4");
  // Labels of the game clip's frames, one per room: 3 rooms give "a1", "a2", "a3"; 0 rooms give
  // none.
  std::vector<std::string> roomLabels;
  for (int n = 1; n <= rooms; ++n) roomLabels.push_back("a" + std::to_string(n));
  std::string ads = at(kAds, "a5");
  std::vector<ContentNeed> needs = {
      {.path = "", .labels = screens},
      {.path = at(kLoader, "a1"), .labels = screens},
      {.path = at(kPlay, "a2")},
      {.path = at(kRate, "a2")},
      {.path = at(kRate, "a3")},
      {.path = at(kPrivacy, "a3")},
      {.path = at(kNext, "a3")},
      {.path = levelDialog},
      {.path = levelDialog + "." + kLevelYes},
      {.path = levelDialog + "." + kLevelNo},
      {.path = at(kLoadPanel, "a5"), .labels = {"a1", "a2", "a3", "a4"}},
      {.path = at(kGame, "a5"), .labels = roomLabels},
      {.path = ads, .labels = {"a1", "a2"}},
      {.path = ads + "." + at(kAdsInner, "a2"), .labels = {"a1", "a2", "a3", "a4"}},
  };
  for (int n = 1; n <= rooms; ++n) {
    const std::string& frame = roomLabels[static_cast<size_t>(n - 1)];
    // Frame 1 shows the level open, frame 2 locked.
    needs.push_back({.path = at(LevelButton_name(n), "a4"), .frames = 2});
    needs.push_back({.path = at(kGame, "a5") + "." + at(LevelClip_name(n), frame.c_str())});
  }
  // The exit dialog is reachable on every screen.
  for (const std::string& s : screens) {
    std::string dialog = at(kExitDialog, s.c_str());
    for (const std::string& path : {dialog, dialog + "." + kExitYes, dialog + "." + kExitNo})
      needs.push_back({.path = path});
  }
  // Done last, so that needs added by the loops are marked too.
  for (ContentNeed& n : needs) n.who = "shell";
  return needs;
}

bool Shell_isControl(const std::string& name) {
  for (const char* c :
       {shell_clip::kPlay, shell_clip::kRate, shell_clip::kPrivacy, shell_clip::kNext,
        shell_clip::kLevelYes, shell_clip::kLevelNo, shell_clip::kExitYes, shell_clip::kExitNo})
    if (name == c) return true;
  // Level buttons go by prefix, since the number of rooms is not known here.
  return Name_numbered(name, shell_clip::kLevelButtonPrefix);
}

}  // namespace escape
