// Texts drawn to textures with the bundled font, kept while they are in use: a text that shows
// every frame is rendered once, a text that changed is dropped a little later.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/content.h"

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace escape {

class TextCache {
 public:
  struct Texture {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;  // pixels
    uint64_t lastUsed = 0;
  };

  /// Opens the font at `fontPath` when a text is first drawn; one font serves every size.
  TextCache(SDL_Renderer* renderer, std::string fontPath);
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  /// The texture of `text` at `px` pixels high in `color`, lines aligned by `align`; null when
  /// the text cannot be drawn (no font, empty text).
  const Texture* get(std::string_view text, int px, Color color, Align align);
  /// Ends a frame: textures unused for a while are released once there are many.
  void endFrame();
  size_t size() const { return textures_.size(); }

 private:
  struct Key {
    std::string text;
    int px;
    uint32_t rgba;
    Align align;
  };
  struct KeyView {
    std::string_view text;
    int px;
    uint32_t rgba;
    Align align;
  };
  struct Hash {
    using is_transparent = void;
    size_t operator()(const KeyView& k) const;
    size_t operator()(const Key& k) const { return (*this)(view(k)); }
  };
  struct Equal {
    using is_transparent = void;
    bool operator()(const KeyView& a, const KeyView& b) const;
    bool operator()(const Key& a, const Key& b) const { return (*this)(view(a), view(b)); }
    bool operator()(const Key& a, const KeyView& b) const { return (*this)(view(a), b); }
    bool operator()(const KeyView& a, const Key& b) const { return (*this)(a, view(b)); }
  };
  static KeyView view(const Key& k) { return {k.text, k.px, k.rgba, k.align}; }

  /// The font at `px` pixels, or null when it cannot be opened.
  TTF_Font* font(int px);
  /// Opens the font at `px` pixels, the font library first (loaded with the first text drawn, so
  /// a program that draws none does without it); what went wrong, or "".
  std::string openFont(int px);

  SDL_Renderer* renderer_;
  std::string fontPath_;
  bool ttf_ = false;  // the font library is initialised
  bool fontFailed_ = false;
  TTF_Font* font_ = nullptr;
  int fontPx_ = 0;
  std::unordered_map<Key, Texture, Hash, Equal> textures_;
  uint64_t frame_ = 0;
};

}  // namespace escape
