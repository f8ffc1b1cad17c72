// Helpers of the KDX codec tests: hex byte strings and pack/unpack wrappers over exact-size
// buffers, so that the sanitizers see any access past the bytes given.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "kdx_test_proto.h"
#include "lib_src/kdx/KdxCodec.h"

using ByteVec = std::vector<uint8_t>;

// A meta of the test schema, by name.
inline LPKDXMETA Meta(const char* name) {
  LPKDXMETA m = KdxCodec::FindMeta(KdxLib_kdx_test(), name);
  EXPECT_NE(m, nullptr) << name;
  return m;
}

// "00 0a FF" -> bytes; spaces and '|' are ignored.
inline ByteVec Hex(const char* text) {
  ByteVec out;
  int nibble = -1;
  for (const char* p = text; *p != '\0'; ++p) {
    int v;
    if (*p >= '0' && *p <= '9') v = *p - '0';
    else if (*p >= 'a' && *p <= 'f') v = *p - 'a' + 10;
    else if (*p >= 'A' && *p <= 'F') v = *p - 'A' + 10;
    else continue;
    if (nibble < 0) {
      nibble = v;
    } else {
      out.push_back(static_cast<uint8_t>(nibble * 16 + v));
      nibble = -1;
    }
  }
  return out;
}

inline std::string ToHex(const ByteVec& b) {
  static const char* digits = "0123456789abcdef";
  std::string s;
  for (size_t i = 0; i < b.size(); ++i) {
    if (i != 0) s += ' ';
    s += digits[b[i] >> 4];
    s += digits[b[i] & 15];
  }
  return s;
}

struct PackOut {
  int rc = 0;
  ByteVec net;          // the bytes written (iBuff on return)
  uint32_t host = 0;    // host bytes covered
};

inline PackOut PackRaw(LPKDXMETA meta, void* host, size_t hostSize, int version = 0, size_t capacity = 200000) {
  std::vector<uint8_t> buf(capacity);
  KdxBuffer net{reinterpret_cast<char*>(buf.data()), static_cast<uint32_t>(capacity)};
  KdxBuffer h{static_cast<char*>(host), static_cast<uint32_t>(hostSize)};
  PackOut out;
  out.rc = KdxCodec::Pack(meta, &net, &h, version);
  EXPECT_LE(net.iBuff, capacity);
  out.net.assign(buf.begin(), buf.begin() + std::min<size_t>(net.iBuff, capacity));
  out.host = h.iBuff;
  return out;
}

template <class T>
PackOut PackRec(LPKDXMETA meta, T& rec, int version = 0, size_t capacity = 200000) {
  return PackRaw(meta, &rec, sizeof(T), version, capacity);
}

struct UnpackOut {
  int rc = 0;
  uint32_t used = 0;    // net bytes consumed
  uint32_t host = 0;
};

// Unpacks from a heap copy of exactly `net`'s bytes.
inline UnpackOut UnpackRaw(LPKDXMETA meta, const ByteVec& net, void* host, size_t hostSize, int version = 0) {
  std::unique_ptr<uint8_t[]> copy(new uint8_t[net.empty() ? 1 : net.size()]);
  if (!net.empty()) std::memcpy(copy.get(), net.data(), net.size());
  KdxBuffer n{net.empty() ? nullptr : reinterpret_cast<char*>(copy.get()), static_cast<uint32_t>(net.size())};
  KdxBuffer h{static_cast<char*>(host), static_cast<uint32_t>(hostSize)};
  UnpackOut out;
  out.rc = KdxCodec::Unpack(meta, &h, &n, version);
  out.used = n.iBuff;
  out.host = h.iBuff;
  EXPECT_LE(out.used, net.size());
  return out;
}

template <class T>
UnpackOut UnpackRec(LPKDXMETA meta, const ByteVec& net, T& rec, int version = 0) {
  return UnpackRaw(meta, net, &rec, sizeof(T), version);
}

template <class T>
ByteVec RecBytes(const T& rec) {
  ByteVec b(sizeof(T));
  std::memcpy(b.data(), &rec, sizeof(T));
  return b;
}
