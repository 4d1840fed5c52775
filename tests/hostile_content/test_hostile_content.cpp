// Content that would hang the game or eat its memory: a FIFO or a directory named as a content
// file, the font or a sound is refused with a message (and nothing waits for a writer); a text
// past the bounds is refused with its size; a text set while playing is laid out no larger
// than a screen can show.
#include <SDL.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/content.h"
#include "platform/render/text_cache.h"
#include "platform/temp_dir.h"

namespace escape {
namespace {

namespace fs = std::filesystem;

// A content directory with one library; `settings` goes in front of its symbols.
std::string Content(const std::string& settings, const std::string& text = "Play") {
  return R"({"root": "R", )" + settings + R"("symbols": {"R": {"draw": [{"shape": "text",
      "x": 0, "y": 0, "w": 100, "h": 20, "text": )" +
         nlohmann::json(text).dump() + "}]}}}";
}

// The message that loading `dir` stops with, or "" when it loads.
std::string LoadError(const fs::path& dir) {
  try {
    Library_loadDir(dir.string());
  } catch (const ContentError& e) {
    return e.what();
  }
  return "";
}

TEST(HostileContent, FilesThatAreNoRegularFilesAreRefusedWithoutWaiting) {
  struct Case {
    const char* what;
    std::string settings;
    const char* named;  // the name made a FIFO, or a directory when it ends in '/'
    const char* error;
  };
  const Case cases[] = {
      {"a FIFO as the font", R"("font": "f.ttf", )", "f.ttf", "is not a regular file"},
      {"a FIFO as a sound", R"("sounds": {"Button": "b.wav"}, )", "b.wav", "sound 'Button': "},
      {"a directory as a sound", R"("sounds": {"Button": "b.wav"}, )", "b.wav/",
       "is not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    std::ofstream(dir / "lib.json") << Content(c.settings);
    std::string named = c.named;
    if (named.back() == '/')
      fs::create_directory(dir.path() / named);
    else
      ASSERT_EQ(mkfifo((dir / named).c_str(), 0600), 0);
    const std::string error = LoadError(dir.path());
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    EXPECT_NE(error.find("is not a regular file"), std::string::npos) << error;
  }
  TempDir dir;
  ASSERT_EQ(mkfifo((dir / "lib.json").c_str(), 0600), 0);
  Library lib;
  try {
    Library_loadFile(lib, dir / "lib.json");
    ADD_FAILURE() << "a FIFO was read as content";
  } catch (const ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("is not a regular file"), std::string::npos) << e.what();
  }
}

TEST(HostileContent, ATextPastTheBoundsIsRefusedWithItsSize) {
  struct Case {
    std::string text;
    const char* size;
  };
  const Case cases[] = {
      {std::string(100000, 'x'), "a drawn text of 100000 bytes on 1 lines"},
      {[] {
         std::string many;
         for (int i = 0; i < 20000; ++i) many += "x\n";
         return many;
       }(),
       "of 40000 bytes on 20001 lines"},
      {std::string(kTextMaxLines, '\n'), "on 51 lines"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    std::ofstream(dir / "lib.json") << Content("", c.text);
    const std::string error = LoadError(dir.path());
    EXPECT_NE(error.find(c.size), std::string::npos) << error.substr(0, 300);
    EXPECT_NE(error.find("holds more than a text may"), std::string::npos) << error.substr(0, 300);
    EXPECT_LT(error.size(), 300u);
  }
  TempDir dir;
  std::ofstream(dir / "lib.json") << Content(
      "", std::string(kTextMaxBytes - kTextMaxLines, 'x') + std::string(kTextMaxLines - 1, '\n'));
  EXPECT_EQ(LoadError(dir.path()), "") << "a text at the bounds loads";
}

TEST(HostileContent, ATextSetWhilePlayingIsLaidOutNoLargerThanAScreenShows) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* sw = SDL_CreateSoftwareRenderer(surface);
  ASSERT_TRUE(sw) << SDL_GetError();
  {
    TextCache cache(sw, ESCAPE_TEST_FONT);
    std::string lines;
    for (int i = 0; i < 20000; ++i) lines += "line " + std::to_string(i) + "\n";
    const std::string cases[] = {std::string(100000, 'W'), lines, "one\ntwo\nthree"};
    for (const std::string& text : cases) {
      const TextCache::Texture* t = cache.get(text, 24, Color{255, 255, 255, 255}, Align::Left);
      ASSERT_TRUE(t) << text.substr(0, 20);
      EXPECT_LE(t->w, 4096);
      EXPECT_LE(t->h, 4096);
      EXPECT_GT(t->w, 0);
    }
    const TextCache::Texture* three =
        cache.get("one\ntwo\nthree", 24, Color{255, 255, 255, 255}, Align::Center);
    const TextCache::Texture* one = cache.get("one", 24, Color{255, 255, 255, 255}, Align::Center);
    ASSERT_TRUE(three && one);
    EXPECT_GE(three->h, 3 * one->h - 6) << "three lines stand one below the other";
  }
  SDL_DestroyRenderer(sw);
  SDL_FreeSurface(surface);
}

}  // namespace
}  // namespace escape
