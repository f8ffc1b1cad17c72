// Every record of the login road, the heartbeat and the time synchronisation, filled in every
// field and sent the way it travels (client packet or server packet), comes back unchanged.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>

#include "tests/net/proto/ProtoTestUtil.h"

namespace {

using namespace prototest;

ACTOR_MODEL Model(int seed) { return ACTOR_MODEL{seed & 1, seed + 1, seed + 2, seed + 3, seed + 4, seed + 5, seed + 6}; }

LOGIN_ACTOR_INFO Role(int seed) {
  LOGIN_ACTOR_INFO r{};
  r.actor_id = 0x0102030405060700ull + static_cast<uint64_t>(seed);
  std::snprintf(r.name, sizeof r.name, "角色%d", seed);
  r.actor_model = Model(seed);
  r.career = seed % 5;
  r.level = ACTOR_MAX_LEVEL - seed;
  r.map = 1000 + seed;
  r.alive = static_cast<uint8_t>(seed & 1);
  for (int i = 0; i < 20; ++i) {
    EQUIP_AVATAR_PRO worn{};
    worn.type_id = 5000 + 100 * seed + i;
    worn.extra_type = static_cast<uint8_t>(i & 1);
    if (worn.extra_type == 1) {
      worn.extra_data.avatar_set.set_id = static_cast<uint32_t>(seed * 100 + i);
      for (int k = 0; k < 3; ++k) worn.extra_data.avatar_set.element_attributes[k] = static_cast<uint8_t>(k + i);
    } else {
      worn.extra_data.avatar_none.reserve = static_cast<uint8_t>(i);
    }
    r.avator[i] = worn;
  }
  r.lastlogin = 0x80000000u + static_cast<uint32_t>(seed);
  r.family_rid = 0xfedcba9876543210ull - static_cast<uint64_t>(seed);
  r.show_equip_bitmap = 0xa5a5a5a5u;
  std::snprintf(r.actor_old_name, sizeof r.actor_old_name, "旧名%02d", seed);
  r.actor_change_name_time = 1600000000u + static_cast<uint32_t>(seed);
  r.system_change_name_time = 1600000100u;
  r.is_deleted = seed & 1;
  r.deleted_time = 1600000200u;
  r.svr_cur_time = 1600000300u;
  return r;
}

struct Record {
  const char* name;
  int16_t id;
  bool fromClient;
  std::function<void(ZQPKG_BODY&)> fill;
};

const Record kRecords[] = {
    {"LOGOUT", LOGIN_MSGID_LOGOUT, true, [](ZQPKG_BODY& b) { b.login_pkg.pkg.logout = LOGOUT{10001u, 2}; }},
    {"LOGIN_WORLD", LOGIN_MSGID_LOGIN_WORLD, true,
     [](ZQPKG_BODY& b) {
       LOGIN_WORLD& w = b.login_pkg.pkg.login_world;
       w.user_id = 0xffffffffu;
       w.client_ver = 20150101u;
       w.key = -7;
       w.client_mac = 0x0000a1b2c3d4e5f6ull;
       w.client_is_micro = 1;
       w.signature_len = 512;
       for (int i = 0; i < 512; ++i) w.signature[i] = static_cast<uint8_t>(i * 7);
       b.login_pkg.uid = 10001;
       b.login_pkg.connect_id = -3;
     }},
    {"LOGIN_WORLD_RSP", LOGIN_MSGID_LOGIN_WORLD_RSP, false,
     [](ZQPKG_BODY& b) {
       LOGIN_WORLD_RSP& r = b.login_pkg.pkg.login_world_rsp;
       r.ret = -1;
       r.user_id = 10001;
       r.actor_count = ACTOR_MAX_PER_USER;
       for (int i = 0; i < ACTOR_MAX_PER_USER; ++i) r.actor[i] = Role(i);
       r.flag = 0x55;
       r.block_info = LOGIN_BLOCK_DETAIL{1600000000u, 1700000000u, 3};
       r.timestamp = 1650000000u;
     }},
    {"CREATE_ACTOR", LOGIN_MSGID_CREATE_ACTOR, true,
     [](ZQPKG_BODY& b) {
       CREATE_ACTOR& c = b.login_pkg.pkg.create_actor;
       c.user_id = 10001;
       std::strcpy(c.name, "新角色");
       c.actor_model = Model(9);
       c.new_equipment = 3;
       c.career = 4;
     }},
    {"CREATE_ACTOR_RSP", LOGIN_MSGID_CREATE_ACTOR_RSP, false,
     [](ZQPKG_BODY& b) {
       b.login_pkg.pkg.create_actor_rsp.ret = 0;
       b.login_pkg.pkg.create_actor_rsp.info = Role(5);
     }},
    {"DELETE_ACTOR", LOGIN_MSGID_DELETE_ACTOR, true,
     [](ZQPKG_BODY& b) { b.login_pkg.pkg.delete_actor = DELETE_ACTOR{10001u, 0x8000000000000001ull}; }},
    {"DELETE_ACTOR_RSP", LOGIN_MSGID_DELETE_ACTOR_RSP, false,
     [](ZQPKG_BODY& b) { b.login_pkg.pkg.delete_actor_rsp = DELETE_ACTOR_RSP{-1, 77ull, 0, 1600000000u, 1600000500u}; }},
    {"ENTER_GAME", LOGIN_MSGID_ENTER_GAME, true,
     [](ZQPKG_BODY& b) {
       ENTER_GAME& e = b.login_pkg.pkg.enter_game;
       e.user_id = 10001;
       e.actor_id = 42;
       std::strcpy(e.name, "一二三四五六七八九十一二三四五");  // 30 bytes
     }},
    {"ENTER_GAME_RSP", LOGIN_MSGID_ENTER_GAME_RSP, false,
     [](ZQPKG_BODY& b) { b.login_pkg.pkg.enter_game_rsp = ENTER_GAME_RSP{10001u, 42ull, -1}; }},
    {"KICK_OUT", LOGIN_MSGID_KICKOUT, false, [](ZQPKG_BODY& b) { b.login_pkg.pkg.kickout = KICK_OUT{10001u, 12}; }},
    {"UISET_ACCOUNT down", LOGIN_MSGID_UISET_ACCOUNT_DOWN, false,
     [](ZQPKG_BODY& b) {
       ACCOUNT_UISET_DATA& d = b.login_pkg.pkg.uiset_account_down.data;
       d.count = 100;
       for (int i = 0; i < 100; ++i)
         d.data[i] = UISET_ITEM{static_cast<uint8_t>(i), static_cast<uint8_t>(i * 3), static_cast<uint8_t>(200 + i / 2),
                                static_cast<uint8_t>(255 - i)};
       d.seted = 1;
     }},
    {"UISET_ACCOUNT up", LOGIN_MSGID_UISET_ACCOUNT_UP, true,
     [](ZQPKG_BODY& b) {
       ACCOUNT_UISET_DATA& d = b.login_pkg.pkg.uiset_account_up.data;
       d.count = 2;
       d.data[0] = UISET_ITEM{1, 2, 3, 4};
       d.data[1] = UISET_ITEM{5, 6, 7, 8};
     }},
    {"UISET_ACTOR down", LOGIN_MSGID_UISET_ACTOR_DOWN, false,
     [](ZQPKG_BODY& b) {
       UISET_ACTOR& u = b.login_pkg.pkg.uiset_actor_down;
       u.actor_id = 0x0102030405060708ull;
       for (int i = 0; i < 512; ++i) u.data_buff[i] = static_cast<uint8_t>(i * 7);
       u.use_num = 30;
       for (int i = 0; i < 30; ++i) {
         u.uiIndex[i] = static_cast<int8_t>(i - 3);
         u.uiType[i] = static_cast<int8_t>(i % 3);
         u.uiVoidId[i] = -1000 * i;
       }
     }},
    {"UISET_ACTOR up", LOGIN_MSGID_UISET_ACTOR_UP, true,
     [](ZQPKG_BODY& b) {
       UISET_ACTOR& u = b.login_pkg.pkg.uiset_actor_up;
       u.actor_id = 42;
       u.data_buff[40] = 9;
       u.use_num = 1;
       u.uiVoidId[29] = 7;
     }},
    {"CLOSE_SERVER_NOTIFY", LOGIN_MSGID_CLOSE_SERVER_NOTIFY, false,
     [](ZQPKG_BODY& b) { b.login_pkg.pkg.close_server_notify.left_timer = 300; }},
    {"LOGIN_PREPARE_NOTIFY", LOGIN_MSGID_PREPARE_NOTIFY, false,
     [](ZQPKG_BODY& b) { b.login_pkg.pkg.prepare_notify = LOGIN_PREPARE_NOTIFY{2, -9}; }},
    {"ENTER_ORIGIN_FAIL_NOTIFY", LOGIN_MSGID_ENTER_ORIGIN_FAIL_NOTIFY, false,
     [](ZQPKG_BODY& b) { b.login_pkg.pkg.enter_origin_fail_notify.ret = -4; }},
    {"LOGIN_RENAME_ACTOR_REQ", LOGIN_MSGID_RENAME_ACTOR_REQ, true,
     [](ZQPKG_BODY& b) {
       b.login_pkg.pkg.rename_actor_req.actor_rid = 42;
       std::strcpy(b.login_pkg.pkg.rename_actor_req.actor_name, "改名");
     }},
    {"LOGIN_RENAME_ACTOR_RSP", LOGIN_MSGID_RENAME_ACTOR_RSP, false,
     [](ZQPKG_BODY& b) {
       b.login_pkg.pkg.rename_actor_rsp.ret = 5;
       b.login_pkg.pkg.rename_actor_rsp.actor_rid = 42;
       std::memset(b.login_pkg.pkg.rename_actor_rsp.actor_name, 'x', ACTOR_NAME_LEN - 1);
     }},
    {"SCENE_ENTER_RSP", SCENE_MSGID_ENTER_RSP, false,
     [](ZQPKG_BODY& b) {
       SCENE_ENTER_RSP& s = b.scene_pkg.pkg.enter_rsp;
       s.user_id = 10001;
       s.ret = 0;
       s.server_state = 1;
       ACTOR_BASE_INFO base{};
       base.user_id = 10001;
       base.actor_id = 42;
       std::strcpy(base.actor_name, "张三");
       base.actor_model = Model(3);
       base.career = 1;
       base.strength = 11;
       base.stamina = 12;
       base.nimbus = 13;
       base.spirit = 14;
       base.luck = 15;
       base.attribute_point = 16;
       base.hp = 1700;
       base.mp = 1800;
       base.phy = 19;
       base.eng = 20;
       base.last_today_reset_time = 1600000000u;
       base.level = 21;
       base.exp = 0x1122334455ull;
       base.negative_exp = 99;
       base.map = 1001;
       base.pos_x = -120;
       base.pos_y = 340;
       base.lastlogin = -1;
       base.instance_uid = 0xdeadbeefull;
       base.instance_grp = 7;
       base.scene_id = 2;
       base.flag_block_deal = 1;
       base.fame_value = 500;
       base.charm_value = 600;
       s.info.base = base;
       for (int i = 0; i < 63; ++i) s.info.fight.attr[i] = 1000 * i - 5;
     }},
    {"TIME_SYN request", SYSTEM_MSGID_TIME_SYN_REQ, true,
     [](ZQPKG_BODY& b) { b.system_pkg.pkg.time_syn_req = TIME_SYN{123u, 0u, 0, 50, 1600000000}; }},
    {"TIME_SYN answer", SYSTEM_MSGID_TIME_SYN_RESP, false,
     [](ZQPKG_BODY& b) { b.system_pkg.pkg.time_syn_resp = TIME_SYN{123u, 456789u, 17, 50, 1600000001}; }},
    {"TIME_SYN command", SYSTEM_MSGID_TIME_SYN_CMD, false,
     [](ZQPKG_BODY& b) { b.system_pkg.pkg.time_syn_cmd = TIME_SYN{0u, 0xffffffffu, -17, 0, 1600000002}; }},
    {"REQ_HEARTBEAT", SYSTEM_MSGID_HEARTBEAT_REQ, true,
     [](ZQPKG_BODY& b) { b.system_pkg.pkg.heartbeat_req.Reserve = 'h'; }},
    {"RSP_HEARTBEAT", SYSTEM_MSGID_HEARTBEAT_RSP, false,
     [](ZQPKG_BODY& b) { b.system_pkg.pkg.heartbeat_rsp.Reserve = -1; }},
    {"ACTOR_ONLINE_TIME", SYSTEM_MSGID_ACTOR_ONLINE, false,
     [](ZQPKG_BODY& b) { b.system_pkg.pkg.actor_online = ACTOR_ONLINE_TIME{42ull, 1234}; }},
};

template <class Packet>
void RoundTrip(const Record& r, LPKDXMETA meta) {
  auto sent = Zeroed<Packet>();
  sent->header.msgid = r.id;
  std::memcpy(reinterpret_cast<char*>(sent.get()) + offsetof(Packet, body), &r.id, 2);
  r.fill(sent->body);
  const Packed p = Pack(meta, *sent);
  ASSERT_EQ(p.rc, 0) << KdxCodec::ErrorBuffer();
  auto back = Zeroed<Packet>();
  const Unpacked u = Unpack(meta, p.net, *back);
  ASSERT_EQ(u.rc, 0) << KdxCodec::ErrorBuffer();
  EXPECT_EQ(u.used, p.net.size());
  if constexpr (std::is_same_v<Packet, ZQPKG_CS>) {
    sent->header.tlen = static_cast<int32_t>(p.net.size());  // written by the codec
    EXPECT_EQ(Val(back->header.tlen), static_cast<int32_t>(p.net.size()));
  }
  EXPECT_EQ(HostBytes(*back), HostBytes(*sent));
}

TEST(ZqRoundTrip, LoginRoadAndSystemRecordsComeBackUnchanged) {
  LPKDXMETA cs = ZqMeta("ZQPKG_CS");
  LPKDXMETA sc = ZqMeta("ZQPKG_SC");
  for (const Record& r : kRecords) {
    SCOPED_TRACE(r.name);
    if (r.fromClient) RoundTrip<ZQPKG_CS>(r, cs);
    else RoundTrip<ZQPKG_SC>(r, sc);
  }
}

}  // namespace
