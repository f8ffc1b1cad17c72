#include "platform/protocalhandler/ProtocalWire.h"

#include <cstring>

namespace platform::protocal {

void DeriveLoginTicket(uint32_t userId, uint8_t key[kTicketKeySize], uint8_t ticket[kDerivedTicketLength]) {
  // xorshift32 seeded by the account: a fixed stream per user id, never zero.
  uint32_t s = userId ^ 0x6D6F6368u;
  if (s == 0) s = 0x9E3779B9u;
  auto next = [&s] {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return static_cast<uint8_t>(s >> 24);
  };
  for (size_t i = 0; i < kTicketKeySize; ++i) key[i] = next();
  for (size_t i = 0; i < kDerivedTicketLength; ++i) ticket[i] = next();
}

void PutU32BE(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 24);
  p[1] = static_cast<uint8_t>(v >> 16);
  p[2] = static_cast<uint8_t>(v >> 8);
  p[3] = static_cast<uint8_t>(v);
}

uint32_t GetU32BE(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
         static_cast<uint32_t>(p[3]);
}

std::vector<uint8_t> EncodeFrame(FrameKind kind, const void* payload, size_t size) {
  std::vector<uint8_t> out(kFrameHeaderSize + size);
  PutU32BE(out.data(), static_cast<uint32_t>(size + 1));
  out[4] = static_cast<uint8_t>(kind);
  if (size) std::memcpy(out.data() + kFrameHeaderSize, payload, size);
  return out;
}

std::vector<uint8_t> EncodeCodeFrame(FrameKind kind, int32_t code) {
  uint8_t payload[4];
  PutU32BE(payload, static_cast<uint32_t>(code));
  return EncodeFrame(kind, payload, sizeof payload);
}

void FrameReader::Feed(const uint8_t* bytes, size_t size) {
  if (bad_ || size == 0) return;
  if (start_ > 0 && start_ == buffer_.size()) {
    buffer_.clear();
    start_ = 0;
  } else if (start_ > 65536 && start_ * 2 > buffer_.size()) {
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(start_));
    start_ = 0;
  }
  buffer_.insert(buffer_.end(), bytes, bytes + size);
}

int FrameReader::Next(Frame* out) {
  if (bad_) return -1;
  const size_t have = buffer_.size() - start_;
  if (have < 4) return 0;
  const uint32_t length = GetU32BE(buffer_.data() + start_);
  if (length == 0 || length > kMaxFrameLength) {
    bad_ = true;
    buffer_.clear();
    start_ = 0;
    return -1;
  }
  if (have - 4 < length) return 0;
  const uint8_t* p = buffer_.data() + start_ + 4;
  out->kind = static_cast<FrameKind>(p[0]);
  out->payload.assign(p + 1, p + length);
  start_ += 4 + static_cast<size_t>(length);
  return 1;
}

}  // namespace platform::protocal
