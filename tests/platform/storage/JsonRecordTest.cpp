/*
 * Checks how records declared with ORB_JSON_RECORD turn into JSON text and back. ToJson must give
 * exact, compact text, and FromJson must always return a usable record: a member takes the value
 * from the text only if it fits, and otherwise keeps the value of a freshly made record. The small
 * structs at the top are the records under test, and a table of texts, good and damaged, runs
 * through one parameterised test with SaveData.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/storage/JsonRecord.h"

namespace orb {
namespace {

// The tests fill records by position, as in SaveData{123}, so they must stay aggregates and the
// order of their members matters.
struct SaveData {
  int BestScore = 0;
  ORB_JSON_RECORD(SaveData, BestScore)
};

struct SaveModle_Test {
  int num = 0;
  ORB_JSON_RECORD(SaveModle_Test, num)
};

struct Inner {
  int level = 3;
  ORB_JSON_RECORD(Inner, level)
};

// Declared out of alphabetical order, with non-zero fresh values, to show both.
struct Mixed {
  int zeta = 7;
  std::string alpha = "fresh";
  // Must be written as 0.7, not as the longer decimal that the nearest float really holds.
  float ratio = 0.7f;
  bool on = true;
  Inner inner;
  ORB_JSON_RECORD(Mixed, zeta, alpha, ratio, on, inner)
};

TEST(JsonRecordTest, WritesCompactMembersInDeclaredOrder) {
  EXPECT_EQ(ToJson(SaveData{123}), R"({"BestScore":123})");
  // One brace, 11 characters for the quoted name, a colon, three digits and a brace make 17, so
  // there is no space or line end.
  EXPECT_EQ(ToJson(SaveData{123}).size(), 17u);
  EXPECT_EQ(ToJson(SaveModle_Test{5}), R"({"num":5})");
  EXPECT_EQ(ToJson(Mixed{}), R"({"zeta":7,"alpha":"fresh","ratio":0.7,"on":true,"inner":{"level":3}})");

  // Every value differs from the fresh one, so a member that was not read back would show. 2.25 is
  // exact in binary and can be compared without a tolerance.
  Mixed m{-1, "é \"quoted\"", 2.25f, false, {9}};
  Mixed back = FromJson<Mixed>(ToJson(m));
  EXPECT_EQ(back.zeta, -1);
  EXPECT_EQ(back.alpha, m.alpha);
  EXPECT_EQ(back.ratio, 2.25f);
  EXPECT_FALSE(back.on);
  EXPECT_EQ(back.inner.level, 9);
}

TEST(JsonRecordTest, BadUtf8IsReplacedNotThrown) {
  Mixed m;
  // The literal is split because a hex escape takes every hex digit that follows, and b is one.
  // The byte 0xff never occurs in valid UTF-8.
  m.alpha = std::string("a\xff" "b");
  std::string text = ToJson(m);
  EXPECT_NE(text.find("\"alpha\":\"a"), std::string::npos);
  EXPECT_EQ(FromJson<Mixed>(text).zeta, 7);
}

// An expected bestScore of 0 is the fresh value, meaning that the text gave nothing usable.
// PrintTo makes gtest show only the name, since some texts hold 200,000 brackets.
struct SaveDataCase {
  const char* name;
  std::string text;
  int bestScore;
  friend void PrintTo(const SaveDataCase& c, std::ostream* os) { *os << c.name; }
};

// Starts like a proper record, so the parser is already waiting for a value when the noise comes.
// The bytes run from 255 down to a final zero byte.
std::string Noise() {
  std::string s = "{\"BestScore\":";
  for (int i = 0; i < 256; ++i) s.push_back(static_cast<char>(255 - i));
  return s;
}

// `depth` nested arrays as the value of a member "x", before or after "BestScore":7.
std::string Nested(int depth, bool beforeScore) {
  // Nested(2, true) gives {"x":[[]],"BestScore":7}. The outer object is one more level than depth
  // counts.
  std::string deep = std::string(depth, '[') + std::string(depth, ']');
  return beforeScore ? "{\"x\":" + deep + ",\"BestScore\":7}" : "{\"BestScore\":7,\"x\":" + deep + "}";
}

class SaveDataFromJsonTest : public ::testing::TestWithParam<SaveDataCase> {};

TEST_P(SaveDataFromJsonTest, LoadsOrKeepsTheFreshValue) {
  EXPECT_EQ(FromJson<SaveData>(GetParam().text).BestScore, GetParam().bestScore);
}

// A number counts if its value is whole and fits an int, however it is written: 5e2 loads as 500,
// while 500.0000001 is not rounded and 2147483648 does not wrap round. Since the outer object is a
// level too, kMaxDepth - 1 arrays still load and one more drops the whole text, even a score that
// came before the arrays. The names become test names, so they must be unique and made of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveDataFromJsonTest,
    ::testing::Values(SaveDataCase{"Exact", R"({"BestScore":123})", 123},
                      SaveDataCase{"OtherRecord", R"({"num":5})", 0},
                      SaveDataCase{"UnknownMemberIgnored", R"({"BestScore":42,"x":1})", 42},
                      SaveDataCase{"Spaces", " {\n \"BestScore\" : -5 }\n", -5},
                      SaveDataCase{"Empty", "", 0},
                      SaveDataCase{"OpenBrace", "{", 0},
                      SaveDataCase{"Array", "[1]", 0},
                      SaveDataCase{"Number", "42", 0},
                      SaveDataCase{"BinaryNoise", Noise(), 0},
                      SaveDataCase{"TrailingGarbage", R"({"BestScore":42}x)", 0},
                      SaveDataCase{"Int32Max", R"({"BestScore":2147483647})", 2147483647},
                      SaveDataCase{"Int32Min", R"({"BestScore":-2147483648})", -2147483647 - 1},
                      SaveDataCase{"AboveInt32", R"({"BestScore":2147483648})", 0},
                      SaveDataCase{"BelowInt32", R"({"BestScore":-2147483649})", 0},
                      SaveDataCase{"AboveUint64", R"({"BestScore":18446744073709551616})", 0},
                      SaveDataCase{"Fraction", R"({"BestScore":1.5})", 0},
                      SaveDataCase{"WholeWithFraction", R"({"BestScore":500.0})", 500},
                      SaveDataCase{"WholeWithExponent", R"({"BestScore":5e2})", 500},
                      SaveDataCase{"NegativeWhole", R"({"BestScore":-3.0})", -3},
                      SaveDataCase{"Int32MaxWithFraction", R"({"BestScore":2147483647.0})", 2147483647},
                      SaveDataCase{"Int32MinWithFraction", R"({"BestScore":-2147483648.0})", -2147483647 - 1},
                      SaveDataCase{"WholeAboveInt32", R"({"BestScore":2147483648.0})", 0},
                      SaveDataCase{"WholeBelowInt32", R"({"BestScore":-2147483649.0})", 0},
                      SaveDataCase{"TinyFraction", R"({"BestScore":500.0000001})", 0},
                      SaveDataCase{"InfiniteExponent", R"({"BestScore":1e400})", 0},
                      SaveDataCase{"NestedToTheLimit", Nested(json_record::kMaxDepth - 1, true), 7},
                      SaveDataCase{"NestedPastTheLimit", Nested(json_record::kMaxDepth, true), 0},
                      SaveDataCase{"DeepBeforeTheScore", Nested(100000, true), 0},
                      SaveDataCase{"DeepAfterTheScore", Nested(100000, false), 0},
                      SaveDataCase{"DeepAndUnclosed", "{\"BestScore\":7,\"x\":" + std::string(100000, '['), 0},
                      SaveDataCase{"Text", R"({"BestScore":"42"})", 0},
                      SaveDataCase{"Bool", R"({"BestScore":true})", 0},
                      SaveDataCase{"Null", R"({"BestScore":null})", 0},
                      SaveDataCase{"Nested", R"({"BestScore":{"BestScore":3}})", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JsonRecordTest, MissingAndWrongTypedMembersKeepFreshValues) {
  // Each member is judged alone: zeta loads although the others have wrong types, and inner is a
  // proper object in which only level fails.
  Mixed m = FromJson<Mixed>(R"({"zeta":5,"alpha":5,"ratio":"x","on":1,"inner":{"level":"high"}})");
  EXPECT_EQ(m.zeta, 5);
  EXPECT_EQ(m.alpha, "fresh");
  EXPECT_EQ(m.ratio, 0.7f);
  EXPECT_TRUE(m.on);
  EXPECT_EQ(m.inner.level, 3);

  // 1e300 fits a double but lies far above the largest float, about 3.4e38. An empty inner object
  // leaves level as it was.
  Mixed partial = FromJson<Mixed>(R"({"inner":{},"ratio":1e300})");
  EXPECT_EQ(partial.zeta, 7);
  EXPECT_EQ(partial.ratio, 0.7f);  // out of float range
  EXPECT_EQ(partial.inner.level, 3);
}

}  // namespace
}  // namespace orb
