// Helpers of the protocol schema tests: hex byte strings, metas by name and pack/unpack over
// exact-size heap buffers, so that the sanitizers see any access past the bytes given.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "lib_src/kdx/KdxCodec.h"
#include "qos_cs.h"
#include "qos_ss.h"
#include "zqproto.h"

namespace prototest {

using Bytes = std::vector<uint8_t>;

// "00 0a FF" -> bytes; anything but hex digits is ignored.
inline Bytes Hex(const std::string& text) {
  Bytes out;
  int nibble = -1;
  for (char c : text) {
    int v;
    if (c >= '0' && c <= '9') v = c - '0';
    else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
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

inline std::string ToHex(const Bytes& b) {
  static const char* digits = "0123456789abcdef";
  std::string s;
  for (size_t i = 0; i < b.size(); ++i) {
    if (i != 0) s += ' ';
    s += digits[b[i] >> 4];
    s += digits[b[i] & 15];
  }
  return s;
}

inline std::string Repeat(const std::string& hex, int times) {
  std::string s;
  for (int i = 0; i < times; ++i) s += hex + " ";
  return s;
}

inline LPKDXMETA ZqMeta(const char* name) {
  LPKDXMETA m = KdxCodec::FindMeta(KdxLib_zqproto(), name);
  EXPECT_NE(m, nullptr) << name;
  return m;
}
inline LPKDXMETA QosMeta(const char* name) {
  LPKDXMETA m = KdxCodec::FindMeta(KdxLib_qos_cs(), name);
  EXPECT_NE(m, nullptr) << name;
  return m;
}

// A member of a packed host record, copied: the test macros bind references to their
// arguments, and a reference to a packed member may be misaligned.
template <class T>
constexpr T Val(T v) {
  return v;
}

// A zeroed host record on the heap (the packet records are tens of kilobytes).
template <class T>
std::unique_ptr<T> Zeroed() {
  auto p = std::make_unique<T>();
  std::memset(static_cast<void*>(p.get()), 0, sizeof(T));
  return p;
}

struct Packed {
  int rc = 0;
  Bytes net;  // the bytes written
};

inline Packed PackRaw(LPKDXMETA meta, void* host, size_t hostSize, size_t capacity = 102400) {
  std::unique_ptr<uint8_t[]> buf(new uint8_t[capacity]);
  KdxBuffer net{reinterpret_cast<char*>(buf.get()), static_cast<uint32_t>(capacity)};
  KdxBuffer h{static_cast<char*>(host), static_cast<uint32_t>(hostSize)};
  Packed out;
  out.rc = KdxCodec::Pack(meta, &net, &h, KdxCodec::GetMetaVersion(meta));
  EXPECT_LE(net.iBuff, capacity);
  out.net.assign(buf.get(), buf.get() + std::min<size_t>(net.iBuff, capacity));
  return out;
}

template <class T>
Packed Pack(LPKDXMETA meta, T& rec, size_t capacity = 102400) {
  return PackRaw(meta, &rec, sizeof(T), capacity);
}

struct Unpacked {
  int rc = 0;
  uint32_t used = 0;  // network bytes consumed
};

// Unpacks from a heap copy of exactly `net`'s bytes at the meta's current version.
inline Unpacked UnpackRaw(LPKDXMETA meta, const Bytes& net, void* host, size_t hostSize, int version = 0) {
  std::unique_ptr<uint8_t[]> copy(new uint8_t[net.empty() ? 1 : net.size()]);
  if (!net.empty()) std::memcpy(copy.get(), net.data(), net.size());
  KdxBuffer n{net.empty() ? nullptr : reinterpret_cast<char*>(copy.get()), static_cast<uint32_t>(net.size())};
  KdxBuffer h{static_cast<char*>(host), static_cast<uint32_t>(hostSize)};
  Unpacked out;
  out.rc = KdxCodec::Unpack(meta, &h, &n, version != 0 ? version : KdxCodec::GetMetaVersion(meta));
  out.used = n.iBuff;
  EXPECT_LE(out.used, net.size());
  return out;
}

template <class T>
Unpacked Unpack(LPKDXMETA meta, const Bytes& net, T& rec, int version = 0) {
  return UnpackRaw(meta, net, &rec, sizeof(T), version);
}

template <class T>
Bytes HostBytes(const T& rec) {
  Bytes b(sizeof(T));
  std::memcpy(b.data(), static_cast<const void*>(&rec), sizeof(T));
  return b;
}

}  // namespace prototest
