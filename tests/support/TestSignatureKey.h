// RSA-1024 key pairs made once per test program, and blocks signed with them in the signed-block
// form of engine/util/SignedData.h. A test installs the public key as the executable's resource
// ("RSA_PUBLIC_KEY", 134) through platform::test::SetResource; the client never links this.
#pragma once
#include <openssl/encoder.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>

#include <cstdint>
#include <string>
#include <vector>

namespace signtest {

struct KeyPair {
  EVP_PKEY* key = nullptr;
  std::vector<uint8_t> publicDer;  // PKCS#1 RSAPublicKey
};

inline KeyPair MakeKey() {
  KeyPair k;
  k.key = EVP_RSA_gen(1024);
  unsigned char* data = nullptr;
  size_t size = 0;
  OSSL_ENCODER_CTX* enc = OSSL_ENCODER_CTX_new_for_pkey(k.key, EVP_PKEY_PUBLIC_KEY, "DER", "type-specific", nullptr);
  if (enc && OSSL_ENCODER_to_data(enc, &data, &size) == 1) k.publicDer.assign(data, data + size);
  OSSL_ENCODER_CTX_free(enc);
  OPENSSL_free(data);
  return k;
}

// Two keys for the whole program: generating them is the slow part.
inline const KeyPair& Signer() {
  static const KeyPair k = MakeKey();
  return k;
}
inline const KeyPair& Stranger() {
  static const KeyPair k = MakeKey();
  return k;
}

// s32 signature length, the signature over the payload's MD5 digest, the payload.
inline std::vector<uint8_t> SignedBlock(const KeyPair& k, const std::string& payload) {
  unsigned char digest[16];
  unsigned int n = 0;
  EVP_Digest(payload.data(), payload.size(), digest, &n, EVP_md5(), nullptr);
  EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(k.key, nullptr);
  size_t size = 0;
  std::vector<uint8_t> sig;
  if (EVP_PKEY_sign_init(ctx) == 1 && EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING) == 1 &&
      EVP_PKEY_CTX_set_signature_md(ctx, EVP_md5()) == 1 && EVP_PKEY_sign(ctx, nullptr, &size, digest, 16) == 1) {
    sig.resize(size);
    if (EVP_PKEY_sign(ctx, sig.data(), &size, digest, 16) != 1) sig.clear();
    sig.resize(size);
  }
  EVP_PKEY_CTX_free(ctx);
  std::vector<uint8_t> block;
  block.reserve(4 + sig.size() + payload.size());
  const auto s = static_cast<uint32_t>(sig.size());
  for (int i = 0; i < 4; ++i) block.push_back(static_cast<uint8_t>(s >> (8 * i)));
  block.insert(block.end(), sig.begin(), sig.end());
  block.insert(block.end(), payload.begin(), payload.end());
  return block;
}

}  // namespace signtest
