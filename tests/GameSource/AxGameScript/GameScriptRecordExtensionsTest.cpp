// What the binding adds to records bound elsewhere: the vectors' bounds-checked element access, the
// AI records' constructors, the scar record's copy of the server's packed record and the union
// record's id read, each within the bytes the record holds.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/handlers/SceneNoticeHandlers.h"
#include "GameSource/ZQGameLib/navigation/AIActionData.h"
#include "GameSource/ZQGameLib/systems/AxOtherPlayerInfo.h"
#include "GameSource/ZQGameLib/tables/GeScriptEventRecords.h"
#include "engine/scriptbind/ScriptBinder.h"
#include "tests/support/HostRecordBuilder.h"
#include "tests/support/LuaEval.h"
#include "zqproto.h"

namespace {

// Exercises record methods from C++ and, for the scar record and the vectors, again through Lua,
// where a result string starts with "ok:" or "err:". PackedScar builds the server's bytes that
// AxScarInfo then copies; the other tests feed raw bytes, constructor arguments or indexes
// straight to the record. Reads at or past the end must give zero values or a script error and
// leave the record as it was.
static_assert(sizeof(ACTOR_SCAR_INFO) == 31, "the scar record is packed");

// Lays the fields out at offsets 0, 8, 24 and 27, which with widths 8, 16, 3 and 4 fill the 31
// bytes exactly. A text as wide as its field leaves no room for a terminator, so readers must stop
// at the width.
ACTOR_SCAR_INFO PackedScar(uint64_t family, const std::string& name, const std::string& flag, uint32_t time) {
  HostRecordBuilder b(31);
  b.Put<uint64_t>(0, family).Text(8, name, 16).Text(24, flag, 3).Put<uint32_t>(27, time);
  ACTOR_SCAR_INFO record;
  std::memcpy(static_cast<void*>(&record), b.Bytes().data(), sizeof record);
  return record;
}

TEST(GameScriptRecordExtensions, ScarInfoCopiesThePackedRecordByFieldWidth) {
  const struct {
    std::string name, flag;
    std::string wantName, wantFlag;
  } cases[] = {
      {"0123456789ABCDEF", "XYZ", "0123456789ABCDEF", "XYZ"},  // full fields: no terminator, no overread
      {"Clan", "C", "Clan", "C"},
      {"", "", "", ""},
  };
  for (const auto& c : cases) {
    // The low half of the family id is 1 and the high half 5; the C++ AxIdType constructor takes
    // them in that order, low first.
    const ACTOR_SCAR_INFO record = PackedScar(0x0000000500000001ull, c.name, c.flag, 0xAABBCCDDu);
    AxScarInfo info;
    info.SetInfo(&record);
    EXPECT_EQ(info.ullFamily_rid, AxIdType(1u, 5u)) << c.name;
    EXPECT_EQ(info.szFamily_name, c.wantName);
    EXPECT_EQ(info.szFamily_flag, c.wantFlag);
    EXPECT_EQ(info.dwAppear_time, 0xAABBCCDDu);
  }
  AxScarInfo kept;
  kept.szFamily_name = "kept";
  // A null source changes nothing: the name set above survives and the time keeps its initial 0.
  kept.SetInfo(nullptr);
  EXPECT_EQ(kept.szFamily_name, "kept");
  EXPECT_EQ(kept.dwAppear_time, 0u);

  // The same through the script class; the server's record has no class of its own.
  AxScriptsManager::Instance();
  LuaEvalState s;
  luaopen_GameScript(s.L());
  ACTOR_SCAR_INFO record = PackedScar(77, "0123456789ABCDEF", "XYZ", 99);
  // The final 0 leaves ownership with the test, since the record is a local that Lua must not
  // free.
  ScriptBindPushPointer(s.L(), &record, *ScriptBindSlot<tagACTOR_SCAR_INFO>(), 0);
  lua_setglobal(s.L(), "rec");
  // The fresh record prints "00": two empty strings, then time 0 and id 0. Passing nil is accepted
  // like the null above, while an object of another class is refused by type.
  const struct {
    const char* code;
    const char* expected;
  } lua[] = {
      {"local i = GameScript.AxScarInfo() i:SetInfo(rec) "
       "return i.szFamily_name .. '|' .. i.szFamily_flag .. '|' .. i.dwAppear_time .. '|' .. i.ullFamily_rid:ToString()",
       "ok:0123456789ABCDEF|XYZ|99|77"},
      {"local i = GameScript.AxScarInfo() i.szFamily_name = 'k' i:SetInfo(nil) return i.szFamily_name", "ok:k"},
      {"local i = GameScript.AxScarInfo() return i.szFamily_name .. i.szFamily_flag .. i.dwAppear_time .. "
       "i.ullFamily_rid:ToString()",
       "ok:00"},
      {"GameScript.AxScarInfo():SetInfo(GameScript.GeSize())",
       "err:Error in AxScarInfo_SetInfo (arg 2), expected 'ACTOR_SCAR_INFO *|tagACTOR_SCAR_INFO *' got 'GeSize *'"},
      {"GameScript.AxScarInfo().dwAppear_time = -1", "err:number must not be negative"},
      {"return GameScript.AxScarInfo(1)", "err:Error in AxScarInfo expected 0..0 args, got 1"},
  };
  for (const auto& c : lua) EXPECT_EQ(s.Eval(c.code), c.expected) << c.code;
  // The record is destroyed before the Lua state, being declared later, so the global that points
  // at it is dropped first.
  s.Eval("rec = nil");
}

TEST(GameScriptRecordExtensions, UnionRecordIdsReadOnlyWhenEightBytesRemain) {
  // Fifteen bytes hold one eight-byte id and seven bytes more, one short of a second id. The bytes
  // are little-endian: 01 02 03 04 become the low half 0x04030201.
  const uint8_t bytes[15] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  auto msg = std::make_unique<UNION_INFO_MSG>(bytes, 15);
  EXPECT_EQ(msg->PopAsUID(), AxIdType(0x04030201u, 0x08070605u));
  EXPECT_EQ(msg->PopAsUID(), AxIdType()) << "7 bytes left";
  EXPECT_EQ(msg->Remaining(), 7u) << "the position stays";
  // The refused id read consumed nothing, so this read starts at the ninth byte, 09.
  EXPECT_EQ(msg->PopAsInt(), 0x0C0B0A09);
  auto empty = std::make_unique<UNION_INFO_MSG>();
  EXPECT_EQ(empty->PopAsUID(), AxIdType());
  EXPECT_EQ(empty->Remaining(), 0u);
}

TEST(GameScriptRecordExtensions, AiRecordsTakeTheirSettingsInConstruction) {
  // The five numbers differ so that two swapped arguments would show up in the fields.
  const AIFollowTargetData follow(1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 0x100000002ull, AI_Owner_ClientMan);
  EXPECT_EQ(follow.m_kType, AI_ACTION_FOLLOWTARGET);
  EXPECT_EQ(follow.m_ullTargetID, 0x100000002ull);
  EXPECT_EQ(follow.m_kTargetType, AI_Owner_ClientMan);
  EXPECT_EQ(follow.m_fMinDistance, 1.0f);
  EXPECT_EQ(follow.m_fMaxDistance, 2.0f);
  EXPECT_EQ(follow.m_fMinPosSpeed, 3.0f) << "the third number is the minimum speed";
  EXPECT_EQ(follow.m_fMaxPosSpeed, 4.0f);
  EXPECT_EQ(follow.m_fRotateSpeed, 5.0f);

  const AIDirData dir(GePoint3{1.0f, 2.0f, 3.0f}, 9, AI_Owner_Man, 45.0f, Dir_Target);
  // AIDirData declares its own m_kType, which hides the base field; the cast reaches the action
  // type.
  EXPECT_EQ(static_cast<const AIData&>(dir).m_kType, AI_ACTION_DIR);
  EXPECT_EQ(dir.m_kType, Dir_Target) << "the turn's own kind";
  EXPECT_EQ(dir.m_kPos, (GePoint3{1.0f, 2.0f, 3.0f}));
  EXPECT_EQ(dir.m_ullTargetID, 9u);
  EXPECT_EQ(dir.m_kTargetType, AI_Owner_Man);
  EXPECT_EQ(dir.m_fAngleOffset, 45.0f);
}

TEST(GameScriptRecordExtensions, ElementAccessAndIndexedReadsStayInsideTheirLists) {
  AxSC_GENERIC_CHANNEL_DATA channel;
  channel.SetMsg64(63, AxIdType(1u, 2u));
  // Index 63 is the last one accepted. The write at 64 is dropped, and reading it gives the zero
  // id.
  channel.SetMsg64(64, AxIdType(3u, 4u));
  EXPECT_EQ(channel.GetMsg64(63), AxIdType(1u, 2u));
  EXPECT_EQ(channel.GetMsg64(64), AxIdType());

  AxScriptsManager::Instance();
  LuaEvalState s;
  luaopen_GameScript(s.L());
  // In "3ca" the size is still 3 after the refused write at index 3, followed by the changed last
  // element and the untouched first one.
  const struct {
    const char* code;
    const char* expected;
  } cases[] = {
      {"return GameScript.IntVector()[0]", "err:SWIG_IndexError:in vector::__getitem__()"},
      {"local v = GameScript.StringVector(3, 'a') v[2] = 'c' local ok, e = pcall(function() v[3] = 'd' end) "
       "return e .. ' ' .. v:size() .. v[2] .. v[0]",
       "ok:SWIG_IndexError:in vector::__setitem__() 3ca"},
      {"local g = GameScript.AxCraftRecipeBriefGroup() "
       "return g:GetAt(-1):GetRecipeId() .. g:GetAt(0):GetRecipeMinLevel() .. tostring(g:GetAt(-1):IsValid())",
       "ok:00false"},
  };
  for (const auto& c : cases) EXPECT_EQ(s.Eval(c.code), c.expected) << c.code;
  s.FullGc();
}

}  // namespace
