// The sample server's trade with the mate: on the step word "deal" the mate invites the role
// (7721 invite). Each trade request (7702) is logged with its 41 bytes and answered (7711): the
// acceptance opens the trade (7721 open) with the mate's sample material in his first position
// and 500 silver on his side; the role's put, take and money are taken with a rising serial; her
// lock is followed by his; her commit by his and the trade's end (7721 finish).
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "tests/support/SampleWorldBodies.h"
#include "tests/support/ServerPacketBuilder.h"
#include "tools/rbin/SampleTables.h"
#include "zqproto.h"

namespace sampletrade {

// Step word that starts the invitation; from there the client's own requests drive the trade.
inline constexpr const char* kStepWord = "deal";
inline constexpr uint64_t kMateItemGuid = 0x5601;
inline constexpr uint8_t kMateItemCount = 3;
inline constexpr uint64_t kMateSilver = 500;

// The counter lives in a static inside an inline function, so every source file that includes this
// header shares the same one. It is handed out by reference, so callers both reset it and raise it
// in place.
inline uint32_t& Serial() {
  static uint32_t serial = 0;
  return serial;
}

// The whole record is zeroed first, so whatever the fill does not set goes out as zero. Without a
// fill only the code is set, which is all the lock, commit and finish events carry.
inline serverpkt::Bytes EventBody(uint8_t code, void (*fill)(DEAL_EVENT&) = nullptr) {
  RSP_DEAL_EVENT event;
  std::memset(&event, 0, sizeof event);
  event.event_code = code;
  if (fill) fill(event.event);
  return serverpkt::BodyOf(event);
}

// The fill is a plain function pointer, so a lambda passed here cannot capture the request; it is
// handed through as the second argument instead. The fill runs only when both pointers are given.
inline serverpkt::Bytes ResultBody(uint8_t code, void (*fill)(DEAL_ACT_RESULT&, const REQ_DEAL_ACTION&) = nullptr,
                                   const REQ_DEAL_ACTION* request = nullptr) {
  RSP_DEAL_ACTION_RESULT result;
  std::memset(&result, 0, sizeof result);
  result.action_code = code;
  if (fill && request) fill(result.result, *request);
  return serverpkt::BodyOf(result);
}

// The mate's invitation.
inline serverpkt::Bytes InviteBody() {
  return EventBody(E_DLEVT_INVITE, [](DEAL_EVENT& e) { e.invite.src_rid = sampleworld::kMateId; });
}

// Gives at most one buffer: the replies to a request are collected in order and merged at the end.
// Any other message id gives an empty list and logs nothing.
inline std::vector<serverpkt::Bytes> Answers(const serverpkt::ClientPacket& p) {
  if (p.msgid != DLMSG_REQ_DEAL_ACTION) return {};
  REQ_DEAL_ACTION request;
  std::memset(&request, 0, sizeof request);
  // A body shorter than the record leaves the rest zero and a longer one is cut, so the fields
  // below can be read whatever length arrived.
  std::memcpy(&request, p.body.data(), std::min(p.body.size(), sizeof request));
  std::printf("sample_server: trade request 7702 bytes ");
  // Prints the record, not the received body, so a short request shows up padded with zeros.
  for (size_t i = 0; i < sizeof request; ++i) std::printf("%02x", unsigned(reinterpret_cast<const uint8_t*>(&request)[i]));
  std::printf("\n");
  std::vector<serverpkt::Message> out;
  const uint8_t code = request.action_code;
  switch (code) {
    case E_DLACT_ACCEPT_INVITE:
      // The reset must come before the list below. Braced lists are evaluated left to right, so
      // the mate's item gets serial 1 and his silver 2, and the role's first change after that is
      // answered with 3.
      Serial() = 0;
      out = {{DLMSG_RSP_DEAL_ACTION_RESULT, ResultBody(code)},
             {DLMSG_RSP_DEAL_EVENT, EventBody(E_DLEVT_DEAL_OPEN, [](DEAL_EVENT& e) { e.deal_open.counterpart_rid = sampleworld::kMateId; })},
             {DLMSG_RSP_DEAL_EVENT, EventBody(E_DLEVT_PUT_ITEM, [](DEAL_EVENT& e) {
                e.put_item.serial_no = ++Serial();
                e.put_item.idx_in_dealwnd = 0;
                e.put_item.item.item_type = 2;
                e.put_item.item.item_type_id = uint32_t(rbin::kSampleMaterialGoods);
                e.put_item.item.item_guid = kMateItemGuid;
                e.put_item.item.item_data.normal_goods.stack_count = kMateItemCount;
              })},
             {DLMSG_RSP_DEAL_EVENT, EventBody(E_DLEVT_SET_MONEY, [](DEAL_EVENT& e) {
                e.set_money.serial_no = ++Serial();
                e.set_money.count = kMateSilver;
              })}};
      std::printf("sample_server: the trade opens with the mate's material and 500 silver (7721)\n");
      break;
    case E_DLACT_PUT_ITEM:
      out = {{DLMSG_RSP_DEAL_ACTION_RESULT, ResultBody(code, [](DEAL_ACT_RESULT& r, const REQ_DEAL_ACTION& q) {
                // Both places are echoed from the request; the serial is the server's own and
                // moves on by one with each change to the trade's contents.
                r.put_item.idx_in_bag = q.action.put_item.idx_in_bag;
                r.put_item.idx_in_dealwnd = q.action.put_item.idx_in_dealwnd;
                r.put_item.serial_no = ++Serial();
              }, &request)}};
      break;
    case E_DLACT_TAKE_ITEM:
      out = {{DLMSG_RSP_DEAL_ACTION_RESULT, ResultBody(code, [](DEAL_ACT_RESULT& r, const REQ_DEAL_ACTION& q) {
                r.take_item.idx_in_dealwnd = q.action.take_item.idx_in_dealwnd;
                r.take_item.serial_no = ++Serial();
              }, &request)}};
      break;
    case E_DLACT_SET_MONEY:
      out = {{DLMSG_RSP_DEAL_ACTION_RESULT, ResultBody(code, [](DEAL_ACT_RESULT& r, const REQ_DEAL_ACTION& q) {
                r.set_money.count = q.action.set_money.count;
                r.set_money.serial_no = ++Serial();
              }, &request)}};
      break;
    // Locking changes no contents, so the serial stays where it is.
    case E_DLACT_LOCK:
      out = {{DLMSG_RSP_DEAL_ACTION_RESULT, ResultBody(code)}, {DLMSG_RSP_DEAL_EVENT, EventBody(E_DLEVT_LOCK)}};
      break;
    // The order matters to the receiver: first the result of its own commit, then the mate's
    // commit, then the end of the trade.
    case E_DLACT_COMMIT:
      out = {{DLMSG_RSP_DEAL_ACTION_RESULT, ResultBody(code)},
             {DLMSG_RSP_DEAL_EVENT, EventBody(E_DLEVT_COMMIT)},
             {DLMSG_RSP_DEAL_EVENT, EventBody(E_DLEVT_FINISH)}};
      // This is the serial the client sent with its commit, not the server's counter, so the log
      // shows which state the client agreed to.
      std::printf("sample_server: the trade is finished (7721) at serial %u\n", unsigned(request.action.commit.serial_no));
      break;
    // These three are only acknowledged; no event of the mate follows and the serial is kept.
    case E_DLACT_UNLOCK_BOTH:
    case E_DLACT_CANCEL:
    case E_DLACT_REJECT_INVITE: out = {{DLMSG_RSP_DEAL_ACTION_RESULT, ResultBody(code)}}; break;
    default: break;
  }
  // Output to a pipe or file is buffered in blocks, so without the flush a script watching the log
  // would see these lines late.
  std::fflush(stdout);
  if (out.empty()) return {};
  return {serverpkt::Merged(out)};
}

}  // namespace sampletrade
