/*
 * Pins down how engine value types and the player's profile turn into JSON text and back. Integer
 * vectors are written as strings but read from strings or numbers, while the float types use plain
 * numbers. The profile tests build on that, since a unit's board position is an integer vector
 * nested inside the profile. Written texts are compared character for character, so a changed
 * member name, order or number format fails here.
 */
#include "persistence/json_value_type_converter.h"

#include <gtest/gtest.h>

#include "persistence/json_wrapper.h"
#include "persistence/user_data.h"

namespace {

using Kandor::Json;
using Kandor::JsonSerializationError;
using Kandor::JsonWrapper;

TEST(JsonValueTypeConverterTest, IntegerVectorsAreWrittenAsDecimalStrings) {
  EXPECT_EQ(Json(engine::Vector2Int(-2, 0)).dump(), R"({"x":"-2","y":"0"})");
  EXPECT_EQ(Json(engine::Vector3Int(1, -30, 2147483647)).dump(),
            R"({"x":"1","y":"-30","z":"2147483647"})");
}

// Members are found by name, so their order and an unknown extra do not matter, and one object may
// mix both forms. The last row holds both ends of the 32-bit range, which must still be accepted.
TEST(JsonValueTypeConverterTest, IntegerVectorsReadFromStringsOrNumbers) {
  const std::pair<const char*, engine::Vector2Int> cases[] = {
      {R"({"x":"-2","y":"0"})", {-2, 0}},
      {R"({"x":-2,"y":0})", {-2, 0}},
      {R"({"y":"3","x":1})", {1, 3}},
      {R"({"x":"-2147483648","y":2147483647,"extra":true})", {INT32_MIN, INT32_MAX}},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(Json::parse(text).get<engine::Vector2Int>(), expected) << text;
  }
  EXPECT_EQ(Json::parse(R"({"x":"4","y":5,"z":"-6"})").get<engine::Vector3Int>(),
            engine::Vector3Int(4, 5, -6));
}

TEST(JsonValueTypeConverterTest, MalformedValuesFailWithAClearMessage) {
  // The second text is a fragment that must occur in the error. Two rows sit just past the rule:
  // 2147483648 is one more than the largest 32-bit value, and "1 " ends in a space, so the whole
  // string has to be the number.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"x":"1"})", "\"y\" is missing"},
      {R"({"y":1})", "\"x\" is missing"},
      {R"({"x":"one","y":1})", "\"x\" is not a 32-bit integer"},
      {R"({"x":"1 ","y":1})", "\"x\" is not a 32-bit integer"},
      {R"({"x":1.5,"y":1})", "\"x\" is not a 32-bit integer"},
      {R"({"x":2147483648,"y":1})", "\"x\" is not a 32-bit integer"},
      {R"({"x":true,"y":1})", "\"x\" is not a 32-bit integer"},
      {"[1,2]",
       "Unexpected token or value when parsing an engine value type. Token: array, "
       "Value: [1,2]"},
      {R"("-2,0")", "Token: string, Value: \"-2,0\""},
      {"null", "null"},
  };
  for (const auto& [text, message] : cases) {
    try {
      Json::parse(text).get<engine::Vector2Int>();
      ADD_FAILURE() << "accepted " << text;
    } catch (const JsonSerializationError& e) {
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
  }
}

TEST(JsonValueTypeConverterTest, NullReadsAsAbsent) {
  // Starts out holding a value, so that null clearing it can be told from null leaving it alone.
  std::optional<engine::Vector2Int> out = engine::Vector2Int(1, 1);
  Kandor::JsonValueTypeConverter::ReadJson(Json(nullptr), out);
  EXPECT_FALSE(out.has_value());
}

// Passes through dumped text and not just the Json object, so number formatting and parsing are
// covered too.
template <typename T>
T RoundTrip(const T& value) {
  return Json::parse(Json(value).dump()).get<T>();
}

TEST(JsonValueTypeConverterTest, OtherEngineTypesRoundTripThroughTheirObjectForm) {
  const engine::Matrix4x4 m{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  EXPECT_EQ(RoundTrip(m), m);
  // Row 0, column 3 is the x translation: glm keeps it in the fourth column.
  EXPECT_EQ(Json(m)["e03"].get<float>(), 13.0f);
  EXPECT_EQ(RoundTrip(engine::Quaternion(0.5f, -0.5f, 0.25f, 1.0f)),
            engine::Quaternion(0.5f, -0.5f, 0.25f, 1.0f));
  // The constructor takes w first, so 4 ends up in the last member.
  EXPECT_EQ(Json(engine::Quaternion(4, 1, 2, 3)).dump(), R"({"x":1.0,"y":2.0,"z":3.0,"w":4.0})");
  EXPECT_EQ(RoundTrip(engine::Vector2(1.5f, -2)), engine::Vector2(1.5f, -2));
  EXPECT_EQ(RoundTrip(engine::Vector3(1, 2, 3)), engine::Vector3(1, 2, 3));
  EXPECT_EQ(RoundTrip(engine::Vector4(1, 2, 3, 4)), engine::Vector4(1, 2, 3, 4));
  EXPECT_EQ(RoundTrip(engine::Color{0.25f, 0.5f, 0.75f, 1}),
            (engine::Color{0.25f, 0.5f, 0.75f, 1}));
  EXPECT_EQ(RoundTrip(engine::Color32{1, 2, 3, 255}), (engine::Color32{1, 2, 3, 255}));
  // A channel is one byte: 300 must be refused, not wrapped to 44.
  EXPECT_THROW(Json::parse(R"({"r":1,"g":2,"b":300,"a":4})").get<engine::Color32>(),
               JsonSerializationError);
  // Unlike integer vectors, float vectors refuse a number written as a string.
  EXPECT_THROW(Json::parse(R"({"x":1,"y":"2"})").get<engine::Vector2>(), JsonSerializationError);

  static_assert(Kandor::JsonValueTypeConverter::CanConvert<engine::Vector2Int>());
  static_assert(!Kandor::JsonValueTypeConverter::CanConvert<int>());
}

TEST(UserDataJsonTest, ProfileIsWrittenByteExactInFieldOrder) {
  UserData data;
  data.coin = 1200;
  data.level = 3;
  data.adsCount = 2;
  data.lastLogin = 638400000000000000;
  data.units = {{MonsterType::Melee, 1, {-2, 0}}};
  const std::string json =
      R"({"coin":1200,"level":3,"removedAds":false,"adsCount":2,"lastLogin":638400000000000000,)"
      R"("units":[{"type":0,"level":1,"xzPos":{"x":"-2","y":"0"}}]})";
  EXPECT_EQ(JsonWrapper::ToJson(data), json);
  EXPECT_EQ(JsonWrapper::ToJson(UserData{}),
            R"({"coin":0,"level":0,"removedAds":false,"adsCount":0,"lastLogin":0,"units":[]})");
  // The cipher's zero fill after the closing brace is not part of the JSON.
  EXPECT_EQ(JsonWrapper::FromJson<UserData>(json + std::string(5, '\0')), data);
}

TEST(UserDataJsonTest, MissingMembersKeepFreshValuesAndWrongTypesFail) {
  UserData partial = JsonWrapper::FromJson<UserData>(R"({"coin":5,"unknown":1})");
  EXPECT_EQ(partial.coin, 5);
  EXPECT_EQ(partial.level, 0);
  EXPECT_TRUE(partial.units.empty());

  // Out-of-range numbers must fail instead of wrapping: 4294967296 cut to 32 bits would read as 0,
  // and 18446744073709551615 as a signed 64-bit value would read as -1.
  for (const char* bad : {
           R"({"coin":"5"})",
           R"({"coin":1.5})",
           R"({"coin":null})",
           R"({"level":4294967296})",
           R"({"removedAds":0})",
           R"({"lastLogin":18446744073709551615})",
           R"({"units":{}})",
           R"({"units":[{"type":2}]})",
           R"({"units":[{"xzPos":{"x":1}}]})",
           R"([])",
       }) {
    EXPECT_THROW(JsonWrapper::FromJson<UserData>(bad), std::exception) << bad;
  }
  EXPECT_THROW(JsonWrapper::FromJson<UserData>(R"({"coin":)"), Json::parse_error);
}

}  // namespace
