// Appearance descriptions from scripts, tables 1 and 28, the role list and the records; the
// avatar model holder over a recording actor and recording weapon effects; mount info and mount
// model files (tables 145, 146); sign-up cells and the marriage entries' avatars; message 2185.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/handlers/AppearanceHandlers.h"
#include "GameSource/ZQGameLib/items/AxMountGoods.h"
#include "GameSource/ZQGameLib/session/AppearanceBuilders.h"
#include "GameSource/ZQGameLib/session/AxEnterWorldValues.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/session/MountModels.h"
#include "GameSource/ZQGameLib/session/SignupData.h"
#include "GameSource/ZQGameLib/tables/AxMountSoundPriceTables.h"
#include "GameSource/ZQGameLib/tables/AxPlayerServerConfig.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/ui/AxAvatarCanvasManager.h"
#include "GameSource/ZQGameLib/ui/ZQGameInterface.h"
#include "GameSource/ZQGameLib/ui/ZQUIManager.h"
#include "GameSource/ZQGameLib/units/AvatarModelHolder.h"
#include "engine/config/PathManager.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeLittleEndian.h"
#include "lauxlib.h"
#include "tests/GameSource/ZQGameLib/tables/ItemContainerTestSupport.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/support/ActorTestSupport.h"
#include "tests/support/RecordingScriptModule.h"
#include "tests/support/TestItems.h"

using actortest::RecordingActor;
using actortest::RecordingEffect;
using tabletest::StoredTables;

namespace {

// The scripts: a folder per (career, gender + 1), module names by number, attach points and
// faces; Primary overrides an answer (false: no answer).
constexpr char kScripts[] = R"(
Primary = {}
function ZQGetChaPrimaryModuleEx(c, n)
  local v = Primary[c .. ':' .. n]
  if v == false then return nil end
  if v ~= nil then return v end
  if n <= 4 then return 'Folder' .. c .. n end
  if n < 29 then return 'M' .. c .. '_' .. n end
  return nil
end
function GetWeaponAttachInfo(c, k) return 'Att' .. c .. k end
function ZQGetChaFaceModule(g, f) return 'Face' .. g .. '_' .. f end
FaceModule = ZQGetChaFaceModule
)";

// Runs a chunk in the shared script state. False means there is no state or the chunk failed to
// compile or run, so callers assert on it before relying on a changed answer.
bool RunLua(const std::string& code) {
  lua_State* L = GeLuaCall::GetState();
  return L && luaL_dostring(L, code.c_str()) == 0;
}

// One item row. The vocation is the career that may wear it, with 5 for any career, and the type
// decides which part of the look it dresses.
struct EquipRow {
  int32_t id;
  int32_t vocation;
  int32_t type;
  int32_t appearance[4];  // genders 0 to 3
  const char* effect;
};
// One look row, which fills a single part column. Columns are counted in the table's order, which
// is not the order of the description's slots: the chest is column 0 here but slot 2 in
// EquipTypeToAppearanceSlot.
struct LookRow {
  int32_t id;
  int32_t column;  // 0 chest ... 7 back (the table's part order)
  const char* module;
  const char* texture;
  const char* texture2;
};

// Short names for the part columns used in the look rows. They are table columns and must not be
// passed where a kAppear slot is expected.
constexpr int kChest = tagnpc_appearance_config::kChest, kHead = tagnpc_appearance_config::kHead,
              kWeapon = tagnpc_appearance_config::kWeapon, kBack = tagnpc_appearance_config::kBack;

}  // namespace

// Tables 1, 28, 114, 145 and 146, the scripts above, recording weapon effects and AxUIShowGameInfo.
class Appearance : public ::testing::Test {
protected:
  // Item rows point to look rows by appearance id, so both tables are needed before an item can
  // dress anything. Running the scripts again also resets Primary to an empty table, which drops
  // the overrides of the previous test.
  void SetUp() override {
    InstallGameInterface();
    ASSERT_TRUE(RunLua(kScripts));
    RecordingEffect::Register();
    // Weapon 1001 has a separate appearance for each gender, so the module that comes out tells
    // which gender's column was read.
    LoadEquipment({
        {1001, 3, 1, {501, 502, 503, 504}, "WpnFx"},  // career 3's weapon
        {1002, 5, 16, {510, 510, 510, 510}, ""},      // a costume
        {1003, 5, 14, {520, 520, 520, 520}, "BackFx"},
        {1004, 5, 19, {521, 521, 521, 521}, ""},  // a costume's back
        {1005, 1, 2, {530, 530, 530, 530}, ""},   // career 1 only
        {1006, 5, 4, {540, 540, 540, 540}, ""},
        {1007, 7, 2, {530, 530, 530, 530}, ""},  // no career
        {1008, 5, 1, {505, 505, 505, 505}, ""},  // any career's weapon
    });
    LoadLooks({{501, kWeapon, "W501", "", ""},
               {504, kWeapon, "W504", "", ""},
               {505, kWeapon, "Sword", "", ""},
               {510, kChest, "Robe", "RobeT", "RobeT2"},
               {520, kBack, "Cape", "CapeT", "CapeT2"},
               {521, kBack, "CostumeCape", "", ""},
               {530, kHead, "Helm", "", ""},
               {540, kChest, "Mail", "MailT", "MailT2"}});
  }
  void TearDown() override {
    SetGameInterface(nullptr);
    EntityKindRows() = GeEntityKindRows{};
    // The role list belongs to a singleton and outlives the test. A full-size block of zeros
    // replaces it, with a count of 0.
    const std::vector<uint8_t> none(AxPlayerServerConfig::kRoleListSize, 0);
    AxPlayerServerConfig::Instance()->SetRoleList(none.data(), none.size());
  }

  void LoadEquipment(const std::vector<EquipRow>& rows) {
    auto w = StoredTables::Writer<GeDataEquipTable>();
    for (const EquipRow& e : rows) {
      const size_t r = w.AddRecord();
      w.PutI32(r, 0, e.id);
      // Columns 5-8 hold genders 0, 2, 1, 3.
      w.PutI32(r, 20, e.appearance[0]);
      // Genders 1 and 2 are swapped in storage. For item 1001, offset 24 holds 503 for gender 2
      // and offset 28 holds 502 for gender 1.
      w.PutI32(r, 24, e.appearance[2]);
      w.PutI32(r, 28, e.appearance[1]);
      w.PutI32(r, 32, e.appearance[3]);
      w.PutText(r, 36, e.effect);
      w.PutI32(r, 60, e.vocation);
      w.PutI32(r, 76, e.type);
    }
    tables.Load<GeDataEquipTable>(w);
  }
  // A look's module, texture and second texture are in three parallel groups of columns at 32, 64
  // and 96. For the back, column 7, they are at 60, 92 and 124. The other parts of the row stay
  // empty.
  void LoadLooks(const std::vector<LookRow>& rows) {
    auto w = StoredTables::Writer<AxNPCAppearConTable>();
    for (const LookRow& l : rows) {
      const size_t r = w.AddRecord();
      w.PutI32(r, 0, l.id);
      w.PutText(r, 24, std::string("Model") + std::to_string(l.id));
      w.PutText(r, 32 + 4 * l.column, l.module);
      w.PutText(r, 64 + 4 * l.column, l.texture);
      w.PutText(r, 96 + 4 * l.column, l.texture2);
      w.PutText(r, 156, "Cine" + std::to_string(l.id));
      // Writes three pairs of a number and a factor, 8 bytes apart. Look 540 gets (540, 0.5),
      // (541, 1.0) and (542, 1.5), which the chest parameters are compared with.
      for (int k = 0; k < 3; ++k) {
        w.PutI32(r, 184 + 8 * k, l.id + k);
        w.PutF32(r, 188 + 8 * k, 0.5f * float(k + 1));
      }
    }
    tables.Load<AxNPCAppearConTable>(w);
  }

  // Records the script calls by name, so a test can count the messages shown and read their
  // arguments.
  RecordingScriptModule scripts{{"AxUIShowGameInfo"}};
  StoredTables tables;
};

// ---- descriptions

TEST_F(Appearance, CreationCareer3Gender2TakesTheGender3LookAndItsDressItems) {
  // Numbers 29 to 31 name the dress items. '1001 sword' still counts as item 1001 because of its
  // leading number, while 'none' has no number and dresses nothing.
  ASSERT_TRUE(RunLua("Primary['3:29'] = '1001 sword'; Primary['3:30'] = 'none'; Primary['3:31'] = '1006'"));
  const AxAppearanceDesc d = BuildCreateCharAppearance(3, 2, 7);
  EXPECT_EQ(d.gender, 3);
  EXPECT_EQ(d.career, 3);
  // The folder number is the gender plus 1, so gender 3 of career 3 asks for number 4 and gets
  // Folder34.
  EXPECT_EQ(d.model, "Folder34\\Folder34.KFM");
  // The parts of a gender start at 5 + 6 * gender, here 5 + 18 = 23 for the head. The hands are at
  // base + 3 and the feet at base + 5, giving 26 and 28.
  EXPECT_EQ(d.head, "M3_23");  // base 23
  EXPECT_EQ(d.chest, "Mail");  // item 1006 over the primary chest
  EXPECT_EQ(d.hands, "M3_26");
  EXPECT_EQ(d.feet, "M3_28");
  EXPECT_EQ(d.weapon, "W504");  // item 1001, gender 3's appearance
  EXPECT_EQ(d.effects[kAppearWeapon], "WpnFx");
  EXPECT_EQ(d.face, "Face3_7");
  for (int k = 0; k < 5; ++k) EXPECT_EQ(d.weaponAttach[k], "Att3" + std::to_string(k));
  // Another career keeps its gender 2.
  EXPECT_EQ(BuildCreateCharAppearance(1, 2, 0).gender, 2);
}

TEST_F(Appearance, ItemsDressOnlyTheirCareerAndGenderAndACostumeTakesTheBack) {
  // Each check starts from the same undressed look. Comparing whole descriptions shows that a
  // refused item changes no field at all, not just that the call returned false.
  const AxAppearanceDesc naked = GetPrimaryAppearance(3, 0);
  struct Case {
    int32_t item;
    bool applied;
  };
  // Refused items leave the description as it was.
  for (const Case c : {Case{0, false}, Case{-5, false}, Case{9999, false}, Case{1005, false}, Case{1007, false}}) {
    AxAppearanceDesc d = naked;
    EXPECT_EQ(ApplyItemToAppearance(d, c.item), c.applied) << c.item;
    EXPECT_EQ(d, naked) << c.item;
  }
  AxAppearanceDesc odd = naked;
  // Gender 5 has none of the four appearance columns, so even an item that any career may wear is
  // refused.
  odd.gender = 5;
  EXPECT_FALSE(ApplyItemToAppearance(odd, 1008));

  AxAppearanceDesc d = naked;
  // From here on the order of the calls matters, because d keeps what it wears. The same item 1004
  // that is refused now is accepted below, once costume 1002 is on.
  EXPECT_FALSE(ApplyItemToAppearance(d, 1004)) << "a costume's back without a costume";
  ASSERT_TRUE(ApplyItemToAppearance(d, 1003));
  EXPECT_EQ(d.back, "Cape");
  EXPECT_EQ(d.backTex, "CapeT");
  EXPECT_EQ(d.backTex2, "CapeT2");
  EXPECT_EQ(d.effects[kAppearBack], "BackFx");
  // Putting on a costume takes the ordinary back off, textures included, and remembers the
  // costume's id, which is what later lets a costume's back be worn.
  ASSERT_TRUE(ApplyItemToAppearance(d, 1002));
  EXPECT_EQ(d.costumeItem, 1002);
  EXPECT_EQ(d.back, "");
  EXPECT_EQ(d.backTex, "");
  EXPECT_EQ(d.backTex2, "");
  EXPECT_EQ(d.chest, "Robe");
  EXPECT_EQ(d.chestTex2, "RobeT2");
  ASSERT_TRUE(ApplyItemToAppearance(d, 1004));
  EXPECT_EQ(d.back, "CostumeCape");
  EXPECT_EQ(d.effects[kAppearBack], "");

  // Item 1006 is an ordinary chest of type 4. Applied after the costume it replaces the robe,
  // since both types lead to the chest slot and the last one applied wins.
  ASSERT_TRUE(ApplyItemToAppearance(d, 1006));
  EXPECT_EQ(d.chest, "Mail");
  EXPECT_EQ(d.chestParams[0], (AxAppearanceDesc::ChestParam{540, 0.5f}));
  EXPECT_EQ(d.chestParams[2], (AxAppearanceDesc::ChestParam{542, 1.5f}));
  EXPECT_EQ(AxAppearanceDesc().chestParams[1], (AxAppearanceDesc::ChestParam{14, 1.0f}));
}

TEST_F(Appearance, SlotsEffectsAndEquipmentTypes) {
  // Several types share a slot: 2 and 18 the head, 4 and 16 the chest, 14 and 19 the back. Slot 8
  // means that the type dresses nothing, and the setters below refuse it.
  const std::pair<int32_t, int32_t> types[] = {{1, 6}, {2, 0}, {18, 0}, {3, 1}, {4, 2}, {16, 2}, {6, 3},
                                               {7, 4}, {8, 5},  {14, 7}, {19, 7}, {5, 8}, {0, 8}, {-1, 8}};
  for (const auto& [type, slot] : types) EXPECT_EQ(EquipTypeToAppearanceSlot(type), slot) << type;

  AxAppearanceDesc d;
  EXPECT_FALSE(SetEffectName(d, 8, "x"));
  EXPECT_FALSE(SetEffectName(d, -1, "x"));
  EXPECT_TRUE(SetEffectName(d, 3, "Glow"));
  EXPECT_EQ(d.effects[3], "Glow");
  EXPECT_TRUE(SetEffectName(d, 3, nullptr));
  EXPECT_EQ(d.effects[3], "");

  EXPECT_FALSE(SetAppearanceSlot(d, 530, 8));
  EXPECT_FALSE(SetAppearanceSlot(d, 999, kAppearHead));
  EXPECT_TRUE(SetAppearanceSlot(d, 530, kAppearHead));
  EXPECT_EQ(d.head, "Helm");
  // The second application must overwrite every field of the slot. A texture kept from an earlier
  // item would otherwise be drawn on the new module.
  d.headTex = "stale";
  EXPECT_TRUE(SetAppearanceSlot(d, 530, kAppearHead));
  EXPECT_EQ(d.headTex, "") << "a missing text clears the field";
  // Without the look table even an item with a valid row cannot be worn, because its appearance id
  // no longer leads to a module.
  tables.Remove<AxNPCAppearConTable>();
  EXPECT_FALSE(SetAppearanceSlot(d, 530, kAppearHead));
  EXPECT_FALSE(ApplyItemToAppearance(d, 1003));
}

TEST_F(Appearance, PrimaryLooksAreCachedAndOutOfRangeValuesTakeTheNearest) {
  const AxAppearanceDesc first = GetPrimaryAppearance(4, 0);
  EXPECT_EQ(first.career, 4);
  EXPECT_EQ(first.gender, 0);
  EXPECT_EQ(first.model, "Folder41\\Folder41.KFM");
  EXPECT_EQ(first.head, "M4_5");
  EXPECT_EQ(first.face, "M4_6");
  EXPECT_EQ(first.feet, "M4_10");
  // Career 7 is brought down to 4 and gender -1 up to 0, so this is the same entry as the first
  // one.
  EXPECT_EQ(GetPrimaryAppearance(7, -1), first);
  // The cached look keeps its first answer, while BuildPrimaryAppearance asks the scripts again. A
  // test that needs its own script answer must therefore use the Build function or a career and
  // gender that nothing has asked for before.
  ASSERT_TRUE(RunLua("Primary['4:1'] = 'Changed'"));
  EXPECT_EQ(GetPrimaryAppearance(4, 0).model, first.model) << "cached entries stay";
  EXPECT_EQ(BuildPrimaryAppearance(4, 0).model, "Changed\\Changed.KFM");
}

TEST_F(Appearance, AModelFolderThatIsNotOnePathComponentGivesNoModel) {
  // The folder name becomes part of a file path, so separators, a drive colon and '..' are
  // refused. A number is refused too, although Lua could turn 12 into a string: only a real string
  // counts.
  const std::pair<const char*, const char*> cases[] = {
      {"'Hero'", "Hero\\Hero.KFM"}, {"'a\\\\b'", ""}, {"'a/b'", ""}, {"'c:d'", ""}, {"'..'", ""},
      {"''", ""},                   {"false", ""},    {"12", ""},    {"{}", ""},
  };
  for (const auto& [answer, model] : cases) {
    // Key '2:2' is career 2 with number 2, the folder of gender 1, which is why the look is built
    // for (2, 1).
    ASSERT_TRUE(RunLua(std::string("Primary['2:2'] = ") + answer));
    EXPECT_EQ(BuildPrimaryAppearance(2, 1).model, model) << answer;
  }
}

TEST_F(Appearance, WithoutAFaceAnswerTheFaceIsEmptyAndThePartListHasNoFace) {
  // The face function can be absent, return something other than a string, or raise an error. All
  // three must leave the face empty; the primary look's own face module is not used instead.
  for (const char* missing : {"ZQGetChaFaceModule = nil", "ZQGetChaFaceModule = function() return 5 end",
                              "ZQGetChaFaceModule = function() error('x') end"}) {
    ASSERT_TRUE(RunLua(missing));
    const AxAppearanceDesc d = BuildCreateCharAppearance(0, 0, 1);
    EXPECT_EQ(d.face, "") << missing;
    int32_t kind = -1;
    std::vector<ArmorPartEntry> parts;
    BuildPartList(d, kind, parts);
    for (const ArmorPartEntry& p : parts) EXPECT_NE(p.slot, "Face") << missing;
    EXPECT_EQ(BuildEquippedAppearance(0, 0, 1, nullptr).face, "") << missing;
  }
  // FaceModule still refers to the function that the scripts defined, so the global can be put
  // back in the shared state.
  ASSERT_TRUE(RunLua("ZQGetChaFaceModule = FaceModule"));
}

namespace {

// A role list answer: entries of (id, career, gender, form, face, items by slot, mask).
struct Role {
  uint64_t id;
  int32_t career, gender, form, face;
  std::vector<std::pair<int, int32_t>> items;
  uint32_t mask;
};
// Builds a block of the full role list size with the count at 8 and entries of 389 bytes from 12.
// The count is a separate argument, so a test can claim more roles than it writes; unwritten
// entries stay zero. Item slots are 12 bytes apart from 81, which puts slot 19 at 309, before the
// mask at 333.
std::vector<uint8_t> RoleList(uint32_t count, const std::vector<Role>& roles) {
  std::vector<uint8_t> body(AxPlayerServerConfig::kRoleListSize, 0);
  PutLeU32(body.data(), 8, count);
  for (size_t i = 0; i < roles.size(); ++i) {
    uint8_t* e = body.data() + 12 + i * 389;
    PutLeU64(e, 0, roles[i].id);
    PutLeU32(e, 40, uint32_t(roles[i].gender));
    PutLeU32(e, 44, uint32_t(roles[i].form));
    PutLeU32(e, 60, uint32_t(roles[i].face));
    PutLeU32(e, 68, uint32_t(roles[i].career));
    for (const auto& [slot, item] : roles[i].items) PutLeU32(e, 81 + 12 * size_t(slot), uint32_t(item));
    PutLeU32(e, 333, roles[i].mask);
  }
  return body;
}

}  // namespace

TEST_F(Appearance, RoleListEntriesWearTheItemsTheirMaskMarks) {
  // Mask 0b101 marks slots 0 and 2, so the weapon and the chest are worn while the cape in slot 1
  // is not. The second role has gender 1 and form 1, which together give gender 2 in the look.
  const std::vector<uint8_t> body =
      RoleList(2, {{0x100000001ull, 3, 0, 0, 4, {{0, 1001}, {1, 1003}, {2, 1006}}, 0b101},
                   {0x200000002ull, 1, 1, 1, 9, {{0, 1005}}, 1}});
  ASSERT_TRUE(AxPlayerServerConfig::Instance()->SetRoleList(body.data(), body.size()));
  const AxAppearanceDesc first = BuildRoleListAppearance(0);
  EXPECT_EQ(first.weapon, "W501");
  EXPECT_EQ(first.chest, "Mail");
  EXPECT_EQ(first.back, "") << "bit 1 is clear";
  EXPECT_EQ(first.face, "Face0_4");
  const AxAppearanceDesc second = BuildRoleAppearanceById(0x200000002ull);
  EXPECT_EQ(second.gender, 2) << "form 1";
  EXPECT_EQ(second.career, 1);
  EXPECT_EQ(second.head, "Helm");
  EXPECT_EQ(second.face, "Face2_9");
  EXPECT_EQ(BuildRoleListAppearance(2), AxAppearanceDesc());
  EXPECT_EQ(BuildRoleListAppearance(-1), AxAppearanceDesc());
  EXPECT_EQ(BuildRoleAppearanceById(0x300000003ull), AxAppearanceDesc());

  // Counts past the list's eight entries, careers, genders and masks of any value.
  const std::vector<uint8_t> wild = RoleList(0xFFFFFFFFu, {{7, -9, 77, 5, -1, {{19, 1008}}, 0xFFFFFFFFu}});
  ASSERT_TRUE(AxPlayerServerConfig::Instance()->SetRoleList(wild.data(), wild.size()));
  const AxAppearanceDesc odd = BuildRoleListAppearance(0);
  EXPECT_EQ(odd.career, 0);
  EXPECT_EQ(odd.gender, 3);
  EXPECT_EQ(odd.weapon, "Sword");
  EXPECT_EQ(BuildRoleListAppearance(7).career, 0);
  EXPECT_EQ(BuildRoleListAppearance(8), AxAppearanceDesc());
}

TEST_F(Appearance, RecordsGiveTheEquippedLookAndThePrimaryWithoutFigure) {
  // With only the base record the result is the plain primary look, its face included. Once a
  // figure record exists, the worn items and the face number 2 are applied on top.
  GeBaseInfoData* base = GetOrCreateBaseInfoData(42);
  ASSERT_NE(base, nullptr);
  base->SetCareer(3);
  base->SetGender(1);
  base->SetLook(2, 0);
  EXPECT_EQ(BuildPlayerAppearance(42), GetPrimaryAppearance(3, 1));
  GeFigureInfoData* figure = GetOrCreateFigureInfoData(42);
  figure->SetSlotEquipmentId(4, 1006);
  const AxAppearanceDesc d = BuildPlayerAppearance(42);
  EXPECT_EQ(d.chest, "Mail");
  EXPECT_EQ(d.face, "Face1_2");
  EXPECT_EQ(BuildPlayerAppearance(43), AxAppearanceDesc());
  // The base record carries career and gender, so a figure without it gives an empty description.
  EXPECT_EQ(BuildAppearanceFromRecords(nullptr, figure), AxAppearanceDesc());
}

TEST_F(Appearance, EquipShowAnswerShowsTheTextOfANonZeroCode) {
  // The row has two places, 1 at offset 12 and 2 at offset 16. One answer with code 7 therefore
  // shows the same text twice, once for each place.
  auto w = StoredTables::Writer<AxGameErrorTable>();
  const size_t r = w.AddRecord();
  w.PutI32(r, 0, 7);
  w.PutI32(r, 4, 3);
  w.PutI32(r, 12, 1);
  w.PutI32(r, 16, 2);
  w.PutText(r, 20, "Shown");
  tables.Load<AxGameErrorTable>(w);
  // Three answers must show nothing: code 0, a null body, and a body of 3 bytes, which is too
  // short for the code even though the buffer behind it holds 7.
  uint8_t body[4] = {};
  On_SCENE_MSGID_CHANGE_EQUIP_SHOW_CONFIG_RSP(body, 4);
  On_SCENE_MSGID_CHANGE_EQUIP_SHOW_CONFIG_RSP(nullptr, 4);
  PutLeU32(body, 0, 7);
  On_SCENE_MSGID_CHANGE_EQUIP_SHOW_CONFIG_RSP(body, 3);
  EXPECT_TRUE(scripts.Recorder().Calls("AxUIShowGameInfo").empty());
  On_SCENE_MSGID_CHANGE_EQUIP_SHOW_CONFIG_RSP(body, 4);
  const auto calls = scripts.Recorder().Calls("AxUIShowGameInfo");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].args[0].text, "Shown");
  EXPECT_EQ(calls[0].args[1].number, 1);
  EXPECT_EQ(calls[1].args[1].number, 2);
  PutLeU32(body, 0, 8);  // no text
  On_SCENE_MSGID_CHANGE_EQUIP_SHOW_CONFIG_RSP(body, 4);
  EXPECT_EQ(scripts.Recorder().Calls("AxUIShowGameInfo").size(), 2u);
}

// ---- the model holder

namespace {

// A small look with two armour parts and a weapon. It carries no attach points, so any that appear
// in the holder's description were asked for by ApplyAppearance.
AxAppearanceDesc ArmedLook(int32_t career, int32_t gender) {
  AxAppearanceDesc d;
  d.career = career;
  d.gender = gender;
  d.head = "H01";
  d.chest = "C01";
  d.weapon = "Sword";
  return d;
}

// Reduces a part list to its slot names, for checks on which parts are present and in what order.
std::vector<std::string> PartNames(const std::vector<ArmorPartEntry>& parts) {
  std::vector<std::string> names;
  for (const ArmorPartEntry& p : parts) names.push_back(p.slot);
  return names;
}

}  // namespace

TEST_F(Appearance, HolderWithoutActorStoresNothing) {
  // The description is not stored without an actor. If it were, a later apply of the same look
  // would find no difference and build nothing.
  AvatarModelHolder holder;
  ApplyAppearance(holder, ArmedLook(3, 0), true, 1);
  EXPECT_EQ(holder.GetDesc(), AxAppearanceDesc());
  EXPECT_TRUE(RecordingEffect::Journal().empty());
}

TEST_F(Appearance, OnlyModuleChangesOrForceRebuildTheParts) {
  // The actor is declared before the holder, so it is destroyed after it. The holder detaches its
  // weapons from the actor when it ends and needs the actor alive until then.
  RecordingActor actor;
  AvatarModelHolder holder;
  holder.SetActor(&actor, nullptr);
  AxAppearanceDesc d = ArmedLook(0, 0);
  // The third argument forces a rebuild and the fourth chooses asynchronous loading, which the
  // actor records with the armour.
  ApplyAppearance(holder, d, false, 1);
  ASSERT_EQ(actor.armors.size(), 1u);
  EXPECT_EQ(actor.armors[0].setId, 3u);
  EXPECT_TRUE(actor.armors[0].async);
  EXPECT_EQ(holder.GetDesc().weaponAttach[1], "Att01") << "attach points asked again";
  // Only module names are compared, so a new texture by itself does not reach the actor. The
  // forced apply below rebuilds the parts and takes the texture along.
  d.headTex = "H01b";
  ApplyAppearance(holder, d, false, 0);
  EXPECT_EQ(actor.armors.size(), 1u) << "a texture change alone";
  ApplyAppearance(holder, d, true, 0);
  ASSERT_EQ(actor.armors.size(), 2u);
  EXPECT_EQ(actor.armors[1].parts[0], (ArmorPartEntry{"Head", "H01.nif", "H01b.dds"}));
  EXPECT_FALSE(actor.armors[1].async);
  d.extraModule = "X";
  ApplyAppearance(holder, d, false, 0);
  EXPECT_EQ(actor.armors.size(), 3u);
  // Three rebuilds of the armour left the weapon alone: the journal still has the one entry from
  // the first apply.
  EXPECT_EQ(RecordingEffect::Journal().size(), 1u) << "the weapon stayed";
}

TEST_F(Appearance, PartListsByCareerAndCostume) {
  AxAppearanceDesc d;
  d.career = 0;
  // Fills every part, so that a slot absent from the result was left out by the rule being tested
  // and not because it was empty.
  for (std::string* m : {&d.head, &d.face, &d.shoulder, &d.chest, &d.hands, &d.legs, &d.feet, &d.back}) *m = "P";
  d.back = "B";
  d.backTex = "BT";
  int32_t kind = -1;
  std::vector<ArmorPartEntry> parts;
  BuildPartList(d, kind, parts);
  EXPECT_EQ(kind, 3);
  EXPECT_EQ(PartNames(parts),
            (std::vector<std::string>{"Head", "Face", "Shoulder", "Chest", "Hands", "Legs", "Feet", "Back"}));
  EXPECT_EQ(parts.back(), (ArmorPartEntry{"Back", "B.nif", "BT.dds"}));
  // A costume covers the body: shoulder, hands, legs and feet drop out, and the set number becomes
  // 10 whatever the career's own number is.
  d.costumeItem = 1002;
  BuildPartList(d, kind, parts);
  EXPECT_EQ(kind, 10);
  EXPECT_EQ(PartNames(parts), (std::vector<std::string>{"Head", "Face", "Chest", "Back"}));
  // The set number is not the career number: careers 0 and 3 trade places. Careers outside 0 to 4
  // get 0, the same as career 3.
  const std::pair<int32_t, int32_t> kinds[] = {{0, 3}, {1, 1}, {2, 2}, {3, 0}, {4, 4}, {5, 0}, {9, 0}, {-1, 0}};
  for (const auto& [career, k] : kinds) EXPECT_EQ(PartSetKindOfCareer(career), k) << career;
  // Names that climb out of the avatar folder make no part.
  AxAppearanceDesc bad;
  bad.head = "..\\..\\secret";
  bad.chest = "C";
  // The chest module itself is fine, but its texture climbs out of the folder, so the whole part
  // is dropped and not just the texture.
  bad.chestTex = "../x";
  bad.feet = "F";
  BuildPartList(bad, kind, parts);
  EXPECT_EQ(PartNames(parts), (std::vector<std::string>{"Feet"}));
}

TEST_F(Appearance, WeaponsByCareerAndGender) {
  // One expected result per career and gender. Career 1 holds a pair of weapons and the others
  // one; careers 2 and 4 use an animated effect of kind 5 with its own animation file for genders
  // 0 and 1.
  struct Case {
    int32_t career, gender;
    int weapons;
    int32_t kind;
    const char* animation;
    const char* model;
    float factor;
  };
  const Case cases[] = {
      {1, 0, 2, 4, "", "Sword.Nif", 1.0f},
      {3, 1, 1, 4, "", "Sword.Nif", 0.75f},
      {0, 3, 1, 4, "", "Sword.Nif", 0.6f},
      {4, 0, 1, 5, "PMsB1_Weapon.kfm", "Sword.Nif", 1.0f},
      {4, 1, 1, 5, "PMsB2_Weapon.kfm", "Sword.Nif", 0.75f},
      {2, 0, 1, 5, "PYzB1_Weapon.kfm", "Sword.Nif", 1.0f},
      {2, 1, 1, 5, "PYzB2_Weapon.kfm", "Sword.Nif", 0.75f},
      {4, 2, 1, 5, "", "", 1.3f},  // an empty animated description
  };
  for (const Case& c : cases) {
    // The journal is shared by all recording effects, so it is emptied for each case; otherwise
    // the indices below would point at weapons of the case before.
    RecordingEffect::Journal().clear();
    RecordingActor actor;
    actor.scale = 2.0f;
    {
      // The inner scope ends the holder while the actor is still alive, so that the cleanup can be
      // checked on the actor and in the journal afterwards.
      AvatarModelHolder holder;
      holder.SetActor(&actor, nullptr);
      ApplyAppearance(holder, ArmedLook(c.career, c.gender), false, 1);
      const auto& journal = RecordingEffect::Journal();
      ASSERT_EQ(int(journal.size()), c.weapons) << c.career << "/" << c.gender;
      const std::string point = "Att" + std::to_string(c.career);
      EXPECT_EQ(journal[0].kind, c.kind);
      EXPECT_EQ(journal[0].animation, c.animation);
      EXPECT_EQ(journal[0].model, c.model);
      // The effect's scale is the actor's scale times the gender's factor: for gender 1 that is
      // 2.0 * 0.75 = 1.5.
      EXPECT_FLOAT_EQ(journal[0].scale, 2.0f * c.factor);
      EXPECT_EQ(journal[0].owner, &actor);
      // The first weapon hangs on attach point 0 and the second of a pair on point 1. Point 4 is
      // no place on the body here but gives the name of the trail's texture.
      EXPECT_EQ(journal[0].node, point + "0");
      EXPECT_EQ(journal[0].swoosh, std::vector<uint8_t>{0});
      if (c.kind == 4) {
        EXPECT_EQ(journal[0].trail, point + "4.Dds");
        EXPECT_FLOAT_EQ(journal[0].trailSpeed, 3000.0f);
        EXPECT_FLOAT_EQ(journal[0].trailSeconds, 0.2f);
      }
      if (c.weapons == 2) {
        EXPECT_EQ(journal[1].node, point + "1");
      }
      EXPECT_EQ(actor.attached.size(), size_t(c.weapons));
      EXPECT_EQ(actor.links[0], holder.GetWeapon(0));
      EXPECT_EQ(actor.links[1], holder.GetWeapon(1));
      EXPECT_EQ(holder.GetWeapon(1) != nullptr, c.weapons == 2);
    }
    // The holder's end detaches and releases the weapons and empties the actor's slots.
    EXPECT_EQ(actor.detached.size(), size_t(c.weapons));
    EXPECT_EQ(actor.links[0], nullptr);
    EXPECT_EQ(actor.links[1], nullptr);
    for (const auto& e : RecordingEffect::Journal()) EXPECT_FALSE(e.alive);
  }
}

TEST_F(Appearance, WeaponScaleStanceTrailAndDisplayPose) {
  RecordingActor actor;
  actor.scale = 2.0f;
  AvatarModelHolder holder;
  holder.SetActor(&actor, nullptr);
  ApplyAppearance(holder, ArmedLook(1, 1), false, 1);
  auto& journal = RecordingEffect::Journal();
  ASSERT_EQ(journal.size(), 2u);
  // The first apply gave 2.0 * 0.75 = 1.5. The weapon is unchanged in the second apply, so it is
  // not made again and the actor's new scale has no effect on it.
  actor.scale = 4.0f;
  ApplyAppearance(holder, ArmedLook(1, 1), false, 1);
  EXPECT_FLOAT_EQ(journal[0].scale, 1.5f) << "the scale at the first apply stays";
  // An explicit scale replaces the actor's scale but still takes the gender's factor: 3.0 * 0.75 =
  // 2.25.
  holder.SetWeaponScale(3.0f);
  EXPECT_FLOAT_EQ(journal[0].scale, 2.25f);
  EXPECT_FLOAT_EQ(journal[1].scale, 2.25f);
  // Stance 2 moves the pair from attach points 0 and 1 to points 2 and 3. The effects stay the
  // same; only their nodes change.
  holder.SetWeaponStance(2);
  EXPECT_EQ(journal[0].node, "Att12");
  EXPECT_EQ(journal[1].node, "Att13");
  EXPECT_EQ(holder.GetWeaponStance(), 2);
  holder.SetWeaponTrail(true);
  EXPECT_EQ(journal[1].swoosh, (std::vector<uint8_t>{0, 1}));
  // The pose plays the same sequence on the actor and on the weapon, and puts the weapons back
  // into stance 1 with its attach points.
  holder.PlayDisplayPose();
  EXPECT_EQ(actor.sequences, std::vector<uint32_t>{100});
  EXPECT_EQ(journal[0].sequences, std::vector<int32_t>{100});
  EXPECT_EQ(journal[0].node, "Att10");
  EXPECT_EQ(holder.GetWeaponStance(), 1);
  // A weapon change releases the old pair; a weapon file leaving its folder makes none.
  AxAppearanceDesc bad = ArmedLook(1, 1);
  bad.weapon = "..\\..\\x";
  ApplyAppearance(holder, bad, false, 1);
  EXPECT_FALSE(journal[0].alive);
  // The count stays at 2 because the refused weapon created no effect, although the old pair was
  // released.
  EXPECT_EQ(journal.size(), 2u);
  EXPECT_EQ(holder.GetWeapon(0), nullptr);
  EXPECT_EQ(actor.links[0], nullptr);

  // Stripping keeps the career but drops modules and weapon, and the stance becomes 0, since there
  // is nothing left to hold.
  holder.SetStrippedAppearance(ArmedLook(1, 1));
  EXPECT_EQ(holder.GetWeaponStance(), 0);
  EXPECT_EQ(holder.GetDesc().weapon, "");
  EXPECT_EQ(holder.GetDesc().head, "");
  EXPECT_EQ(holder.GetDesc().career, 1);
}

TEST_F(Appearance, EffectCinematicsRestartWhenLostButAFailedOneIsNotRetried) {
  // The test follows one slot that never starts and one that does. The holder remembers the
  // outcome per slot, so the same effect name leads to different behaviour after a failure and
  // after a lost instance.
  NiPointer<UCinematicManager> manager = new UCinematicManager();
  manager->AddCinematicData("ChestFx");
  manager->AddCinematicData("OtherFx");
  // One layer each keeps their instances running until they stop.
  for (const char* name : {"ChestFx", "OtherFx"})
    const_cast<UCinematicData*>(manager->FindData(name))->layers.emplace_back(CreateCinematicLayer(1));
  RecordingActor actor;
  AvatarModelHolder holder;
  NiPointer<CinematicPlayer> player = new CinematicPlayer(0);
  holder.SetActor(&actor, player);
  AxAppearanceDesc d;
  d.career = 0;
  d.effects[kAppearHands] = "HandFx";
  ApplyAppearance(holder, d, false, 1);  // no cinematic manager: it does not start
  EXPECT_EQ(holder.GetEffectId(kAppearHands), kNoCinematicInstance);
  SetCinematicManager(manager);
  // The manager exists now, but the name is the one that already failed, so it is not tried again.
  // Only a different name would give the slot a new attempt.
  ApplyAppearance(holder, d, false, 1);
  EXPECT_EQ(holder.GetEffectId(kAppearHands), kNoCinematicInstance) << "not retried";
  EXPECT_EQ(manager->GetInstanceCount(), 0u);

  d.effects[kAppearChest] = "ChestFx";
  ApplyAppearance(holder, d, false, 1);
  const uint64_t first = holder.GetEffectId(kAppearChest);
  ASSERT_NE(first, kNoCinematicInstance);
  EXPECT_EQ(holder.GetEffectId(kAppearHead), kNoCinematicInstance);
  ApplyAppearance(holder, d, false, 1);
  EXPECT_EQ(holder.GetEffectId(kAppearChest), first) << "a running cinematic stays";
  manager->StopInstance(first);
  // Stopping alone does not remove the instance; the update does. Without it the holder would not
  // yet see its cinematic as lost in the next apply.
  manager->Update(0.0f);  // the stopped one goes
  ApplyAppearance(holder, d, false, 1);
  const uint64_t second = holder.GetEffectId(kAppearChest);
  EXPECT_NE(second, kNoCinematicInstance);
  EXPECT_NE(second, first);
  EXPECT_EQ(manager->GetInstanceCount(), 1u);
  d.effects[kAppearChest] = "OtherFx";
  ApplyAppearance(holder, d, false, 1);
  manager->Update(0.0f);
  EXPECT_EQ(manager->GetInstanceCount(), 1u) << "a new name stops the old cinematic";
  EXPECT_EQ(manager->FindInstance(holder.GetEffectId(kAppearChest))->name, "OtherFx");

  // A new actor stops them and releases the player.
  RecordingActor other;
  holder.SetActor(&other, nullptr);
  manager->Update(0.0f);
  EXPECT_EQ(manager->GetInstanceCount(), 0u);
  EXPECT_EQ(holder.GetPlayer(), nullptr);
  EXPECT_EQ(holder.GetEffectId(kAppearChest), kNoCinematicInstance);
  // The second actor is declared after the holder and is therefore destroyed before it. The holder
  // has to forget it here, or its own end would reach for an actor that no longer exists.
  holder.ForgetActor();
  EXPECT_EQ(holder.GetActor(), nullptr);
  SetCinematicManager(nullptr);
}

namespace {

// A world with a player and a client character manager.
struct AvatarWorld : MainWorldState {
  AvatarWorld() {
    m_npcs = new ManMng("npc");
    m_players = new ManMng("player", true);
    m_clientMen = new ManMng("client");
    m_objects = new AxObjectManager();
  }
  ManPlayer* MakeMainPlayer(uint64_t id) {
    m_mainPlayer = static_cast<ManPlayer*>(m_objects->Create(kObjManPlayer));
    m_mainPlayer->SetId(id);
    return m_mainPlayer;
  }
  ::Unit* Add(ManMng* manager, int32_t type, uint64_t id) {
    auto* unit = static_cast<::Unit*>(m_objects->Create(type));
    // The id is set before the unit is added, so the unit already carries it when the manager
    // takes it in.
    unit->SetId(id);
    manager->Add(unit);
    return unit;
  }
};

}  // namespace

TEST_F(Appearance, ScriptLooksGoOnUnitsAndClientCharacters) {
  // The units own their actors.
  auto* actorOwned = new RecordingActor;
  auto* clientOwned = new RecordingActor;
  // The references are only good while the world lives, because the units delete their actors.
  RecordingActor& actor = *actorOwned;
  RecordingActor& clientActor = *clientOwned;
  AvatarWorld world;
  ::Unit* unit = world.Add(world.GetPlayerManager(), kObjManOther, 11);
  unit->SetActor(&actor);
  world.Add(world.GetClientManManager(), kObjClientMan, 12)->SetActor(&clientActor);

  AppearPlayerAvatar look;
  EXPECT_EQ(look.GetCareer(), 5);
  EXPECT_EQ(look.GetFace(), -1);
  look.SetCareer(3);
  look.SetGender(0);
  look.SetFace(2);
  // The counter is compared with its value before the changes, so the test does not depend on what
  // the setters above counted.
  const uint32_t changes = look.GetFigure().GetChangeCount();
  look.SetEquip(0, 1001);
  look.SetEquip(25, 1006);  // outside the figure: only counted
  EXPECT_EQ(look.GetFigure().GetChangeCount(), changes + 2);
  // Hiding a slot changes what is worn but not the count; only equipping counts, even for slot 25,
  // which the figure does not have.
  look.SetEquipShow(3, false);
  EXPECT_FALSE(look.GetFigure().IsSlotVisible(3));
  EXPECT_EQ(look.GetFigure().GetChangeCount(), changes + 2);
  // Replaces the whole mask. 0x5 shows slots 0 and 2, so the weapon in slot 0 is worn in the first
  // apply.
  look.SetEquipShowBits(0x5);
  EXPECT_EQ(look.GetFigure().GetVisibleMask(), 0x5u);

  EXPECT_FALSE(look.Apply2Unit(99));
  ASSERT_TRUE(look.Apply2Unit(11));
  EXPECT_EQ(actor.reloads, std::vector<std::string>{"Folder31\\Folder31.KFM|||"});
  EXPECT_EQ(unit->GetModelHolder().GetDesc().weapon, "W501");
  EXPECT_EQ(unit->GetModelHolder().GetDesc().face, "Face0_2");
  // Id 11 belongs to the player manager, and the client characters are searched separately, so it
  // is not found there.
  EXPECT_FALSE(look.Apply2ClientMan(11));
  ASSERT_TRUE(look.Apply2ClientMan(12));
  EXPECT_EQ(clientActor.reloads.size(), 1u);
  // Only the shown slots dress the look: with no bit set the weapon of slot 0 is not worn.
  look.SetEquipShowBits(0);
  ASSERT_TRUE(look.Apply2Unit(11));
  EXPECT_EQ(unit->GetModelHolder().GetDesc().weapon, "");
  EXPECT_EQ(unit->GetModelHolder().GetDesc().face, "Face0_2");
  // A look without a model changes nothing (career 2, gender 3 is asked here only).
  ASSERT_TRUE(RunLua("Primary['2:4'] = false"));
  AppearPlayerAvatar noModel;
  noModel.SetCareer(2);
  noModel.SetGender(3);
  EXPECT_FALSE(noModel.Apply2Unit(11));
  // Two successful applies made two reloads. The look without a model was refused before it
  // touched the actor.
  EXPECT_EQ(actor.reloads.size(), 2u);
}

TEST_F(Appearance, UnitsApplyTheirLookOnceTheyHaveAnActor) {
  auto* owned = new RecordingActor;  // the unit deletes it
  RecordingActor& actor = *owned;
  ManNPC unit;
  // The unit keeps the look until it gets an actor. The holder's description stays empty for now,
  // and SetActor then applies the look once.
  unit.ApplyAppearance(ArmedLook(3, 0));
  EXPECT_EQ(unit.GetModelHolder().GetDesc(), AxAppearanceDesc());
  unit.SetActor(&actor);
  EXPECT_EQ(unit.GetModelHolder().GetDesc().weapon, "Sword");
  EXPECT_EQ(actor.armors.size(), 1u);
  EXPECT_FALSE(ManNPC().ChangeModel(GeActor::KfmDesc(), 1));
}

// ---- mounts

namespace {

// One mount kind. The appearance is the id of a look row, and the rider value is passed through to
// the model files unchanged.
struct MountKind {
  int32_t id;
  const char* name;
  int32_t transformLevel;
  int32_t appearance;
  int32_t riderValue;
};

}  // namespace

// Adds mount kinds and level rows, and puts its own look table in place of the one loaded by
// Appearance. Tests here cannot use the item looks such as 540.
class Mounts : public Appearance {
protected:
  void SetUp() override {
    Appearance::SetUp();
    // The path manager outlives the tests, so the folder is added once per run through a static.
    // The text ends in an escaped backslash followed by a newline, which makes the folder
    // Data\Monster\.
    static const bool folders = [] {
      FcfDocument doc;
      const std::string text = "Monster = Data\\Monster\\\n";
      doc.ParseText(text.data(), text.size());
      PathManager::Instance()->AddFolders(doc);
      return true;
    }();
    (void)folders;
    auto kinds = StoredTables::Writer<AxMountKindTable>();
    // Each kind stands for one outcome: 7 has a model and a cinematic, 8 points to look 999, which
    // has no row, 9 has textures, and 10 has a model that climbs out of the folder.
    for (const MountKind& k : {MountKind{7, "Dragon", 5, 600, 13}, MountKind{8, "Ghost", 0, 999, 1},
                               MountKind{9, "Tiger", 0, 601, 2}, MountKind{10, "Thief", 0, 602, 3}}) {
      const size_t r = kinds.AddRecord();
      kinds.PutI32(r, 0, k.id);
      kinds.PutText(r, 8, k.name);
      kinds.PutI32(r, 12, k.transformLevel);
      kinds.PutI32(r, 48, k.appearance);
      kinds.PutI32(r, 52, k.riderValue);
    }
    tables.Load<AxMountKindTable>(kinds);
    auto looks = StoredTables::Writer<AxNPCAppearConTable>();
    const struct {
      int32_t id;
      const char *model, *texture, *texture2, *cinematic;
    } rows[] = {{600, "Horse", "", "", "Ride"}, {601, "Tiger", "TigerT", "TigerG", ""},
                {602, "..\\..\\Thief", "", "", ""}};
    for (const auto& l : rows) {
      const size_t r = looks.AddRecord();
      looks.PutI32(r, 0, l.id);
      looks.PutText(r, 24, l.model);
      looks.PutText(r, 64, l.texture);
      looks.PutText(r, 96, l.texture2);
      looks.PutText(r, 156, l.cinematic);
    }
    tables.Load<AxNPCAppearConTable>(looks);
    auto exp = StoredTables::Writer<AxMountLevelupExpTable>();
    const size_t r = exp.AddRecord();
    exp.PutI32(r, 0, 7);
    exp.PutI32(r, 4, 3);
    // The value is negative in 32 bits, so the mount info test can see that it is widened with its
    // sign.
    exp.PutI32(r, 8, -5);
    tables.Load<AxMountLevelupExpTable>(exp);
  }
};

TEST_F(Mounts, ModelFilesComeFromTheKindsAppearanceUnderTheMonsterFolder) {
  MountModelFiles files;
  ASSERT_TRUE(BuildMountModelFiles(7, files));
  EXPECT_EQ(files.model, "Data\\Monster\\Horse.KFM");
  EXPECT_EQ(files.texture, "") << "no texture: not a bare folder";
  EXPECT_EQ(files.texture2, "");
  EXPECT_EQ(files.cinematic, "Ride.cmt");
  EXPECT_EQ(files.riderValue, 13);
  ASSERT_TRUE(BuildMountModelFiles(9, files));
  EXPECT_EQ(files.texture, "Data\\Monster\\TigerT.dds");
  EXPECT_EQ(files.texture2, "Data\\Monster\\TigerG.dds");
  // An empty cinematic name still gets its extension, unlike an empty texture, which stays empty.
  EXPECT_EQ(files.cinematic, ".cmt");

  // The output must stay untouched on failure, so a caller can keep the previous mount's files.
  // The marker in the model field shows this.
  MountModelFiles kept;
  kept.model = "kept";
  for (int32_t kind : {8, 10, 11}) {  // no appearance row, a model leaving the folder, no kind row
    EXPECT_FALSE(BuildMountModelFiles(kind, kept)) << kind;
    EXPECT_EQ(kept.model, "kept");
  }
  tables.Remove<AxMountKindTable>();
  EXPECT_FALSE(BuildMountModelFiles(7, kept));

  ApplyMountModel(nullptr, "m", "t", "u", 1.0f);
  RecordingActor actor;
  ApplyMountModel(&actor, files.model.c_str(), files.texture.c_str(), files.texture2.c_str(), 1.5f);
  ASSERT_EQ(actor.riders.size(), 1u);
  EXPECT_EQ(actor.riders[0].model, "Data\\Monster\\Tiger.KFM");
  // The files are still those of kind 9, whose rider value is 2. That value is not an argument of
  // ApplyMountModel, and the actor receives 2500.
  EXPECT_EQ(actor.riders[0].value, 2500);
  EXPECT_FLOAT_EQ(actor.riders[0].scale, 1.5f);
}

TEST_F(Mounts, InfoFromTheMountItemItsRowsAndTheLevelTable) {
  EXPECT_EQ(FillMountInfo(nullptr), AxMountInfo());
  // Goods that are no mount give the same info as a null item. The maximum level flag is true by
  // default, so it says nothing by itself about a real mount.
  const itemtest::TestGoods plain(itemtest::ItemParams{});
  const AxMountInfo none = FillMountInfo(&plain);
  EXPECT_EQ(none, AxMountInfo());
  EXPECT_TRUE(none.IsMaxLevel);
  EXPECT_EQ(none.Name, "");

  // Mount 7000 has a mount row (table 144); three foster entries, two of them done.
  auto infos = StoredTables::Writer<AxMountInfoTable>();
  const size_t row = infos.AddRecord();
  infos.PutI32(row, 0, 7000);
  infos.PutI32(row, 36, 30);
  infos.PutI32(row, 44, 2);
  infos.PutI32(row, 76, 3);
  tables.Load<AxMountInfoTable>(infos);
  auto fosters = StoredTables::Writer<AxMountFosterTable>();
  for (int32_t id : {1, 2, 3}) fosters.PutI32(fosters.AddRecord(), 0, id);
  tables.Load<AxMountFosterTable>(fosters);

  MOUNT_GOODS_PRO m{};
  // The species, not the kind, leads to the level row: kind 99 has no row, yet species 7 at level
  // 3 still finds the maximum of -5.
  m.kind_id = 99;  // no kind row
  m.species = 7;
  m.level = 3;
  m.state = 2;
  std::memcpy(m.name, "Swift", 5);
  m.gender = 1;
  m.color = 4;
  m.bravery = 11;
  m.refine_limit = 15;
  m.breed_capability = 1;
  // The experience needs more than 32 bits, so a cut on the way into the info would show.
  m.exp = 0x123456789ull;
  m.foster_value[0] = {1, 1};
  m.foster_value[1] = {2, 0};
  m.foster_value[2] = {3, 1};
  const AxMountGoods withoutKind(ItemProWriter().TypeId(7000).Mount(m).Record());
  AxMountInfo info = FillMountInfo(&withoutKind);
  EXPECT_EQ(info.KindName, "");
  EXPECT_FALSE(info.IsTransFormLevel);
  EXPECT_EQ(info.ApperanceId, 0);
  EXPECT_TRUE(info.IsMaxLevel);
  EXPECT_EQ(info.ReqLevel, 30);
  EXPECT_EQ(info.BreedLimit, 2);
  EXPECT_EQ(info.MaxExp, -5) << "sign-extended";
  EXPECT_EQ(info.Exp, 0x123456789ll);
  EXPECT_EQ(info.Name, "Swift");
  EXPECT_EQ(info.Bravery, 11);
  EXPECT_EQ(info.RefineLimit, 15);
  EXPECT_EQ(info.FosterMax, 3);
  EXPECT_EQ(info.FosterVal, 2);
  EXPECT_EQ(info.Color, 4);
  EXPECT_TRUE(info.IsFighting);

  m.kind_id = 7;
  // Level 5 equals the transform level of kind 7, which is enough. There is no level row for 5, so
  // the maximum experience is 0.
  m.level = 5;
  m.state = 1;
  const AxMountGoods withKind(ItemProWriter().TypeId(7001).Mount(m).Record());
  info = FillMountInfo(&withKind);
  EXPECT_EQ(info.KindName, "Dragon");
  EXPECT_TRUE(info.IsTransFormLevel);
  EXPECT_EQ(info.ApperanceId, 600);
  EXPECT_FALSE(info.IsMaxLevel) << "no level row";
  EXPECT_EQ(info.MaxExp, 0) << "no row for level 5";
  EXPECT_FALSE(info.IsFighting);
}

// ---- sign-up cells and marriage entries

TEST(SignupItems, CellsCopyTheirTextAndTablesSetOnlyInsideRows) {
  // The copy outlives both the source and the second cell, so its text can only be read afterwards
  // if it has storage of its own.
  auto copy = std::make_unique<SignupDataItem>();
  {
    SignupDataItem source(3, "text");
    *copy = source;
    SignupDataItem other(source);
    EXPECT_STREQ(other.GetString(), "text");
  }
  EXPECT_STREQ(copy->GetString(), "text");
  EXPECT_EQ(copy->GetKey(), 3);
  SignupDataItem& self = *copy;
  *copy = self;
  EXPECT_STREQ(copy->GetString(), "text") << "assigned to itself";
  *copy = SignupDataItem(4, 99);
  // The cell held a text before. After taking a number it must report the new type and give an
  // empty string, not the old text and not null.
  EXPECT_EQ(copy->GetType(), SignupDataItem::kInt);
  EXPECT_EQ(copy->GetInt(), 99);
  EXPECT_STREQ(copy->GetString(), "");
  const SignupDataItem id(5, AxIdType(7, 9));
  *copy = id;
  EXPECT_EQ(copy->GetU64(), AxIdType(7, 9));
  // The cast picks the text constructor. A null text gives a cell of type none, the same as the
  // default cell.
  EXPECT_EQ(SignupDataItem(1, static_cast<const char*>(nullptr)).GetType(), SignupDataItem::kNone);
  EXPECT_EQ(SignupDataItem::Default().GetType(), SignupDataItem::kNone);

  SignupDataTable table;
  table.SetRowCount(2);
  // Only row 0 gets columns. Row 5 is outside the two rows and is ignored, so the next four calls
  // try a column past the end, a row without columns, a negative row and finally a valid cell.
  table.SetColCount(0, 3);
  table.SetColCount(5, 3);
  table.SetItem(0, 5, SignupDataItem(1, 1));
  table.SetItem(1, 0, SignupDataItem(1, 1));
  table.SetItem(-1, 0, SignupDataItem(1, 1));
  table.SetItem(0, 2, SignupDataItem(1, "x"));
  EXPECT_EQ(table.GetColCount(0), 3);
  EXPECT_EQ(table.GetColCount(1), 0);
  EXPECT_EQ(table.GetItem(0, 0).GetType(), SignupDataItem::kNone);
  EXPECT_STREQ(table.GetItem(0, 2).GetString(), "x");
  // Compares addresses: reading outside the table returns the shared default cell, so a caller
  // gets a usable reference and no new cell is made.
  EXPECT_EQ(&table.GetItem(0, 5), &SignupDataItem::Default());
}

namespace {

// Builds the bytes of one marriage entry: the valid mark, the kind at 1 and the bride's record
// from 5. The charm is at an offset counted from the start of the block, not from the bride.
std::vector<uint8_t> MarriageBlock(uint8_t valid, int32_t kind) {
  std::vector<uint8_t> b(kSignupDynaSize, 0);
  b[0] = valid;
  PutLeU32(b.data(), 1, uint32_t(kind));
  uint8_t* bride = b.data() + 5;
  PutLeU64(bride, 0, 0x900000001ull);
  std::memcpy(bride + 12, "Lily", 4);
  PutLeU32(bride, 44, 3);  // career
  // The name fills its 16 bytes and the gender follows directly at 64 with a nonzero byte. A
  // reader that looked for a terminator would run on into the gender.
  std::memcpy(bride + 48, "Family-name-16by", 16);  // no terminator
  PutLeU32(bride, 64, 1);  // gender
  PutLeU32(bride, 84, 6);  // face
  PutLeU32(bride, 92, 1);
  PutLeU32(bride, 96, 1006);  // slot 0
  PutLeU32(b.data(), kBespokeFirstCharmAt, 77);
  return b;
}

}  // namespace

TEST_F(Appearance, MarriageEntriesShowTheirBrideOnlyWhenValidAndOfTheirKind) {
  // The canvases belong to the layer, so a layer has to be active before the canvas manager can be
  // asked for.
  ZQUIManager::SwitchLayer(3);
  AxAvatarCanvasManager* canvases = ZQUIManager::GetAvatarCanvasManager();
  ASSERT_NE(canvases, nullptr);
  const std::vector<uint8_t> signUp = MarriageBlock(1, 2);
  const DynaDataMarriageSignUp entry(signUp.data(), signUp.size());
  EXPECT_EQ(entry.GetFemaleName(), "Lily");
  EXPECT_EQ(entry.GetFemaleFamilyName(), "Family-name-16by");
  EXPECT_EQ(entry.GetFemaleRid(), 0x900000001ull);
  for (const char* name : {"Bride", "Bespoke", "Invalid", "Null"})
    canvases->Create(name, 0, "", "", "", 0, 0, true);
  // A canvas exists from its creation on, so its presence proves nothing. It counts as shown only
  // once an entry has given it a figure.
  auto shown = [canvases](const char* name) {
    auto* canvas = dynamic_cast<AxManAvatarCanvas*>(canvases->Find(name));
    return canvas && canvas->GetFigure() ? canvas : nullptr;
  };
  entry.UpdateAvator("Bride");
  const AxManAvatarCanvas* bride = shown("Bride");
  ASSERT_NE(bride, nullptr);
  EXPECT_EQ(bride->GetDesc().chest, "Mail");
  EXPECT_EQ(bride->GetDesc().career, 3);
  EXPECT_EQ(bride->GetDesc().face, "Face1_6");
  EXPECT_EQ(bride->GetFigure()->GetSlotEquipmentId(0), 1006u) << "the canvas keeps its own copy";

  // The same bytes are read as the other entry type. Sign-ups accept kind 2 and bespoke entries
  // kind 1, so the canvas stays empty until a block of kind 1 comes.
  DynaDataMarriageBeSpoke(signUp.data(), signUp.size()).UpdateAvator("Bespoke");
  EXPECT_EQ(shown("Bespoke"), nullptr) << "kind 2 is not a bespoke entry";
  const std::vector<uint8_t> bespoke = MarriageBlock(1, 1);
  const DynaDataMarriageBeSpoke spoke(bespoke.data(), bespoke.size());
  EXPECT_EQ(spoke.GetFemaleCharm(), 77);
  spoke.UpdateAvator("Bespoke");
  EXPECT_NE(shown("Bespoke"), nullptr);
  // The mark must be exactly 1: a value of 2 is nonzero but does not make the entry valid.
  const std::vector<uint8_t> invalid = MarriageBlock(2, 2);
  DynaDataMarriageSignUp(invalid.data(), invalid.size()).UpdateAvator("Invalid");
  EXPECT_EQ(shown("Invalid"), nullptr);

  // Every truncation reads within its bytes.
  for (size_t n = 0; n <= signUp.size(); ++n) {
    const DynaDataMarriageSignUp cut(signUp.data(), n);
    cut.UpdateAvator("Cut");
    EXPECT_EQ(cut.IsValid(), n >= 5) << n;
    (void)cut.GetFemaleName();
    (void)cut.GetFemaleFamilyName();
  }
  DynaDataMarriageSignUp(nullptr, 681).UpdateAvator("Null");
  EXPECT_EQ(shown("Null"), nullptr);

  ZQUIManager::Destroy();
  EXPECT_EQ(ZQUIManager::GetAvatarCanvasManager(), nullptr);
  // With the layer destroyed there is no canvas manager, and an update must simply do nothing.
  entry.UpdateAvator("NoLayer");
}

TEST_F(Appearance, TheMainPlayersLookComesFromItsWornItems) {
  auto* owned = new RecordingActor;  // the player deletes it
  RecordingActor& actor = *owned;
  AvatarWorld world;
  ManPlayer* me = world.MakeMainPlayer(50);
  me->SetActor(&actor);
  GetEnterWorldValues().career = 3;
  GetEnterWorldValues().gender = 0;
  // The main player and its actor exist, but there is no base record yet, so the actor must not be
  // touched.
  RefreshMainPlayerAppearance();
  EXPECT_TRUE(actor.armors.empty()) << "without records nothing happens";

  GeBaseInfoData* base = GetOrCreateBaseInfoData(50);
  base->SetLook(5, 0);
  // The worn items are the container's (a chest in equipment place 4, career 3's weapon in 1);
  // the figure record holds no item of its own, only the show bits.
  GeFigureInfoData* figure = GetOrCreateFigureInfoData(50);
  itemtest::ItemWorld items;
  auto* bag = new GeBagInfoData();
  // The store takes the container under the player's id 50. From then on the refresh finds the
  // worn items there.
  tables.Store().Add(6, 50, bag);
  bag->SetItem(items.Add(7, 4, 1006));
  bag->SetItem(items.Add(8, 1, 1001));
  const struct {
    uint32_t shown;
    const char* chest;
    const char* weapon;
  } cases[] = {{0xFFFFFFFFu, "Mail", "W501"}, {~(1u << 4), "M3_7", "W501"}, {~(1u << 1), "Mail", ""}, {0, "M3_7", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    figure->SetVisibleMask(c.shown);
    RefreshMainPlayerAppearance();
    ASSERT_FALSE(actor.armors.empty());
    const AxAppearanceDesc& d = me->GetModelHolder().GetDesc();
    EXPECT_EQ(d.face, "Face0_5");
    EXPECT_EQ(d.chest, c.chest);
    EXPECT_EQ(d.weapon, c.weapon);
  }
  // The enter-world values are global, so career 3 is taken back for the tests that follow.
  GetEnterWorldValues() = AxEnterWorldValues();
}
