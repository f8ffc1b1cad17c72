// The sample server's picture check: the picture (15803, the sample PNG, 60 s to answer of 60)
// sent on its own or as the answer to 15802 and 15807; the confirmations (15808) and the typed code
// (15805, its 24 bytes) logged; the code answered (15806: 0 for the sample's code, else 1).
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/png/PngWriter.h"
#include "tests/support/ServerPacketBuilder.h"
#include "tools/image/SampleVerifyImage.h"
#include "zqproto.h"

namespace sampleverifycode {

using Bytes = std::vector<uint8_t>;
inline constexpr size_t kPictureRecord = 4112, kCodeRecord = 24;

inline void Put32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// VC_GET_PIC_RSP with the sample picture, punishment level 1.
inline Bytes PictureBody() {
  Bytes body(kPictureRecord, 0);
  const std::vector<uint8_t> texels = sampleverify::Texels();
  std::vector<uint8_t> png;
  if (platform::png::EncodePng(texels.data(), sampleverify::kWidth, sampleverify::kHeight, false, png) &&
      png.size() <= 4096) {
    Put32(body, 0, uint32_t(png.size()));
    std::memcpy(body.data() + 4, png.data(), png.size());
  }
  Put32(body, 4100, 1);
  Put32(body, 4104, 60);
  Put32(body, 4108, 60);
  return body;
}

inline Bytes Picture() { return serverpkt::Merged({{VC_MSGID_CLIENT_GET_PIC_RSP, PictureBody()}}); }

inline std::string Hex(const Bytes& body, size_t n) {
  std::string out;
  char pair[3];
  for (size_t i = 0; i < n && i < body.size(); ++i) {
    std::snprintf(pair, sizeof pair, "%02x", unsigned(body[i]));
    out += pair;
  }
  return out;
}

// The answers to the check's requests; empty for any other message.
inline std::vector<Bytes> Answers(const serverpkt::ClientPacket& p) {
  if (p.msgid == VC_MSGID_CLIENT_GET_PIC_REQ || p.msgid == VC_MSGID_CLIENT_FRESH_PIC_REQ) {
    std::printf("sample_server: picture asked for (%d), the picture (15803) follows\n", p.msgid);
    std::fflush(stdout);
    return {Picture()};
  }
  if (p.msgid == VC_MSGID_CLIENT_GET_PIC_CONFIRM) {
    std::printf("sample_server: picture confirmed (15808) type %u\n", p.body.empty() ? 255u : unsigned(p.body[0]));
    std::fflush(stdout);
    return {};
  }
  if (p.msgid != VC_MSGID_CLIENT_VERIFY_PIC_REQ) return {};
  std::printf("sample_server: verify code 15805 bytes %s\n", Hex(p.body, kCodeRecord).c_str());
  const uint32_t length = p.body.size() >= 8 ? uint32_t(p.body[4] | p.body[5] << 8 | p.body[6] << 16 | uint32_t(p.body[7]) << 24) : 0;
  const std::string code = p.body.size() >= kCodeRecord && length <= 16
                               ? std::string(reinterpret_cast<const char*>(p.body.data()) + 8, length)
                               : std::string();
  const bool pass = code == sampleverify::kCode;
  std::printf("sample_server: the code is %s (15806)\n", pass ? "right" : "wrong");
  std::fflush(stdout);
  Bytes answer(4, 0);
  Put32(answer, 0, pass ? 0u : 1u);
  return {serverpkt::Merged({{VC_MSGID_CLIENT_VERIFY_PIC_RSP, answer}})};
}

}  // namespace sampleverifycode
