// The sample server's mailbox: on the step word "mail" a new mail's notice (5301) goes out, and
// from then on the mailbox answers: the list (5262 → 5261: one mail from the mate, "同伴", with
// the sample goods attached), the read (5232 → 5231, the 2251-byte mail with its content and the
// goods) and the take (5242 → 5241, the goods into the bag's place 8 by 2045; reads after it
// carry no attachment) and a written mail (5222 → 5221, accepted). Each request is logged with its
// fields.
#pragma once
#include <cstdint>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/SampleWorldBodies.h"
#include "tests/support/ServerPacketBuilder.h"
#include "tools/rbin/SampleTables.h"
#include "zqproto.h"

namespace samplemail {

inline constexpr uint64_t kMailId = 0x0001000000000601ull;
inline constexpr uint64_t kGoodsGuid = 0x5301;
inline constexpr uint8_t kGoodsCount = 2;
inline constexpr int kBagType = 4, kBagPlace = 8;
inline constexpr char kTitle[] = "\xB6\xC9\xBF\xDA\xB5\xC4\xCE\xEF\xC6\xB7";  // 渡口的物品
inline constexpr char kContent[] = "\xC1\xF4\xB8\xF8\xC4\xE3\xB5\xC4";  // 留给你的

// Whether the mailbox answers (the step word came).
inline bool& Open() {
  // A static local of an inline function is one object across the program, and the returned
  // reference lets other code switch it on with Open() = true. Until then Answers neither replies
  // nor logs.
  static bool open = false;
  return open;
}
// Whether the goods were taken: later reads carry no attachment.
inline bool& Taken() {
  // Set by the take request and never cleared here; the read request picks its attachment and
  // status by it.
  static bool taken = false;
  return taken;
}

// Gives the bare record: unlike Answers, it leaves the packing to the caller, and it does not open
// the mailbox.
inline MAIL_NOTIFY NoticeBody() {
  MAIL_NOTIFY notice{};
  notice.type = 1;
  notice.actor_id = sampleworld::kRoleId;
  notice.mail_id = kMailId;
  return notice;
}

inline void PutGoods(ITEM_PRO& item) {
  item.item_type = 2;
  item.item_type_id = uint32_t(rbin::kSampleShortcutGoods);
  item.item_guid = kGoodsGuid;
  item.item_data.normal_goods.stack_count = kGoodsCount;
}

// N is taken from the field itself. Clearing first and copying at most N - 1 bytes keeps a final
// zero: "abcdef" in a 4-byte field becomes "abc" and a zero.
template <size_t N>
void PutText(uint8_t (&field)[N], const char* text) {
  std::memset(field, 0, N);
  std::memcpy(field, text, std::min(std::strlen(text), N - 1));
}

// Each handled request is copied into a zeroed record, bounded by the shorter size, then logged
// and answered with one merged packet. An empty list means the mailbox is closed or the message is
// not one handled here.
inline std::vector<serverpkt::Bytes> Answers(const serverpkt::ClientPacket& p) {
  if (!Open()) return {};
  const auto log = [](const char* line) {
    std::printf("sample_server: %s\n", line);
    std::fflush(stdout);
  };
  char line[160];
  if (p.msgid == MAIL_MSGID_GETLIST_REQ) {
    MAIL_GETLIST_REQ req{};
    std::memcpy(&req, p.body.data(), std::min(p.body.size(), sizeof req));
    std::snprintf(line, sizeof line, "mail list 5262 actor=%llx start=%llx", (unsigned long long)req.actor_id,
                  (unsigned long long)req.start_mail_id);
    log(line);
    // make_unique value-initializes the record, so the list entries after the first and the fields
    // not set below go out as zeros.
    auto list = std::make_unique<MAIL_GETLIST_RES>();
    list->actor_id = req.actor_id;
    list->mail_num = 1;
    MAIL_SUM& sum = list->mail[0];
    sum.mail_id = kMailId;
    sum.mail_type = 2;
    sum.mail_source = 1;
    sum.status = 1;
    sum.sender_id = sampleworld::kMateId;
    PutText(sum.sender_name, sampleworld::kMateName);
    PutText(sum.title, kTitle);
    return {serverpkt::Merged({{MAIL_MSGID_GETLIST_RES, serverpkt::BodyOf(*list)}})};
  }
  if (p.msgid == MAIL_MSGID_READ_REQ) {
    MAIL_READ_REQ req{};
    std::memcpy(&req, p.body.data(), std::min(p.body.size(), sizeof req));
    std::snprintf(line, sizeof line, "mail read 5232 mail=%llx actor=%llx", (unsigned long long)req.mail_id,
                  (unsigned long long)req.actor_id);
    log(line);
    auto read = std::make_unique<MAIL_READ_RES>();
    MAIL_INFO& m = read->mail_info;
    // The id is echoed from the request, so whatever mail id is asked for, this one mail answers.
    m.mail_id = req.mail_id;
    m.mail_type = 2;
    m.mail_source = 1;
    m.status = 2;
    m.sender_id = sampleworld::kMateId;
    PutText(m.sender_name, sampleworld::kMateName);
    m.receiver_id = req.actor_id;
    PutText(m.title, kTitle);
    PutText(m.content, kContent);
    // Before the take the mail goes out with status 2 and one attachment; after it with status 5,
    // and acce_num keeps its zero.
    if (!Taken()) {
      m.acce_num = 1;
      PutGoods(m.acce[0]);
    } else {
      m.status = 5;
    }
    std::printf("sample_server: the mail (5231, %zu bytes of mail) is sent\n", sizeof m);
    std::fflush(stdout);
    return {serverpkt::Merged({{MAIL_MSGID_READ_RES, serverpkt::BodyOf(*read)}})};
  }
  if (p.msgid == MAIL_MSGID_WRITE_REQ) {
    auto req = std::make_unique<MAIL_WRITE_REQ>();
    std::memcpy(req.get(), p.body.data(), std::min(p.body.size(), sizeof *req));
    const MAIL_INFO& m = req->mail_info;
    std::string to;
    // Written as hex since the name's bytes need not be ASCII: B6 C9 becomes b6c9. The sizeof
    // bound ends the loop when the field holds no zero.
    for (size_t i = 0; i < sizeof m.receiver_name && m.receiver_name[i]; ++i) {
      char pair[3];
      std::snprintf(pair, sizeof pair, "%02x", unsigned(m.receiver_name[i]));
      to += pair;
    }
    // The size logged is capped at the record's, since a body can be longer. Hex doubles the
    // name's length, and snprintf cuts a line that outgrows the buffer at 159 characters.
    std::snprintf(line, sizeof line, "mail write 5222 (%zu bytes) type=%d to=%s receiver=%llx acce=%d", p.body.size() < sizeof *req ? p.body.size() : sizeof *req,
                  m.mail_type, to.c_str(), (unsigned long long)m.receiver_id, int(m.acce_num));
    log(line);
    // The written mail is only logged and acknowledged; nothing keeps it, so the list goes on
    // showing the mate's mail.
    MAIL_WRITE_RES answer{};
    answer.sender_id = m.sender_id;
    return {serverpkt::Merged({{MAIL_MSGID_WRITE_RES, serverpkt::BodyOf(answer)}})};
  }
  if (p.msgid == MAIL_MSGID_UPDATE_REQ) {
    MAIL_UPDATE_REQ req{};
    std::memcpy(&req, p.body.data(), std::min(p.body.size(), sizeof req));
    std::snprintf(line, sizeof line, "mail take 5242 mail=%llx money=%llu acce=%d bag=%d", (unsigned long long)req.mail_id,
                  (unsigned long long)req.money, req.acce_index, req.bag_index);
    log(line);
    Taken() = true;
    MAIL_UPDATE_RES answer{};
    answer.mail_id = req.mail_id;
    answer.actor_id = req.actor_id;
    auto update = std::make_unique<CONTAINER_UPDATE>();
    update->len = 1;
    update->data[0].pos = kBagPlace;
    update->data[0].type = kBagType;
    PutGoods(update->data[0].data);
    return {serverpkt::Merged({{MAIL_MSGID_UPDATE_RES, serverpkt::BodyOf(answer)},
                               {SCENE_MSGID_CONT_UPDATE, serverpkt::BodyOf(*update)}})};
  }
  return {};
}

}  // namespace samplemail
