// Loading content from several directories: a later directory's symbols replace earlier ones;
// and the window's loading in two steps, the shell first and the rooms after.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "app/app.h"
#include "app/staged_content.h"
#include "platform/content_index.h"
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

// A file's outline: its symbols' names, decoded, in order, past values that hold brackets and
// quotes in strings; whether it holds anything else; and no outline of what is not one object.
TEST(ContentOutline, test_an_outline_names_the_symbols_and_whether_that_is_all) {
  struct Case {
    std::string text, names;
    bool symbolsOnly;
  };
  const std::vector<Case> cases = {
      {R"({"symbols": {"A": {"draw": [{"text": "}]\"{"}]}, "B\u00e9": 1, "C": [[], {}]}})",
       "A Bé C", true},
      {R"( { "symbols" : { } } )", "", true},
      {R"({"root": "A", "symbols": {"A": {}}})", "A", false},
      {R"({"symbols": {"A": {}}, "sounds": {}})", "A", false},
      {R"({})", "", false},
  };
  for (const Case& c : cases) {
    ContentOutline o = ContentOutline_read(c.text, "f.json");
    std::string names;
    for (const std::string& n : o.symbols) names += (names.empty() ? "" : " ") + n;
    EXPECT_EQ(names, c.names) << c.text;
    EXPECT_EQ(o.symbolsOnly, c.symbolsOnly) << c.text;
  }
  const std::vector<std::string> bad = {"",
                                        "[]",
                                        R"({"symbols": []})",
                                        R"({"symbols": {"A": {}}} x)",
                                        R"({"symbols": {"A": {"x": "open)",
                                        R"({"symbols": {"A": )",
                                        R"({"\)"};
  for (const std::string& text : bad)
    EXPECT_THROW(ContentOutline_read(text, "f.json"), ContentError) << text;
}

// Content in parts: a shell whose game clip `G` places room n's clip `r<n>` on frame n, each room
// in a file of its own.
class PartedContent : public LoadContent {
 protected:
  void SetUp() override {
    write(dir / "parts/shell.json", R"({"root": "R", "symbols": {
      "R": {"frames": 2, "children": [{"name": "G", "symbol": "Holder", "frames": 2}]},
      "Holder": {"frames": 3, "children": [{"name": "r1", "symbol": "Room1", "frames": 1},
        {"name": "r2", "symbol": "Room2", "frames": 2}, {"name": "r3", "symbol": "Room3", "frames": 3}]}}})");
    write(dir / "parts/level1.json",
          R"({"symbols": {"Room1": {"children": [{"name": "a", "symbol": "R1_a"}]}, "R1_a": {}}})");
    room(2, R"({"symbols": {"Room2": {"frames": 2}, "R2_b": {}}})");
    room(3, R"({"symbols": {"Room3": {}}})");
  }
  void room(int n, const std::string& text) {
    write(dir / ("parts/level" + std::to_string(n) + ".json"), text);
  }
  using Reading = StagedContent::Reading;
  std::unique_ptr<StagedContent> staged(Reading reading = Reading::AtOnce) {
    return std::make_unique<StagedContent>(std::vector<std::string>{dir / "parts"}, reading);
  }
  // The symbols the library holds, by name.
  static std::string held(StagedContent& c) {
    std::string names;
    for (const auto& [name, s] : c.library().symbols) names += (names.empty() ? "" : " ") + name;
    return names;
  }
  // The fault of loading the parts and bringing in the clip at `path` ("G.r<n>"), its room read
  // as `reading` says, or "accepted".
  std::string fault(const std::string& path, Reading reading = Reading::AtOnce) {
    try {
      auto c = staged(reading);
      c->ahead(path);
      const std::string room = "Room" + path.substr(path.size() - 1);
      for (int i = 0; i < 2000 && !path.empty() && !c->library().symbols.count(room); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        c->poll();
      }
    } catch (const ContentError& e) {
      return e.what();
    }
    return "accepted";
  }
};

// What the title page needs is read at once; a room's file when its clip may be made. Making
// the game clip makes what it places on its first frame, room 1, whichever room is asked for.
TEST_F(PartedContent, test_a_room_file_is_read_when_its_clip_may_be_made) {
  const std::string shell = "Holder R";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", shell},
      {"nothing", shell},
      {"G.nothing", "Holder R R1_a Room1"},
      {"G.r1", "Holder R R1_a Room1"},
      {"G.r2", "Holder R R1_a R2_b Room1 Room2"},
      {"G.r3.deeper", "Holder R R1_a Room1 Room3"},
  };
  for (const auto& [path, after] : cases) {
    auto c = staged();
    EXPECT_EQ(held(*c), shell) << path;
    c->ahead(path);
    EXPECT_EQ(held(*c), after) << path;
  }
}

TEST_F(PartedContent, test_a_room_read_in_the_background_joins_between_frames_or_when_needed) {
  auto c = staged(Reading::Background);
  c->ahead("G.r2");
  for (int i = 0; i < 2000 && !c->library().symbols.count("Room2"); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    c->poll();
  }
  EXPECT_EQ(held(*c), "Holder R R1_a R2_b Room1 Room2");
  // Asked for now, the room joins before the asking returns, waiting for the reading under way.
  c = staged(Reading::Background);
  c->ahead("G.r2");
  c->ahead("G.r2", true);
  EXPECT_EQ(held(*c), "Holder R R1_a R2_b Room1 Room2");
  // A lookup before the reading is done waits for it.
  c = staged(Reading::Background);
  c->ahead("G.r3");
  EXPECT_EQ(c->library().at("Room3").file, dir / "parts/level3.json");
  staged(Reading::Background)->ahead("G.r2");  // ended while reading: it waits for the reading
}

// A symbol that no clip has asked for ahead is still found: a lookup that misses brings in the
// file that defines it, and no other. One that no file defines is not found.
TEST_F(PartedContent, test_a_lookup_that_misses_brings_in_the_file_that_defines_it) {
  auto c = staged();
  EXPECT_EQ(c->library().at("R2_b").file, dir / "parts/level2.json");
  EXPECT_EQ(held(*c), "Holder R R2_b Room2");
  EXPECT_EQ(c->library().at("R1_a").file, dir / "parts/level1.json");
  EXPECT_EQ(held(*c), "Holder R R1_a R2_b Room1 Room2");
  c = staged(Reading::Background);
  c->ahead("G.r3");
  EXPECT_EQ(c->library().at("R2_b").file, dir / "parts/level2.json");
  c = staged();
  EXPECT_EQ(c->library().find("Nowhere"), nullptr);
  EXPECT_THROW(c->library().at("Nowhere"), ContentError);
  EXPECT_EQ(held(*c), "Holder R");
}

// Each file is checked when it joins, as the whole would be; what the outlines show is checked
// at once, and a room's own faults when it is first asked for, in the background as at once.
TEST_F(PartedContent, test_faults_show_when_the_file_that_holds_them_joins) {
  EXPECT_EQ(fault("G.r2"), "accepted");
  struct Case {
    std::string room2, path, fault;
  };
  const std::vector<Case> cases = {
      {R"({"symbols": {"Room2": {"frames": "x"}}})", "G.r2", "level2.json: symbol 'Room2'"},
      {R"({"symbols": {"Room2": {"children": [{"name": "c", "symbol": "Nope"}]}}})", "G.r2",
       "level2.json: symbol 'Room2': child 'c' names unknown symbol 'Nope'"},
      {R"({"symbols": {"Room2": {"children": [{"name": "me", "symbol": "R"}]}}})", "G.r2",
       "contains its own ancestor"},
      {R"({"symbols": {"Room2": {"frames": 2, "x": [1}]}})", "G.r2", "level2.json: not valid JSON"},
      // found from the outlines, before any room is asked for
      {R"({"symbols": {"Room2": {}, "Holder": {}}})", "", "symbol 'Holder' is also defined in"},
      {R"({"symbols": {"Other": {}}})", "", "child 'r2' names unknown symbol 'Room2'"},
      {"{", "", "level2.json: not valid JSON"},
  };
  for (const Case& c : cases) {
    room(2, c.room2);
    for (Reading reading : {Reading::AtOnce, Reading::Background}) {
      std::string got = fault(c.path, reading);
      EXPECT_NE(got.find(c.fault), std::string::npos) << c.room2 << "\n" << got;
    }
    if (!c.path.empty()) {
      EXPECT_EQ(fault("G.r3"), "accepted") << "room 2 is not read for room 3";
    }
  }
}

// A later directory's file replaces what a room's file defines: the room's clip is made from the
// later file; one that replaces a symbol read at once is read at once too.
TEST_F(PartedContent, test_later_directories_replace_what_room_files_define) {
  write(dir / "over/a.json", R"({"symbols": {"Room1": {"frames": 5}}})");
  write(dir / "over/b.json",
        R"({"symbols": {"Holder": {"children": [{"name": "r1", "symbol": "Room1"}]}}})");
  StagedContent c({dir / "parts", dir / "over"}, StagedContent::Reading::AtOnce);
  EXPECT_EQ(held(c), "Holder R");
  EXPECT_EQ(c.library().symbols.at("Holder").file, dir / "over/b.json");
  c.ahead("G.r1");
  EXPECT_EQ(held(c), "Holder R Room1");
  EXPECT_EQ(c.library().at("Room1").frames, 5);
  EXPECT_EQ(c.library().at("Room1").file, dir / "over/a.json");
  EXPECT_TRUE(c.library().find("R1_a"));
}

// The game's own assets: read in parts, as they are looked up, they give the library
// App_loadContent gives.
TEST(StagedContent, test_the_assets_staged_are_the_assets_loaded_at_once) {
  StagedContent staged({settings::kAssetsDir}, StagedContent::Reading::AtOnce);
  EXPECT_FALSE(staged.library().symbols.empty());
  std::unique_ptr<Library> whole = App_loadContent({});
  for (const auto& [name, s] : whole->symbols) {
    const Symbol* t = staged.library().find(name);
    ASSERT_TRUE(t) << name;
    EXPECT_EQ(t->file, s.file);
    EXPECT_EQ(t->children.size(), s.children.size()) << name;
  }
  ASSERT_EQ(staged.library().symbols.size(), whole->symbols.size());
  EXPECT_EQ(staged.library().sounds.size(), whole->sounds.size());
  EXPECT_EQ(staged.library().root, whole->root);
  EXPECT_EQ(staged.library().fontPath, whole->fontPath);
}

}  // namespace
}  // namespace escape
