/*
 * Combines the wake request with whether the window is in front into one screen saver switch, set
 * again when either is reported.
 */
#include <SDL.h>

#include "platform/sdl/desktop.h"

namespace escape {

void DesktopDevice::keepAwake(bool on) {
  DeviceState::keepAwake(on);
  applyScreenSaver();
}

void DesktopDevice::setInFront(bool front) {
  inFront_ = front;
  applyScreenSaver();
}

void DesktopDevice::applyScreenSaver() const {
  if (awake() && inFront_)
    SDL_DisableScreenSaver();
  else
    SDL_EnableScreenSaver();
}

}  // namespace escape
