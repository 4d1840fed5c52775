/*
 * Plays content sounds by name through SDL_mixer, loading a sound's chunk at its first play and
 * keeping it until the destructor. Nothing is heard until open() has succeeded, and open() tries
 * the device only once.
 */
#include <SDL.h>
#include <SDL_mixer.h>

#include <iostream>

#include "platform/sdl/desktop.h"
#include "platform/sdl_api/sdl_api.h"

namespace escape {

bool SdlSound::open() {
  if (audio_ || tried_) return audio_;
  tried_ = true;
  // SDL_mixer, with its decoders and synthesiser a good part of a window's memory, is loaded
  // here, when the audio opens, not with the window (sdl_api.h).
  bool subsystem = false;
  try {
    subsystem = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (subsystem && Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0) return audio_ = true;
  } catch (const SharedLibraryError& e) {
    std::cerr << "escape: no sound: " << e.what() << "\n";
  }
  // The mixer could not load or open, so the subsystem started above is given back; the destructor
  // leaves it alone while audio_ is false.
  if (subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return false;
}

SdlSound::~SdlSound() {
  if (!audio_) return;
  // Channels stop before the chunks they play are freed.
  Mix_HaltChannel(-1);
  for (auto& [name, chunk] : chunks_)
    if (chunk) Mix_FreeChunk(chunk);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlSound::play(const std::string& name) {
  auto asset = library_.sounds.find(name);
  if (asset == library_.sounds.end()) {
    if (unknown_.insert(name).second)
      std::cerr << "escape: the content has no sound '" << name << "'\n";
    return;
  }
  if (!audio_) return;
  auto it = chunks_.find(name);
  if (it == chunks_.end()) {
    Mix_Chunk* chunk = Mix_LoadWAV(asset->second.path.c_str());
    if (!chunk)
      std::cerr << "escape: cannot load sound '" << name << "': " << Mix_GetError() << "\n";
    // A null chunk is kept too, so a failed load is reported once and not tried again.
    it = chunks_.emplace(name, chunk).first;
  }
  if (it->second) Mix_PlayChannel(-1, it->second, 0);
}

void SdlSound::stopAll() {
  if (audio_) Mix_HaltChannel(-1);
}

}  // namespace escape
