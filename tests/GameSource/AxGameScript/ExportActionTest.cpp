// The scripts' player actions and game values: distances squared (and the missing value), the
// player's show condition, walking orders, the meditation and rename requests as the server reads
// them (the name cut on a character boundary), the game speed's rules and the direction
// conversions; outside the world the orders do nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportAction.h"
#include "GameSource/ZQGameLib/session/AxEnterWorldValues.h"
#include "GameSource/ZQGameLib/session/AxSessionValues.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/spells/SpellCallbacks.h"
#include "GameSource/ZQGameLib/spells/UCinematicFlyControllers.h"
#include "GameSource/ZQGameLib/spells/UCinematicManager.h"
#include "GameSource/ZQGameLib/units/AxObjectManager.h"
#include "GameSource/ZQGameLib/units/AxUnitTitle.h"
#include "GameSource/ZQGameLib/units/Man.h"
#include "GameSource/ZQGameLib/units/ManPlayer.h"
#include "GameSource/ZQGameLib/units/UnitManagers.h"
#include "engine/app/GeApplication.h"
#include "tests/support/LuaEval.h"
#include "tests/support/NifEngineFixture.h"
#include "tests/support/RecordingNetSystem.h"
#include "zqproto.h"

namespace export_action_test {

// No unit is ever created with kAbsent, so it stands for a character that cannot be found.
constexpr uint64_t kMain = 10, kOther = 20, kAbsent = 30;

// Declaring one of these puts a test inside the world; calls made earlier in the same test see
// none. It holds a main player and one other character at known places.
struct ActionWorld : MainWorldState {
  ActionWorld() {
    // The object manager has to exist first, since both characters below are created through it.
    m_objects = new AxObjectManager();
    m_players = new ManMng("player", true);
    m_npcs = new ManMng("npc");
    m_mainPlayer = static_cast<ManPlayer*>(m_objects->Create(kObjManPlayer));
    m_mainPlayer->SetId(kMain);
    m_mainPlayer->SetPosition(GePoint3{100.0f, 200.0f, 7.0f});
    other = static_cast<::Unit*>(m_objects->Create(kObjManOther));
    other->SetId(kOther);
    // Offsets of 3 and 4 from the main player give 9 + 16 = 25. The heights 7 and 900 differ so
    // much that counting them would ruin the result.
    other->SetPosition(GePoint3{103.0f, 204.0f, 900.0f});
    // The other character is entered in the player list by hand, while the main player is reached
    // through its own pointer.
    m_players->Add(other);
  }
  ::Unit* other = nullptr;
};

AxIdType Id(uint64_t v) { return AxIdType::FromValue(v); }

class ExportAction : public niftest::NifEngineTest {};

TEST_F(ExportAction, DistancesAreSquaredInThePlaneAndMissingCharactersAreFar) {
  EXPECT_EQ(AxGetUnitDistance(Id(kMain), Id(kOther)), kAxNoDistance) << "outside the world";
  ActionWorld world;
  // A 32-bit handle as first argument picks a different overload from the AxIdType one, and both
  // have to find the same player.
  const uint32_t client = world.GetMainPlayer()->GetHandle();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    float got, want;
  } cases[] = {
      {AxGetUnitDistance(Id(kMain), Id(kOther)), 25.0f},  // 3 and 4 apart, heights ignored
      {AxGetUnitDistance(Id(kOther), Id(kMain)), 25.0f},
      {AxGetUnitDistance(Id(kMain), Id(kMain)), 0.0f},
      {AxGetUnitDistance(Id(kMain), Id(kAbsent)), kAxNoDistance},
      {AxGetUnitDistance(Id(kAbsent), Id(kMain)), kAxNoDistance},
      {AxGetUnitDistance(Id(kMain), 100.0f, 190.0f), 100.0f},
      {AxGetUnitDistance(Id(kAbsent), 0.0f, 0.0f), kAxNoDistance},
      {AxGetUnitDistance(client, Id(kOther)), 25.0f},
      {AxGetUnitDistance(client + 1000u, Id(kOther)), kAxNoDistance},
  };
  // Exact comparison works because the coordinates are small whole numbers. From (100, 200) to
  // (100, 190) is 0 + 100 = 100, squared and without a root.
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].got, cases[i].want) << i;
  // Checked apart from the table because NaN compares unequal even to itself. A bad coordinate
  // passes through and is not turned into the "missing" value.
  EXPECT_TRUE(std::isnan(AxGetUnitDistance(Id(kMain), nan, 0.0f)));

  // The same through the script module's three forms.
  LuaEvalState s;
  luaopen_GameScript(s.L());
  // The last id, 31, belongs to no unit, so the missing value is printed. It is 1e10, which a
  // float holds exactly and Lua writes out in full.
  EXPECT_EQ(s.Eval("local G = GameScript return G.AxGetUnitDistance(G.AxIdType(10), G.AxIdType(20)) .. ' ' .."
                   " G.AxGetUnitDistance(G.AxIdType(10), 100, 190) .. ' ' .. G.AxGetUnitDistance(" +
                   std::to_string(client) + ", G.AxIdType(20)) .. ' ' .. G.AxGetUnitDistance(G.AxIdType(10),"
                   " G.AxIdType(31))"),
            "ok:25 100 25 10000000000");
  // Collects the id objects the script created while the state is still open.
  s.FullGc();
}

TEST_F(ExportAction, ThePlayerHidesWalksAndKeepsItsScaleOnBadValues) {
  // With no world these calls must simply return, and the position read below comes back with x as
  // 0.
  AxSetRoleVisible(false);  // outside the world: nothing
  AxRoleMoveTo(1, 2);
  AxRolePlayCmt(nullptr);
  EXPECT_EQ(AxGetRolePos().x, 0.0f);
  ActionWorld world;
  ManPlayer* player = world.GetMainPlayer();
  ASSERT_TRUE(player->IsVisible());
  AxSetRoleVisible(false);
  EXPECT_FALSE(player->IsVisible());
  AxSetRoleVisible(true);
  EXPECT_TRUE(player->IsVisible());
  // Visibility is made of separate conditions, and the player shows when none of them hides it.
  // AxSetRoleVisible switches its own condition, so it cannot override bit 3.
  player->SetVisibleBit(false, 3);
  AxSetRoleVisible(true);
  EXPECT_FALSE(player->IsVisible()) << "another condition still hides it";
  player->SetVisibleBit(true, 3);

  const float before = player->GetScale();
  // Neither NaN nor infinity is taken over; the scale read before the two calls has to survive
  // both.
  AxSetRoleScale(std::numeric_limits<float>::quiet_NaN());
  AxSetRoleScale(std::numeric_limits<float>::infinity());
  EXPECT_EQ(player->GetScale(), before);

  // Establishes that no tracker exists yet, so the one found after AxRoleMoveTo was made by that
  // order.
  EXPECT_EQ(player->GetTargetTracker(), nullptr);
  AxRoleMoveTo(300, 400);
  EXPECT_NE(player->GetTargetTracker(), nullptr);
  AxRoleFollow(Id(kOther));
  EXPECT_NE(player->GetTargetTracker(), nullptr);
  AxRolePlayCmt(nullptr);
  EXPECT_FALSE(AxMoveByPathId(3)) << "no NPC list panel";
  // No result is compared for these last two orders; they just have to return in a world this
  // bare.
  AxMoveToPos(1, 2, 3, 0);
  AxMoveToLocalPos(1, 2, 0);
}

TEST_F(ExportAction, MeditationAndRenameLeaveAsTheServerReadsThem) {
  // False is returned because nothing can send yet. The recorder created below starts empty, so
  // the meditation call before it is not among the two messages counted.
  EXPECT_FALSE(AxLoginRename(Id(5), "a")) << "no network object";
  AxSetRoleMeditation(true);
  RecordingNetSystem net;
  ASSERT_TRUE(net.ok());
  AxSetRoleMeditation(true);
  AxSetRoleMeditation(false);
  std::vector<RecordingNetSystem::Message> m = net.Sent();
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[0].id, SCENE_MSGID_ACTOR_MEDITATION_REQ);
  // Guards the indexing that follows; an empty body would otherwise be read out of bounds.
  ASSERT_FALSE(m[0].body.empty() || m[1].body.empty());
  EXPECT_EQ(m[0].body[0], 1);
  EXPECT_EQ(m[1].body[0], 0);
  net.Clear();

  // Eight different bytes, so a wrong byte order in the message would show up.
  const uint64_t role = 0x0102030405060708ull;
  const std::string forty(40, 'n');
  std::string wide;
  // Sixteen two-byte characters fill 32 bytes. Cutting at 31 would split the last one, so 15 whole
  // characters, 30 bytes, are kept, while the plain name of 40 letters is cut to 31.
  for (int i = 0; i < 16; ++i) wide += "\xC4\xAB";  // 32 bytes of two-byte characters
  const struct {
    const char* name;
    std::string kept;
  } names[] = {{forty.c_str(), std::string(31, 'n')}, {wide.c_str(), wide.substr(0, 30)}, {"", ""}, {nullptr, ""}};
  for (const auto& n : names) {
    SCOPED_TRACE(n.kept);
    // Empty and null names are sent as well; both arrive as a field of zeros.
    EXPECT_TRUE(AxLoginRename(Id(role), n.name));
    m = net.Sent();
    net.Clear();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].id, LOGIN_MSGID_RENAME_ACTOR_REQ);
    ASSERT_GE(m[0].body.size(), 40u);
    // Forty bytes are 8 for the role id and 32 for the name, of which at most 31 are used so that
    // a closing zero remains.
    m[0].body.resize(40);  // the unpacked record runs on with zeros
    std::vector<uint8_t> want(40, 0);
    // Lowest byte first: want[0] is 0x08 and want[7] is 0x01.
    for (int i = 0; i < 8; ++i) want[size_t(i)] = uint8_t(role >> (8 * i));
    std::copy(n.kept.begin(), n.kept.end(), want.begin() + 8);
    EXPECT_EQ(m[0].body, want);
  }
}

TEST_F(ExportAction, GameSpeedAndDirections) {
  // Without the application: speed 1, orders ignored.
  AxSetRealGameSpeed(3.0f);
  // Still 1 although 3 was ordered, since there is no application to hold the speed.
  EXPECT_EQ(AxGetRealGameSpeed(), 1.0f);
  GeApplicationImpl app;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Pairs of value set and value expected, applied in order to one application. The NaN row
  // expects 2.5 because that is what the row before it left, so the rows cannot be reordered
  // freely. Zero is a valid speed, and a negative one leaves 1.
  const float speeds[][2] = {{-2.0f, 1.0f}, {0.0f, 0.0f}, {2.5f, 2.5f}, {nan, 2.5f}, {-0.0f, -0.0f}};
  for (const auto& s : speeds) {
    app.SetTimeScale(s[0]);
    EXPECT_EQ(app.GetTimeScale(), s[1]) << s[0];
  }

  // The server's angle arrives as the bits of a float.
  const auto bitsOf = [](float f) {
    uint32_t u = 0;
    // Copying the bytes keeps the bit pattern; a numeric cast would convert the value instead.
    std::memcpy(&u, &f, sizeof u);
    return u;
  };
  // Both conversions give 270 minus the angle in degrees: pi/2 is 90, so 270 - 90 = 180, and -pi
  // gives 270 + 180 = 450, which is not wrapped back below 360. For the Z rotation a full turn of
  // 360 counts as 0, while -90 gives 360.
  const struct {
    float got, want;
  } dirs[] = {
      {AxConvertServerIntDir(0), 270.0f},
      {AxConvertServerIntDir(bitsOf(1.5707964f)), 180.0f},
      {AxConvertServerIntDir(bitsOf(-3.1415927f)), 450.0f},
      {AxConvertServerIntDir(3), 270.0f},  // a denormal, not the number 3
      {AxConvertZRotationToDir(0), 270.0f},
      {AxConvertZRotationToDir(360), 270.0f},
      {AxConvertZRotationToDir(-90), 360.0f},
  };
  for (size_t i = 0; i < std::size(dirs); ++i) EXPECT_NEAR(dirs[i].got, dirs[i].want, 1e-3f) << i;
  EXPECT_NEAR(AxConvertZRotationToDir(90), 180.0f, 1e-3f);
  // 4294967295 has all 32 bits set; an all-ones exponent with a non-zero fraction is a NaN, and
  // the conversion passes it on.
  EXPECT_TRUE(std::isnan(AxConvertServerIntDir(4294967295u))) << "the bits of a NaN";

  // The stored values as scripts set and read them.
  SetCurrentAccountNumber(4321);
  // Needs more than 32 bits: 7 * 4294967296 + 1 = 30064771073, the text the script has to return
  // whole.
  GetEnterWorldValues().instanceUid = 0x0000000700000001ull;
  LuaEvalState s;
  luaopen_GameScript(s.L());
  // In Lua 0 / 0 is NaN, which must leave the horse scale at 1.
  EXPECT_EQ(s.Eval("local G = GameScript G.AxSetActorHeadInfoVisible(false) G.AxSetHorseScale(0 / 0) "
                   "return G.AxGetPZNum() .. ' ' .. G.AxCurMapSize() .. ' ' .. G.AxCurMapUid():ToString()"),
            "ok:4321 0 30064771073");
  EXPECT_FALSE(IsHeadInfoVisible());
  EXPECT_EQ(Man::GetHorseScale(), 1.0f);
  EXPECT_EQ(s.Eval("GameScript.AxSetActorHeadInfoVisible(true) GameScript.AxSetHorseScale(2) return 1"), "ok:1");
  EXPECT_TRUE(IsHeadInfoVisible());
  EXPECT_EQ(Man::GetHorseScale(), 2.0f);
  // These values are global and outlive the test, so they are put back for whichever test runs
  // next.
  Man::SetHorseScale(1.0f);
  SetCurrentAccountNumber(0);
  GetEnterWorldValues().instanceUid = 0;
  s.FullGc();
}

// The flight starts where the source stands and carries the hit cinematic, which plays on the
// target when the soul reaches it.
TEST_F(ExportAction, ASoulFlightCarriesTheHitCinematicToTheTarget) {
  ActionWorld world;
  NiPointer<UCinematicManager> cinematics(new UCinematicManager());
  // The manager is reached through a global pointer; the last line resets it before the local
  // NiPointer lets go.
  SetCinematicManager(cinematics);
  // Both cinematics are registered under their final names. The script passes 'wolf_%02d.cmt' and
  // 7, which format to wolf_07.cmt.
  for (const char* name : {"wolf_07.cmt", "hit.cmt"}) cinematics->AddCinematicData(name);
  LuaEvalState s;
  luaopen_GameScript(s.L());
  ASSERT_EQ(s.Eval("local G = GameScript G.AxSetSoulFlyEx(G.AxIdType(10), G.AxIdType(20), 'wolf_%02d.cmt', "
                   "'hit.cmt', 0.5, 7) return 1"),
            "ok:1");
  ASSERT_EQ(cinematics->GetInstanceCount(), 1u);
  // The counter is read right after the flight was made, so it names that newest instance.
  UCinematicDataInstance* flight = cinematics->FindInstance(cinematics->PeekInstanceCounter());
  ASSERT_NE(flight, nullptr);
  EXPECT_EQ(flight->position.x, 100.0f);
  EXPECT_EQ(flight->position.y, 200.0f);
  ASSERT_FALSE(flight->controllers.empty());
  // The track that carries the arrival callback is the last controller on the flight at this
  // point.
  auto* track = dynamic_cast<UCinematicSoulFlyTrackController*>(flight->controllers.back().Get());
  ASSERT_NE(track, nullptr);
  auto* arrival = dynamic_cast<USoulFlyCallbackObject*>(track->GetCallback());
  ASSERT_NE(arrival, nullptr);
  EXPECT_EQ(arrival->GetHurtName(), "hit.cmt");

  // Arrival: the soul follows the target, whose end plays the hit cinematic on it.
  arrival->OnEnd(ControllerEvent());
  ASSERT_GE(flight->controllers.size(), 2u);
  UCinematicController::CallbackObject* hurt = flight->controllers.back()->GetCallback();
  ASSERT_NE(hurt, nullptr);
  hurt->OnEnd(ControllerEvent());
  // One instance for the flight and one more for the hit.
  EXPECT_EQ(cinematics->GetInstanceCount(), 2u) << "the hit cinematic on the target";
  s.FullGc();
  SetCinematicManager(nullptr);
}

}  // namespace export_action_test
