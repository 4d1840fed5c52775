// The events of a window (the desktop's, or the browser page's canvas) as the game takes them:
// the mouse and one finger are the pointer, in stage units (the stage fills the window on both
// axes); Escape or Backspace (or the device's back key), F1 and F3 are the back, menu and search
// keys; the window losing the person's attention (focus lost, minimised, hidden) deactivates the
// app and regaining it activates it.
#pragma once

#include <SDL.h>

#include <functional>

#include "app/play_input.h"
#include "platform/content.h"
#include "platform/stage.h"

namespace escape {

class WindowEvents {
 public:
  /// `inFront` is told whenever the window comes to the front (true) or leaves it (false).
  WindowEvents(SDL_Window* window, const Library& lib, Stage& stage, PlayInput& input,
               std::function<void(bool)> inFront);

  /// Handles one window event; false when the window was closed.
  bool handle(const SDL_Event& e);
  /// Shows the hand (else the arrow) over controls that have one, where the mouse is now.
  void updateCursor(SDL_Cursor* arrow, SDL_Cursor* hand);

 private:
  Point fromWindow(int x, int y) const;
  Point fromTouch(float x, float y) const { return {x * lib_.stageWidth, y * lib_.stageHeight}; }
  void setInFront(bool front);

  SDL_Window* window_;
  const Library& lib_;
  Stage& stage_;
  PlayInput& input_;
  std::function<void(bool)> inFront_;
  bool fingerDown_ = false;
  SDL_FingerID finger_ = 0;
  bool handShown_ = false;
};

}  // namespace escape
