// MD5 against the RFC 1321 test suite, and sealing with the handset key.
#include "platform/crypto.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace {

namespace crypto = platform::crypto;

// The lengths matter as well as the text: the 62 characters leave no room for the padding in one
// 64-byte block, and the 80 digits fill more than one block.
TEST(Md5, MatchesTheRfcTestSuite) {
  struct Case { const char* in; const char* digest; };
  const Case cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& c : cases) EXPECT_EQ(crypto::md5Hex(c.in), c.digest) << c.in;
}

// Each test has a folder and a key file path of its own. The key is not there at first; the first
// protect() makes it. TearDown resets the path before the folder goes, so nothing later points
// into a deleted folder.
class DataProtection : public ::testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/lexora-crypto-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    crypto::setKeyFile(folder_ + "/protect.key");
  }
  void TearDown() override {
    crypto::setKeyFile({});
    std::filesystem::remove_all(folder_);
  }
  std::string folder_;
};

TEST_F(DataProtection, SealsWithAFreshNonceAndOpensAgain) {
  // Mixes UTF-8, a space and a control byte. The hex escape ends before the "w", which is no hex
  // digit.
  const std::string secret = "密码 pass\x01word";
  auto a = crypto::protect(secret);
  auto b = crypto::protect(secret);
  ASSERT_TRUE(a && b);
  EXPECT_TRUE(crypto::isProtected(*a));
  // The same text sealed twice must differ, or equal values could be recognised from their sealed
  // form.
  EXPECT_NE(*a, *b);
  EXPECT_EQ(a->find("pass"), std::string::npos);
  EXPECT_EQ(crypto::unprotect(*a), secret);
  EXPECT_EQ(crypto::unprotect(*crypto::protect("")), "");
  EXPECT_EQ(crypto::unprotect("plain value"), "plain value");  // not sealed: as it stands

  struct stat st{};
  // The key file was made by the first protect() above: 32 bytes, readable and writable by its
  // owner only.
  ASSERT_EQ(stat((folder_ + "/protect.key").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_size, 32);
}

TEST_F(DataProtection, DamagedOrForeignValuesDoNotOpen) {
  auto sealed = *crypto::protect("secret");
  std::string flipped = sealed;
  // Index 10 lies behind the "p1:" prefix. Choosing between two letters makes sure the character
  // really changes, even where an 'A' stood already.
  flipped[10] = flipped[10] == 'A' ? 'B' : 'A';
  // Each of these keeps the "p1:" prefix, since text without it would be handed back as it stands.
  // They cover a changed character, no content, characters that do not decode, too little data and
  // a cut end.
  const std::string damaged[] = {flipped, "p1:", "p1:!!!!", "p1:AAAA", sealed.substr(0, sealed.size() - 4)};
  for (const auto& text : damaged) EXPECT_FALSE(crypto::unprotect(text)) << text;

  crypto::setKeyFile(folder_ + "/other.key");  // another handset
  EXPECT_FALSE(crypto::unprotect(sealed));
}

TEST_F(DataProtection, KeyFileThatIsNoKeyIsLeftAloneAndNothingIsSealed) {
  std::ofstream(folder_ + "/bad.key") << "short";
  crypto::setKeyFile(folder_ + "/bad.key");
  EXPECT_FALSE(crypto::protect("secret"));
  // Still the 5 bytes written above: a file of the wrong size is refused, not replaced by a new
  // key.
  EXPECT_EQ(std::filesystem::file_size(folder_ + "/bad.key"), 5u);
  // The folder does not exist, so no key can be stored there, and protect() fails instead of
  // sealing with a key that would be lost.
  crypto::setKeyFile(folder_ + "/missing-folder/protect.key");
  EXPECT_FALSE(crypto::protect("secret"));
}

}  // namespace
