/*
 * Checks fixed digests and a storage key, then the cipher in its two forms: bytes to bytes, and
 * text to Base64 and back. Input is zero-filled to whole 16-byte blocks, and only the text form
 * strips that fill again. The cipher text depends on the input alone, so calls need no particular
 * order.
 */
#include "persistence/security.h"

#include <gtest/gtest.h>

#include "engine/crypto/base64.h"
#include "persistence/local_data.h"

namespace {

using engine::Base64;
using Kandor::Security;

TEST(SecurityTest, DigestsAndStorageKey) {
  EXPECT_EQ(Security::GetMD5("abc"), "900150983CD24FB0D6963F7D28E17F72");
  EXPECT_EQ(Security::GetSha256("abc"),
            "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD");
  EXPECT_EQ(Security::GetMD5(""), "D41D8CD98F00B204E9800998ECF8427E");
  EXPECT_EQ(Kandor::LocalData::GetKey("UserData"), "D23F80D812BA7267");
}

TEST(SecurityTest, ZeroFillRoundsUpToWholeBlocksAndNothingMore) {
  struct Case {
    std::size_t plainBytes;
    std::size_t cipherBytes;
    std::size_t base64Chars;
  };
  // Base64 writes 4 characters for each started group of 3 bytes: 33 bytes fill up to 48, which
  // give 64 characters. A length that is already whole gets no extra block, and empty text stays
  // empty.
  for (const Case& c :
       {Case{0, 0, 0}, Case{1, 16, 24}, Case{16, 16, 24}, Case{32, 32, 44}, Case{33, 48, 64}}) {
    SCOPED_TRACE(c.plainBytes);
    const std::string text(c.plainBytes, 'a');
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    EXPECT_EQ(Security::Encrypt(bytes).size(), c.cipherBytes);
    EXPECT_EQ(Security::Encrypt(text).size(), c.base64Chars);
    EXPECT_EQ(Security::Decrypt(Security::Encrypt(text)), text);
  }
}

TEST(SecurityTest, DecryptRemovesOnlyTheFillAndEveryCallStartsFromTheVector) {
  const std::string once = Security::Encrypt("abc");
  EXPECT_EQ(Security::Encrypt("abc"), once);
  EXPECT_EQ(Security::Decrypt(once), "abc");

  std::vector<std::uint8_t> plain = Security::Decrypt(Base64::Decode(once));
  ASSERT_EQ(plain.size(), 16u);
  EXPECT_EQ(std::string(plain.begin(), plain.begin() + 3), "abc");
  EXPECT_TRUE(std::all_of(plain.begin() + 3, plain.end(), [](std::uint8_t b) { return b == 0; }));

  EXPECT_EQ(Security::Decrypt(Security::Encrypt("héllo ✓")), "héllo ✓");
}

TEST(SecurityTest, CipherTextOfPartialBlocksIsRefused) {
  // Sizes on both sides of one block, none a multiple of 16.
  for (std::size_t size : {1u, 15u, 17u, 31u}) {
    std::vector<std::uint8_t> bytes(size, 7);
    EXPECT_THROW(Security::Decrypt(bytes), Kandor::CryptographicError) << size;
  }
}

}  // namespace
