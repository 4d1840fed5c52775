// DeviceState: what every DeviceService keeps the same way, whatever the device: the app's
// handlers, the exit flag and the keep-awake flag. A device derives from it and adds what its
// platform does (Android or not, the screen saver, a wake lock).
#pragma once

#include <utility>

#include "platform/services.h"

namespace escape {

class DeviceState : public DeviceService {
 public:
  /// Records the flag; a device that does more overrides this and calls it.
  void keepAwake(bool on) override { awake_ = on; }
  bool awake() const override { return awake_; }
  void exitApp() override { exited_ = true; }
  bool exited() const override { return exited_; }
  void setHandlers(Handlers h) override { handlers_ = std::move(h); }
  const Handlers& handlers() const override { return handlers_; }

 private:
  bool awake_ = false;
  bool exited_ = false;
  Handlers handlers_;
};

}  // namespace escape
