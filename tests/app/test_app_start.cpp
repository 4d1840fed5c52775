// The app's start, shared by `escape play` and `escape run`: the loader on the root, and the app
// in front from the first moment, as a launched app is.
#include <gtest/gtest.h>

#include "app/app.h"
#include "platform/headless/headless.h"
#include "platform/store/sqlite_store.h"
#include "platform/temp_dir.h"

namespace escape {
namespace {

TEST(AppStart, test_the_app_starts_in_front_on_the_loader) {
  TempDir dir;
  std::unique_ptr<Library> lib = App_loadContent({});
  HeadlessServices services(false, true);
  SqliteStores stores(dir.path().string());
  Platform platform = services.platform(stores);
  App app(*lib, platform, {});
  EXPECT_FALSE(services.device.awake());
  app.start();
  EXPECT_EQ(app.stage().root()->currentLabel(), "a1");
  EXPECT_TRUE(services.device.awake()) << "activated at start: the screen is kept awake";
}

}  // namespace
}  // namespace escape
