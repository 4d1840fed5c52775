// Loading content from several directories: a later directory's symbols replace earlier ones;
// and the window's loading in two steps, the shell first and the rooms after.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "app/app.h"
#include "app/staged_content.h"
#include "platform/temp_dir.h"
#include "settings.h"

namespace escape {
namespace {

void write(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path) << text;
}

class LoadContent : public ::testing::Test {
 protected:
  void SetUp() override {
    write(dir / "base/a.json",
          R"({"root": "R", "frameRate": 24, "symbols": {"R": {"frames": 2}, "S": {"frames": 1}}})");
  }
  std::unique_ptr<Library> load(std::vector<std::string> dirs) {
    return App_loadContent(AppOptions{.contentDirs = std::move(dirs), .levelTables = {}});
  }
  std::string error(std::vector<std::string> dirs) {
    try {
      load(std::move(dirs));
    } catch (const ContentError& e) {
      return e.what();
    }
    return "accepted";
  }
  TempDir dir;
};

TEST_F(LoadContent, test_later_directory_replaces_symbols_and_settings) {
  write(dir / "over/b.json", R"({"frameRate": 30, "symbols": {"S": {"frames": 5}, "T": {}}})");
  auto lib = load({dir / "base", dir / "over"});
  EXPECT_EQ(lib->root, "R");
  EXPECT_EQ(lib->frameRate, 30);
  EXPECT_EQ(lib->at("R").frames, 2);
  EXPECT_EQ(lib->at("S").frames, 5);
  EXPECT_EQ(lib->at("S").file, dir / "over/b.json");
  EXPECT_TRUE(lib->find("T"));
}

TEST_F(LoadContent, test_invalid_input_names_the_directory_file_or_symbol) {
  write(dir / "dangling/b.json",
        R"({"symbols": {"S": {"children": [{"name": "c", "symbol": "Nope"}]}}})");
  EXPECT_NE(error({dir / "base", dir / "dangling"}).find("child 'c' names unknown symbol 'Nope'"),
            std::string::npos);

  write(dir / "twice/b.json", R"({"symbols": {"T": {}}})");
  write(dir / "twice/c.json", R"({"symbols": {"T": {}}})");
  std::string twice = error({dir / "base", dir / "twice"});
  EXPECT_NE(twice.find("symbol 'T' is also defined in"), std::string::npos) << twice;

  EXPECT_NE(error({dir / "base", dir / "missing"}).find("the content directory does not exist"),
            std::string::npos);
  std::filesystem::create_directories(dir.path() / "empty");
  EXPECT_NE(error({dir / "empty"}).find("holds no content file"), std::string::npos);

  write(dir / "rootless/a.json", R"({"symbols": {"S": {}}})");
  EXPECT_NE(error({dir / "rootless"}).find("no file names the 'root' symbol"), std::string::npos);
}

// Files read side by side join as if read in turn: the same library (the later file's settings
// and sounds win, each symbol from its file), or the fault the first failing file would give.
TEST_F(LoadContent, test_files_read_side_by_side_give_what_reading_them_in_turn_gives) {
  auto summary = [](const std::vector<std::string>& files, bool inTurn) -> std::string {
    Library lib;
    try {
      if (inTurn)
        for (const std::string& f : files) Library_loadFile(lib, f);
      else
        Library_loadFiles(lib, files);
    } catch (const ContentError& e) {
      return std::string("fault: ") + e.what();
    }
    std::string out = lib.root + " " + std::to_string(lib.frameRate) + " " +
                      std::to_string(lib.stageWidth) + "x" + std::to_string(lib.stageHeight) + " " +
                      lib.fontPath;
    for (const auto& [name, s] : lib.symbols) out += " " + name + "@" + s.file;
    for (const auto& [name, sound] : lib.sounds) out += " " + name + "=" + sound.path;
    return out;
  };
  write(dir / "snd/a.wav", "");
  write(dir / "snd/b.wav", "");
  const std::vector<std::vector<std::string>> cases = {
      // settings, sounds and symbols over seven files, more than are read at once
      {R"({"root": "R", "frameRate": 24, "symbols": {"R": {}}, "sounds": {"s": "a.wav"}})",
       R"({"stage": {"width": 640, "height": 360}, "symbols": {"A": {}}})", R"({})",
       R"({"frameRate": 30, "font": "a.wav", "sounds": {"s": "b.wav", "t": "a.wav"}})",
       R"({"root": "A", "symbols": {"B": {}}})", R"({"symbols": {"C": {}, "D": {}}})",
       R"({"frameRate": 12})"},
      // a symbol defined twice, in the second and the third file
      {R"({"root": "R", "symbols": {"R": {}}})", R"({"symbols": {"T": {}}})",
       R"({"symbols": {"A": {}, "T": {}}})"},
      // the first of two faulty files gives the fault; the file before it was read
      {R"({"root": "R", "symbols": {"R": {}}})", R"({"frameRate": 999})", R"(not json)"},
      {R"({"symbols": {"R": {}}})", R"({"symbols": {"S": {"frames": "x"}}})",
       R"({"symbols": {"R": {}}})"},
  };
  for (size_t c = 0; c < cases.size(); ++c) {
    std::vector<std::string> files;
    for (size_t i = 0; i < cases[c].size(); ++i) {
      std::string f = dir / ("snd/" + std::to_string(c) + "-" + std::to_string(i) + ".json");
      write(f, cases[c][i]);
      files.push_back(f);
    }
    std::string inTurn = summary(files, true);
    EXPECT_EQ(summary(files, false), inTurn) << "case " << c;
    EXPECT_EQ(inTurn.starts_with("fault: "), c > 0) << inTurn;
  }
}

// The shell's files first; a room's file joins when it has been read, or when the game looks up
// one of its symbols before then.
TEST_F(LoadContent, test_staged_content_reads_the_rooms_after_the_shell) {
  write(dir / "staged/shell.json",
        R"({"root": "R", "symbols": {"R": {"children": [{"name": "h", "symbol": "Room1"}]}}})");
  write(dir / "staged/level1.json", R"({"symbols": {"Room1": {"frames": 3}}})");
  {
    StagedContent c(dir / "staged");
    EXPECT_EQ(c.library().symbols.count("Room1"), 0u);
    c.startRooms();
    EXPECT_EQ(c.library().at("Room1").frames, 3);  // the lookup waits for the room
    EXPECT_TRUE(c.poll());
  }
  {
    StagedContent c(dir / "staged");
    c.startRooms();
    for (int i = 0; i < 1000 && !c.poll(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(c.library().symbols.count("Room1"));  // joined between frames
  }
  StagedContent(dir / "staged").startRooms();  // ended while reading: it stops and joins
}

TEST_F(LoadContent, test_staged_content_checks_each_part_as_the_whole_is_checked) {
  auto staged = [&](const std::string& shell, const std::string& room) -> std::string {
    write(dir / "parts/shell.json", shell);
    write(dir / "parts/level2.json", room);
    try {
      StagedContent c(dir / "parts");
      c.finish();
    } catch (const ContentError& e) {
      return e.what();
    }
    return "accepted";
  };
  const std::string shell =
      R"({"root": "R", "symbols": {"R": {"children": [{"name": "h", "symbol": "Room2"}]}}})";
  EXPECT_EQ(staged(shell, R"({"symbols": {"Room2": {}}})"), "accepted");
  EXPECT_NE(staged(shell, R"({"symbols": {"Other": {}}})").find("names unknown symbol 'Room2'"),
            std::string::npos);
  EXPECT_NE(staged(shell, R"({"symbols": {"R": {}, "Room2": {}}})").find("also defined in"),
            std::string::npos);
  EXPECT_NE(staged(shell, "{").find("level2.json: not valid JSON"), std::string::npos);
  EXPECT_NE(
      staged(R"({"root": "R", "symbols": {"R": {"children": [{"name": "me", "symbol": "R"}]}}})",
             R"({"symbols": {}})")
          .find("contains its own ancestor"),
      std::string::npos);
}

// The game's own assets: the two steps give the library App_loadContent gives.
TEST(StagedContent, test_the_assets_staged_are_the_assets_loaded_at_once) {
  StagedContent staged(settings::kAssetsDir);
  EXPECT_FALSE(staged.library().symbols.empty());
  staged.finish();
  std::unique_ptr<Library> whole = App_loadContent({});
  ASSERT_EQ(staged.library().symbols.size(), whole->symbols.size());
  for (const auto& [name, s] : whole->symbols) {
    const Symbol* t = staged.library().find(name);
    ASSERT_TRUE(t) << name;
    EXPECT_EQ(t->file, s.file);
    EXPECT_EQ(t->children.size(), s.children.size()) << name;
  }
  EXPECT_EQ(staged.library().sounds.size(), whole->sounds.size());
  EXPECT_EQ(staged.library().root, whole->root);
  EXPECT_EQ(staged.library().fontPath, whole->fontPath);
}

}  // namespace
}  // namespace escape
