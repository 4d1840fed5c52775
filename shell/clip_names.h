// The instance names of the clips the shell looks up, written once: the lookups and the content
// check (shell/content_needs.cpp) both use these, so every lookup is a name the check lists.
#pragma once

#include <string>

namespace escape::shell_clip {

inline constexpr const char* kLoader = "mainloadmc";
inline constexpr const char* kPlay = "play_btn";
inline constexpr const char* kRate = "rateBtn";
inline constexpr const char* kPrivacy = "PrivacyClip";
inline constexpr const char* kNext = "next_btns";
inline constexpr const char* kLevelDialog = "level_ad";
inline constexpr const char* kLevelYes = "levelYes";
inline constexpr const char* kLevelNo = "levelNo";
inline constexpr const char* kLoadPanel = "Loadpan_mc";
inline constexpr const char* kGame = "StartGameMc";
inline constexpr const char* kAds = "nMc";
inline constexpr const char* kAdsInner = "ins";
inline constexpr const char* kExitDialog = "ext_level";
inline constexpr const char* kExitYes = "exYes";
inline constexpr const char* kExitNo = "exNo";

/// Prefix of the level-select buttons "L1", "L2", ...
inline constexpr const char* kLevelButtonPrefix = "L";

/// The level-select button of level `n` (from 1).
inline std::string LevelButton_name(int n) {
  return kLevelButtonPrefix + std::to_string(n);
}

/// The clip of level `n` (from 1) inside the game clip.
inline std::string LevelClip_name(int n) {
  return "MainGameMc" + std::to_string(n);
}

/// The path from the root of the clip of level `n` (from 1) on the game screen.
inline std::string LevelClip_path(int n) {
  return kGame + ("." + LevelClip_name(n));
}

}  // namespace escape::shell_clip
