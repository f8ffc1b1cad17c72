// Host layouts of the packet records: the sizes the socket and the quality-of-service client
// rely on, and host offsets that equal the ones the codec reads from the metadata.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "lib_src/kdx/KdxLayout.h"
#include "tests/net/proto/ProtoTestUtil.h"

namespace {

using namespace prototest;

// The socket's fixed records hold every packet while the schema grows (upper bounds until
// the largest body record is complete); the merged packet and the report packets are exact.
static_assert(sizeof(ZQPKG_CS) <= 33272, "the socket's send record");
static_assert(sizeof(ZQPKG_SC) <= 33252, "the socket's packet record");
// The difference is that of the headers: 22 bytes for the client against 2 for the server, whose
// header is the msgid alone. It stays 20 however large the body grows. The two bounds above keep
// the same distance, 33272 - 33252 = 20, so a larger body record moves both by the same amount.
static_assert(sizeof(ZQPKG_CS) - sizeof(ZQPKG_SC) == 20, "both carry the same body");
// The members add up with no padding: 4 for pkg_cnt, 40 for ten pkg_len, 4 for total_len and 33792
// for pkg_buff.
static_assert(sizeof(ZQPKG_SC_MERGE) == 33840);
static_assert(sizeof(ZQPKG_HEADER_CS) == 22);
// The report packet is its head followed by the largest body: 16 + 20140 = 20156.
static_assert(sizeof(QOSCSPkg) == 20156 && sizeof(QOSRep) == 20140 && sizeof(QOSCSPkgHead) == 16);

TEST(ZqLayout, HeadersHaveOneSizeInBothForms) {
  auto cs = Zeroed<ZQPKG_HEADER_CS>();
  cs->msgid = 1;
  const Packed p = Pack(ZqMeta("ZQPKG_HEADER_CS"), *cs);
  ASSERT_EQ(p.rc, 0);
  EXPECT_EQ(p.net.size(), 22u);
  auto qh = Zeroed<QOSCSPkgHead>();
  const Packed q = Pack(QosMeta("QOSCSPkgHead"), *qh);
  ASSERT_EQ(q.rc, 0);
  EXPECT_EQ(q.net.size(), 16u);
  // qh was zeroed, so the 16 in bytes 2 and 3 is put there by the packing, high byte first, and
  // not by the caller.
  EXPECT_EQ(ToHex(Bytes(q.net.begin() + 2, q.net.begin() + 4)), "00 10") << "the head writes its own length";
}

// One row ties a C++ member to the metadata entry of the same name. lib is a function that the
// test's loop calls, so building a row touches no library.
struct Field {
  LPKDXLIB (*lib)();
  const char* record;
  const char* entry;
  size_t offset;
};
// The same token gives both the text looked up in the metadata and the member given to offsetof,
// so the two cannot drift apart. It also means that a row works only while the C++ names are
// spelled exactly as in the schema.
#define ZQ_FIELD(rec, field) {KdxLib_zqproto, #rec, #field, offsetof(rec, field)}
#define QOS_FIELD(rec, field) {KdxLib_qos_cs, #rec, #field, offsetof(rec, field)}

struct Size {
  LPKDXLIB (*lib)();
  const char* record;
  size_t size;
};
#define ZQ_SIZE(rec) {KdxLib_zqproto, #rec, sizeof(rec)}
#define QOS_SIZE(rec) {KdxLib_qos_cs, #rec, sizeof(rec)}

TEST(ZqLayout, HostOffsetsEqualTheMetadata) {
  const Field fields[] = {
      ZQ_FIELD(ZQPKG_HEADER_CS, tlen), ZQ_FIELD(ZQPKG_HEADER_CS, msgid), ZQ_FIELD(ZQPKG_HEADER_CS, bus_id),
      ZQ_FIELD(ZQPKG_HEADER_CS, timestamp), ZQ_FIELD(ZQPKG_HEADER_CS, actor_id), ZQ_FIELD(ZQPKG_CS, body),
      ZQ_FIELD(ZQPKG_SC, body), ZQ_FIELD(ZQPKG_SC_MERGE, pkg_len), ZQ_FIELD(ZQPKG_SC_MERGE, total_len),
      ZQ_FIELD(ZQPKG_SC_MERGE, pkg_buff), ZQ_FIELD(LOGIN_PKG, pkg), ZQ_FIELD(LOGIN_PKG, uid),
      ZQ_FIELD(LOGIN_PKG, connect_id), ZQ_FIELD(SIGN_PKG, cbdata), ZQ_FIELD(CBE_PKG, pkg_data),
      ZQ_FIELD(PZGROUP_PKG, pkg_data), ZQ_FIELD(LOGIN_WORLD, client_mac), ZQ_FIELD(LOGIN_WORLD, client_is_micro),
      ZQ_FIELD(LOGIN_WORLD, signature_len), ZQ_FIELD(LOGIN_WORLD, signature), ZQ_FIELD(LOGIN_WORLD_RSP, actor),
      ZQ_FIELD(LOGIN_WORLD_RSP, flag), ZQ_FIELD(LOGIN_WORLD_RSP, block_info), ZQ_FIELD(LOGIN_WORLD_RSP, timestamp),
      ZQ_FIELD(LOGIN_ACTOR_INFO, name), ZQ_FIELD(LOGIN_ACTOR_INFO, actor_model), ZQ_FIELD(LOGIN_ACTOR_INFO, alive),
      ZQ_FIELD(LOGIN_ACTOR_INFO, avator), ZQ_FIELD(LOGIN_ACTOR_INFO, lastlogin), ZQ_FIELD(LOGIN_ACTOR_INFO, actor_old_name),
      ZQ_FIELD(LOGIN_ACTOR_INFO, svr_cur_time), ZQ_FIELD(EQUIP_AVATAR_PRO, extra_type), ZQ_FIELD(EQUIP_AVATAR_PRO, extra_data),
      ZQ_FIELD(NORMAL_EQUIP_SET_AVATAR_PRO, element_attributes), ZQ_FIELD(ACTOR_BASE_INFO, actor_model),
      ZQ_FIELD(ACTOR_BASE_INFO, exp), ZQ_FIELD(ACTOR_BASE_INFO, lastlogin), ZQ_FIELD(ACTOR_BASE_INFO, flag_block_deal),
      ZQ_FIELD(ACTOR_BASE_INFO, charm_value), ZQ_FIELD(SCENE_ENTER_RSP, info), ZQ_FIELD(ACTOR_INFO, fight),
      ZQ_FIELD(ACCOUNT_UISET_DATA, data), ZQ_FIELD(ACCOUNT_UISET_DATA, seted), ZQ_FIELD(TIME_SYN, time),
      ZQ_FIELD(ACTOR_ONLINE_TIME, hours), ZQ_FIELD(DELETE_ACTOR_RSP, svr_cur_time), ZQ_FIELD(ENTER_GAME, name),
      QOS_FIELD(QOSCSPkg, Body), QOS_FIELD(QOSCSPkgHead, Seq), QOS_FIELD(QOSRep, QosList), QOS_FIELD(QOSRep, Flag),
      QOS_FIELD(QOSCSQosRep, AppendDesc), QOS_FIELD(QosAdInfo, Blob), QOS_FIELD(QOSGetRes, GameSvrList),
      QOS_FIELD(QosCSGameSvrList, GameSvrIPList),
  };
  // A missing record or entry ends the test, since nothing could be read from it; a wrong offset
  // is only recorded, so one run lists all mismatches up to there.
  for (const Field& f : fields) {
    LPKDXMETA m = KdxCodec::FindMeta(f.lib(), f.record);
    ASSERT_NE(m, nullptr) << f.record;
    LPKDXENTRY found = nullptr;
    // Entries are found by comparing names one by one, so their order in the metadata does not
    // matter.
    for (int i = 0; i < KdxCodec::GetEntryCount(m); ++i)
      if (std::strcmp(KdxCodec::GetEntryName(KdxCodec::GetEntryAt(m, i)), f.entry) == 0) found = KdxCodec::GetEntryAt(m, i);
    ASSERT_NE(found, nullptr) << f.record << "." << f.entry;
    // The offset is read straight from the entry's bytes, at the place the codec's own layout
    // header gives. A negative value would turn into a huge size_t below and fail the comparison.
    const int32_t metaOffset = kdx::ReadI32(reinterpret_cast<const unsigned char*>(found) + kdx::ent::HostOffset);
    EXPECT_EQ(static_cast<size_t>(metaOffset), f.offset) << f.record << "." << f.entry;
  }
  // Offsets alone do not show a difference behind the last listed member. The size does, and it is
  // also the stride when a record is an array element.
  const Size sizes[] = {
      ZQ_SIZE(ZQPKG_CS), ZQ_SIZE(ZQPKG_SC), ZQ_SIZE(ZQPKG_SC_MERGE), ZQ_SIZE(ZQPKG_BODY), ZQ_SIZE(LOGIN_PKG),
      ZQ_SIZE(LOGIN_WORLD), ZQ_SIZE(LOGIN_WORLD_RSP), ZQ_SIZE(LOGIN_ACTOR_INFO), ZQ_SIZE(EQUIP_AVATAR_EXTRA_DATA),
      ZQ_SIZE(SCENE_ENTER_RSP), ZQ_SIZE(UISET_ACCOUNT), ZQ_SIZE(TIME_SYN), ZQ_SIZE(UISET_ACTOR),
      ZQ_SIZE(SCENE_QUEST_INFO), ZQ_SIZE(RSP_QUEST_UPDATE), ZQ_SIZE(CIRCLE_INFO),
      QOS_SIZE(QOSCSPkg), QOS_SIZE(QOSRep), QOS_SIZE(QOSGetRes), QOS_SIZE(QOSAppendDesc),
  };
  for (const Size& s : sizes) {
    EXPECT_EQ(static_cast<size_t>(KdxCodec::GetMetaHostSize(KdxCodec::FindMeta(s.lib(), s.record))), s.size)
        << s.record;
  }
}

// The exact sizes quoted for the complete records.
TEST(ZqLayout, RecordsOfTheLoginRoadHaveTheirSizes) {
  EXPECT_EQ(sizeof(ACTOR_MODEL), 28u);
  EXPECT_EQ(sizeof(EQUIP_AVATAR_PRO), 12u);
  // 240 of these bytes are the 20 avator slots of 12 bytes each. The odd total is possible only
  // without alignment padding.
  EXPECT_EQ(sizeof(LOGIN_ACTOR_INFO), 389u);
  // 25 bytes stand before the signature (4 + 4 + 4 + 8 + 1 + 4), which leaves 512 for the
  // signature itself.
  EXPECT_EQ(sizeof(LOGIN_WORLD), 537u);
  // Eight roles make 8 * 389 = 3112; the other 32 bytes are 12 in front of them and 20 behind
  // (flag, block_info, timestamp).
  EXPECT_EQ(sizeof(LOGIN_WORLD_RSP), 3144u);
  EXPECT_EQ(sizeof(ACCOUNT_UISET_DATA), 408u);
  EXPECT_EQ(sizeof(FIGHT_INFO), 252u);
  EXPECT_EQ(sizeof(TIME_SYN), 20u);
  EXPECT_EQ(sizeof(UISET_ACTOR), 704u);
}

// The quest information and counter update as the quest handlers read them.
TEST(ZqLayout, QuestRecordsHaveTheirSizesAndOffsets) {
  // questInfos is the tail of the record: 12 + 18800 = 18812.
  EXPECT_EQ(sizeof(SCENE_QUEST_INFO), 18812u);
  EXPECT_EQ(offsetof(SCENE_QUEST_INFO, questInfos), 12u);
  EXPECT_EQ(sizeof(ACTOR_QUEST_INFO), 18800u);
  EXPECT_EQ(offsetof(ACTOR_QUEST_INFO, circle_info), 3004u);
  EXPECT_EQ(offsetof(ACTOR_QUEST_INFO, daily_info), 12248u);
  EXPECT_EQ(offsetof(ACTOR_QUEST_INFO, commited), 13276u);
  EXPECT_EQ(offsetof(ACTOR_QUEST_INFO, teamrand_info), 17372u);
  EXPECT_EQ(offsetof(ACTOR_QUEST_INFO, daily_exp_info), 18400u);
  // From grt_array to the end there are 120 - 52 = 68 bytes, just four QUEST_GRT of 17.
  EXPECT_EQ(sizeof(ACCEPTED_QUEST), 120u);
  EXPECT_EQ(offsetof(ACCEPTED_QUEST, grt_array), 52u);
  EXPECT_EQ(sizeof(QUEST_GRT), 17u);
  EXPECT_EQ(sizeof(CIRCLE_INFO), 154u);
  // An odd offset such as 53 holds only while the records are packed to single bytes.
  EXPECT_EQ(offsetof(CIRCLE_INFO, recent_bonus_num), 53u);
  EXPECT_EQ(offsetof(CIRCLE_INFO, exp_accu), 86u);
  EXPECT_EQ(offsetof(CIRCLE_INFO, week_left_num), 146u);
  EXPECT_EQ(sizeof(RSP_QUEST_UPDATE), 21u);
  EXPECT_EQ(offsetof(RSP_QUEST_UPDATE, update_ctx), 12u);
}

}  // namespace

#undef ZQ_FIELD
#undef QOS_FIELD
#undef ZQ_SIZE
#undef QOS_SIZE
