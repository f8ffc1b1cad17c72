// The loopback wire of "ProtocalHandler.dll", shared with the test server: frames of
// u32 big-endian length (the bytes after it), u8 kind, payload; numbers in payloads are big-endian.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::protocal {

enum class FrameKind : uint8_t {
  Hello = 1,      // client: the 444-byte login context
  HelloAck = 2,   // server: the 20-byte connection data
  Reject = 3,     // server: i32 code; the login is refused
  Data = 4,       // either way: one packet
  Queue = 5,      // server: three u32 (login queue)
  Resume = 6,     // client: u32 user id, the 20-byte connection data
  ResumeAck = 7,  // server: the connection is resumed
  Nak = 8,        // server: i32 code; the resume is refused
  Stop = 9,       // server: i32 code; the server ends the connection
};

// Largest length field a peer may send; a larger one drops the peer.
constexpr uint32_t kMaxFrameLength = 1u << 20;
constexpr size_t kFrameHeaderSize = 5;

// The login context (record bytes 12..455) as far as the wire reads it.
constexpr size_t kLoginContextSize = 444;
constexpr size_t kContextUserId = 4;         // u32 little-endian
constexpr size_t kContextTicketKey = 8;      // 16 bytes
constexpr size_t kContextTicketLength = 52;  // u8
constexpr size_t kContextTicket = 53;        // up to 128 bytes
constexpr size_t kTicketKeySize = 16;
constexpr size_t kTicketCapacity = 128;
constexpr size_t kConnectionDataSize = 20;

// Codes the transport reports (Winsock numbering).
constexpr int kCodeConnectionReset = 10054;  // the peer closed or the connection broke
constexpr int kCodeTimedOut = 10060;
constexpr int kCodeRefused = 10061;
constexpr int kCodeHostNotFound = 11001;
constexpr int kCodeMessageSize = 10040;      // a frame larger than allowed
constexpr int kCodeInvalidArgument = 10022;

// The ticket an account gets; the test server checks hellos against it.
constexpr size_t kDerivedTicketLength = 32;
void DeriveLoginTicket(uint32_t userId, uint8_t key[kTicketKeySize], uint8_t ticket[kDerivedTicketLength]);

void PutU32BE(uint8_t* p, uint32_t v);
uint32_t GetU32BE(const uint8_t* p);

std::vector<uint8_t> EncodeFrame(FrameKind kind, const void* payload, size_t size);
std::vector<uint8_t> EncodeCodeFrame(FrameKind kind, int32_t code);

struct Frame {
  FrameKind kind = FrameKind::Data;
  std::vector<uint8_t> payload;
};

// Splits a byte stream into frames.
class FrameReader {
 public:
  void Feed(const uint8_t* bytes, size_t size);
  // 1: *out holds the next frame; 0: more bytes are needed; -1: the stream is bad (a length of 0
  // or above kMaxFrameLength) and stays bad.
  int Next(Frame* out);

 private:
  std::vector<uint8_t> buffer_;
  size_t start_ = 0;
  bool bad_ = false;
};

}  // namespace platform::protocal
