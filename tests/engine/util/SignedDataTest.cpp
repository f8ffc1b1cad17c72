#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <string>
#include <vector>

#include "engine/util/SignedData.h"
#include "platform/win32/PlatformTest.h"
#include "tests/support/TestSignatureKey.h"

namespace {

namespace pt = platform::test;

using signtest::SignedBlock;
using signtest::Signer;
using signtest::Stranger;

std::vector<uint8_t> WithLength(std::vector<uint8_t> block, int32_t length) {
  for (int i = 0; i < 4; ++i) block[i] = static_cast<uint8_t>(static_cast<uint32_t>(length) >> (8 * i));
  return block;
}

class SignedDataTest : public ::testing::Test {
protected:
  void SetUp() override { pt::SetResource("RSA_PUBLIC_KEY", 134, Signer().publicDer); }
  void TearDown() override { pt::ClearResources(); }
};

TEST_F(SignedDataTest, KeyFromTheResource) {
  EVP_PKEY* key = LoadSignatureKey();
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(EVP_PKEY_get_bits(key), 1024);
  EVP_PKEY_free(key);
  pt::SetResource("RSA_PUBLIC_KEY", 134, {0x30, 0x03, 0x02, 0x01});
  EXPECT_EQ(LoadSignatureKey(), nullptr);
  pt::SetResource("RSA_PUBLIC_KEY", 134, {});
  EXPECT_EQ(LoadSignatureKey(), nullptr);
  pt::ClearResources();
  EXPECT_EQ(LoadSignatureKey(), nullptr);  // the test program carries no key of its own
}

TEST_F(SignedDataTest, SignedBlocks) {
  const std::vector<uint8_t> good = SignedBlock(Signer(), "payload bytes");
  ASSERT_EQ(good.size(), 4u + 128u + 13u);
  std::vector<uint8_t> changed = good;
  changed.back() ^= 1;
  struct Case {
    const char* name;
    std::vector<uint8_t> block;
    bool ok;
  };
  const Case cases[] = {
      {"good", good, true},
      {"payload byte changed", changed, false},
      {"another key", SignedBlock(Stranger(), "payload bytes"), false},
      {"length 0", WithLength(good, 0), false},
      {"length negative", WithLength(good, -128), false},
      {"length 1025", WithLength(good, 1025), false},
      {"length beyond the block", WithLength(good, 200), false},
      {"no payload", std::vector<uint8_t>(good.begin(), good.begin() + 4 + 128), false},
      {"three bytes", std::vector<uint8_t>(good.begin(), good.begin() + 3), false},
      {"one byte", std::vector<uint8_t>(good.begin(), good.begin() + 1), false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(VerifySignedBlock(c.block.data(), static_cast<int64_t>(c.block.size())), c.ok) << c.name;
  EXPECT_FALSE(VerifySignedBlock(nullptr, 10));
  EXPECT_FALSE(VerifySignedBlock(good.data(), 0));
  EXPECT_FALSE(VerifySignedBlock(good.data(), -1));

  // Malformed blocks are refused before the key is looked up.
  pt::ClearResources();
  pt::SetResource("RSA_PUBLIC_KEY", 134, Signer().publicDer);
  const int before = pt::ResourceLookups();
  const std::vector<uint8_t> over = WithLength(good, 1025);
  EXPECT_FALSE(VerifySignedBlock(over.data(), static_cast<int64_t>(over.size())));
  EXPECT_FALSE(VerifySignedBlock(good.data(), 4 + 128));
  EXPECT_FALSE(VerifySignedBlock(good.data(), 2));
  EXPECT_EQ(pt::ResourceLookups(), before);
  EXPECT_TRUE(VerifySignedBlock(good.data(), static_cast<int64_t>(good.size())));
  EXPECT_EQ(pt::ResourceLookups(), before + 1);
}

TEST(Md5Text, DigestsAndComparisons) {
  // The test suite of RFC 1321.
  const std::pair<std::string, std::string> suite[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& [text, digest] : suite) EXPECT_EQ(Md5Hex(text), digest) << text;

  const auto* abc = reinterpret_cast<const uint8_t*>("abc");
  EXPECT_TRUE(CheckMd5Hex(abc, 3, "900150983cd24fb0d6963f7d28e17f72"));
  EXPECT_FALSE(CheckMd5Hex(abc, 3, "900150983CD24FB0D6963F7D28E17F72"));  // upper case never matches
  EXPECT_FALSE(CheckMd5Hex(abc, 0, "d41d8cd98f00b204e9800998ecf8427e"));
  EXPECT_FALSE(CheckMd5Hex(nullptr, 3, "900150983cd24fb0d6963f7d28e17f72"));

  const uint8_t bytes[] = {0x00, 0x0F, 0xA0, 0xFF};
  EXPECT_EQ(BytesToLowerHex(bytes, 4), "000fa0ff");
  EXPECT_EQ(BytesToLowerHex(bytes, 0), "");
  EXPECT_EQ(BytesToLowerHex(bytes, -2), "");
  EXPECT_EQ(BytesToLowerHex(nullptr, 4), "");
}

}  // namespace
