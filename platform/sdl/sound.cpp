#include <SDL.h>
#include <SDL_mixer.h>

#include <iostream>
#include <type_traits>

#include "platform/sdl/desktop.h"

namespace escape {

namespace {

// SDL_mixer's functions. On the desktop the library is loaded when the audio opens rather than
// with the program: with its decoders and synthesiser it is a good part of a window's memory at
// its start, and the first frame plays no sound. The browser build links it in.
struct Mixer {
  decltype(&Mix_OpenAudio) openAudio = nullptr;
  decltype(&Mix_CloseAudio) closeAudio = nullptr;
  decltype(&Mix_HaltChannel) haltChannel = nullptr;
  decltype(&Mix_FreeChunk) freeChunk = nullptr;
  decltype(&Mix_LoadWAV) loadWav = nullptr;
  decltype(&Mix_PlayChannel) playChannel = nullptr;
};

#ifdef __EMSCRIPTEN__
const Mixer* mixer() {
  static const Mixer linked{&Mix_OpenAudio, &Mix_CloseAudio, &Mix_HaltChannel,
                            &Mix_FreeChunk, &Mix_LoadWAV,    &Mix_PlayChannel};
  return &linked;
}
#else
// The mixer's functions, loaded once and kept for the process; null when the library cannot be
// loaded.
const Mixer* mixer() {
  static const Mixer* loaded = []() -> const Mixer* {
    void* lib = SDL_LoadObject("libSDL2_mixer-2.0.so.0");
    if (!lib) return nullptr;
    static Mixer m;
    auto get = [lib](auto& fn, const char* name) {
      fn = reinterpret_cast<std::remove_reference_t<decltype(fn)> >(SDL_LoadFunction(lib, name));
      return fn != nullptr;
    };
    bool all = get(m.openAudio, "Mix_OpenAudio") && get(m.closeAudio, "Mix_CloseAudio") &&
               get(m.haltChannel, "Mix_HaltChannel") && get(m.freeChunk, "Mix_FreeChunk") &&
               get(m.loadWav, "Mix_LoadWAV") && get(m.playChannel, "Mix_PlayChannel");
    return all ? &m : nullptr;
  }();
  return loaded;
}
#endif

}  // namespace

bool SdlSound::open() {
  if (audio_ || tried_) return audio_;
  tried_ = true;
  const Mixer* mix = mixer();
  if (!mix) {
    std::cerr << "escape: no sound: " << SDL_GetError() << "\n";
    return false;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  if (mix->openAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  return audio_ = true;
}

SdlSound::~SdlSound() {
  if (!audio_) return;
  const Mixer* mix = mixer();
  mix->haltChannel(-1);
  for (auto& [name, chunk] : chunks_)
    if (chunk) mix->freeChunk(chunk);
  mix->closeAudio();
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
    Mix_Chunk* chunk = mixer()->loadWav(asset->second.path.c_str());
    if (!chunk)
      std::cerr << "escape: cannot load sound '" << name << "': " << Mix_GetError() << "\n";
    it = chunks_.emplace(name, chunk).first;
  }
  if (it->second) mixer()->playChannel(-1, it->second, 0);
}

void SdlSound::stopAll() {
  if (audio_) mixer()->haltChannel(-1);
}

}  // namespace escape
