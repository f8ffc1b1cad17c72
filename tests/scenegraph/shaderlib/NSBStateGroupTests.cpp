// State groups: adding and overwriting states, their set-up into the Direct3D 9 renderer's
// render-state groups and texture stages, and their records.
#include <d3d9.h>

#include "scenegraph/dx9/renderer/NiD3DStage.h"
#include "scenegraph/dx9/renderer/NiD3DStateGroup.h"
#include "scenegraph/shaderlib/NSBStateGroup.h"
#include "scenegraph/shaderlib/NSBStateNames.h"
#include "tests/scenegraph/shaderlib/ShaderLibTestSupport.h"

namespace nsbgrouptest {

using namespace nsbtest;
using Entry = NSBStateGroupEntry;

class NSBStateGroupTest : public ShaderLibTest {};

// SetState takes the state, its value, the save flag and the use-map-value flag. Setting a state
// already in the group changes that entry in place, so there are still two entries and their order
// holds.
TEST_F(NSBStateGroupTest, OverwriteKeepsPlaceAndUseMapValueAndReportsBothValues) {
  NSBStateGroup group;
  group.SetState(6, 1, false, true);
  group.SetState(7, 2, false);
  group.GetFirstState()->SetFlags(Entry::FLAG_USE_MAP_VALUE | Entry::FLAG_SKIP);
  // The value goes from 1 to 5 and the save flag is taken from this call, but the false given for
  // the map flag is ignored: that flag is decided when the entry is first added.
  group.SetState(6, 5, true, false);

  ASSERT_EQ(group.GetStateCount(), 2u);
  const Entry* first = group.GetFirstState();
  EXPECT_EQ(first->GetState(), 6u);
  EXPECT_EQ(first->GetValue(), 5u);
  EXPECT_EQ(first->GetFlags(), Entry::FLAG_SAVE | Entry::FLAG_USE_MAP_VALUE);  // skip cleared, map kept
  // The walk's position is kept by the group, not by the caller: GetFirstState restarts it and
  // GetNextState moves it on, giving null after the last entry.
  EXPECT_EQ(group.GetNextState()->GetState(), 7u);
  EXPECT_EQ(group.GetNextState(), nullptr);
  EXPECT_EQ(group.FindState(7)->GetValue(), 2u);
  EXPECT_EQ(group.FindState(8), nullptr);

  // Adding states 6 and 7 reports nothing; only the overwrite does.
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_EQ(Reports()[0].text,
            "* WARNING: NSBStateGroup::SetState\n    Overwriting State 0x00000006\n"
            "    Original Value = 0x00000001\n    New Value      = 0x00000005\n");
  EXPECT_EQ(Reports()[0].code1, 1u);
  EXPECT_EQ(Reports()[0].code2, 1u);

  // An overwrite does not mark a plain state as mapped either.
  group.SetState(7, 3, false, true);
  EXPECT_FALSE(group.FindState(7)->UsesMapValue());
}

// Entries hold the library's own numbers, and the set-up turns both state and value into
// Direct3D's: state 34 with value 3 becomes D3DRS_WRAP3 with 4.
TEST_F(NSBStateGroupTest, RenderStatesSetUpTranslatedWithTheirSaveFlag) {
  NSBStateGroup group;
  group.SetState(6, 4, true);          // SRCBLEND SRCALPHA, saved
  group.SetState(34, 3, false);        // WRAP3 W
  group.SetState(8, 1, false);         // CULLMODE, skipped below
  group.FindState(8)->SetFlags(Entry::FLAG_SKIP);
  group.SetState(7, 15, false);        // no Direct3D 9 blend
  group.SetState(120, 1, false);       // no Direct3D 9 state
  group.SetState(108, 0, false);
  NiD3DStateGroup target;
  // Entries that are skipped or have no Direct3D 9 counterpart are left out without failing the
  // call, so true does not mean that the whole group arrived.
  ASSERT_TRUE(group.SetupRenderStateGroup(target));

  // Of six entries two arrive: 8 is skipped, 7 has a value that does not translate, and 120 and
  // 108 have no Direct3D 9 state.
  EXPECT_EQ(target.GetStateCount(), 2u);
  uint32_t value = 0;
  bool save = false;
  ASSERT_TRUE(target.GetState(D3DRS_SRCBLEND, value, save));
  EXPECT_EQ(value, uint32_t(D3DBLEND_SRCALPHA));
  EXPECT_TRUE(save);
  ASSERT_TRUE(target.GetState(D3DRS_WRAP3, value, save));
  EXPECT_EQ(value, 4u);
  EXPECT_FALSE(save);
  EXPECT_FALSE(target.GetState(D3DRS_CULLMODE, value, save));
}

TEST_F(NSBStateGroupTest, GroupsWithNothingForDirect3D) {
  NSBStateGroup empty;
  NiD3DStateGroup target;
  NiD3DStage stage;
  // False means that the group has no entries at all, which differs from the case below.
  EXPECT_FALSE(empty.SetupRenderStateGroup(target));
  EXPECT_FALSE(empty.SetupTextureStageStates(stage));
  EXPECT_FALSE(empty.SetupTextureSamplerStates(stage));

  NSBStateGroup later;
  // The ids from 103 up are named by the library but have no Direct3D 9 render state, so none of
  // them reaches the target although the group itself is not empty.
  for (uint32_t id = 103; id < NSB_RENDER_STATES; ++id) later.SetState(id, 1, false);
  EXPECT_TRUE(later.SetupRenderStateGroup(target));
  EXPECT_EQ(target.GetStateCount(), 0u);
}

TEST_F(NSBStateGroupTest, StageAndSamplerStatesReachTheStage) {
  NSBStateGroup stageStates;
  stageStates.SetState(NSB_TSS_COLORARG1, 5, false);      // TEXTURE
  // The high part picks the generated coordinates and the low part the coordinate set: 0x10000002
  // becomes the camera-space normal flag, 0x10000, with set 2.
  stageStates.SetState(NSB_TSS_TEXCOORDINDEX, 0x10000002u, true);
  stageStates.SetState(NSB_TSS_COLOROP, 30, false);       // no such operation
  NSBStateGroup samplerStates;
  samplerStates.SetState(4, 4, false);                    // MAGFILTER pyramidal
  samplerStates.SetState(0, 3, true, true);               // ADDRESSU from the map
  samplerStates.SetState(1, 9, false);                    // no such address mode
  samplerStates.SetState(20, 1, false, true);             // no such sampler state

  NiD3DStage stage;
  ASSERT_TRUE(stageStates.SetupTextureStageStates(stage));
  ASSERT_TRUE(samplerStates.SetupTextureSamplerStates(stage));
  const NiD3DStageStateBlock& block = stage.GetStateBlock();
  uint32_t value = 0;
  bool save = false;
  bool map = false;
  // COLOROP 30 does not translate, so two of the three states are left.
  EXPECT_EQ(block.GetStageStateCount(), 2u);
  ASSERT_TRUE(block.GetStageState(D3DTSS_COLORARG1, value, save));
  EXPECT_EQ(value, D3DTA_TEXTURE);
  ASSERT_TRUE(block.GetStageState(D3DTSS_TEXCOORDINDEX, value, save));
  EXPECT_EQ(value, D3DTSS_TCI_CAMERASPACENORMAL | 2);
  EXPECT_TRUE(save);

  // ADDRESSV 9 and state 20 are dropped, leaving two of four. Using the map's value does not
  // exempt an entry from the check on its state, so the map count below is 1 and not 2.
  EXPECT_EQ(block.GetSamplerStateCount(), 2u);
  ASSERT_TRUE(block.GetSamplerState(4, value, save, map));
  EXPECT_EQ(value, 6u);
  EXPECT_FALSE(map);
  ASSERT_TRUE(block.GetSamplerState(0, value, save, map));
  // For a value that comes from the map, the entry's own 3 is not passed on: the block holds
  // 0x7FFFFFFF and the map flag tells the reader to look at the map.
  EXPECT_EQ(value, 0x7FFFFFFFu);
  EXPECT_TRUE(save);
  EXPECT_TRUE(map);
  EXPECT_EQ(block.GetUseMapValueCount(), 1u);
}

TEST_F(NSBStateGroupTest, RecordLayoutAndByteForByteRoundTrip) {
  NSBStateGroup group;
  group.SetState(6, 4, true);
  group.SetState(16, 0xFF102030u, false, true);
  group.GetFirstState()->SetName("ab");
  const Bytes saved = Written([&](NiMemoryStream& s) { return group.SaveBinary(s); });
  // The record is a count, then flags, state, value and name for each entry. Flags are 1 for save
  // and 4 for the map's value, and an entry without a name writes a single zero.
  const Bytes expected = RecordBuilder()
                             .U32(2)
                             .U32(1).U32(6).U32(4).Text("ab")
                             .U32(4).U32(16).U32(0xFF102030u).U32(0)
                             .Bytes();
  EXPECT_EQ(saved, expected);

  // A skip-flagged entry from a file is kept and written back, but never set up.
  const Bytes record = RecordBuilder().Raw(expected).Bytes();
  Bytes withSkip = record;
  // Bytes 0 to 3 are the count, so byte 4 is the low byte of the first flags: save 1 + skip 2 = 3.
  withSkip[4] = 0x3;  // flags of the first entry: save and skip
  NiMemoryStream in(withSkip.data(), uint32_t(withSkip.size()));
  NSBStateGroup loaded;
  ASSERT_TRUE(loaded.LoadBinary(in));
  EXPECT_STREQ(loaded.FindState(6)->GetName(), "ab");
  EXPECT_EQ(Written([&](NiMemoryStream& s) { return loaded.SaveBinary(s); }), withSkip);
  NiD3DStateGroup target;
  EXPECT_TRUE(loaded.SetupRenderStateGroup(target));
  uint32_t value = 0;
  bool save = false;
  EXPECT_FALSE(target.GetState(D3DRS_SRCBLEND, value, save));
  EXPECT_TRUE(target.GetState(D3DRS_FOGCOLOR, value, save));
}

TEST_F(NSBStateGroupTest, OptionalGroupsAndEveryTruncation) {
  NSBStateGroup group;
  group.SetState(6, 4, true);
  group.SetState(9, 3, false);
  group.GetFirstState()->SetName("srcblend");
  // The optional form puts a presence value before the record: 1 with a group, and just a 0 for
  // null.
  const Bytes record = Written([&](NiMemoryStream& s) { return SaveOptionalStateGroup(s, &group); });
  ASSERT_EQ(Written([](NiMemoryStream& s) { return SaveOptionalStateGroup(s, nullptr); }), RecordBuilder().U32(0).Bytes());

  NSBStateGroup* loaded = new NSBStateGroup;  // replaced by the group read
  NiMemoryStream whole(record.data(), uint32_t(record.size()));
  // The pointer is passed by reference and may be changed by the load; the caller owns the group
  // it points to afterwards, hence the delete below.
  ASSERT_TRUE(LoadOptionalStateGroup(whole, loaded));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->GetStateCount(), 2u);
  EXPECT_EQ(Written([&](NiMemoryStream& s) { return SaveOptionalStateGroup(s, loaded); }), record);

  // A zero presence value leaves the group as it was; any other value means a record follows.
  const Bytes absent = RecordBuilder().U32(0).Bytes();
  NiMemoryStream none(absent.data(), uint32_t(absent.size()));
  EXPECT_TRUE(LoadOptionalStateGroup(none, loaded));
  EXPECT_NE(loaded, nullptr);
  Bytes flagged = record;
  flagged[0] = 7;
  NiMemoryStream seven(flagged.data(), uint32_t(flagged.size()));
  EXPECT_TRUE(LoadOptionalStateGroup(seven, loaded));
  EXPECT_EQ(loaded->GetStateCount(), 2u);
  delete loaded;

  // Every proper prefix is tried, from no bytes to one byte short, so the cut falls in turn within
  // the presence value, the count, each field and the name. A failed load must leave the pointer
  // null and not hand out a half-read group.
  for (size_t n = 0; n < record.size(); ++n) {
    NiMemoryStream cut(record.data(), uint32_t(n));
    NSBStateGroup* partial = nullptr;
    EXPECT_FALSE(LoadOptionalStateGroup(cut, partial)) << n;
    EXPECT_EQ(partial, nullptr) << n;
  }
  // A count no stream could hold fails before anything is read for it.
  const Bytes huge = RecordBuilder().U32(1).U32(0xFFFFFFFFu).U32(0).Bytes();
  NiMemoryStream hugeIn(huge.data(), uint32_t(huge.size()));
  NSBStateGroup* none2 = nullptr;
  EXPECT_FALSE(LoadOptionalStateGroup(hugeIn, none2));
  EXPECT_EQ(none2, nullptr);
}

}  // namespace nsbgrouptest
