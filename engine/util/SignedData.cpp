/*
 * Computes MD5 digests, writes them as hexadecimal and checks RSA signatures with the public key
 * held in the executable's resources. Md5Digest does the hashing for the text, comparison and
 * signature functions alike. A signed block goes through its length checks, then hashing, then key
 * loading and verification, and a failure at any of these steps gives false.
 */
#include "engine/util/SignedData.h"

#include <windows.h>

#include <openssl/bio.h>
#include <openssl/decoder.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>

namespace {

constexpr WORD kKeyResourceId = 134;
constexpr const char* kKeyResourceType = "RSA_PUBLIC_KEY";
constexpr int32_t kMaxSignatureLength = 1024;

bool Md5(const void* data, size_t size, unsigned char digest[16]) { return Md5Digest(data, size, digest); }

}  // namespace

bool Md5Digest(const void* data, size_t size, uint8_t digest[16]) {
  unsigned int length = 0;
  return EVP_Digest(data, size, digest, &length, EVP_md5(), nullptr) == 1 && length == 16;
}

evp_pkey_st* LoadSignatureKey() {
  HRSRC resource = FindResourceA(nullptr, MAKEINTRESOURCEA(kKeyResourceId), kKeyResourceType);
  if (!resource) return nullptr;
  const DWORD size = SizeofResource(nullptr, resource);
  // BIO_new_mem_buf takes an int length and treats a negative one as a terminated string, so sizes
  // beyond an int are refused.
  if (size == 0 || size > 0x7FFFFFFF) return nullptr;
  HGLOBAL loaded = LoadResource(nullptr, resource);
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  if (!bytes) return nullptr;
  // The BIO reads the resource bytes in place; they belong to the loaded module and are not freed
  // here.
  BIO* bio = BIO_new_mem_buf(bytes, static_cast<int>(size));
  if (!bio) return nullptr;
  EVP_PKEY* key = nullptr;
  OSSL_DECODER_CTX* decoder =
      OSSL_DECODER_CTX_new_for_pkey(&key, "DER", "type-specific", "RSA", EVP_PKEY_PUBLIC_KEY, nullptr, nullptr);
  if (decoder) {
    // A failed decode may still have set key; it is freed so that the caller gets null and nothing
    // leaks.
    if (OSSL_DECODER_from_bio(decoder, bio) != 1 && key) {
      EVP_PKEY_free(key);
      key = nullptr;
    }
    OSSL_DECODER_CTX_free(decoder);
  }
  BIO_free(bio);
  return key;
}

bool VerifySignedBlock(const uint8_t* block, int64_t total) {
  if (!block || total < 4) return false;
  const auto length =
      static_cast<int32_t>(static_cast<uint32_t>(block[0]) | static_cast<uint32_t>(block[1]) << 8 |
                           static_cast<uint32_t>(block[2]) << 16 | static_cast<uint32_t>(block[3]) << 24);
  // A stored length with its top bit set turns negative and is refused. For a 256-byte signature
  // the total must be at least 4 + 256 + 1 = 261.
  if (length <= 0 || length > kMaxSignatureLength || total - length - 4 < 1) return false;
  unsigned char digest[16];
  if (!Md5(block + 4 + length, static_cast<size_t>(total - length - 4), digest)) return false;
  // Owned by this function from here on, so the paths below must reach EVP_PKEY_free.
  EVP_PKEY* key = LoadSignatureKey();
  if (!key) return false;
  bool ok = false;
  if (EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(key, nullptr)) {
    // Padding and digest type can only be set after verify_init. EVP_PKEY_verify takes the digest,
    // not the payload, and may return 0 or a negative number on failure, hence the comparisons
    // with 1.
    ok = EVP_PKEY_verify_init(ctx) == 1 && EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING) == 1 &&
         EVP_PKEY_CTX_set_signature_md(ctx, EVP_md5()) == 1 &&
         EVP_PKEY_verify(ctx, block + 4, static_cast<size_t>(length), digest, sizeof digest) == 1;
    EVP_PKEY_CTX_free(ctx);
  }
  EVP_PKEY_free(key);
  return ok;
}

std::string BytesToLowerHex(const uint8_t* bytes, int64_t length) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  if (!bytes || length <= 0) return out;
  out.reserve(static_cast<size_t>(length) * 2);
  for (int64_t i = 0; i < length; ++i) {
    // High half first: 0xAF becomes "af".
    out.push_back(kDigits[bytes[i] >> 4]);
    out.push_back(kDigits[bytes[i] & 15]);
  }
  return out;
}

std::string Md5Hex(std::string_view text) {
  unsigned char digest[16];
  // A digest is 32 digits long, so an empty result can only mean that hashing failed.
  if (!Md5(text.data(), text.size(), digest)) return std::string();
  return BytesToLowerHex(digest, sizeof digest);
}

bool CheckMd5Hex(const uint8_t* bytes, int64_t length, std::string_view expected) {
  if (!bytes || length <= 0) return false;
  unsigned char digest[16];
  return Md5(bytes, static_cast<size_t>(length), digest) && BytesToLowerHex(digest, sizeof digest) == expected;
}
