// The pull reader of JSON: texts decoded, numbers told apart as integers or not, every text that
// is not JSON refused with its line and byte, and places marked to read again.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/json_stream.h"

namespace escape {
namespace {

// The message `text` is refused with as a whole JSON value, or "" when it is JSON.
std::string CheckError(const std::string& text) {
  // Catches just the syntax error. Anything else thrown passes through and fails the calling test
  // instead of being taken for a refusal.
  try {
    Json_check(text);
  } catch (const JsonSyntaxError& e) {
    // The message is copied into the returned string before the exception object goes away.
    return e.what();
  }
  return "";
}

TEST(JsonStream, test_texts_are_decoded) {
  const std::pair<std::string, std::string> cases[] = {
      {R"("plain")", "plain"},
      {R"("\"\\\/\b\f\n\r\t")", "\"\\/\b\f\n\r\t"},
      {R"("caf\u00e9 \u00E9")", "caf\xC3\xA9 \xC3\xA9"},
      {R"("\u20ac")", "\xE2\x82\xAC"},
      {R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"},  // a surrogate pair: one code point
      {R"("a\u0000b")", std::string("a\0b", 3)},
      {"\"\xE2\x82\xAC\xF0\x9F\x98\x80\x7F\"", "\xE2\x82\xAC\xF0\x9F\x98\x80\x7F"},  // as written
  };
  for (const auto& [json, decoded] : cases) {
    JsonStream s(json);
    EXPECT_EQ(s.string(), decoded) << json;
    // Nothing is compared here: a complaint about text left after the closing quote can reach the
    // test only as an exception.
    s.end();
  }
}

TEST(JsonStream, test_numbers_are_integers_only_when_written_as_one_within_64_bits) {
  struct Case {
    const char* json;
    // True for a number written without fraction or exponent that fits 64 bits: up to 2^64 - 1
    // without a sign, down to -2^63 with one. 2.0 and 2e0 are whole in value but not written as
    // integers.
    bool integer;
    double value;
  };
  const Case cases[] = {
      {"0", true, 0},
      {"-0", true, 0},
      {"42", true, 42},
      {"-17", true, -17},
      {"2.0", false, 2},
      {"2e0", false, 2},
      {"-1.5E-3", false, -0.0015},
      {"0.1", false, 0.1},
      {"18446744073709551615", true, 18446744073709551615.0},
      {"18446744073709551616", false, 18446744073709551616.0},
      {"-9223372036854775808", true, -9223372036854775808.0},
      {"-9223372036854775809", false, -9223372036854775809.0},
      {"1e-400", false, 0},  // below the smallest double: zero
  };
  for (const Case& c : cases) {
    JsonStream s(c.json);
    const JsonNumber n = s.number();
    // The flag is all that separates the rows at the limits. As doubles, 18446744073709551615 and
    // 18446744073709551616 both round to 2^64, so their values compare equal; the same holds for
    // the two rows around -2^63.
    EXPECT_EQ(n.integer, c.integer) << c.json;
    // An exact comparison on purpose: the reader must round a decimal such as 0.1 to the same
    // double as the compiler does.
    EXPECT_EQ(n.value, c.value) << c.json;
    // Zero and minus zero compare equal, so the line before cannot tell them apart and the sign
    // needs its own check.
    EXPECT_EQ(std::signbit(n.value), std::signbit(c.value)) << c.json;  // "-0" is the integer 0
    EXPECT_EQ(n.text, c.json);
  }
}

TEST(JsonStream, test_text_that_is_not_json_is_refused_with_where_it_goes_wrong) {
  // Lines and bytes count from 1, and the byte starts over on a new line: in the third line `
  // "b": x` the x is byte 8. A byte order mark counts as three bytes, so a text of nothing else
  // ends at byte 4. In "01" the 0 is already a whole number, which is why the 1 is reported as
  // text past the end. A number out of range is reported at its first byte, and a long one is cut
  // short in the message.
  const std::pair<std::string, const char*> cases[] = {
      {"", "line 1, byte 1: found the end of the text where a value belongs"},
      {"\xEF\xBB\xBF", "line 1, byte 4: found the end of the text"},
      {"{} x", "line 1, byte 4: found 'x' where the end of the text belongs"},
      {"{\n  \"a\": 1,\n  \"b\": x\n}", "line 3, byte 8: found 'x' where a value belongs"},
      {R"({"a":1,})", "found '}' where a key in quotes belongs"},
      {"[1,]", "found ']' where a value belongs"},
      {"[1 2]", "found '2' where ',' or ']' belongs"},
      {R"({"a" 1})", "found '1' where ':' belongs"},
      {"[1}", "found '}' where ',' or ']' belongs"},
      {"01", "found '1' where the end of the text belongs"},
      {"1.", "found the end of the text where a digit belongs"},
      {".5", "found '.' where a value belongs"},
      {"+1", "found '+' where a value belongs"},
      {"NaN", "found 'N' where a value belongs"},
      {"tru", "expected 'true'"},
      {"1e400", "line 1, byte 1: the number 1e400 lies beyond the range of a number"},
      {"-1e400", "beyond the range of a number"},
      {std::string(200, '9') + "e400", "the number 999999999999999999999999... lies beyond"},
      {R"("abc)", "a text is not closed"},
      {"\"a\tb\"", "byte 3: a control character in a text must be written as an escape"},
      {R"("\q")", "unknown escape"},
      {R"("\u12")", "found '\"' where a hexadecimal digit of a \\u escape belongs"},
      {R"("\ud83d")", "the first half of a pair alone"},
      {R"("\ud83dx")", "the first half of a pair alone"},
      {R"("\ud83d\u0041")", "the first half of a pair alone"},
      {R"("\ude00")", "the second half of a pair alone"},
      {"\"\xFF\"", "byte 2: a text holds bytes that are not UTF-8"},
      {"\"\xC0\x80\"", "not UTF-8"},          // an overlong NUL
      {"\"\xE0\x80\xAF\"", "not UTF-8"},      // an overlong '/'
      {"\"\xED\xA0\x80\"", "not UTF-8"},      // a surrogate written as UTF-8
      {"\"\xF4\x90\x80\x80\"", "not UTF-8"},  // past U+10FFFF
      {"\"\xE2\x82\"", "not UTF-8"},          // cut short
      {"\"\x80\"", "not UTF-8"},              // a continuation alone
      {std::string(101, '[') + std::string(101, ']'), "nest more than 100 deep"},
  };
  for (const auto& [text, expected] : cases) {
    const std::string error = CheckError(text);
    // An accepted text fails here too: its error is "", in which no expected part can be found.
    EXPECT_NE(error.find(expected), std::string::npos) << text << " -> " << error;
  }
}

TEST(JsonStream, test_json_is_taken_whole) {
  // The other side of the refusals: 100 lists deep passes where 101 did not, and a repeated key is
  // no error of form. The last text gives its length, 12, so that the NUL and the words after it
  // reach the reader.
  const std::string cases[] = {
      "{}",
      " \t\r\n[ ] \n",
      "\xEF\xBB\xBF{}",  // a byte order mark first
      R"({"a": [1, -2.5e+3, true, false, null, "x", {"b": {}}], "a": 0})",
      std::string(100, '[') + std::string(100, ']'),
      std::string("{}\0 not read", 12),  // a NUL byte ends the text
  };
  for (const std::string& text : cases) EXPECT_EQ(CheckError(text), "") << text;
}

TEST(JsonStream, test_objects_and_lists_are_stepped_through_and_a_mark_reads_again) {
  JsonStream s(R"({"name": "n", "list": [1, [2, 3], {"deep": true}], "after": 4})");
  s.openObject();
  // Filled in by member() with the key it has just read, and reused for the inner object further
  // down.
  std::string_view key;
  ASSERT_TRUE(s.member(key));
  EXPECT_EQ(key, "name");
  EXPECT_EQ(s.string(), "n");
  ASSERT_TRUE(s.member(key));
  EXPECT_EQ(key, "list");
  // Taken after the key and before its value, so a reset leads straight to the value and the key
  // is not read again.
  const JsonStream::Mark list = s.mark();
  // Passes over the whole list, nested list and object included, so that the next member() finds
  // "after".
  s.skip();
  ASSERT_TRUE(s.member(key));
  EXPECT_EQ(key, "after");
  const JsonStream::Mark after = s.mark();
  s.reset(list);  // back to the list, read item by item
  // Peeking takes nothing from the stream: openList() still finds the bracket afterwards.
  EXPECT_EQ(s.peek(), JsonStream::Kind::List);
  s.openList();
  ASSERT_TRUE(s.item());
  EXPECT_EQ(s.number().value, 1);
  ASSERT_TRUE(s.item());
  EXPECT_EQ(s.peek(), JsonStream::Kind::List);
  s.skip();
  ASSERT_TRUE(s.item());
  s.openObject();
  ASSERT_TRUE(s.member(key));
  EXPECT_EQ(key, "deep");
  EXPECT_TRUE(s.boolean());
  // The false answers close what was opened, innermost first: this one ends the inner object, and
  // the next ends the list around it. Asking for an item before the object is finished would be
  // out of step.
  EXPECT_FALSE(s.member(key));
  EXPECT_FALSE(s.item());
  // A mark also works forwards. It was taken before the value of "after", so the 4 is read next,
  // without its key.
  s.reset(after);
  EXPECT_EQ(s.number().value, 4);
  // After two jumps the stream must still know that it stands in the outer object and find its
  // closing brace here, or end() would meet text left over.
  EXPECT_FALSE(s.member(key));
  s.end();
}

}  // namespace
}  // namespace escape
