/*
 * Turns SDL events into the game's pointer, key and activity calls. The caller passes each polled
 * event to handle, which converts positions to stage units before they reach the PlayInput, so the
 * game never sees window pixels. Cursor upkeep is separate: updateCursor reads the mouse's current
 * position instead of waiting for an event.
 */
#include "app/window_events.h"

#include <algorithm>
#include <optional>

namespace escape {

namespace {

std::optional<DeviceKey> deviceKey(SDL_Keycode k) {
  switch (k) {
    case SDLK_ESCAPE:
    case SDLK_BACKSPACE:
    case SDLK_AC_BACK:
      return DeviceKey::Back;
    case SDLK_F1:
    case SDLK_MENU:
      return DeviceKey::Menu;
    case SDLK_F3:
    case SDLK_AC_SEARCH:
      return DeviceKey::Search;
    default:
      return std::nullopt;
  }
}

}  // namespace

WindowEvents::WindowEvents(SDL_Window* window, const Library& lib, Stage& stage, PlayInput& input,
                           std::function<void(bool)> inFront)
    : window_(window), lib_(lib), stage_(stage), input_(input), inFront_(std::move(inFront)) {}

bool WindowEvents::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      return false;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          setInFront(false);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
          setInFront(true);
          break;
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
      // SDL can also report a touch as a mouse event marked SDL_TOUCH_MOUSEID; taking it here too
      // would press twice for one tap.
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
        input_.press(fromWindow(e.button.x, e.button.y));
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID) input_.move(fromWindow(e.motion.x, e.motion.y));
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
        input_.release(fromWindow(e.button.x, e.button.y));
      break;
    // One finger is the pointer; others are ignored while it is down.
    case SDL_FINGERDOWN:
      // The first finger's id is kept until that finger lifts. A second finger still down then
      // does not take over; only a new touch does.
      if (!fingerDown_) {
        fingerDown_ = true;
        finger_ = e.tfinger.fingerId;
        input_.press(fromTouch(e.tfinger.x, e.tfinger.y));
      }
      break;
    case SDL_FINGERMOTION:
      if (fingerDown_ && finger_ == e.tfinger.fingerId)
        input_.move(fromTouch(e.tfinger.x, e.tfinger.y));
      break;
    case SDL_FINGERUP:
      if (fingerDown_ && finger_ == e.tfinger.fingerId) {
        fingerDown_ = false;
        input_.release(fromTouch(e.tfinger.x, e.tfinger.y));
      }
      break;
    // Auto-repeats are dropped, so holding a key counts as one press.
    case SDL_KEYDOWN:
      // The key's own meaning (Escape closing things) is not acted on: the game decides.
      if (!e.key.repeat)
        if (auto k = deviceKey(e.key.keysym.sym)) input_.key(*k);
      break;
  }
  return true;
}

void WindowEvents::updateCursor(SDL_Cursor* arrow, SDL_Cursor* hand) {
  bool overHand = false;
  if (SDL_GetMouseFocus() == window_) {
    int x, y;
    SDL_GetMouseState(&x, &y);
    Point p = fromWindow(x, y);
    overHand = stage_.handCursorAt(p.x, p.y);
  }
  // The cursor is set only on a change; handShown_ starts false, so the arrow is taken to be
  // showing at first.
  if (overHand != handShown_) {
    SDL_SetCursor(overHand ? hand : arrow);
    handShown_ = overHand;
  }
}

// Window pixels to stage units: the stage fills the window on both axes.
Point WindowEvents::fromWindow(int x, int y) const {
  int ww, wh;
  SDL_GetWindowSize(window_, &ww, &wh);
  // In a window 1600 wide with an 800 wide stage, x = 400 gives 400 * 800 / 1600 = 200. The max
  // avoids dividing by zero.
  return {x * lib_.stageWidth / std::max(ww, 1), y * lib_.stageHeight / std::max(wh, 1)};
}

// Repeats are passed on: focus lost and then minimised reports false twice. The callback runs
// before the input changes, and must not be empty, since calling an empty std::function throws.
void WindowEvents::setInFront(bool front) {
  inFront_(front);
  input_.setActive(front);
}

}  // namespace escape
