// Drawing the stage: one drawing code for the window and for headless screenshots.
//
// Draws every visible clip of the display tree: its shapes on the shown frame, its text fields
// with the bundled font, its children in stacking order, with position, rotation and scale, and
// the glow of a highlighted clip, then the stage's notice line, if any, across the top. The stage
// (800 x 480) is stretched to the output size on both
// axes independently.
#pragma once

#include <memory>
#include <string>

struct SDL_Renderer;
struct SDL_Surface;

namespace escape {

class Stage;

class Renderer {
 public:
  /// Draws with `renderer` (a window's or a software surface's); loads the library's font.
  explicit Renderer(SDL_Renderer* renderer, const std::string& fontPath);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  /// Clears and draws the whole stage stretched to outW x outH pixels. `target`: the surface a
  /// software renderer draws on, when known; rectangles are then filled straight into it, many
  /// times faster than SDL fills them.
  void draw(const Stage& stage, int outW, int outH, SDL_Surface* target = nullptr);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

/// Draws the stage at its own size on a software surface and writes it to a PNG file.
/// Returns "" on success, else what went wrong.
std::string Render_screenshot(const Stage& stage, const std::string& path);

}  // namespace escape
