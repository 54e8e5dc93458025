/*
 * Checks Base64, UTF-8 decoding, AES-256 in CBC mode and the MD5 and SHA-256 digests against fixed
 * answers, because a round trip alone would pass if both directions shared the same mistake. Small
 * helpers turn text and hex into byte vectors, and the AES tests build their cipher from one fixed
 * key and start vector. Where input must be refused, the tests catch the expected exception type
 * and look for a fragment of its message.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "engine/crypto/aes_cbc.h"
#include "engine/crypto/base64.h"
#include "engine/crypto/digest.h"
#include "engine/platform/utf8.h"

namespace {

using engine::AesCbc;
using engine::Base64;
using engine::Utf8;
using Bytes = std::vector<std::uint8_t>;
using namespace std::string_literals;

// Copies by iterator range, so zero bytes inside the string are kept, and a char such as \xff
// becomes 255 even where char is signed.
Bytes BytesOf(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

// Reads two digits at a time, so "6b" becomes 107. The input needs an even number of digits: an
// odd last one would be read as a byte of its own.
Bytes FromHex(const std::string& hex) {
  Bytes out;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    out.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  return out;
}

// The CBC-AES256 key of NIST SP 800-38A, F.2.5, with its vector 00 01 .. 0F.
AesCbc NistCipher() {
  AesCbc::Key key{};
  Bytes k = FromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
  // The 64 hex digits give the 32 bytes of an AES-256 key. std::copy checks no bounds, so the text
  // must not yield more bytes than the key holds.
  std::copy(k.begin(), k.end(), key.begin());
  AesCbc::Vector vector{};
  std::iota(vector.begin(), vector.end(), 0);
  return AesCbc(key, vector);
}

TEST(Base64Test, EncodesStandardAlphabetWithFillAndDecodesBack) {
  // The bytes FB FF split into the six-bit values 62, 63 and 60, which reach the two symbols "+"
  // and "/". The s suffix keeps both zero bytes; a plain literal would end at the first and become
  // an empty string.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},          {"f", "Zg=="},        {"fo", "Zm8="},       {"foo", "Zm9v"},
      {"ab", "YWI="},    {"foob", "Zm9vYg=="}, {"\xfb\xff", "+/8="}, {"\xff\xff\xff", "////"},
      {"\0\0"s, "AAA="},
  };
  for (const auto& [plain, encoded] : cases) {
    EXPECT_EQ(Base64::Encode(BytesOf(plain)), encoded);
    EXPECT_EQ(Base64::Decode(encoded), BytesOf(plain)) << encoded;
  }
  // Long input stays on one line.
  EXPECT_EQ(Base64::Encode(Bytes(300, 'x')).find('\n'), std::string::npos);
}

TEST(Base64Test, RefusesAnythingButStrictBase64WithAClearText) {
  // Length is judged before content: "Zm9v\n" has five characters and is reported for that, not
  // for its line break. Padding is accepted only at the end, so "Z=g=" and "=AAA" count as foreign
  // characters, while three or more at the end have their own message.
  const std::pair<const char*, const char*> cases[] = {
      {"Zg=", "Invalid length"},         {"Zg", "Invalid length"},
      {"Zm9v\n", "Invalid length"},      {"Zm-v", "non-base 64 character"},
      {"Z===", "more than two padding"}, {"====", "more than two padding"},
      {"Zg==Zg==", "non-base 64"},       {"Z=g=", "non-base 64"},
      {"Zm9 ", "non-base 64"},           {"Zm9v!!!!", "non-base 64"},
      {"=AAA", "non-base 64"},           {"Zm9v\r\nZm9v", "Invalid length"},
  };
  for (const auto& [bad, fragment] : cases) {
    try {
      // Must throw; if it returns, the next line records a failure and the loop goes on. An
      // exception of another type is not caught here and fails the test.
      Base64::Decode(bad);
      ADD_FAILURE() << "decoded " << bad;
    } catch (const engine::FormatError& e) {
      EXPECT_NE(std::string(e.what()).find(fragment), std::string::npos) << bad << ": " << e.what();
    }
  }
}

TEST(Utf8Test, InvalidBytesBecomeReplacementCharactersAndAreNotValid) {
  // The UTF-8 form of U+FFFD.
  const std::string R = "\xEF\xBF\xBD";
  struct Case {
    std::string bytes, text;
  };
  // Each bad byte gets its own replacement character, so the cut-off E2 82 yields two, not one for
  // the whole sequence. The literal after \xFF is split because "b" is a hex digit and would be
  // read as part of the escape.
  const Case cases[] = {
      {"plain {\"a\":1}", "plain {\"a\":1}"},
      {"h\xC3\xA9 \xE2\x9C\x93 \xF0\x9F\x98\x80", "h\xC3\xA9 \xE2\x9C\x93 \xF0\x9F\x98\x80"},
      {"\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},  // U+10FFFF, the last code point
      {"a\xFF"
       "b",
       "a" + R + "b"},
      {"\xC0\xAF", R + R},                  // overlong "/"
      {"\xE0\x80\xAF", R + R + R},          // overlong in three bytes
      {"\xED\xA0\x80", R + R + R},          // a surrogate
      {"\xF4\x90\x80\x80", R + R + R + R},  // above U+10FFFF
      {"end\xE2\x82", "end" + R + R},       // cut short
      {"\x80", R},                          // a lone continuation byte
  };
  for (const Case& c : cases) {
    const Bytes raw = BytesOf(c.bytes);
    EXPECT_EQ(Utf8::Decode(raw), c.text) << c.bytes;
    // Valid text decodes to itself and a repaired row differs from its input, so comparing the two
    // columns gives the expected validity.
    EXPECT_EQ(Utf8::IsValid(raw), c.bytes == c.text) << c.bytes;
  }
}

TEST(AesCbcTest, MatchesTheNistVectorAndEveryCallStartsFromTheVector) {
  const AesCbc cipher = NistCipher();
  // Two blocks, so the second one also checks the chaining on the first block's cipher text.
  const Bytes plain = FromHex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51");
  const Bytes expected =
      FromHex("f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d");
  EXPECT_EQ(cipher.Encrypt(plain), expected);
  EXPECT_EQ(cipher.Encrypt(plain), expected) << "the second call chained on from the first";
  EXPECT_EQ(cipher.Decrypt(expected), plain);
  EXPECT_EQ(cipher.Decrypt(expected), plain);
}

TEST(AesCbcTest, ZeroFillRoundsUpToWholeBlocksAndDecryptRemovesNothing) {
  const AesCbc cipher = NistCipher();
  // Sizes round up to a multiple of 16, so 17 becomes 32. Empty input stays empty and a whole
  // number of blocks gains no extra one, unlike PKCS#7 padding.
  const std::pair<std::size_t, std::size_t> cases[] = {{0, 0},   {15, 16}, {16, 16},
                                                       {17, 32}, {32, 32}, {33, 48}};
  for (const auto& [plainBytes, cipherBytes] : cases) {
    SCOPED_TRACE(plainBytes);
    Bytes plain(plainBytes);
    // Counting from 1 keeps zero out of the plain bytes, so the fill cannot be confused with data.
    std::iota(plain.begin(), plain.end(), 1);
    const Bytes sealed = cipher.Encrypt(plain);
    EXPECT_EQ(sealed.size(), cipherBytes);

    Bytes filled = plain;
    filled.resize(cipherBytes, 0);
    // The fill comes back with the text, so the original length cannot be told from the cipher
    // text alone.
    EXPECT_EQ(cipher.Decrypt(sealed), filled);
    // The fill is plain zero bytes: enciphering them explicitly gives the same cipher text.
    EXPECT_EQ(cipher.Encrypt(filled), sealed);
  }
}

// The save enciphers and encodes into buffers kept from the save before, longer or shorter: no
// byte of an earlier text may survive, and the tail block is filled with zeros, not left-overs.
TEST(AesCbcTest, ReusedOutputBuffersGiveTheSameBytesAsFreshOnes) {
  const AesCbc cipher = NistCipher();
  // Both buffers start longer than the largest result (64 bytes sealed, 88 characters encoded) and
  // hold non-zero filler, so the first round already has to shrink them.
  Bytes sealed(100, 0xAB);
  std::string text(200, '#');
  for (std::size_t size : {47u, 0u, 1u, 16u, 33u, 15u, 64u, 17u, 2u}) {
    SCOPED_TRACE(size);
    Bytes plain(size);
    // Starting at the size makes the contents differ from round to round, so left-over bytes show
    // up.
    std::iota(plain.begin(), plain.end(), static_cast<std::uint8_t>(size));
    cipher.Encrypt(plain, sealed);
    EXPECT_EQ(sealed, cipher.Encrypt(plain));
    Base64::Encode(plain, text);
    EXPECT_EQ(text, Base64::Encode(plain));
    EXPECT_EQ(Base64::Decode(text), plain);
  }
}

TEST(AesCbcTest, DecryptRefusesInputThatIsNotWholeBlocks) {
  const AesCbc cipher = NistCipher();
  // Sizes on either side of a block boundary. Zero is absent because empty input is whole blocks
  // and decrypts to nothing.
  for (std::size_t size : {1u, 15u, 17u, 31u}) {
    try {
      cipher.Decrypt(Bytes(size, 7));
      ADD_FAILURE() << "decrypted " << size << " bytes";
    } catch (const engine::CryptographicError& e) {
      EXPECT_NE(std::string(e.what()).find("not a complete block"), std::string::npos) << e.what();
      // The message must also give the size, with the plural even for one: "1 bytes".
      EXPECT_NE(std::string(e.what()).find(std::to_string(size) + " bytes"), std::string::npos);
    }
  }
}

TEST(DigestTest, UpperCaseHexOfMd5AndSha256) {
  // Digests are compared as text, so lower-case digits would fail although the value is the same.
  // Empty input still has a full-length digest.
  const struct {
    std::string text, md5, sha256;
  } cases[] = {
      {"abc", "900150983CD24FB0D6963F7D28E17F72",
       "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"},
      {"", "D41D8CD98F00B204E9800998ECF8427E",
       "E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(engine::Digest::Md5(Utf8::BytesOf(c.text)), c.md5) << c.text;
    EXPECT_EQ(engine::Digest::Sha256(Utf8::BytesOf(c.text)), c.sha256) << c.text;
  }
}

}  // namespace
