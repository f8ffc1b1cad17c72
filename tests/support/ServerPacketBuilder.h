// Game-protocol packets as the server side sees them: server packets (ZQPKG_SC) and merged
// packets (ZQPKG_SC_MERGE) packed with the codec from (message id, host body) lists, malformed
// variants of them, and client packets (ZQPKG_CS) unpacked back to their fields.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace serverpkt {

using Bytes = std::vector<uint8_t>;

struct Message {
  int id = 0;
  Bytes body;  // host bytes of the message record, after the package selector
};

// One packed server packet; `selector` is the package selector (the id unless given).
Bytes Packet(int id, const Bytes& body = {});
Bytes PacketWithSelector(int id, int selector, const Bytes& body = {});
// A merged packet of already packed server packets (at most 10, 33,792 bytes in all).
Bytes Merge(const std::vector<Bytes>& packets);
// A merged packet of the messages.
Bytes Merged(const std::vector<Message>& messages);

// ---- malformed: patches of a packed merged packet's fields in its network form
Bytes WithCount(Bytes merged, int32_t count);                      // pkg_cnt
Bytes WithLength(Bytes merged, int index, int32_t length);         // pkg_len[index]
Bytes Truncated(Bytes bytes, size_t size);                         // the first `size` bytes
// A server packet that does not unpack: a time sync command cut inside its record.
Bytes BrokenPacket();

// A host body of a record, e.g. TIME_SYN.
template <class T>
Bytes BodyOf(const T& record) {
  const uint8_t* p = reinterpret_cast<const uint8_t*>(&record);
  return Bytes(p, p + sizeof(T));
}

// A client packet unpacked.
struct ClientPacket {
  int rc = -1;  // the codec's result; the fields are valid when 0
  int32_t tlen = 0;
  int msgid = 0;
  int32_t busId = 0;
  uint32_t timestamp = 0;
  uint64_t actorId = 0;
  int selector = 0;
  uint32_t loginUid = 0;       // LOGIN_PKG's, for ids 1..999
  int32_t loginConnectId = 0;
  Bytes body;                  // host bytes after the selector
};
ClientPacket UnpackClientPacket(const Bytes& net);

}  // namespace serverpkt
