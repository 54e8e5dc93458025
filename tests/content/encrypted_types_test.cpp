/*
 * Checks that the encrypted number types return exactly what was put in while holding it XORed
 * with a build key, and that JSON sees only the plain number. The earlier tests build the types
 * directly and compare encryptedValue with the converted value. The later ones pass through the
 * JSON converter, both by its static calls and by the library's own get and object building, and
 * cover what it refuses.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <typeinfo>

#include "config/build_settings.h"
#include "content/content_error.h"
#include "content/encrypted_type_json_converter.h"

namespace {

using Json = nlohmann::ordered_json;
using namespace Tabulo;

TEST(EncryptedTypesTest, FloatAndDoubleComeBackBitForBit) {
  // Bit patterns are compared because float equality would mislead here: a NaN never equals
  // itself, and -0.0f equals 0.0f, so a lost sign would go unnoticed.
  const std::uint32_t floats[] = {
      std::bit_cast<std::uint32_t>(-0.0f),
      std::bit_cast<std::uint32_t>(std::numeric_limits<float>::infinity()),
      std::bit_cast<std::uint32_t>(-std::numeric_limits<float>::infinity()),
      0x7FC12345u,  // a quiet NaN with a payload
      0x00000001u,  // the smallest subnormal
  };
  for (std::uint32_t bits : floats) {
    EncryptedFloat e(std::bit_cast<float>(bits));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(static_cast<float>(e)), bits) << std::hex << bits;
    // The cast keeps the stored bits and only makes both sides unsigned. XOR leaves a value
    // unchanged only under a zero key, so this holds for every input under any other key.
    EXPECT_NE(static_cast<std::uint32_t>(e.encryptedValue), bits) << "stored in the clear";
  }
  const std::uint64_t doubles[] = {
      std::bit_cast<std::uint64_t>(-0.0),
      std::bit_cast<std::uint64_t>(std::numeric_limits<double>::infinity()),
      0x7FF80000000ABCDEull,
  };
  for (std::uint64_t bits : doubles) {
    EncryptedDouble e(std::bit_cast<double>(bits));
    EXPECT_EQ(std::bit_cast<std::uint64_t>(static_cast<double>(e)), bits) << std::hex << bits;
  }
  EXPECT_TRUE(std::signbit(static_cast<float>(EncryptedFloat(-0.0f))));
}

TEST(EncryptedTypesTest, StoredFormIsTheBuildKeyXorSoOtherToolsCanWriteIt) {
  EXPECT_EQ(EncryptedInt(-7).encryptedValue, -7 ^ config::OBFUSCATION_INT_KEY);
  // 1 << 40 needs more than 32 bits, so a stored form cut to 32 bits would fail here.
  EXPECT_EQ(EncryptedLong(std::int64_t{1} << 40).encryptedValue,
            (std::int64_t{1} << 40) ^ config::OBFUSCATION_LONG_KEY);
  EXPECT_EQ(EncryptedFloat(1.5f).encryptedValue,
            std::bit_cast<std::int32_t>(1.5f) ^ config::OBFUSCATION_FLOAT_KEY);
  // Decrypt and FromStored both take a number that is already XORed. Giving it to the constructor
  // instead would apply the key again.
  EXPECT_EQ(EncryptedInt::Decrypt(EncryptedInt(123456).encryptedValue), 123456);
  EXPECT_EQ(static_cast<std::int32_t>(EncryptedInt::FromStored(EncryptedInt(-9).encryptedValue)),
            -9);
}

TEST(EncryptedTypesTest, ToStringShowsThePlainValue) {
  EXPECT_EQ(EncryptedInt(-42).ToString(), "-42");
  EXPECT_EQ(EncryptedLong(9000000000LL).ToString(), "9000000000");
  // 0.1f widened to double is about 0.100000001490116, so the text must be the shortest one for a
  // float.
  EXPECT_EQ(EncryptedFloat(0.1f).ToString(), "0.1");
  EXPECT_EQ(EncryptedDouble(-2.5).ToString(), "-2.5");
}

TEST(EncryptedTypeJsonConverterTest, HpOf5000ReadsAndWritesAsAPlainNumber) {
  Json row = Json::parse(R"({"hp":5000})");
  EncryptedLong hp = row["hp"].get<EncryptedLong>();
  EXPECT_EQ(static_cast<std::int64_t>(hp), 5000);
  EXPECT_EQ(hp.ToString(), "5000");
  EXPECT_NE(hp.encryptedValue, 5000);
  Json back = {{"hp", hp}};
  EXPECT_EQ(back.dump(), R"({"hp":5000})");
}

TEST(EncryptedTypeJsonConverterTest, ReadsEachTargetTypeAndNothingElse) {
  EXPECT_TRUE(EncryptedTypeJsonConverter::CanConvert(typeid(EncryptedDouble)));
  EXPECT_FALSE(EncryptedTypeJsonConverter::CanConvert(typeid(std::int64_t)));
  EXPECT_FALSE(EncryptedTypeJsonConverter::ReadJson(Json(5), typeid(int)).has_value());
  auto f = EncryptedTypeJsonConverter::ReadJson(Json(2.25), typeid(EncryptedFloat));
  ASSERT_TRUE(f.has_value());
  EXPECT_EQ(static_cast<float>(std::get<EncryptedFloat>(*f)), 2.25f);
  EXPECT_EQ(static_cast<std::int32_t>(Json(7).get<EncryptedInt>()), 7);
}

TEST(EncryptedTypeJsonConverterTest, RefusesTokensAnIntegerCannotHold) {
  // In order: a fraction, digits inside a string, null, and a whole number above the 32-bit
  // maximum of 2147483647.
  const Json bad[] = {Json(1.5), Json("12"), Json(nullptr), Json(3000000000LL)};
  for (const Json& token : bad) {
    EXPECT_THROW(token.get<EncryptedInt>(), ContentError) << token.dump();
  }
  // Cast to a signed 64-bit number, this maximum would turn into -1, so it must be refused before
  // the conversion.
  EXPECT_THROW(Json(std::numeric_limits<std::uint64_t>::max()).get<EncryptedLong>(), ContentError);
}

TEST(EncryptedTypeJsonConverterTest, WritingAnythingButAnEncryptedNumberIsAnInvalidCast) {
  Json out;
  EXPECT_THROW(EncryptedTypeJsonConverter::WriteJson(out, std::any(5)), std::bad_cast);
  EncryptedTypeJsonConverter::WriteJson(out, std::any(EncryptedDouble(0.5)));
  EXPECT_EQ(out.dump(), "0.5");
}

}  // namespace
