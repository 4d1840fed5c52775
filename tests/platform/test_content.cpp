// Content loading: a bad file is refused with a message naming the file, the symbol and the fault.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/content.h"
#include "support/test_names.h"

namespace escape {
namespace {

// One row of the refusal table: a whole file's text and what its refusal must say. `what` goes
// into the test's name and into failure messages, so a short phrase that tells the rows apart is
// enough.
struct BadCase {
  const char* what;
  // A plain C string, so a row's text ends at its first NUL byte. Texts with a NUL inside need a
  // std::string, as in the tests further down.
  const char* json;
  const char* expected;  // part of the message
};

// Holds no state of its own: the test body makes a new Library per row, so nothing loaded by one
// row can reach the next.
class BadContent : public ::testing::TestWithParam<BadCase> {};

// Loading and validating sit in one try block because a row does not say which of the two must
// refuse it. Faults of form and of single values can show while the text is read, while others,
// such as an unknown child symbol, depend on symbols that may come later in the text.
TEST_P(BadContent, test_invalid_input_is_refused_with_a_clear_message) {
  const BadCase& c = GetParam();
  Library lib;
  try {
    Library_loadText(lib, c.json, "lib.json");
    Library_validate(lib);
    // Reached when both calls return without throwing. FAIL also leaves the function, which ends
    // this row alone, since the rows run as separate tests.
    FAIL() << c.what << ": accepted";
  } catch (const ContentError& e) {
    std::string msg = e.what();
    // Faults of one file name it; a fault of the whole content (no root) says so.
    EXPECT_TRUE(msg.find("lib.json") != std::string::npos || msg.starts_with("content:")) << msg;
    // A substring match, so a row may pin the whole sentence or just the telling part of it, and
    // the rest of the wording can change without breaking the row.
    EXPECT_NE(msg.find(c.expected), std::string::npos) << c.what << ": " << msg;
  }
}

// Positions in the messages count from 1 in bytes. In `{"root":"R","symbols":{"R":{}}} x` the
// object closes at byte 31, the space is byte 32 and the stray x is byte 33. In the row that is
// not UTF-8, the opening quote of the text is byte 60, so the first bad byte is 61. The closing
// lambda names the tests from index and `what`; GoogleTest wants such names unique and made of
// letters, digits and underscores.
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
                "sound 'Button'"},
        // Hostile numbers: out of the range of a double, of an int, of any stage.
        BadCase{"a number beyond a double", R"({"root":"R","symbols":{"R":{"frames":1e400}}})",
                "not valid JSON"},
        BadCase{"frames beyond an int", R"({"root":"R","symbols":{"R":{"frames":3e9}}})",
                "symbol 'R': 'frames' must be a whole number from 1 to 100000"},
        BadCase{"a span frame beyond an int",
                R"({"root":"R","symbols":{"R":{"draw":[{"shape":"rect","frames":4294967297}]}}})",
                "symbol 'R': 'frames' must be a frame number"},
        BadCase{"a label frame beyond an int",
                R"({"root":"R","symbols":{"R":{"labels":{"a":4294967297}}}})",
                "label 'a' is on frame 4294967297"},
        BadCase{"a huge coordinate",
                R"({"root":"R","symbols":{"R":{"draw":[{"shape":"rect","x":1e300}]}}})",
                "symbol 'R': 'x' must lie between"},
        // Paths must stay in the content directory.
        BadCase{"an absolute font", R"({"root":"R","font":"/etc/shadow","symbols":{"R":{}}})",
                "'font' must be a path relative to the content directory"},
        BadCase{"a sound outside",
                R"({"root":"R","sounds":{"S":"../../etc/passwd"},"symbols":{"R":{}}})",
                "sound 'S' '../../etc/passwd' lies outside the content directory"},
        // The text as a whole: its form is checked before what it says, wherever either lies.
        BadCase{"an empty file", "", "not valid JSON: line 1, byte 1"},
        BadCase{"text after the object", R"({"root":"R","symbols":{"R":{}}} x)",
                "not valid JSON: line 1, byte 33"},
        BadCase{"a fault of form after a fault of content",
                R"({"root":"R","symbols":{"R":{"frames":0}}} x)", "not valid JSON"},
        BadCase{"bytes that are not UTF-8",
                "{\"root\":\"R\",\"symbols\":{\"R\":{\"draw\":[{\"shape\":\"text\",\"text\":"
                "\"\xC0\x80\"}]}}}",
                "not valid JSON: line 1, byte 61"},
        BadCase{"half a surrogate pair",
                R"({"root":"R","symbols":{"R":{"draw":[{"shape":"text","text":"\ud83d"}]}}})",
                "not valid JSON"},
        // Integers where frames are counted; a symbol's frames may be any whole number.
        BadCase{"a label frame with a fraction",
                R"({"root":"R","symbols":{"R":{"frames":3,"labels":{"a":2.0}}}})",
                "label 'a' must name a frame number"},
        BadCase{
            "a span frame with a fraction",
            R"({"root":"R","symbols":{"R":{"frames":3,"draw":[{"shape":"rect","frames":[1,2.0]}]}}})",
            "'frames' must be a frame number or [first, last]"},
        BadCase{"a label on frame -0", R"({"root":"R","symbols":{"R":{"labels":{"a":-0}}}})",
                "label 'a' is on frame 0, outside frames 1..1"},
        // What depends on a symbol's frames is checked against frames given after it.
        BadCase{"a label past frames given later",
                R"({"root":"R","symbols":{"R":{"labels":{"a":3},"frames":2}}})",
                "symbol 'R': label 'a' is on frame 3, outside frames 1..2"},
        BadCase{
            "a span past frames given later",
            R"({"root":"R","symbols":{"R":{"draw":[{"shape":"rect","frames":[1,3]}],"frames":2}}})",
            "a drawing is placed on frames 1..3, outside frames 1..2"},
        BadCase{"a text field before its child's name",
                R"({"root":"R","symbols":{"R":{"children":[{"text":5,"name":"score"}]}}})",
                "symbol 'R': child 'score': 'text' must be an object"},
        BadCase{"a faulty value given after a sound one",
                R"({"root":"R","symbols":{"R":{"frames":2,"frames":"two"}}})",
                "symbol 'R': 'frames' must be a whole number"}),
    [](const auto& p) { return escape::test::TestName_of(p.index, p.param.what); });

// Content built to exhaust the loader or the device: every one is refused with a message.
TEST(Content, test_hostile_content_is_refused_by_stated_bounds) {
  // Builds symbols S0 to S(n-1), where a symbol holds `copies` children of the next one. chain(2,
  // 2) gives S0 with children c0 and c1, both of symbol S1, and S1 with an empty list. One
  // instance of S0 makes 1 + copies + copies^2 + ... clips over n levels, so the text grows with n
  // while the clip count can double per level.
  auto chain = [](int n, int copies) {
    std::string t = R"({"root":"S0","symbols":{)";
    for (int i = 0; i < n; ++i) {
      t += "\"S" + std::to_string(i) + "\":{\"children\":[";
      // The test on `i` shuts the loop for the last symbol, which would otherwise name a symbol
      // S(n) that does not exist and be refused for that instead of for its size. The child names
      // differ by `c`, since two children of one name on the same frame are refused too.
      for (int c = 0; i + 1 < n && c < copies; ++c)
        t += std::string(c ? "," : "") + R"({"name":"c)" + std::to_string(c) + R"(","symbol":"S)" +
             std::to_string(i + 1) + "\"}";
      t += "]}";
      // A comma goes between symbols but not after the last, where JSON does not allow one.
      if (i + 1 < n) t += ",";
    }
    // Closes the `symbols` object and then the outer one.
    return t + "}}";
  };
  // The rows are meant to hit one bound at a time. chain(31, 2) is 31 symbols deep, well within
  // 100, yet would make 2^31 - 1 = 2147483647 clips. chain(1000, 1) makes just 1000 clips but
  // nests 1000 symbols, while its JSON nests 5 deep, so the bound on lists and objects cannot be
  // what refuses it. The texts are std::string so that the row with a NUL keeps what follows it.
  const std::pair<std::string, const char*> cases[] = {
      {std::string(100000, '[') + std::string(100000, ']'), "nest more than 100 deep"},
      {chain(31, 2), "one instance makes more than 100000 clips"},  // 2^31 clips from 5 KB
      {chain(1000, 1), "symbols nest more than 100 deep"},
      {R"({"root":"R","notes":)" + std::string(101, '[') + std::string(101, ']') +
           R"(,"symbols":{"R":{}}})",
       "nest more than 100 deep"},  // in a member no one reads
      // Too deep comes first, before a fault of form ahead of it or past a NUL that ends the text.
      {"{ nope " + std::string(101, '['), "lib.json: lists and objects nest more than 100 deep"},
      {std::string(R"({"root":"R","symbols":{"R":{}}})") + '\0' + std::string(101, '['),
       "lib.json: lists and objects nest more than 100 deep"},
  };
  for (const auto& [text, expected] : cases) {
    Library lib;
    try {
      Library_loadText(lib, text, "lib.json");
      Library_validate(lib);
      // Records the failure and goes on, unlike FAIL, so that one accepted text does not hide the
      // results of the rows after it.
      ADD_FAILURE() << expected << ": accepted";
    } catch (const ContentError& e) {
      // The file's name is required without exception here, whereas the table above also lets a
      // message begin with "content:".
      EXPECT_NE(std::string(e.what()).find("lib.json"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(expected), std::string::npos) << e.what();
    }
  }
  // The other side of the bounds, where an exception would fail the test. The chain of 100 stands
  // exactly on the depth limit. The doubling chain of 16 makes 2^16 - 1 = 65535 clips, under the
  // limit of 100000; a 17th level would make 131071 and be refused.
  Library fine;  // within the bounds: a chain of 100 and 2^16 clips
  Library_loadText(fine, chain(100, 1), "a.json");
  Library_validate(fine);
  Library wide;
  Library_loadText(wide, chain(16, 2), "b.json");
  Library_validate(wide);
}

TEST(Content, test_good_content_loads_with_defaults) {
  Library lib;
  Library_loadText(lib, R"({"frameRate": 30, "root": "R", "symbols": {"R": {"frames": 3,
    "labels": {"x": 2}, "draw": [{"shape": "text", "text": "Hi", "frames": 2}],
    "children": [{"name": "t", "text": {"value": "7"}}]}}})",
                   "lib.json");
  Library_validate(lib);
  // A reference into `lib`, so it must not be used once the library is gone.
  const Symbol& r = lib.at("R");
  EXPECT_EQ(lib.frameRate, 30);
  EXPECT_EQ(r.frames, 3);
  // The one label stands on frame 2. Frame 1 comes before it and has an empty label, while frame 3
  // has none of its own and takes the nearest one before it.
  EXPECT_EQ(r.labelAt(1), "");
  EXPECT_EQ(r.labelAt(3), "x");
  // A lone number is accepted as a span and gives its first frame; the list form is [first, last].
  EXPECT_EQ(r.shapes[0].frames.first, 2);
  EXPECT_EQ(r.children[0].frames.last, 3);  // no span: every frame
  // A child with a `text` object needs no symbol: it becomes a text field, and `value` is its
  // starting text.
  EXPECT_EQ(r.children[0].textField->text, "7");
}

// One row of content that must load, with its own check of the result, because the rows look at
// quite different parts of the library.
struct GoodCase {
  const char* what;
  // A std::string, not a C string as in BadCase, because the last row carries a NUL and more bytes
  // after it. The `s` suffix on that literal keeps them.
  std::string json;
  // The lambdas in the table have a type each; std::function gives the rows one common type.
  std::function<void(const Library&)> check;
};

class GoodContent : public ::testing::TestWithParam<GoodCase> {};

// Members come in any order; a key given twice counts with its later value alone.
TEST_P(GoodContent, test_content_loads_whatever_order_its_members_come_in) {
  const GoodCase& c = GetParam();
  Library lib;
  Library_loadText(lib, c.json, "lib.json");
  Library_validate(lib);
  // Reached when loading and validating both passed. An exception from either would leave the test
  // body, which GoogleTest reports as a failure.
  c.check(lib);
}

using namespace std::string_literals;

// Several rows mirror a refused one in the earlier table. A label on frame 5 with `frames` given
// last as 5 must load, while a label on frame 3 with a later `frames` of 2 must not. Together they
// show that the final frame count decides, whatever the order.
INSTANTIATE_TEST_SUITE_P(
    Cases, GoodContent,
    ::testing::Values(
        GoodCase{"frames after what spans them",
                 R"({"root":"R","symbols":{"R":{"draw":[{"shape":"rect"}],
                    "children":[{"name":"c","symbol":"S"}],"labels":{"end":5},"frames":5},"S":{}}})",
                 [](const Library& lib) {
                   // Without a span, the drawing and the child run to the symbol's last frame.
                   // Both are read before `frames` is known, so their end must be settled
                   // afterwards: 5 here, where fixing it at once would leave the default of 1.
                   const Symbol& r = lib.at("R");
                   EXPECT_EQ(r.frames, 5);
                   EXPECT_EQ(r.shapes.at(0).frames.first, 1);
                   EXPECT_EQ(r.shapes.at(0).frames.last, 5);
                   EXPECT_EQ(r.children.at(0).frames.last, 5);
                   EXPECT_EQ(r.frameOf("end"), 5);
                 }},
        GoodCase{"the kind after what it reads",
                 R"({"root":"R","symbols":{"R":{"draw":[{"points":[[0,0],[4,2]],"shape":"line"},
                    {"text":"Hi","size":9,"align":"right","color":"#ff0000","shape":"text"}]}}})",
                 [](const Library& lib) {
                   // Both drawings name their shape last, so `points`, `text` and the rest have to
                   // be kept or read again once the kind is known.
                   const Symbol& r = lib.at("R");
                   // ASSERT_EQ returns from this lambda when the count is wrong, so the indexing
                   // below stays in range. It needs a function returning void, which the lambda
                   // is.
                   ASSERT_EQ(r.shapes.size(), 2u);
                   EXPECT_EQ(r.shapes[0].kind, ShapeKind::Line);
                   ASSERT_EQ(r.shapes[0].points.size(), 2u);
                   EXPECT_EQ(r.shapes[0].points[1].x, 4);
                   EXPECT_EQ(r.shapes[1].text, "Hi");
                   EXPECT_EQ(r.shapes[1].size, 9);
                   EXPECT_EQ(r.shapes[1].align, Align::Right);
                   // Six hexadecimal digits carry no alpha, and it comes out as 255, fully opaque.
                   EXPECT_EQ(r.shapes[1].color, (Color{255, 0, 0, 255}));
                 }},
        GoodCase{"what a kind does not read goes unchecked",
                 R"({"root":"R","symbols":{"R":{"draw":[{"shape":"rect","points":"x","text":5}],
                    "children":[{"name":"t","symbol":5,"text":{"value":"7"}}]}}})",
                 [](const Library& lib) {
                   // A rect uses neither `points` nor `text`, so values of the wrong type there
                   // are passed over and the fields keep their empty defaults. In the same way a
                   // child with a `text` object has its `symbol` of 5 ignored.
                   const Symbol& r = lib.at("R");
                   EXPECT_TRUE(r.shapes.at(0).points.empty());
                   EXPECT_EQ(r.shapes.at(0).text, "");
                   EXPECT_EQ(r.children.at(0).symbol, "");
                   EXPECT_EQ(r.children.at(0).textField->text, "7");
                 }},
        GoodCase{"a key given twice in a drawing and a symbol",
                 R"({"root":"R","symbols":{"R":{"frames":"bad","frames":3,
                    "draw":[{"shape":"line","points":[[0,0]],"shape":"rect"}]}}})",
                 [](const Library& lib) {
                   // The faulty "bad" is dropped because a later 3 replaces it; the reverse order,
                   // 2 and then "two", is refused in the earlier table. The drawing ends up a
                   // rect, so the points given while it was still called a line are not taken.
                   const Symbol& r = lib.at("R");
                   EXPECT_EQ(r.frames, 3);
                   EXPECT_EQ(r.shapes.at(0).kind, ShapeKind::Rect);
                   EXPECT_TRUE(r.shapes.at(0).points.empty());
                   EXPECT_EQ(r.shapes.at(0).frames.last, 3);
                 }},
        GoodCase{"a key given twice in the file",
                 R"({"root":"R","symbols":{"Gone":{"frames":0}},
                    "symbols":{"R":{"frames":0},"R":{"frames":2}},
                    "stage":{"width":5},"stage":{"height":6}})",
                 [](const Library& lib) {
                   // A repeated key replaces the earlier object whole and does not merge with it.
                   // `Gone` vanishes along with its invalid frame count, and the first `stage`
                   // takes its width of 5 with it, which leaves the default 800 beside the later
                   // height of 6.
                   EXPECT_EQ(lib.symbols.size(), 1u);
                   EXPECT_EQ(lib.at("R").frames, 2);
                   EXPECT_EQ(lib.stageWidth, 800);
                   EXPECT_EQ(lib.stageHeight, 6);
                 }},
        GoodCase{"escapes of one and of two halves",
                 R"({"root":"R","symbols":{"R":{"draw":[{"shape":"text",
                    "text":"caf\u00e9 \ud83d\ude00\n\"x\""}]}}})",
                 [](const Library& lib) {
                   // The JSON is a raw string, so the loader itself sees the backslashes. U+00E9
                   // becomes two bytes of UTF-8. The pair d83d, de00 joins as 0x10000 + 0x3d *
                   // 0x400 + 0x200 = 0x1F600, which takes four.
                   EXPECT_EQ(lib.at("R").shapes.at(0).text, "caf\xC3\xA9 \xF0\x9F\x98\x80\n\"x\"");
                 }},
        GoodCase{"whole frames written with a fraction; a number too small is zero",
                 R"({"root":"R","symbols":{"R":{"frames":2.0,"labels":{"b":2},
                    "draw":[{"shape":"rect","x":1e-400,"w":1.5e2}]}}})",
                 [](const Library& lib) {
                   // A symbol's `frames` may be written 2.0, while a label's frame written that
                   // way is refused. 1e-400 is too small for a double and becomes 0 instead of an
                   // error, unlike 1e400.
                   const Symbol& r = lib.at("R");
                   EXPECT_EQ(r.frames, 2);
                   EXPECT_EQ(r.shapes.at(0).x, 0);
                   EXPECT_EQ(r.shapes.at(0).w, 150);
                 }},
        GoodCase{"a byte order mark, a stage that is no object, a NUL that ends the text",
                 "\xEF\xBB\xBF{\"root\":\"R\",\"stage\":5,\"symbols\":{\"R\":{}}}\0 rest"s,
                 [](const Library& lib) {
                   // A `stage` that is no object is passed over and leaves the default size. The
                   // bytes after the NUL are not JSON, so loading at all shows they were not
                   // parsed.
                   EXPECT_EQ(lib.stageWidth, 800);
                   EXPECT_EQ(lib.stageHeight, 480);
                   EXPECT_EQ(lib.root, "R");
                 }}),
    [](const auto& p) { return escape::test::TestName_of(p.index, p.param.what); });

// EXPECT_THROW also fails on an exception of another type, so a missing directory has to arrive as
// the same ContentError that callers catch for bad content, and not as an empty library.
TEST(Content, test_missing_directory_is_refused) {
  EXPECT_THROW(Library_loadDir("/nonexistent/content"), ContentError);
}

}  // namespace
}  // namespace escape
