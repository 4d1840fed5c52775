// Loading content from several directories: a later directory's symbols replace earlier ones.
#include <gtest/gtest.h>

#include <fstream>

#include "app/app.h"
#include "platform/temp_dir.h"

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

}  // namespace
}  // namespace escape
