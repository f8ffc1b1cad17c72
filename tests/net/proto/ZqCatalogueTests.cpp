// The message catalogue as the schema builds it: 55 packages in disjoint id ranges, each a
// selector and one member per message id, 919 ids in all, and every id packing and unpacking
// as a server packet that carries its id and selector.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "lib_src/kdx/KdxLayout.h"
#include "tests/net/proto/ProtoTestUtil.h"

namespace {

using namespace prototest;

// Reads the message catalogue out of the zqproto schema and holds it against a table of packages
// written by hand. Entry i of the body union is paired with row i of the table, so the two must
// keep the same order. One walk checks the packages in place, while another flattens them into a
// list of messages that the name and round-trip tests share. Those packets carry an id twice: in
// the header, where it picks the package, and at the start of the body, where it picks the
// message.
struct PackageRow {
  const char* member;
  const char* record;
  // Both bounds are inclusive.
  int32_t lo, hi;
  // The number of messages that have a member, not the width of the range: login_pkg spans 1 to
  // 799 but has 22.
  int messages;
};

// Rows stand in the order of the schema's union members, which is also ascending by id. Adding a
// message means raising the count in its row and the total of 919 in the tests below.
const PackageRow kPackages[] = {
    {"login_pkg", "LOGIN_PKG", 1, 799, 22},
    {"dynres_pkg", "DYNRES_PKG", 800, 899, 3},
    {"entity_pkg", "ENTITY_PKG", 1000, 1099, 10},
    {"title_pkg", "TITLE_PKG", 1100, 1199, 5},
    {"scene_pkg", "SCENE_PKG", 2000, 4599, 206},
    {"relationship_pkg", "RELATIONSHIP_PKG", 4600, 4899, 43},
    {"chat_pkg", "CHAT_PKG", 4900, 4999, 7},
    {"sc_pkg", "SC_PKG", 5000, 5199, 24},
    {"scene_mail_pkg", "SCENE_MAIL_PKG", 5200, 5329, 19},
    {"npc_pkg", "NPC_PKG", 5400, 5499, 2},
    {"battle_pkg", "BATTLE_PKG", 6000, 6999, 21},
    {"quest_pkg", "QUEST_PKG", 7000, 7499, 36},
    {"achv_pkg", "ACHV_PKG", 7500, 7599, 6},
    {"stt_pkg", "STT_PKG", 7600, 7699, 2},
    {"deal_pkg", "DEAL_PKG", 7700, 7899, 3},
    {"warehouse_pkg", "WAREHOUSE_PKG", 7900, 7999, 11},
    {"system_pkg", "SYSTEM_PKG", 8000, 8199, 10},
    {"team_pkg", "TEAM_PKG", 9000, 9499, 50},
    {"family_pkg", "FAMILY_PKG", 9500, 9999, 136},
    {"move_pkg", "MOVE_PKG", 10000, 10999, 7},
    {"marriage_pkg", "MARRIAGE_PKG", 11000, 11999, 3},
    {"pitch_pkg", "PITCH_PKG", 13000, 13099, 3},
    {"fort_pkg", "FORT_PKG", 13100, 13199, 18},
    {"anti_addiction_pkg", "AA_PKG", 13200, 13999, 5},
    {"capitol_pkg", "CAPITOL_PKG", 14000, 14099, 16},
    {"activity_pkg", "ACTIVITY_PKG", 14100, 14199, 4},
    {"shop_pkg", "SHOP_PKG", 14300, 14399, 2},
    {"test_pkg", "TEST_PKG", 14400, 14499, 4},
    {"ranking_pkg", "RANKING_PKG", 14500, 14599, 6},
    {"btp_pkg", "BTP_PKG", 14600, 14619, 2},
    {"mount_pkg", "MOUNT_PKG", 14620, 14640, 3},
    {"client_mon_pkg", "CLIENT_MON_PKG", 14651, 14660, 1},
    {"team_platform_pkg", "TEAM_PLATFORM_PKG", 14661, 14759, 13},
    {"secdry_passwd_pkg", "SECDRY_PASSWD_PKG", 14761, 14899, 16},
    {"psp_pkg", "PSP_PKG", 14900, 14949, 25},
    {"store_pkg", "STORE_PKG", 14950, 14999, 15},
    {"st_pkg", "STORAGE_TRANS_PKG", 15101, 15102, 2},
    {"exch_pkg", "EXCHANGE_PKG", 15201, 15299, 11},
    {"ares_pkg", "ARES_PKG", 15300, 15399, 18},
    {"vc_pkg", "VC_PKG", 15801, 15850, 6},
    {"cbe_pkg", "CBE_PKG", 15851, 15900, 4},
    {"pztalk_pkg", "PZTALK_PKG", 15901, 15999, 13},
    {"obj_sync_pkg", "OBJECT_SYNC_PKG", 16001, 16200, 5},
    {"actor_sync_req_pkg", "ACTOR_SYNC_REQ_PKG", 16201, 16230, 1},
    {"npc_sync_req_pkg", "NPC_SYNC_REQ_PKG", 16231, 16260, 1},
    {"entity_sync_req_pkg", "ENTITY_SYNC_REQ_PKG", 16261, 16300, 1},
    {"signup_pkg", "SIGN_PKG", 16301, 16399, 13},
    {"auction_pkg", "AUCTION_CS_PKG", 16401, 16499, 20},
    {"todolist_pkg", "TODOLIST_PKG", 16501, 16599, 7},
    {"farm_pkg", "FARM_PKG_CS", 16601, 16699, 24},
    {"msgp_pkg", "MSGP_PKG_CS", 16701, 16799, 5},
    {"pzgroup_pkg", "PZGROUP_PKG", 16800, 16899, 6},
    {"console_pkg", "CONSOLE_PKG", 17000, 17049, 2},
    {"substitue_pkg", "SUBSTITUTE_PKG", 17100, 17199, 13},
    {"drifter_pkg", "DRIFTER_PKG_CS", 17200, 17299, 8},
};

const unsigned char* Raw(const void* p) { return static_cast<const unsigned char*>(p); }
// An entry handle points straight into the image, so a field is read at its byte offset from the
// handle.
int32_t EntryField(LPKDXENTRY e, int field) { return kdx::ReadI32(Raw(e) + field); }
// Valid only for an entry whose type is a struct or a union, and the owner must come from the same
// image, because its address serves to find the start of the data.
LPKDXMETA TypeOf(LPKDXMETA owner, LPKDXENTRY e) {
  const unsigned char* m = Raw(owner);
  // Type offsets count from the start of the data area, which lies SelfOffset bytes before the
  // owner.
  const unsigned char* data = m - kdx::ReadI32(m + kdx::meta::SelfOffset);
  return reinterpret_cast<LPKDXMETA>(data + EntryField(e, kdx::ent::TypeMetaOffset));
}
std::string MacroName(int32_t index) {
  const unsigned char* data = g_szMetalib_zqproto + kdx::kHeaderSize;
  // The first word of a macro record is the offset of its name, and the table opens the data area.
  // The index is not checked here, so it must come from the schema.
  return reinterpret_cast<const char*>(data + kdx::ReadI32(data + kdx::kMacroSize * index));
}
int32_t MacroValue(int32_t index) {
  return kdx::ReadI32(g_szMetalib_zqproto + kdx::kHeaderSize + kdx::kMacroSize * index + kdx::mac::Value);
}

// One message of the catalogue, read from the schema.
struct Message {
  // Null if the schema has more packages than the table has rows.
  const PackageRow* package;
  int32_t id;
  std::string member;
  LPKDXMETA record;  // null for the bare int
  std::string macro;
};

// Descends from the body union to a package, from there to its message union, and then to the
// single messages. The list keeps schema order, and its metas point into the image.
std::vector<Message> CatalogueFromSchema() {
  std::vector<Message> out;
  LPKDXMETA body = ZqMeta("ZQPKG_BODY");
  for (int i = 0; i < KdxCodec::GetEntryCount(body); ++i) {
    LPKDXENTRY pe = KdxCodec::GetEntryAt(body, i);
    LPKDXMETA pkg = TypeOf(body, pe);
    // Entry 0 is the selector and entry 1 the union of messages, an order that
    // PackagesAreASelectorThenTheirMessages checks.
    LPKDXENTRY ue = KdxCodec::GetEntryAt(pkg, 1);
    LPKDXMETA messages = TypeOf(pkg, ue);
    // Keeps a schema with extra packages from reading past the table.
    const PackageRow* row = i < static_cast<int>(std::size(kPackages)) ? &kPackages[i] : nullptr;
    for (int k = 0; k < KdxCodec::GetEntryCount(messages); ++k) {
      LPKDXENTRY me = KdxCodec::GetEntryAt(messages, k);
      const int32_t code = EntryField(me, kdx::ent::TypeCode);
      // The lower bound stands for the id, since a message covers a single id and its two bounds
      // are equal.
      out.push_back({row, EntryField(me, kdx::ent::MinId), KdxCodec::GetEntryName(me),
                     code == kdx::kTypeStruct ? TypeOf(messages, me) : nullptr,
                     MacroName(EntryField(me, kdx::ent::IdMacroIndex))});
    }
  }
  return out;
}

TEST(ZqCatalogue, FiftyFivePackagesInDisjointRanges) {
  LPKDXMETA body = ZqMeta("ZQPKG_BODY");
  // Fatal because the loops below use 55 as the limit for both the schema and the table.
  ASSERT_EQ(KdxCodec::GetEntryCount(body), 55);
  int32_t previousHi = 0;
  for (int i = 0; i < 55; ++i) {
    const PackageRow& row = kPackages[i];
    LPKDXENTRY e = KdxCodec::GetEntryAt(body, i);
    EXPECT_STREQ(KdxCodec::GetEntryName(e), row.member);
    EXPECT_STREQ(KdxCodec::GetMetaName(TypeOf(body, e)), row.record);
    EXPECT_EQ(EntryField(e, kdx::ent::MinId), row.lo) << row.member;
    EXPECT_EQ(EntryField(e, kdx::ent::MaxId), row.hi) << row.member;
    // Starting from 0 also forces the first range to begin at 1 or above. Ranges may touch: 799 is
    // followed by 800.
    EXPECT_GT(row.lo, previousHi) << row.member;
    previousHi = row.hi;
  }
  // The gaps between the ranges pick nothing.
  for (int32_t id : {0, 900, 950, 999, 1200, 1999, 5330, 12000, 12999, 14200, 14641, 14760, 15000, 16400, 16900, 17050,
                     17300, 32767}) {
    // The ids include the edges of gaps: 900 comes right after a range that ends at 899, and 14760
    // lies alone between 14759 and 14761.
    for (int i = 0; i < 55; ++i) {
      LPKDXENTRY e = KdxCodec::GetEntryAt(body, i);
      EXPECT_FALSE(EntryField(e, kdx::ent::MinId) <= id && id <= EntryField(e, kdx::ent::MaxId)) << id;
    }
  }
}

TEST(ZqCatalogue, PackagesAreASelectorThenTheirMessages) {
  LPKDXMETA body = ZqMeta("ZQPKG_BODY");
  int total = 0;
  // Declared outside the loop, so an id used by two different packages is caught as well.
  std::set<int32_t> ids;
  for (int i = 0; i < KdxCodec::GetEntryCount(body); ++i) {
    const PackageRow& row = kPackages[i];
    LPKDXMETA pkg = TypeOf(body, KdxCodec::GetEntryAt(body, i));
    const std::string rec = row.record;
    // CBE_PKG names both of its fields differently, while PZGROUP_PKG differs only in the name of
    // its union.
    const char* selectorName = rec == "CBE_PKG" ? "pkg_type" : "selector";
    const char* unionName = rec == "CBE_PKG" || rec == "PZGROUP_PKG" ? "pkg_data" : "pkg";
    LPKDXENTRY sel = KdxCodec::GetEntryAt(pkg, 0);
    LPKDXENTRY un = KdxCodec::GetEntryAt(pkg, 1);
    EXPECT_STREQ(KdxCodec::GetEntryName(sel), selectorName) << rec;
    EXPECT_EQ(EntryField(sel, kdx::ent::TypeCode), 5) << rec << ": smallint";
    EXPECT_STREQ(KdxCodec::GetEntryName(un), unionName) << rec;
    // The selector fills the first two bytes of each package. The round-trip test relies on this
    // when it writes the id at the start of the body without knowing the package.
    EXPECT_EQ(EntryField(un, kdx::ent::SelectHostOffset), 0) << rec;
    EXPECT_EQ(EntryField(un, kdx::ent::SelectSize), 2) << rec;
    std::vector<std::string> tail;
    for (int k = 2; k < KdxCodec::GetEntryCount(pkg); ++k) tail.push_back(KdxCodec::GetEntryName(KdxCodec::GetEntryAt(pkg, k)));
    const std::vector<std::string> expectedTail =
        rec == "LOGIN_PKG" ? std::vector<std::string>{"uid", "connect_id"}
        : rec == "SIGN_PKG" ? std::vector<std::string>{"cbdata"}
                            : std::vector<std::string>{};
    // Only two packages have fields after their messages. These are packed even when the message
    // is empty, so the round-trip test has to add their size.
    EXPECT_EQ(tail, expectedTail) << rec;

    LPKDXMETA messages = TypeOf(pkg, un);
    EXPECT_EQ(KdxCodec::GetEntryCount(messages), row.messages) << rec;
    for (int k = 0; k < KdxCodec::GetEntryCount(messages); ++k) {
      LPKDXENTRY m = KdxCodec::GetEntryAt(messages, k);
      const int32_t id = EntryField(m, kdx::ent::MinId);
      EXPECT_EQ(EntryField(m, kdx::ent::MaxId), id);
      EXPECT_EQ(EntryField(m, kdx::ent::EntryId), id);
      EXPECT_TRUE(row.lo <= id && id <= row.hi) << rec << " " << id;
      EXPECT_TRUE(ids.insert(id).second) << id;
      // The id's macro names it.
      EXPECT_EQ(MacroValue(EntryField(m, kdx::ent::IdMacroIndex)), id) << rec << " " << id;
    }
    total += KdxCodec::GetEntryCount(messages);
  }
  EXPECT_EQ(total, 919);
  // These ids have macros but no union member, so a lookup by id must not find them.
  for (int32_t bodyless : {SCENE_MSGID_SHAKE_EARTH, ARES_MSGID_ACTOR_ENTER_TIMEOUT, VC_MSGID_NOTIFY_CLIENT_BUBBLE})
    EXPECT_EQ(ids.count(bodyless), 0u) << bodyless;
}

TEST(ZqCatalogue, MacrosAndRecordsByName) {
  // Checked while compiling, so a generated header with other values stops the build before any
  // test runs.
  static_assert(SCENE_MSGID_SHAKE_EARTH == 2163 && ARES_MSGID_ACTOR_ENTER_TIMEOUT == 15315 &&
                VC_MSGID_NOTIFY_CLIENT_BUBBLE == 15804);
  static_assert(ZQPKG_SC_COUNT == 10 && ZQPKG_SC_BUFF_LEN == 33792);
  static_assert(ACTOR_MAX_PER_USER == 8 && ACTOR_NAME_LEN == 32 && ACTOR_MAX_LEVEL == 100);
  static_assert(LOGIN_MSGID_LOGIN_WORLD == 40 && LOGIN_MSGID_LOGIN_WORLD_RSP == 51 && SYSTEM_MSGID_HEARTBEAT_REQ == 8042 &&
                SYSTEM_MSGID_TIME_SYN_REQ == 8012 && MARRIAGE_MSGID_RESERVE == 11000 && DRIFTER_MSGID_OBTAIN_DEL_RSP == 17208);

  struct Expect {
    int32_t id;
    const char* record;  // "" for the bare int
  };
  // Several ids may share one record, as TIME_SYN does for three. Unusual spellings such as
  // GTS_NOFIFY are the record names in the schema and have to match exactly.
  const Expect expected[] = {
      {LOGIN_MSGID_LOGIN_WORLD, "LOGIN_WORLD"},
      {LOGIN_MSGID_LOGIN_WORLD_RSP, "LOGIN_WORLD_RSP"},
      {LOGIN_MSGID_KICKOUT, "KICK_OUT"},
      {LOGIN_MSGID_UISET_ACTOR_DOWN, "UISET_ACTOR"},
      {LOGIN_MSGID_UISET_ACTOR_UP, "UISET_ACTOR"},
      {LOGIN_MSGID_UISET_ACCOUNT_DOWN, "UISET_ACCOUNT"},
      {LOGIN_MSGID_UISET_ACCOUNT_UP, "UISET_ACCOUNT"},
      {SCENE_MSGID_ENTER_RSP, "SCENE_ENTER_RSP"},
      {SYSTEM_MSGID_TIME_SYN_REQ, "TIME_SYN"},
      {SYSTEM_MSGID_TIME_SYN_RESP, "TIME_SYN"},
      {SYSTEM_MSGID_TIME_SYN_CMD, "TIME_SYN"},
      {SYSTEM_MSGID_HEARTBEAT_REQ, "REQ_HEARTBEAT"},
      {SYSTEM_MSGID_HEARTBEAT_RSP, "RSP_HEARTBEAT"},
      {SYSTEM_MSGID_ACTOR_ONLINE, "ACTOR_ONLINE_TIME"},
      {MARRIAGE_MSGID_RESERVE, ""},
      {SCENE_MSGID_ACTOR_INFO_REQ, "OBJECT_SYNC_INFO_REQ"},
      {SCENE_MSGID_NPC_INFO_REQ, "OBJECT_SYNC_INFO_REQ"},
      {AUCTION_MSGID_TIMEOUT_NOTIFY, "AUCTION_OBJ_PRO"},
      {SUBSTITUTE_CSMSGID_DATA_REQ, "SUBSTITUE_DATA_REQ"},
      {SC_MSGID_GTS_NOTIFY, "GTS_NOFIFY"},
      {ARES_MSGID_ACTOR_ARRANGE_SYNC, "ARES_ACTOR_ARRAGE_SYNC"},
  };
  std::map<int32_t, const Message*> byId;
  // The map holds pointers into this vector, so the vector must stay unchanged while the map is in
  // use.
  const std::vector<Message> all = CatalogueFromSchema();
  for (const Message& m : all) byId[m.id] = &m;
  for (const Expect& x : expected) {
    // Fatal because at() on the next line would throw for a missing id.
    ASSERT_EQ(byId.count(x.id), 1u) << x.id;
    const Message& m = *byId.at(x.id);
    EXPECT_STREQ(m.record != nullptr ? KdxCodec::GetMetaName(m.record) : "", x.record) << x.id;
  }
  EXPECT_STREQ(KdxCodec::GetMetaName(ZqMeta("SUBSTITUTE_PKG")), "SUBSTITUTE_PKG");
  EXPECT_EQ(KdxCodec::FindMeta(KdxLib_zqproto(), "ZQPKG_BODY") != nullptr, true);
  // The one record at version 0.
  EXPECT_EQ(KdxCodec::GetMetaVersion(ZqMeta("MOUNT_FOSTER_STATE_PRO")), 0);
  EXPECT_EQ(KdxCodec::GetMetaVersion(ZqMeta("ZQPKG_CS")), 1);
}

// Every catalogued id, packed as a server packet with its id and selector, comes back as it
// went; a record whose fields are still to come travels as the selector alone.
TEST(ZqCatalogue, EveryMessageIdRoundTripsAsAServerPacket) {
  const std::vector<Message> all = CatalogueFromSchema();
  // Fatal, so that a short list cannot pass as a complete run.
  ASSERT_EQ(all.size(), 919u);
  LPKDXMETA sc = ZqMeta("ZQPKG_SC");
  auto sent = Zeroed<ZQPKG_SC>();
  auto back = Zeroed<ZQPKG_SC>();
  for (const Message& m : all) {
    SCOPED_TRACE(m.macro);
    // Both records are reused for all ids, and a leftover from the previous message would upset
    // the comparison of whole records.
    std::memset(static_cast<void*>(sent.get()), 0, sizeof(ZQPKG_SC));
    std::memset(static_cast<void*>(back.get()), 0, sizeof(ZQPKG_SC));
    // The header field has 16 bits. The highest id in the table, 17299, fits below 32767.
    const int16_t id = static_cast<int16_t>(m.id);
    sent->header.msgid = id;
    // Packages share the start of the body, so one copy sets the selector whichever package the id
    // belongs to.
    std::memcpy(reinterpret_cast<char*>(sent.get()) + offsetof(ZQPKG_SC, body), &id, 2);
    const Packed p = Pack(sc, *sent);
    ASSERT_EQ(p.rc, 0) << KdxCodec::ErrorBuffer();
    ASSERT_GE(p.net.size(), 4u);
    // Ids go out high byte first. For 8042, which is 0x1f6a, the packet begins 1f 6a 1f 6a.
    const Bytes idBytes = {static_cast<uint8_t>(m.id >> 8), static_cast<uint8_t>(m.id)};
    EXPECT_EQ(ToHex(Bytes(p.net.begin(), p.net.begin() + 4)), ToHex(Bytes{idBytes[0], idBytes[1], idBytes[0], idBytes[1]}));
    const std::string rec = m.package->record;
    // Bytes that follow the message: uid and connect_id take 8 together, cbdata takes 32.
    const size_t tail = rec == "LOGIN_PKG" ? 8 : rec == "SIGN_PKG" ? 32 : 0;
    if (m.record == nullptr) {
      // Two bytes of header, two of selector and four for the int, so 11000 makes a packet of 8
      // bytes.
      EXPECT_EQ(p.net.size(), 4 + 4 + tail) << "a bare int";
    } else if (KdxCodec::GetEntryCount(m.record) == 0) {
      // A record without entries adds nothing, which leaves 4 bytes, or 12 in LOGIN_PKG and 36 in
      // SIGN_PKG. Other records have no size check and are held only by the round trip.
      EXPECT_EQ(p.net.size(), 4 + tail);
    }
    const Unpacked u = Unpack(sc, p.net, *back);
    ASSERT_EQ(u.rc, 0) << KdxCodec::ErrorBuffer();
    EXPECT_EQ(u.used, p.net.size());
    EXPECT_EQ(Val(back->header.msgid), id);
    // Comparing all host bytes also shows that unpacking left nothing behind outside the fields
    // that were sent.
    EXPECT_EQ(HostBytes(*back), HostBytes(*sent));
  }
}

// Ids inside a package range without a member of their own: the selector alone.
TEST(ZqCatalogue, BodylessIdsCarryTheSelectorOnly) {
  LPKDXMETA sc = ZqMeta("ZQPKG_SC");
  for (int32_t id : {SCENE_MSGID_SHAKE_EARTH, ARES_MSGID_ACTOR_ENTER_TIMEOUT, VC_MSGID_NOTIFY_CLIENT_BUBBLE}) {
    auto pkt = Zeroed<ZQPKG_SC>();
    const int16_t id16 = static_cast<int16_t>(id);
    pkt->header.msgid = id16;
    std::memcpy(reinterpret_cast<char*>(pkt.get()) + offsetof(ZQPKG_SC, body), &id16, 2);
    const Packed p = Pack(sc, *pkt);
    ASSERT_EQ(p.rc, 0);
    // The header picks a package, but no message matches the selector, and packing still succeeds.
    // For 2163, which is 0x0873, the packet is 08 73 08 73. None of the three packages has
    // trailing fields, so 4 bytes is the whole of it.
    EXPECT_EQ(p.net.size(), 4u) << id;
  }
}

}  // namespace
