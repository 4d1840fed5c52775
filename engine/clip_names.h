// The instance names of the clips and the labels the room engine and the state-table interpreter
// look up, written once: the lookups and the content check (engine/content_needs.cpp) both use
// these, so every lookup is a name the check lists. The arrows' names are `Arrow_name`
// (engine/level_tables.h).
#pragma once

#include <string>

namespace escape::engine_clip {

// start page and final page
inline constexpr const char* kLoad = "LOADBTN";
inline constexpr const char* kPlay = "Play_level";
inline constexpr const char* kRate = "rateBtn";
inline constexpr const char* kTotal = "total_txt";
inline constexpr const char* kAgain = "again_btn";
inline constexpr const char* kNextLevel = "NextLevel";
inline constexpr const char* kPopUp = "popUp";
inline constexpr const char* kOk = "okBtn";

// the controls of every scene
inline constexpr const char* kClose = "CloseBtn";
inline constexpr const char* kHint = "HINT_BTN";
inline constexpr const char* kWatch = "watch_vid";
inline constexpr const char* kHome = "HOME_BTN";
inline constexpr const char* kHomeDialog = "HomeMc";
inline constexpr const char* kHomeYes = "hmeYesBtn";
inline constexpr const char* kHomeNo = "hmeNoBtn";
inline constexpr const char* kScore = "Scoretxt";
inline constexpr const char* kTime = "TimeTxt";
inline constexpr const char* kCalled = "called";
inline constexpr const char* kWindow = "IN_WIN_PAN";
inline constexpr const char* kPanel = "PAN_MC";
inline constexpr const char* kPanelUp = "Up_Arr";
inline constexpr const char* kPanelDown = "Down_Arr";
inline constexpr const char* kPanelContent = "CONT_MC";
inline constexpr const char* kDropArea = "hitMc";

// the state tables' clips
inline constexpr const char* kClickArea = "clickmc";  // what `arm clickmc` arms
inline constexpr const char* kTurningPart = "Tree";   // turned by the rotating order puzzle

// labels of the level clip, the close-up window and a puzzle's view clip
inline constexpr const char* kStartPage = "PLAYPAGE";
inline constexpr const char* kFinalPage = "FinalPage";
inline constexpr const char* kWindowEmpty = "empty";
inline constexpr const char* kSolveLabel = "a3";  // a solved puzzle's view plays from here
// labels of the shell's level-complete clips (`ShellPort::ADSCLIP`, `ADS_SUBCLIP`) that a level
// drives: both rest on the first and run the sequence from the second
inline constexpr const char* kSequenceRest = "a1";
inline constexpr const char* kSequenceRun = "a2";

// Prefixes (and the suffix of a pick-up) of the numbered names.
inline constexpr const char* kIconPrefix = "md";
inline constexpr const char* kSlotPrefix = "nn";
inline constexpr const char* kSpotPrefix = "m";
inline constexpr const char* kPickUpPrefix = "obj";
inline constexpr const char* kPickUpSuffix = "_0";
inline constexpr const char* kButtonPrefix = "c";

/// Label k of a numbered run of labels: the scenes of the level clip, the close-ups of the
/// window, the rows of a state table.
inline std::string Label_name(int k) {
  return "a" + std::to_string(k);
}

/// The clip of scene k in the level clip.
inline std::string SceneClip_name(int k) {
  return "Clip" + std::to_string(k);
}
/// Spot n in a scene clip (a zoom view or a shot).
inline std::string Spot_name(int n) {
  return kSpotPrefix + std::to_string(n);
}
/// The view clip of zoom spot n, on the spot's frame 2: what the spot's view table drives.
inline std::string ZoomView_name(int n) {
  return Spot_name(n) + "_1";
}
/// The target of a use inside the opened zoom view n: the view clip itself.
inline std::string ZoomTarget_name(int n) {
  return ZoomView_name(n);
}
/// The scene-view clip of zoom spot n, on the spot's frame 1: what the scene-view rule shows.
inline std::string SceneView_name(int n) {
  return Spot_name(n) + "_2";
}
/// The window's close-up j.
inline std::string CloseUp_name(int j) {
  return "in_" + std::to_string(j);
}
/// The panel's icon of item i.
inline std::string Icon_name(int i) {
  return kIconPrefix + std::to_string(i);
}
/// The panel's slot s.
inline std::string Slot_name(int s) {
  return kSlotPrefix + std::to_string(s);
}
/// Wheel or order button k of a puzzle's view clip.
inline std::string Button_name(int k) {
  return kButtonPrefix + std::to_string(k);
}
/// The pick-up of item i lying in a scene or a zoom view.
inline std::string PickUp_name(int i) {
  return kPickUpPrefix + std::to_string(i) + kPickUpSuffix;
}

}  // namespace escape::engine_clip
