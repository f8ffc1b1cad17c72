// The game's option items and groups: what the items drive, the account's file, the role's bytes
// in the settings block (our own round trip through the 153 upload) and the appearance's show
// flags (through the 2184 request).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/session/AxSessionValues.h"
#include "GameSource/ZQGameLib/session/GameOptionItems.h"
#include "GameSource/ZQGameLib/tables/AxPlayerServerConfig.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/units/AxUnitTitle.h"
#include "engine/config/GeIniDocument.h"
#include "engine/fs/GeFileSystem.h"
#include "engine/modules/GeOptionSet.h"
#include "net/proto/UisetActorLayout.h"
#include "tests/support/PlatformTempDir.h"
#include "tests/support/RecordingNetSystem.h"
#include "tests/support/RecordingScriptModule.h"
#include "tests/support/TestMainPlayerId.h"

namespace {

constexpr uint64_t kOptionsMainPlayer = 0x0A0B0C0D00000001ull;
constexpr size_t kOptionBytes = uiset_actor_layout::kRoleOptions;

std::vector<bool> g_extendGroupShown;
void RecordExtendGroup(bool on) { g_extendGroupShown.push_back(on); }

class GameOptionItemsTest : public ::testing::Test {
protected:
  void SetUp() override {
    static const bool mounted = GeFileSystem::Instance()->AddDirectory();
    ASSERT_TRUE(mounted);
    ASSERT_TRUE(net.ok());
    scripts.Recorder().Define("FireEvent");
    scripts.Recorder().Define("SwitchHelpSystemEnable");
    SetDataStorage(&store);
    SetTestMainPlayerId(kOptionsMainPlayer);
    OverrideOptionStoreModules(true);
    InstallGameOptionItems();
    set = GeOptionSet::Instance();
    g_extendGroupShown.clear();
    SetSkillExtendGroupHook(&RecordExtendGroup);
  }
  void TearDown() override {
    SetSkillExtendGroupHook(nullptr);
    RemoveGameOptionItems();
    GeOptionSet::Release();
    OverrideOptionStoreModules(false);
    AxPlayerServerConfig::Instance()->ClearSettings();
    SetCurrentAccountNumber(0);
    SetShowHPTitle(false);
    SetTestMainPlayerId(0);
    SetDataStorage(nullptr);
  }
  // The settings block as the server sends it, with the given option bytes.
  static std::vector<uint8_t> Block(const std::vector<std::pair<size_t, uint8_t>>& optionBytes) {
    std::vector<uint8_t> body(AxPlayerServerConfig::kSettingsSize, 0);
    for (auto [index, byte] : optionBytes) body[kOptionBytes + index] = byte;
    return body;
  }
  std::vector<RecordingNetSystem::Message> SentOf(int id) {
    std::vector<RecordingNetSystem::Message> out;
    for (auto& m : net.Sent())
      if (m.id == id) out.push_back(m);
    return out;
  }

  TempDir dir;
  RecordingScriptModule scripts;
  RecordingNetSystem net;
  GeDataStorage store;
  GeOptionSet* set = nullptr;
};

TEST_F(GameOptionItemsTest, ItemsDriveTheGame) {
  set->GetOption(13)->SetValue("0");
  set->GetOption(13)->SetValue("1");
  EXPECT_EQ(g_extendGroupShown, (std::vector<bool>{false, true}));
  set->GetOption(17)->SetValue("1");
  EXPECT_TRUE(IsShowHPTitle());
  set->GetOption(48)->SetValue("1");
  EXPECT_TRUE(IsAutoAttackOption());
  set->GetOption(48)->SetValue("2");
  EXPECT_FALSE(IsAutoAttackOption()) << "a flag is 0 or 1";
  set->GetOption(14)->SetValue("0");
  const auto timers = scripts.Events("BuffTimeTextShowEnable");
  ASSERT_EQ(timers.size(), 1u);
  ASSERT_EQ(timers[0].args.size(), 2u);
  EXPECT_EQ(timers[0].args[1].number, 0);
  set->GetOption(19)->SetValue("0");
  const auto help = scripts.Recorder().Calls("SwitchHelpSystemEnable");
  ASSERT_EQ(help.size(), 1u);
  EXPECT_EQ(help[0].args.at(0).text, "false");
  // The handed-over items kept the keys and defaults of the table.
  EXPECT_EQ(set->GetOption(17)->GetKey(), "GOT_GAME_SHOWHP");
  EXPECT_EQ(set->GetOption(17)->GetDefault(), "0");
  EXPECT_EQ(set->GetOption(0)->GetDefault(), "1");
}

// Role options live in the settings block's bytes 40-167 (of its client area): what the save
// uploads, the next block brings back.
TEST_F(GameOptionItemsTest, RoleOptionsRoundTripThroughTheSettingsBlock) {
  set->BindGroup(53, GOG_ROLE);
  set->BindGroup(51, GOG_ROLE);
  set->BindGroup(8, GOG_ROLE);
  set->BindGroup(9, GOG_ROLE);
  set->GetOption(53)->SetIndex(0);
  set->GetOption(51)->SetIndex(127);
  set->GetOption(8)->SetIndex(200);  // never stored or loaded
  set->GetOption(9)->SetIndex(-1);

  // Without a settings block the group keeps nothing and sends nothing.
  set->LoadGroup(GOG_ROLE);
  set->GetOption(53)->SetValue("1");
  set->SaveAll();
  EXPECT_TRUE(SentOf(153).empty());

  std::vector<uint8_t> block = Block({});
  ASSERT_TRUE(AxPlayerServerConfig::Instance()->Apply(block.data(), block.size()));
  EXPECT_EQ(set->GetOption(53)->GetValue(), "0") << "a zero byte is the default";
  set->GetOption(53)->SetInt(1);
  set->GetOption(51)->SetValue("-3");
  set->GetOption(8)->SetValue("1");
  set->GetOption(9)->SetValue("1");
  set->SaveItemGroup(set->GetOption(53));
  const auto uploads = SentOf(153);
  ASSERT_EQ(uploads.size(), 1u);
  ASSERT_GE(uploads[0].body.size(), AxPlayerServerConfig::kSettingsSize);
  const uint8_t* options = uploads[0].body.data() + kOptionBytes;
  size_t used = 0;
  for (size_t i = 0; i < uiset_actor_layout::kRoleOptionCount; ++i) used += options[i] != 0;
  EXPECT_EQ(used, 2u);
  EXPECT_NE(options[0], 0);
  EXPECT_NE(options[127], 0);

  set->Resume();
  EXPECT_EQ(set->GetOption(53)->GetValue(), "0");
  ASSERT_TRUE(AxPlayerServerConfig::Instance()->Apply(uploads[0].body.data(), uploads[0].body.size()));
  EXPECT_EQ(set->GetOption(53)->GetValue(), "1");
  EXPECT_EQ(set->GetOption(51)->GetValue(), "-3");
  EXPECT_EQ(set->GetOption(8)->GetValue(), "0");

  // Any byte from the server reads as a number; the one that masks to zero is the default.
  for (int byte = 0; byte < 256; ++byte) {
    block = Block({{0, uint8_t(byte)}, {127, uint8_t(255 - byte)}});
    ASSERT_TRUE(AxPlayerServerConfig::Instance()->Apply(block.data(), block.size()));
    const std::string value = set->GetOption(53)->GetValue();
    if (byte == 0) EXPECT_EQ(value, "0");
    else EXPECT_EQ(value, std::to_string(int8_t(byte ^ GeServerOptionGroup::kByteMask))) << byte;
  }
  // A value whose masked byte is zero cannot be kept.
  set->GetOption(51)->SetInt32(GeServerOptionGroup::kByteMask);
  set->GetOption(53)->SetValue("0");
  set->SaveAll();
  const auto last = SentOf(153);
  ASSERT_EQ(last.size(), 2u);
  EXPECT_EQ(last[1].body[kOptionBytes + 127], 0);
}

// Show options are bits of the main player's appearance record; a save sends the changed word
// and leaves the record to the server's answer.
TEST_F(GameOptionItemsTest, AvatarOptionsAreTheShowFlags) {
  for (int32_t id : {5, 6, 7}) set->BindGroup(id, GOG_AVATAR);
  set->GetOption(5)->SetIndex(0);
  set->GetOption(6)->SetIndex(19);
  set->GetOption(7)->SetIndex(25);  // always "0", never sent

  set->LoadGroup(GOG_AVATAR);  // no record yet: nothing
  EXPECT_EQ(set->GetOption(6)->GetValue(), "1");
  set->SaveAll();
  EXPECT_TRUE(SentOf(2184).empty());

  GeFigureInfoData* figure = GetOrCreateFigureInfoData(kOptionsMainPlayer);
  ASSERT_NE(figure, nullptr);
  figure->SetVisibleMask(0x1u | 0x100u);
  set->LoadGroup(GOG_AVATAR);
  EXPECT_EQ(set->GetOption(5)->GetValue(), "1");
  EXPECT_EQ(set->GetOption(6)->GetValue(), "0");
  EXPECT_EQ(set->GetOption(7)->GetValue(), "0");
  set->SaveAll();
  EXPECT_TRUE(SentOf(2184).empty()) << "nothing changed";

  set->GetOption(5)->SetValue("0");
  set->GetOption(6)->SetValue("1");
  set->GetOption(7)->SetValue("1");
  set->SaveAll();
  const auto sent = SentOf(2184);
  ASSERT_EQ(sent.size(), 1u);
  ASSERT_GE(sent[0].body.size(), 4u);
  uint32_t flags = 0;
  std::memcpy(&flags, sent[0].body.data(), 4);
  EXPECT_EQ(flags, 0x100u | 1u << 19);
  EXPECT_EQ(figure->GetVisibleMask(), 0x101u) << "the server's answer changes the record";

  // The answer's word comes back as the options.
  figure->SetVisibleMask(flags);
  set->ResetAll();
  EXPECT_EQ(set->GetOption(5)->GetValue(), "0");
  EXPECT_EQ(set->GetOption(6)->GetValue(), "1");
}

// The account's options sit in its own folder of "UserData".
TEST_F(GameOptionItemsTest, AccountOptionsLiveInTheAccountsFolder) {
  set->BindGroup(17, GOG_ACCOUNT);
  SetCurrentAccountNumber(77);
  set->LoadGroup(GOG_ACCOUNT);
  EXPECT_EQ(set->GetOption(17)->GetValue(), "0");
  set->GetOption(17)->SetValue("1");
  set->SaveAll();
  GeIniDocument saved;
  ASSERT_TRUE(saved.LoadUserFile("77\\SystemOption"));
  EXPECT_EQ(*saved.FindSection("UserOption"), (GeIniDocument::Section{{"GOT_GAME_SHOWHP", "1"}}));
  GeIniDocument machine;
  EXPECT_FALSE(machine.LoadUserFile("SystemOption")) << "the machine group was never loaded";

  SetCurrentAccountNumber(78);
  set->LoadGroup(GOG_ACCOUNT);
  EXPECT_EQ(set->GetOption(17)->GetValue(), "0") << "another account, its own file";
  SetCurrentAccountNumber(77);
  set->LoadGroup(GOG_ACCOUNT);
  EXPECT_EQ(set->GetOption(17)->GetValue(), "1");
}

}  // namespace
