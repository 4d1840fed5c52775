#include "platform/render/text_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "platform/sdl_api/sdl_api.h"

namespace escape {

namespace {
// Textures unused for this many frames go once the cache holds more than kKeep of them.
constexpr uint64_t kIdleFrames = 60;
constexpr size_t kKeep = 128;

// No text is laid out wider or higher than this many pixels: more never shows on a screen.
constexpr int kMaxTextPx = 4096;

// The start of `line` that fits kMaxTextPx wide, cut at a character.
std::string_view fitting(TTF_Font* f, std::string_view line) {
  std::string owned(line);
  int extent = 0, count = 0;
  if (TTF_MeasureUTF8(f, owned.c_str(), kMaxTextPx, &extent, &count) != 0) return {};
  size_t bytes = 0;
  for (int chars = 0; bytes < line.size(); ++bytes)  // count characters by their lead bytes
    if ((static_cast<unsigned char>(line[bytes]) & 0xC0) != 0x80 && chars++ == count) break;
  return line.substr(0, bytes);
}

// `text` laid out line by line: each line is measured and rendered once and copied into one
// surface, so the work grows with the text, and a side never exceeds kMaxTextPx.
SDL_Surface* renderLines(TTF_Font* f, std::string_view text, SDL_Color c, Align align) {
  const int skip = std::max(1, TTF_FontLineSkip(f));
  std::vector<SDL_Surface*> lines;
  int w = 0;
  for (size_t start = 0; start <= text.size() && (lines.size() + 1) * skip <= kMaxTextPx;) {
    size_t end = std::min(text.find('\n', start), text.size());
    std::string line(fitting(f, text.substr(start, end - start)));
    SDL_Surface* s = line.empty() ? nullptr : TTF_RenderUTF8_Blended(f, line.c_str(), c);
    if (s) w = std::max(w, s->w);
    lines.push_back(s);
    start = end + 1;
  }
  if (lines.size() == 1) return lines[0];
  SDL_Surface* out =
      w == 0 ? nullptr
             : SDL_CreateRGBSurfaceWithFormat(0, w, static_cast<int>(lines.size()) * skip, 32,
                                              SDL_PIXELFORMAT_ARGB8888);
  for (size_t i = 0; i < lines.size(); ++i) {
    SDL_Surface* s = lines[i];
    if (!s) continue;
    if (out) {
      SDL_Rect at{align == Align::Left     ? 0
                  : align == Align::Center ? (w - s->w) / 2
                                           : w - s->w,
                  static_cast<int>(i) * skip, s->w, s->h};
      SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
      SDL_BlitSurface(s, nullptr, out, &at);
    }
    SDL_FreeSurface(s);
  }
  return out;
}
}  // namespace

size_t TextCache::Hash::operator()(const KeyView& k) const {
  size_t h = std::hash<std::string_view>{}(k.text);
  h ^= (static_cast<size_t>(k.px) * 0x9e3779b97f4a7c15ull) + (h << 6) + (h >> 2);
  h ^= (static_cast<size_t>(k.rgba) * 0xc2b2ae3d27d4eb4full) + (h << 6) + (h >> 2);
  return h ^ static_cast<size_t>(k.align);
}

bool TextCache::Equal::operator()(const KeyView& a, const KeyView& b) const {
  return a.px == b.px && a.rgba == b.rgba && a.align == b.align && a.text == b.text;
}

TextCache::TextCache(SDL_Renderer* renderer, std::string fontPath)
    : renderer_(renderer), fontPath_(std::move(fontPath)) {}

TextCache::~TextCache() {
  for (auto& [key, t] : textures_)
    if (t.texture) SDL_DestroyTexture(t.texture);
  if (font_) TTF_CloseFont(font_);
  if (ttf_) TTF_Quit();
}

std::string TextCache::openFont(int px) {
  if (fontPath_.empty()) return "the content names no font";
  try {
    if (!(ttf_ = TTF_Init() == 0) || !(font_ = TTF_OpenFont(fontPath_.c_str(), px)))
      return TTF_GetError();
  } catch (const SharedLibraryError& e) {  // SDL2_ttf is not installed
    return e.what();
  }
  fontPx_ = px;
  return "";
}

TTF_Font* TextCache::font(int px) {
  if (!font_ && !fontFailed_) {
    if (std::string why = openFont(px); !why.empty()) {
      // Said once: the texts are then left out, the rest still draws.
      std::cerr << "escape: cannot open the font '" << fontPath_ << "': " << why
                << "; texts are not drawn\n";
      fontFailed_ = true;
    }
  }
  if (font_ && px != fontPx_ && TTF_SetFontSize(font_, px) == 0) fontPx_ = px;
  return font_ && px == fontPx_ ? font_ : nullptr;
}

const TextCache::Texture* TextCache::get(std::string_view text, int px, Color color, Align align) {
  if (text.empty()) return nullptr;
  uint32_t rgba =
      (uint32_t{color.r} << 24) | (uint32_t{color.g} << 16) | (uint32_t{color.b} << 8) | color.a;
  KeyView kv{text, px, rgba, align};
  if (auto it = textures_.find(kv); it != textures_.end()) {
    it->second.lastUsed = frame_;
    return it->second.texture ? &it->second : nullptr;
  }
  TTF_Font* f = font(px);
  if (!f) return nullptr;
  std::string owned(text);
  SDL_Surface* surface = renderLines(f, text, {color.r, color.g, color.b, color.a}, align);
  Texture t;
  t.lastUsed = frame_;
  if (surface) {
    t.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    // Stretched texts (a window of another shape than the stage) stay smooth.
    if (t.texture) SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeLinear);
    t.w = surface->w;
    t.h = surface->h;
    SDL_FreeSurface(surface);
  }
  // A text that failed to render is remembered as such, so it is not tried again every frame.
  auto it = textures_.emplace(Key{std::move(owned), px, rgba, align}, t).first;
  return it->second.texture ? &it->second : nullptr;
}

void TextCache::endFrame() {
  ++frame_;
  if (textures_.size() <= kKeep) return;
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.lastUsed + kIdleFrames < frame_) {
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace escape
