// The desktop services: the browser's opener gets the address as one argument, network changes
// are noticed by the once-a-second poll, sound plays by content name with or without a device.
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/sdl/desktop.h"
#include "platform/temp_dir.h"

namespace escape {
namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(DesktopBrowser, test_address_reaches_the_opener_as_one_argument_untouched) {
  TempDir dir;
  fs::path opener = dir.path() / "opener", out = dir.path() / "args";
  {
    std::ofstream s(opener);
    s << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > " << out << ".tmp && mv " << out << ".tmp " << out
      << "\n";
  }
  fs::permissions(opener, fs::perms::owner_all);
  // Shell metacharacters stay text: were the address given to a shell, `touch` would run.
  std::string url =
      "https://example.org/a b?x=1&y=$(touch " + (dir.path() / "pwned").string() + ");`id`";
  DesktopBrowser browser(opener.string());
  browser.open(url);
  for (int i = 0; i < 500 && !fs::exists(out); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(slurp(out), "1|" + url + "|");
  EXPECT_FALSE(fs::exists(dir.path() / "pwned"));
  // A missing opener is no failure of the game: open returns and nothing is thrown.
  DesktopBrowser none((dir.path() / "no-such-opener").string());
  EXPECT_NO_THROW(none.open("https://example.org/"));
}

TEST(DesktopNetwork, test_machine_interfaces_never_count_loopback_as_active) {
  auto list = Network_listInterfaces();
  ASSERT_TRUE(list.has_value());
  for (const NetworkInterface& i : *list) {
    EXPECT_EQ(std::count_if(list->begin(), list->end(), [&](auto& o) { return o.name == i.name; }),
              1)
        << i.name;
    if (i.name == "lo") {
      EXPECT_FALSE(i.active);
    }
  }
}

TEST(DesktopNetwork, test_changes_of_the_active_set_fire_the_listener_on_the_next_poll) {
  std::vector<NetworkInterface> now{{"lo", false}, {"eth0", true}};
  DesktopNetwork net(false, [&] { return std::optional(now); });
  int fired = 0;
  net.onChange("LEVEL", [&] { ++fired; });
  Clock clock;
  auto ms = [](int64_t v) { return v * 1000; };
  net.watch(clock);
  clock.runDueUntil(ms(3000));
  EXPECT_EQ(fired, 0);  // nothing changed
  now[1].active = false;
  clock.runDueUntil(ms(3500));
  EXPECT_EQ(fired, 0);  // not polled yet
  clock.runDueUntil(ms(4000));
  EXPECT_EQ(fired, 1);
  now.push_back({"wlan0", true});
  clock.runDueUntil(ms(5000));
  EXPECT_EQ(fired, 2);
  now = {{"lo", false}, {"wlan0", true}};  // eth0 gone while inactive: the active set is the same
  clock.runDueUntil(ms(6000));
  EXPECT_EQ(fired, 2);
  net.onChange("LEVEL", {});  // removed
  now.clear();
  clock.runDueUntil(ms(7000));
  EXPECT_EQ(fired, 2);
}

// A listener that goes while the change is told (a level released by another's handler) is not
// called after it went: what it captured may be gone.
TEST(DesktopNetwork, test_a_listener_removed_during_a_change_is_not_called) {
  std::vector<NetworkInterface> now{{"eth0", true}};
  DesktopNetwork net(false, [&] { return std::optional(now); });
  std::vector<std::string> told;
  net.onChange("A", [&] {
    told.push_back("A");
    net.onChange("B", {});
  });
  net.onChange("B", [&] { told.push_back("B"); });
  now[0].active = false;
  net.poll();
  EXPECT_EQ(told, std::vector<std::string>{"A"});
}

TEST(DesktopNetwork, test_offline_reports_every_interface_inactive) {
  DesktopNetwork net(true, [] {
    return std::optional(std::vector<NetworkInterface>{{"eth0", true}});
  });
  auto list = net.interfaces();
  ASSERT_TRUE(list.has_value());
  ASSERT_EQ(list->size(), 1u);
  EXPECT_FALSE((*list)[0].active);
  DesktopNetwork unknown(false, [] { return std::optional<std::vector<NetworkInterface>>(); });
  EXPECT_FALSE(unknown.interfaces().has_value());
}

// A silent 16-bit mono WAV file, long enough (5 s) to be still playing when a test looks.
void writeWav(const fs::path& p) {
  const int samples = 40000, rate = 8000;
  std::ofstream o(p, std::ios::binary);
  auto u32 = [&](uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); };
  o << "RIFF";
  u32(36 + samples * 2);
  o << "WAVEfmt ";
  u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
  o << "data";
  u32(samples * 2);
  for (int i = 0; i < samples; ++i) u16(0);
}

TEST(SdlSound, test_sounds_play_by_content_name_with_and_without_a_device) {
  TempDir dir;
  writeWav(dir.path() / "button.wav");
  Library lib;
  lib.sounds["Button"] = {"Button", (dir.path() / "button.wav").string()};
  for (const char* driver : {"dummy", "no-such-audio-driver"}) {
    setenv("SDL_AUDIODRIVER", driver, 1);
    bool device = std::string(driver) == "dummy";
    SdlSound sound(lib);
    sound.play("Button");  // before the device is open: silent
    EXPECT_EQ(sound.open(), device) << driver;
    EXPECT_EQ(sound.audible(), device) << driver;
    if (!device) {
      sound.play("Button");  // without a device the game goes on, silent
      sound.stopAll();
      continue;
    }
    EXPECT_EQ(Mix_Playing(-1), 0) << "a sound played before the device opened";
    sound.play("NoSuchSound");
    EXPECT_EQ(Mix_Playing(-1), 0) << "an unknown name plays nothing";
    sound.play("Button");
    EXPECT_EQ(Mix_Playing(-1), 1);
    sound.stopAll();
    EXPECT_EQ(Mix_Playing(-1), 0);
    sound.play("Button");
    sound.play("Button");
    EXPECT_EQ(Mix_Playing(-1), 2);
  }
  unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace escape
