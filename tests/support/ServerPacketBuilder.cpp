/*
 * Builds the packets a test server sends, and some damaged ones, by filling zeroed host records
 * and packing them with the KDX codec. Packet makes a single message, Merge joins packed messages
 * into one merged record, and Merged does both. WithCount, WithLength and Truncated then spoil the
 * packed bytes. UnpackClientPacket goes the other way, for packets from the client.
 */
#include "tests/support/ServerPacketBuilder.h"

#include <cstring>
#include <memory>

#include "lib_src/kdx/KdxCodec.h"
#include "zqproto.h"

namespace serverpkt {

namespace {

LPKDXMETA MetaOf(const char* name) { return KdxCodec::FindMeta(KdxLib_zqproto(), name); }

// Clears padding and unused body bytes too, so a field nobody sets is zero.
template <class T>
std::unique_ptr<T> ZeroedRecord() {
  auto p = std::make_unique<T>();
  std::memset(static_cast<void*>(p.get()), 0, sizeof(T));
  return p;
}

// Packs into a large scratch buffer and cuts it to the length the codec reports. A failed pack
// gives empty bytes, not an error.
Bytes PackRecord(const char* name, void* host, size_t size) {
  LPKDXMETA meta = MetaOf(name);
  Bytes out(102400);
  KdxBuffer net{reinterpret_cast<char*>(out.data()), static_cast<uint32_t>(out.size())};
  KdxBuffer h{static_cast<char*>(host), static_cast<uint32_t>(size)};
  if (KdxCodec::Pack(meta, &net, &h, KdxCodec::GetMetaVersion(meta)) != KDX_SUCCESS) return {};
  out.resize(net.iBuff);
  return out;
}

void PutI32BE(Bytes& b, size_t at, int32_t v) {
  if (at + 4 > b.size()) return;
  const uint32_t u = static_cast<uint32_t>(v);
  b[at] = static_cast<uint8_t>(u >> 24);
  b[at + 1] = static_cast<uint8_t>(u >> 16);
  b[at + 2] = static_cast<uint8_t>(u >> 8);
  b[at + 3] = static_cast<uint8_t>(u);
}

}  // namespace

// The header id and the body's leading selector are set apart, so a test can make them disagree.
// Both are cut to 16 bits, and a body longer than the record's room is cut off.
Bytes PacketWithSelector(int id, int selector, const Bytes& body) {
  auto p = ZeroedRecord<ZQPKG_SC>();
  uint8_t* host = reinterpret_cast<uint8_t*>(p.get());
  const int16_t msgid = static_cast<int16_t>(id), sel = static_cast<int16_t>(selector);
  std::memcpy(host + offsetof(ZQPKG_SC, header.msgid), &msgid, 2);
  std::memcpy(host + offsetof(ZQPKG_SC, body), &sel, 2);
  const size_t room = sizeof(ZQPKG_SC) - offsetof(ZQPKG_SC, body) - 2;
  if (!body.empty())
    std::memcpy(host + offsetof(ZQPKG_SC, body) + 2, body.data(), body.size() < room ? body.size() : room);
  return PackRecord("ZQPKG_SC", p.get(), sizeof(ZQPKG_SC));
}

Bytes Packet(int id, const Bytes& body) { return PacketWithSelector(id, id, body); }

// Packets lie end to end in pkg_buff: sizes 40 and 60 start at 0 and 40, with pkg_cnt 2 and
// total_len 100. An empty packet still takes an entry, of length 0.
Bytes Merge(const std::vector<Bytes>& packets) {
  auto m = ZeroedRecord<ZQPKG_SC_MERGE>();
  int32_t total = 0;
  int32_t count = 0;
  for (const Bytes& p : packets) {
    // Stops at the first packet that does not fit; later ones are left out even if they are
    // smaller.
    if (count == ZQPKG_SC_COUNT || total + p.size() > sizeof m->pkg_buff) break;
    const int32_t size = static_cast<int32_t>(p.size());
    std::memcpy(reinterpret_cast<uint8_t*>(m.get()) + offsetof(ZQPKG_SC_MERGE, pkg_len) + 4 * count, &size, 4);
    if (!p.empty())
      std::memcpy(reinterpret_cast<uint8_t*>(m.get()) + offsetof(ZQPKG_SC_MERGE, pkg_buff) + total, p.data(), p.size());
    total += size;
    ++count;
  }
  m->pkg_cnt = count;
  m->total_len = total;
  return PackRecord("ZQPKG_SC_MERGE", m.get(), sizeof(ZQPKG_SC_MERGE));
}

Bytes Merged(const std::vector<Message>& messages) {
  std::vector<Bytes> packets;
  for (const Message& m : messages) packets.push_back(Packet(m.id, m.body));
  return Merge(packets);
}

// Network form of a merged packet: pkg_cnt, pkg_len[pkg_cnt], total_len, pkg_buff (big-endian).
Bytes WithCount(Bytes merged, int32_t count) {
  PutI32BE(merged, 0, count);
  return merged;
}

// Only the stated length changes, not the data. Index 1 is at byte 8; an index equal to the packet
// count would hit total_len instead.
Bytes WithLength(Bytes merged, int index, int32_t length) {
  PutI32BE(merged, 4 + 4 * static_cast<size_t>(index), length);
  return merged;
}

// Only shortens; a size beyond the end leaves the bytes as they are.
Bytes Truncated(Bytes bytes, size_t size) {
  if (size < bytes.size()) bytes.resize(size);
  return bytes;
}

Bytes BrokenPacket() {
  TIME_SYN t{1, 2, 3, 4, 5};
  return Truncated(Packet(SYSTEM_MSGID_TIME_SYN_CMD, BodyOf(t)), 12);
}

ClientPacket UnpackClientPacket(const Bytes& net) {
  ClientPacket out;
  auto p = ZeroedRecord<ZQPKG_CS>();
  // The codec's buffer takes a writable pointer, so it works on a copy of the const input.
  std::unique_ptr<uint8_t[]> copy(new uint8_t[net.empty() ? 1 : net.size()]);
  if (!net.empty()) std::memcpy(copy.get(), net.data(), net.size());
  LPKDXMETA meta = MetaOf("ZQPKG_CS");
  KdxBuffer n{reinterpret_cast<char*>(copy.get()), static_cast<uint32_t>(net.size())};
  KdxBuffer h{reinterpret_cast<char*>(p.get()), static_cast<uint32_t>(sizeof(ZQPKG_CS))};
  out.rc = KdxCodec::Unpack(meta, &h, &n, KdxCodec::GetMetaVersion(meta));
  // On failure only rc is filled in.
  if (out.rc != KDX_SUCCESS) return out;
  // The net form starts with the packed length the packer wrote.
  out.tlen = net.size() >= 4 ? static_cast<int32_t>(static_cast<uint32_t>(net[0]) << 24 |
                                                    static_cast<uint32_t>(net[1]) << 16 |
                                                    static_cast<uint32_t>(net[2]) << 8 | net[3])
                             : 0;
  out.msgid = p->header.msgid;
  out.busId = p->header.bus_id;
  out.timestamp = static_cast<uint32_t>(p->header.timestamp);
  out.actorId = p->header.actor_id;
  const uint8_t* host = reinterpret_cast<const uint8_t*>(p.get());
  int16_t selector;
  std::memcpy(&selector, host + offsetof(ZQPKG_CS, body), 2);
  out.selector = selector;
  // Read whatever the selector says, so these two mean something only for a login packet.
  out.loginUid = p->body.login_pkg.uid;
  out.loginConnectId = p->body.login_pkg.connect_id;
  // Takes the whole fixed-size body after the selector, not just the part this message uses; the
  // rest stays zero.
  out.body.assign(host + offsetof(ZQPKG_CS, body) + 2, host + sizeof(ZQPKG_CS));
  return out;
}

}  // namespace serverpkt
