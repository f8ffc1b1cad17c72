// The player settings object: the role list's gender rewrite, the settings block's arrival and
// clearing, the refused short bodies and "player.config" in the user-data folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/tables/AxPlayerServerConfig.h"
#include "engine/config/FcfDocument.h"
#include "engine/config/PathManager.h"
#include "engine/fs/GeFileSystem.h"
#include "engine/modules/GeOptionSet.h"
#include "engine/util/GeLittleEndian.h"
#include "net/NetSystem.h"
#include "net/proto/UisetActorLayout.h"
#include "tests/support/PlatformTempDir.h"

namespace {

using Config = AxPlayerServerConfig;

struct Role {
  int32_t gender;
  int32_t form;
};

// The login-world answer with the given role count and roles (3144 bytes unless cut).
std::vector<uint8_t> RoleListBody(uint32_t count, const std::vector<Role>& roles, size_t size = Config::kRoleListSize) {
  // The body is built at full size and cut only at the end, so the writes below stay in bounds
  // even when a test asks for 0 or 12 bytes.
  std::vector<uint8_t> body(Config::kRoleListSize, 0);
  PutLeU32(body.data(), Config::kRoleCountAt, count);
  // Roles past kMaxRoles are dropped, while the count goes in as given. A test can therefore claim
  // more or fewer roles than it fills in.
  for (size_t i = 0; i < roles.size() && i < Config::kMaxRoles; ++i) {
    const size_t entry = Config::kRolesAt + i * Config::kRoleSize;
    PutLeU32(body.data(), entry + Config::kRoleGenderAt, static_cast<uint32_t>(roles[i].gender));
    PutLeU32(body.data(), entry + Config::kRoleFormAt, static_cast<uint32_t>(roles[i].form));
  }
  body.resize(size);
  return body;
}

// Reads from the object's own copy, so it shows the gender as SetRoleList left it and not as the
// test body held it.
int32_t GenderOf(size_t role) {
  return static_cast<int32_t>(
      GetLeU32(Config::Instance()->GetRoleList(), Config::kRolesAt + role * Config::kRoleSize + Config::kRoleGenderAt));
}

// A settings block whose bytes count up from a seed, with the change counter preset.
std::vector<uint8_t> SettingsBody(uint8_t seed, uint32_t counter, size_t size = Config::kSettingsSize) {
  std::vector<uint8_t> body(Config::kSettingsSize);
  // The cast wraps at 256: with seed 3, byte 703 holds 706 - 512 = 194.
  for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<uint8_t>(seed + i);
  // The counter goes in after the fill and replaces four bytes of the pattern, so comparisons with
  // the pattern have to step around it.
  PutLeU32(body.data(), uiset_actor_layout::kChangeCounter, counter);
  body.resize(size);
  return body;
}

// The restorer is a plain function pointer and can carry no state, so its calls are counted in a
// global that SetUp sets back to 0 for each test.
int g_restores = 0;
void CountRestore() { ++g_restores; }

}  // namespace

// Leaves the process-wide object as a fresh one. Outside the unnamed namespace: the tests derive
// from it, and in the unity build this file is an included one.
class PlayerServerConfig : public ::testing::Test {
protected:
  void SetUp() override { g_restores = 0; }
  // Each piece of state is put back by its own call, because ClearSettings leaves the role list
  // and the document alone.
  void TearDown() override {
    Config* c = Config::Instance();
    // A count of 0 stores a zeroed block without any rewriting. The temporary vector lives until
    // the call has returned.
    c->SetRoleList(RoleListBody(0, {}).data(), Config::kRoleListSize);
    c->ClearSettings();
    c->GetPlayerConfig().Clear();
    c->SetItemListReceived(false);
    for (int i = 0; i < Config::kFurtherValueCount; ++i) c->SetFurtherValue(i, 0);
    Config::SetTracedQuestRestorer(nullptr);
    // Apply leaves an option set behind, so it is released here, but only if it was absent before
    // the test. A set that others already use stays.
    if (!hadOptions_) GeOptionSet::Release();
  }
  // Evaluated while the fixture is constructed, before SetUp and the test body, so it records the
  // state before any Apply.
  bool hadOptions_ = GeOptionSet::Peek() != nullptr;
};

// Form 1 shows 2 and form 2 shows 3, whatever the gender. With another form, such as 0, 5 or -1,
// the gender passes through unchanged.
TEST(EffectiveGender, FormsOneAndTwoDecide) {
  const struct {
    int32_t gender, form, shown;
  } cases[] = {{0, 0, 0}, {1, 1, 2}, {0, 2, 3}, {1, 5, 1}, {0, -1, 0}};
  for (const auto& c : cases) EXPECT_EQ(EffectiveGender(c.gender, c.form), c.shown) << c.gender << "/" << c.form;
}

TEST_F(PlayerServerConfig, RoleListRewritesGendersOfListedRolesOnly) {
  Config* c = Config::Instance();
  // Three roles listed, a fourth entry beyond the count keeps its bytes.
  const std::vector<uint8_t> body = RoleListBody(3, {{1, 1}, {0, 2}, {1, 5}, {0, 1}});
  ASSERT_TRUE(c->SetRoleList(body.data(), body.size()));
  // Roles 0 and 1 are rewritten for their forms 1 and 2, and role 2 keeps its 1 because form 5
  // changes nothing. Role 3 has form 1 and would read 2 if the loop ran past the count of 3.
  EXPECT_EQ(GenderOf(0), 2);
  EXPECT_EQ(GenderOf(1), 3);
  EXPECT_EQ(GenderOf(2), 1);
  EXPECT_EQ(GenderOf(3), 0);

  // A count of 0 copies the block and rewrites nothing.
  std::vector<uint8_t> none = RoleListBody(0, {{1, 1}});
  // A marker late in the block shows that SetRoleList copies bytes that belong to no gender field,
  // even with no role listed.
  none[3000] = 0x5A;
  ASSERT_TRUE(c->SetRoleList(none.data(), none.size()));
  EXPECT_EQ(GenderOf(0), 1);
  EXPECT_EQ(c->GetRoleList()[3000], 0x5A);
}

TEST_F(PlayerServerConfig, RoleListRefusesShortBodiesAndBoundsTheCount) {
  Config* c = Config::Instance();
  // The stored role (1, 2) reads back as 3. Each cut body below carries (0, 1), which would read
  // as 2, so a 3 afterwards means the refused body left no trace.
  const std::vector<uint8_t> first = RoleListBody(1, {{1, 2}});
  ASSERT_TRUE(c->SetRoleList(first.data(), first.size()));
  // Short bodies change nothing.
  for (size_t size : {size_t{0}, size_t{12}, Config::kRoleListSize - 1}) {
    const std::vector<uint8_t> cut = RoleListBody(1, {{0, 1}}, size);
    EXPECT_FALSE(c->SetRoleList(cut.data(), cut.size())) << size;
    EXPECT_EQ(GenderOf(0), 3) << size;
  }
  // The size is right here, so it is the null pointer alone that causes the refusal.
  EXPECT_FALSE(c->SetRoleList(nullptr, Config::kRoleListSize));

  // A count far beyond the eight entries rewrites the eight and touches nothing after them.
  std::vector<uint8_t> many = RoleListBody(0xFFFFFFFFu, std::vector<Role>(8, Role{0, 1}));
  // The first byte after the eighth entry. Everything from here on is filled with 0x11, so a
  // rewrite running past the eight entries would show as a changed byte.
  const size_t after = Config::kRolesAt + 8 * Config::kRoleSize;
  for (size_t i = after; i < many.size(); ++i) many[i] = 0x11;
  ASSERT_TRUE(c->SetRoleList(many.data(), many.size()));
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(GenderOf(i), 2) << i;
  for (size_t i = after; i < Config::kRoleListSize; ++i) ASSERT_EQ(c->GetRoleList()[i], 0x11) << i;
}

TEST_F(PlayerServerConfig, ApplyTakesTheBlockRaisesItsCounterAndRestoresTraces) {
  Config* c = Config::Instance();
  Config::SetTracedQuestRestorer(&CountRestore);
  EXPECT_FALSE(c->IsSettingsReceived());
  // The sub-record is a view into the same block from byte 8, not a second copy. Its offset 32 is
  // therefore byte 40 of the block, where the change counter lies.
  EXPECT_EQ(c->GetSettingsSubRecord(), c->GetSettingsBlock() + 8);

  const std::vector<uint8_t> body = SettingsBody(3, 41);
  ASSERT_TRUE(c->Apply(body.data(), body.size()));
  EXPECT_TRUE(c->IsSettingsReceived());
  // Apply stores the received 41 plus one, and the check below finds the same 42 through the
  // sub-record.
  EXPECT_EQ(c->GetSettingsChangeCounter(), 42u);
  EXPECT_EQ(GetLeU32(c->GetSettingsSubRecord(), 32), 42u);
  // Bytes 39 and 44 are the neighbours of the four counter bytes 40 to 43, so these samples show
  // that raising the counter spills to neither side.
  for (size_t i : {size_t{0}, size_t{39}, size_t{44}, size_t{703}}) EXPECT_EQ(c->GetSettingsBlock()[i], body[i]) << i;
  EXPECT_EQ(g_restores, 1);
  // Apply also sees to the option set: once it has returned, the set exists and its group 2 counts
  // as loaded.
  ASSERT_NE(GeOptionSet::Peek(), nullptr);
  EXPECT_TRUE(GeOptionSet::Peek()->IsGroupLoaded(2));

  // The counter wraps.
  const std::vector<uint8_t> top = SettingsBody(0, 0xFFFFFFFFu);
  ASSERT_TRUE(c->Apply(top.data(), top.size()));
  EXPECT_EQ(c->GetSettingsChangeCounter(), 0u);
}

TEST_F(PlayerServerConfig, ApplyRefusesShortBodies) {
  Config* c = Config::Instance();
  Config::SetTracedQuestRestorer(&CountRestore);
  const std::vector<uint8_t> full = SettingsBody(9, 5);
  ASSERT_TRUE(c->Apply(full.data(), full.size()));
  // The 40-byte body ends just before the counter, and the last one is a single byte short of a
  // full block.
  for (size_t size : {size_t{0}, size_t{40}, Config::kSettingsSize - 1}) {
    const std::vector<uint8_t> cut = SettingsBody(77, 100, size);
    // The empty body is passed as a null pointer, so the refusal must come without reading any
    // data.
    EXPECT_FALSE(c->Apply(size ? cut.data() : nullptr, size)) << size;
  }
  // The counter is still the 5 of the accepted block plus one. A cut body taken by mistake would
  // leave 101 here, 77 in byte 0 and a second restore.
  EXPECT_EQ(c->GetSettingsChangeCounter(), 6u);
  EXPECT_EQ(c->GetSettingsBlock()[0], 9);
  EXPECT_EQ(g_restores, 1);
}

TEST_F(PlayerServerConfig, ClearSettingsKeepsRoleListAndDocument) {
  Config* c = Config::Instance();
  const std::vector<uint8_t> roles = RoleListBody(1, {{1, 1}});
  ASSERT_TRUE(c->SetRoleList(roles.data(), roles.size()));
  c->GetPlayerConfig().SetValue("Player", "k", "v");
  const std::vector<uint8_t> body = SettingsBody(1, 0);
  ASSERT_TRUE(c->Apply(body.data(), body.size()));

  c->ClearSettings();
  EXPECT_FALSE(c->IsSettingsReceived());
  // The whole block must be zero, including the counter that Apply had raised to 1.
  EXPECT_EQ(std::vector<uint8_t>(c->GetSettingsBlock(), c->GetSettingsBlock() + Config::kSettingsSize),
            std::vector<uint8_t>(Config::kSettingsSize, 0));
  EXPECT_EQ(GenderOf(0), 2);
  EXPECT_STREQ(c->GetPlayerConfig().GetValue("Player", "k"), "v");
}

TEST_F(PlayerServerConfig, UploadWithoutNetSystemSendsNothing) {
  // Upload is tested only on its path without a net system, so the test stops here if another test
  // has left one in place.
  ASSERT_EQ(GetNetSystem(), nullptr);
  Config::Instance()->Upload();  // nothing to observe but the absence of a fault
}

TEST_F(PlayerServerConfig, FurtherValuesOutsideTheFourAreIgnored) {
  Config* c = Config::Instance();
  // Index 3 is the last valid one. Writes to 4 and -1 are dropped and reads there give 0, so the 7
  // must survive its out-of-range neighbours.
  c->SetFurtherValue(3, 7);
  c->SetFurtherValue(4, 9);
  c->SetFurtherValue(-1, 9);
  EXPECT_EQ(c->GetFurtherValue(3), 7);
  EXPECT_EQ(c->GetFurtherValue(4), 0);
  EXPECT_EQ(c->GetFurtherValue(-1), 0);
}

TEST_F(PlayerServerConfig, PlayerConfigSavesAndReadsBack) {
  // Being static, this adds the directory once per process, even if the test is repeated in the
  // same run.
  static const bool mounted = GeFileSystem::Instance()->AddDirectory();
  ASSERT_TRUE(mounted);
  TempDir dir;
  FcfDocument folders;
  const std::string table = "UserData = User\\Data\\\n";
  folders.ParseText(table.data(), table.size());
  PathManager::Instance()->AddFolders(folders);

  Config* c = Config::Instance();
  EXPECT_FALSE(c->LoadPlayerConfig());  // nothing saved yet
  c->GetPlayerConfig().SetValue("ChatSetting", "Channel", "世界");
  c->GetPlayerConfig().SetInt("ChatSetting", "Size", 14);
  ASSERT_TRUE(c->SavePlayerConfig());
  // Emptying the document between save and load means the values checked below can only have come
  // from the file.
  c->GetPlayerConfig().Clear();
  ASSERT_TRUE(c->LoadPlayerConfig());
  EXPECT_STREQ(c->GetPlayerConfig().GetValue("ChatSetting", "Channel"), "世界");
  EXPECT_EQ(c->GetPlayerConfig().GetInt("ChatSetting", "Size"), 14);
}
