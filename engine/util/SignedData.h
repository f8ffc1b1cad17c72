// Integrity of content fetched over HTTP: blocks signed with the RSA key built into the
// executable (resource "RSA_PUBLIC_KEY", id 134: a PKCS#1 RSAPublicKey in DER), and MD5 digests
// written as lower-case hexadecimal.
// Signed block (little-endian): s32 signature length s (1..1024), s bytes of RSA signature
// (PKCS#1 v1.5 over the MD5 digest of the payload), the payload (at least one byte).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

struct evp_pkey_st;

// The executable's signature key, decoded afresh; null when the resource is missing, empty or
// not a key. The caller frees it with EVP_PKEY_free.
evp_pkey_st* LoadSignatureKey();

// True when the block's signature verifies with the built-in key. Every field is checked before
// the key is loaded.
bool VerifySignedBlock(const uint8_t* block, int64_t total);

// Two lower-case hexadecimal digits per byte; empty for null bytes or a length of 0 or less.
std::string BytesToLowerHex(const uint8_t* bytes, int64_t length);
// The 16-byte MD5 digest of size bytes; false when OpenSSL fails.
bool Md5Digest(const void* data, size_t size, uint8_t digest[16]);
// The MD5 digest of the text's bytes as 32 lower-case hexadecimal digits.
std::string Md5Hex(std::string_view text);
// True when the digest of the bytes, in lower-case hexadecimal, equals expected exactly; false
// for null bytes or a length of 0 or less.
bool CheckMd5Hex(const uint8_t* bytes, int64_t length, std::string_view expected);
