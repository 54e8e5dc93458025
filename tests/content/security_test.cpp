/*
 * Compares Security with the openssl command line tool, then checks its zero fill, its fixed
 * starting vector and its refusals. The byte overloads take and return raw data, while the string
 * overloads carry the cipher text as Base64, so the tests choose one by argument type. Decrypting
 * leaves the fill in place, which is why the expected results include trailing zero bytes.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "config/build_settings.h"

#include "content/content_error.h"
#include "content/security.h"
#include "engine/crypto/base64.h"

namespace {

using Tabulo::Security;
using Bytes = std::vector<std::uint8_t>;

// Turns text into bytes so that a call picks the raw overload, whose result size is the cipher
// length itself.
Bytes BytesOf(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

// A sheet table and its factor as the hex key the openssl tool takes, worked out here on its own.
template <std::size_t N>
std::string HexKey(const std::array<std::uint8_t, N>& table, int factor) {
  std::string hex;
  // The product is an int, so it doesn't wrap before the remainder: 200 * 3 = 600 gives 88,
  // written as 58. Two digits per byte keep the leading zeros and thus the key length.
  for (std::uint8_t b : table) hex += fmt::format("{:02x}", (b * factor) % 256);
  return hex;
}

// The openssl tool's one-line Base64 of the AES-256-CBC cipher text of `plain`, unpadded, under
// the sheet key and vector.
std::string OpensslSheetText(const std::string& plain) {
  // The process id keeps test processes running side by side from overwriting each other's input.
  const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                     ("mf_sheet_plain_" + std::to_string(::getpid()) + ".bin");
  // The temporary stream closes at the end of this statement, so the whole text is on disk before
  // the tool reads it.
  std::ofstream(file, std::ios::binary) << plain;
  // With -nopad the tool needs input in whole 16-byte blocks, so callers must fill the text first.
  const std::string command =
      fmt::format("openssl enc -e -aes-256-cbc -nopad -a -A -K {} -iv {} -in '{}'",
                  HexKey(config::SHEET_KEY_TABLE, config::SHEET_KEY_FACTOR),
                  HexKey(config::SHEET_IV_TABLE, config::SHEET_IV_FACTOR), file.string());
  // Stays empty when the pipe can't be opened or the tool prints nothing, which the caller asserts
  // against.
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    ::pclose(pipe);
  }
  std::filesystem::remove(file);
  return out;
}

TEST(SecurityTest, IsTheOpensslCipherUnderTheSheetKeyWithZeroFill) {
  const std::string text = "SerializableSet0.1.0";
  // The text is 20 bytes long, so 12 zero bytes bring it to two blocks.
  const std::string filled = text + std::string(32 - text.size(), '\0');
  const std::string expected = OpensslSheetText(filled);
  ASSERT_FALSE(expected.empty()) << "the openssl tool did not run";
  EXPECT_EQ(Security::Encrypt(text), expected);
  EXPECT_EQ(Security::Decrypt(expected), filled);
}

TEST(SecurityTest, ZeroFillPadsToWholeBlocksAndAddsNothingToWholeBlocks) {
  const std::string sixteen = "0123456789abcdef";
  const std::string seventeen = sixteen + "!";
  EXPECT_EQ(Security::Encrypt(BytesOf(sixteen)).size(), 16u);
  // Base64 writes 4 characters per started group of 3 bytes: 16 bytes make 6 groups, so 24
  // characters. An added block of padding would give 44.
  EXPECT_EQ(Security::Encrypt(sixteen).size(), 24u);
  EXPECT_EQ(Security::Encrypt(BytesOf(seventeen)).size(), 32u);
  EXPECT_TRUE(Security::Encrypt(Bytes{}).empty());

  Bytes back = Security::Decrypt(Security::Encrypt(BytesOf(seventeen)));
  Bytes expected = BytesOf(seventeen);
  expected.resize(32, 0);
  EXPECT_EQ(back, expected);
}

TEST(SecurityTest, EveryCallStartsFromTheVector) {
  const std::string text = "SerializableSet0.1.0";
  EXPECT_EQ(Security::Encrypt(text), Security::Encrypt(text));
  // Two identical blocks in one call differ (CBC), yet a call never carries over into the next.
  Bytes twice = Security::Encrypt(BytesOf(std::string(32, 'a')));
  // Each block is mixed with the cipher block before it, so equal plain blocks must come out
  // different.
  EXPECT_NE(Bytes(twice.begin(), twice.begin() + 16), Bytes(twice.begin() + 16, twice.end()));
  EXPECT_EQ(Bytes(twice.begin(), twice.begin() + 16),
            Security::Encrypt(BytesOf(std::string(16, 'a'))));
}

TEST(SecurityTest, TextRoundTripsThroughUtf8AndBase64) {
  const std::string text = "Mỗi AC phải tương ứng với 1 customDatas";
  std::string back = Security::Decrypt(Security::Encrypt(text));
  // size() counts bytes, not letters, so this compares the full UTF-8 text. The next check then
  // allows nothing but zero bytes behind it.
  EXPECT_EQ(back.substr(0, text.size()), text);
  EXPECT_EQ(back.find_first_not_of('\0', text.size()), std::string::npos);
}

TEST(SecurityTest, RefusesWhatIsNotItsCipherText) {
  // The last entry is valid Base64 of a whole block, so only the check of the decrypted text can
  // refuse it: 0xFF never occurs in UTF-8.
  const std::string bad[] = {
      "not base64!",                                               // outside the alphabet
      "QUJD",                                                      // 3 bytes: not whole blocks
      "QUJDRA=",                                                   // wrong length
      "=AAA",                                                      // fill in front
      engine::Base64::Encode(Security::Encrypt(Bytes(16, 0xFF))),  // decrypts to bytes not UTF-8
  };
  for (const std::string& text : bad) {
    EXPECT_THROW(Security::Decrypt(text), ContentError) << text;
  }
}

}  // namespace
