// Content loading: a bad file is refused with a message naming the file, the symbol and the fault.
#include <gtest/gtest.h>

#include <string>

#include "platform/content.h"

namespace escape {
namespace {

struct BadCase {
  const char* what;
  const char* json;
  const char* expected;  // part of the message
};

class BadContent : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadContent, test_invalid_input_is_refused_with_a_clear_message) {
  const BadCase& c = GetParam();
  Library lib;
  try {
    Library_loadText(lib, c.json, "lib.json");
    Library_validate(lib);
    FAIL() << c.what << ": accepted";
  } catch (const ContentError& e) {
    std::string msg = e.what();
    // Faults of one file name it; a fault of the whole content (no root) says so.
    EXPECT_TRUE(msg.find("lib.json") != std::string::npos || msg.starts_with("content:")) << msg;
    EXPECT_NE(msg.find(c.expected), std::string::npos) << c.what << ": " << msg;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadContent,
    ::testing::Values(
        BadCase{"not json", "{ nope", "not valid JSON"},
        BadCase{"unknown child symbol",
                R"({"root":"R","symbols":{"R":{"children":[{"name":"a","symbol":"Nope"}]}}})",
                "symbol 'R': child 'a' names unknown symbol 'Nope'"},
        BadCase{"label outside frames",
                R"({"root":"R","symbols":{"R":{"frames":2,"labels":{"a1":3}}}})",
                "symbol 'R': label 'a1' is on frame 3"},
        BadCase{
            "span outside frames",
            R"({"root":"R","symbols":{"R":{"frames":2,"children":[{"name":"a","symbol":"R2","frames":[1,4]}]},"R2":{}}})",
            "child 'a' is placed on frames 1..4"},
        BadCase{
            "self containing",
            R"({"root":"R","symbols":{"R":{"children":[{"name":"a","symbol":"S"}]},"S":{"children":[{"name":"b","symbol":"S"}]}}})",
            "contains its own ancestor 'S'"},
        BadCase{"bad colour",
                R"({"root":"R","symbols":{"R":{"draw":[{"shape":"rect","fill":"red"}]}}})",
                "symbol 'R': 'fill' must be a colour"},
        BadCase{"unknown shape", R"({"root":"R","symbols":{"R":{"draw":[{"shape":"star"}]}}})",
                "unknown shape 'star'"},
        BadCase{"no root", R"({"symbols":{"R":{}}})", "no file names the 'root' symbol"},
        BadCase{"two labels on a frame",
                R"({"root":"R","symbols":{"R":{"frames":2,"labels":{"a":1,"b":1}}}})",
                "frame 1 carries two labels"},
        BadCase{
            "child twice on a frame",
            R"({"root":"R","symbols":{"R":{"children":[{"name":"a","symbol":"S"},{"name":"a","symbol":"S"}]},"S":{}}})",
            "child 'a' is placed twice"},
        BadCase{"missing sound file",
                R"({"root":"R","sounds":{"Button":"nope.wav"},"symbols":{"R":{}}})",
                "sound 'Button'"}));

TEST(Content, test_good_content_loads_with_defaults) {
  Library lib;
  Library_loadText(lib, R"({"frameRate": 30, "root": "R", "symbols": {"R": {"frames": 3,
    "labels": {"x": 2}, "draw": [{"shape": "text", "text": "Hi", "frames": 2}],
    "children": [{"name": "t", "text": {"value": "7"}}]}}})",
                   "lib.json");
  Library_validate(lib);
  const Symbol& r = lib.at("R");
  EXPECT_EQ(lib.frameRate, 30);
  EXPECT_EQ(r.frames, 3);
  EXPECT_EQ(r.labelAt(1), "");
  EXPECT_EQ(r.labelAt(3), "x");
  EXPECT_EQ(r.shapes[0].frames.first, 2);
  EXPECT_EQ(r.children[0].frames.last, 3);  // no span: every frame
  EXPECT_EQ(r.children[0].textField->text, "7");
}

TEST(Content, test_missing_directory_is_refused) {
  EXPECT_THROW(Library_loadDir("/nonexistent/content"), ContentError);
}

}  // namespace
}  // namespace escape
