// Constant maps: entries and their duplicates, the conversion into the Direct3D 9 renderer's
// constant map, the records of every file version; user-defined data blocks and sets.
#include <cstring>
#include <string>
#include <vector>

#include "scenegraph/core/stream/NiBinaryStream.h"
#include "scenegraph/d3dxeffect/NiShaderInfo.h"
#include "scenegraph/dx9/renderer/NiD3DShaderConstantMap.h"
#include "scenegraph/dx9/renderer/NiDX9Renderer.h"
#include "scenegraph/shaderlib/NSBConstantMap.h"
#include "scenegraph/shaderlib/NSBFormat.h"
#include "scenegraph/shaderlib/NSBUserDefinedDataSet.h"
#include "tests/scenegraph/shaderlib/ShaderLibTestSupport.h"

namespace nsbmaptest {

using namespace nsbtest;
using Entry = NSBConstantMapEntry;

// Drives constant maps and user-defined data sets through adding, conversion and binary records.
// Entries go into a common list or into lists for single platforms; conversion with a current
// Direct3D 9 renderer merges the common and DX9 lists into a new map and takes attribute values
// from a NiShaderInfo. Failures show up as return values and often as texts in Reports(), which
// collects until it is cleared, so the expected counts depend on the order of the steps. Loading
// depends on a read version set beforehand, which the fixture puts back after each test.
constexpr uint32_t kConstant = Entry::SCM_CONSTANT << 28;
// The entry's kind fills the top four bits and leaves the low bits for a type number, so
// kAttribute | 10 means an attribute entry of type 10.
constexpr uint32_t kAttribute = Entry::SCM_ATTRIBUTE << 28;
constexpr uint32_t kGlobal = Entry::SCM_GLOBAL << 28;

class NSBConstantMapTest : public ShaderLibTest {
protected:
  // The read version outlives a test. A failed ASSERT leaves the test body at once, so the version
  // is put back here and not at the end of the test that changed it.
  void TearDown() override {
    NSBSetReadVersion(NSB_VERSION_CURRENT);
    ShaderLibTest::TearDown();
  }
};

TEST_F(NSBConstantMapTest, DuplicateKeysAndPlatformLists) {
  NSBConstantMap map;
  const float one[4] = {1, 2, 3, 4};
  EXPECT_TRUE(map.AddEntry("Tint", kConstant, 7, 0, 1, "tint", 16, 4, one, true));
  // Key, flags and extra together identify an entry in the common list. Only the register and the
  // value differ here, so the entry counts as a duplicate; another extra or other flags are
  // accepted below.
  EXPECT_FALSE(map.AddEntry("Tint", kConstant, 7, 4, 1, nullptr, 0, 0, nullptr, false));
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_EQ(Reports()[0].text, "* ERROR: NSBConstantMap::AddEntry\n    Failed to add entry Tint\n    It already exists!\n");
  EXPECT_EQ(Reports()[0].code1, 1u);
  EXPECT_EQ(Reports()[0].code2, 1u);
  EXPECT_TRUE(map.AddEntry("Tint", kConstant, 8, 4, 1, nullptr, 0, 0, nullptr, false));  // other extra
  EXPECT_TRUE(map.AddEntry("Tint", kGlobal | 4, 7, 8, 1, nullptr, 0, 0, nullptr, false));  // other flags
  EXPECT_EQ(map.GetEntryCount(), 3u);
  EXPECT_EQ(map.GetEntry("Tint")->GetExtra(), 7u);
  EXPECT_EQ(map.GetEntryIndex("Tint"), 0);
  EXPECT_EQ(map.GetEntryIndex("tint"), -1);  // keys are case-sensitive
  const Entry* first = map.GetEntry("Tint");
  EXPECT_STREQ(first->GetVariableName().c_str(), "tint");
  EXPECT_TRUE(first->GetOwnsData());
  EXPECT_NE(first->GetDataSource(), static_cast<const void*>(one));

  constexpr uint32_t dx9 = NSBConstantMap::PLATFORM_DX9, xenon = NSBConstantMap::PLATFORM_XENON,
                     ps3 = NSBConstantMap::PLATFORM_PS3;
  EXPECT_TRUE(map.AddPlatformSpecificEntry(dx9 | ps3, "P", kConstant, 0, 0, 1, nullptr, 0, 0, nullptr, false));
  // The platforms are handled one by one: DX9 already has a P and refuses, Xenon takes the entry,
  // and the result is false all the same. A false return therefore does not mean that nothing was
  // added. The different extra does not help, as it would in the common list.
  EXPECT_FALSE(map.AddPlatformSpecificEntry(dx9 | xenon, "P", kConstant, 1, 0, 1, nullptr, 0, 0, nullptr, false));
  // Bits that select no list are passed over without a failure: the call returns true, yet the
  // three counts stay at 1 and the walk over 0x4 finds nothing.
  EXPECT_TRUE(map.AddPlatformSpecificEntry(0x1 | 0x4, "Q", kConstant, 0, 0, 1, nullptr, 0, 0, nullptr, false));
  EXPECT_EQ(Reports().size(), 1u);  // platform lists refuse silently
  EXPECT_EQ(map.GetPlatformEntryCount(dx9), 1u);
  EXPECT_EQ(map.GetPlatformEntryCount(xenon), 1u);
  EXPECT_EQ(map.GetPlatformEntryCount(ps3), 1u);
  EXPECT_EQ(map.GetPlatformEntry(dx9, "P")->GetExtra(), 0u);
  EXPECT_EQ(map.GetFirstPlatformEntry(xenon)->GetExtra(), 1u);
  EXPECT_EQ(map.GetNextPlatformEntry(xenon), nullptr);
  EXPECT_EQ(map.GetFirstPlatformEntry(0x4), nullptr);

  NSBUserDefinedDataBlock block("Wind");
  const uint32_t speed = 3;
  EXPECT_TRUE(block.AddEntry("Speed", kConstant | 3, 4, 4, &speed, true));
  // Within a block the key alone must be unique: the flags differ in their type number (4 instead
  // of 3) and the entry is still refused.
  EXPECT_FALSE(block.AddEntry("Speed", kConstant | 4, 4, 4, &speed, true));
  ASSERT_EQ(Reports().size(), 2u);
  EXPECT_EQ(Reports()[1].text,
            "* ERROR: NSBUserDefinedDataBlock::AddEntry\n    Failed to add entry Speed\n    It already exists!\n");
  EXPECT_FALSE(block.AddEntry("Gust", kConstant, 4, 4, nullptr, true));  // a copy without data
  ASSERT_EQ(Reports().size(), 3u);
  EXPECT_EQ(Reports()[2].text, "* ERROR: NSBUserDefinedDataBlock::AddEntry\n    Failed to create entry Gust\n");
  const Entry* speedEntry = block.GetEntry("Speed");
  EXPECT_EQ(speedEntry->GetShaderRegister(), -1);
  EXPECT_EQ(speedEntry->GetRegisterCount(), 1u);
  EXPECT_EQ(speedEntry->GetExtra(), 0u);
  EXPECT_EQ(block.GetProgramType(), 0u);
  EXPECT_FALSE(block.ReservedOperation1(nullptr, 0));
  EXPECT_FALSE(block.ReservedOperation2(nullptr, 0));
}

// Conversions run with a Direct3D 9 renderer (no device) as the current one.
class NSBConversionTest : public NSBConstantMapTest {
protected:
  // The renderer is created after the base fixture's set-up and becomes the current one by being
  // constructed; without it a conversion returns null.
  void SetUp() override {
    NSBConstantMapTest::SetUp();
    renderer_ = new NiDX9Renderer;
    info_ = new NiShaderInfo;
  }
  // Both pointers are cleared before the base fixture tears down, since as members they would
  // otherwise release their objects in the destructor, after TearDown has finished.
  void TearDown() override {
    info_ = nullptr;
    renderer_ = nullptr;
    NSBConstantMapTest::TearDown();
  }
  void AddAttribute(const char* name, NiShaderAttributeInfo* attribute) {
    attribute->SetName(name);
    info_->AddAttributeInfo(attribute);
  }

  NiPointer<NiDX9Renderer> renderer_;
  NiPointer<NiShaderInfo> info_;
};

TEST_F(NSBConversionTest, EntriesBecomeDirect3DEntriesByKind) {
  NiShaderAttributeInfo* tint = new NiShaderAttributeInfo;
  const float rgba[4] = {0.5f, 0.25f, 1.0f, 0.75f};
  tint->SetValue_ColorRGBA(rgba);
  AddAttribute("Tint@@2", tint);
  NiShaderAttributeInfo* label = new NiShaderAttributeInfo;
  label->SetValue_String("");
  AddAttribute("Label", label);
  NiShaderAttributeInfo* weights = new NiShaderAttributeInfo;
  const float four[4] = {1, 2, 3, 4};
  weights->SetValue_Array(four, NiShaderAttributeType::Float2, 8, 2);
  AddAttribute("Weights", weights);

  NSBConstantMapPtr map = new NSBConstantMap(NSBConstantMap::PROGRAM_VERTEX);
  const float g[1] = {2.5f};
  const float c[4] = {9, 8, 7, 6};
  // An attribute entry needs no bytes of its own: size 0 and a null source are enough, because the
  // value is fetched from the NiShaderInfo by key at conversion. The register, 4, comes from the
  // entry.
  map->AddEntry("Tint@@2", kAttribute | 10, 3, 4, 1, "tint", 0, 0, nullptr, false);
  map->AddEntry("G@@1", kGlobal | 4, 5, 5, 1, nullptr, 4, 4, g, true);
  map->AddEntry("Missing", kAttribute | 4, 0, 6, 1, nullptr, 0, 0, nullptr, false);
  map->AddEntry("C@@3", kConstant, 0, 7, 1, nullptr, 16, 16, c, true);
  map->AddEntry("Label", kAttribute | 2, 0, 8, 1, nullptr, 0, 0, nullptr, false);
  map->AddEntry("Weights", kAttribute | 14, 0, 9, 2, nullptr, 0, 0, nullptr, false);
  map->AddPlatformSpecificEntry(NSBConstantMap::PLATFORM_DX9, "D", kConstant, 0, 10, 1, nullptr, 4, 4, g, true);
  map->AddPlatformSpecificEntry(NSBConstantMap::PLATFORM_PS3, "P", kConstant, 0, 11, 1, nullptr, 4, 4, g, true);

  // Eight entries go in and six come out: Missing has no attribute to match and is reported, and P
  // belongs to another platform. One failed entry does not stop the rest from being converted.
  NiPointer<NiD3DShaderConstantMap> d3d = map->GetVertexConstantMap(info_);
  ASSERT_NE(d3d, nullptr);
  EXPECT_EQ(d3d->GetD3DRenderer(), renderer_.Get());
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_EQ(Reports()[0].text, "* ERROR: NSBConstantMap::GetVertexConstantMap\n    Failed processing of entry Missing\n");

  struct Case {
    const char* key;
    int32_t reg;
    uint32_t size, stride;
    std::vector<float> floats;  // the value's first floats
  };
  const Case cases[] = {
      {"Tint", 4, 16, 4, {0.5f, 0.25f, 1.0f, 0.75f}},  // looked up as Tint@@2, added without the suffix
      {"G@@1", 5, 4, 4, {2.5f}},                       // a global keeps its full key
      {"C", 7, 16, 16, {9, 8, 7, 6}},
      {"Label", 8, 0, 1, {}},  // an empty text converts to no bytes
      {"Weights", 9, 16, 8, {1, 2, 3, 4}},
      {"D", 10, 4, 4, {2.5f}},
  };
  EXPECT_EQ(d3d->GetEntryCount(), std::size(cases));
  for (const Case& k : cases) {
    const Entry* entry = d3d->GetEntry(k.key);
    ASSERT_NE(entry, nullptr) << k.key;
    EXPECT_STREQ(entry->GetKey().c_str(), k.key);
    EXPECT_EQ(entry->GetShaderRegister(), k.reg) << k.key;
    EXPECT_EQ(entry->GetDataSize(), k.size) << k.key;
    EXPECT_EQ(entry->GetDataStride(), k.stride) << k.key;
    // The size is asserted before the comparison because memcmp would otherwise read past a
    // shorter value.
    ASSERT_GE(entry->GetDataSize(), k.floats.size() * 4) << k.key;
    if (!k.floats.empty()) {
      EXPECT_EQ(std::memcmp(entry->GetDataSource(), k.floats.data(), k.floats.size() * 4), 0) << k.key;
    }
  }
  EXPECT_EQ(d3d->GetEntry("P"), nullptr);
  // An attribute entry hands its extra on (3), a global does not: it was added with 5 and reads 0.
  EXPECT_EQ(d3d->GetEntry("Tint")->GetExtra(), 3u);
  EXPECT_EQ(d3d->GetEntry("G@@1")->GetExtra(), 0u);

  // The Direct3D map owns its values: the NSB map can go, the global stays registered once.
  const void* constantBytes = map->GetEntry("C@@3")->GetDataSource();
  EXPECT_NE(d3d->GetEntry("C")->GetDataSource(), constantBytes);
  map = nullptr;
  float kept[4] = {};
  std::memcpy(kept, d3d->GetEntry("C")->GetDataSource(), 16);
  EXPECT_EQ(kept[3], 6.0f);
  // The global sits in the factory's registry under its full key with one registration, held by
  // the Direct3D map. Releasing that map takes the last registration away, so the lookup then
  // gives null.
  NiGlobalConstantEntry* global = NiShaderFactory::FindGlobalConstant("G@@1");
  ASSERT_NE(global, nullptr);
  EXPECT_EQ(global->GetRegistrationCount(), 1u);
  std::memcpy(kept, d3d->GetEntry("G@@1")->GetDataSource(), 4);
  EXPECT_EQ(kept[0], 2.5f);
  d3d = nullptr;
  EXPECT_EQ(NiShaderFactory::FindGlobalConstant("G@@1"), nullptr);
}

TEST_F(NSBConversionTest, MapsThatGiveNoneOrAnEmptyMap) {
  NSBConstantMap onlyPs3(NSBConstantMap::PROGRAM_VERTEX);
  onlyPs3.AddPlatformSpecificEntry(NSBConstantMap::PLATFORM_PS3, "P", kConstant, 0, 0, 1, nullptr, 0, 0, nullptr, false);
  // An entry for some other platform is enough to get a map, though an empty one; a map without
  // any entries gives null. Callers have to tell the two apart.
  NiPointer<NiD3DShaderConstantMap> empty = onlyPs3.GetVertexConstantMap(info_);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->GetEntryCount(), 0u);

  NSBConstantMap nothing(NSBConstantMap::PROGRAM_VERTEX);
  EXPECT_EQ(nothing.GetVertexConstantMap(info_), nullptr);
  EXPECT_EQ(onlyPs3.GetPixelConstantMap(info_), nullptr);   // a vertex map
  EXPECT_EQ(onlyPs3.GetGeometryConstantMap(info_), nullptr);

  NSBConstantMap pixel(NSBConstantMap::PROGRAM_PIXEL);
  pixel.AddEntry("Missing", kAttribute | 4, 0, 0, 1, nullptr, 0, 0, nullptr, false);
  // Without a NiShaderInfo no attribute can be found, so the entry is reported, but the map itself
  // is still returned.
  NiPointer<NiD3DShaderConstantMap> converted = pixel.GetPixelConstantMap(nullptr);
  ASSERT_NE(converted, nullptr);
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_EQ(Reports()[0].text, "* ERROR: NSBConstantMap::GetPixelConstantMap\n    Failed processing of entry Missing\n");

  renderer_ = nullptr;  // no current renderer
  EXPECT_EQ(onlyPs3.GetVertexConstantMap(info_), nullptr);
}

// A hand-laid entry record: key, flags, extra, register, count, [variable name], size, stride, data.
Bytes EntryRecord(const std::string& key, bool variableName, uint32_t dataWord) {
  RecordBuilder b;
  b.Text(key).U32(kConstant).U32(0).U32(2).U32(1);
  if (variableName) b.Text("v_" + key);
  return b.U32(4).U32(4).U32(4).U32(dataWord).Bytes();
}

TEST_F(NSBConstantMapTest, RecordsOfEveryVersion) {
  struct Case {
    uint32_t version;
    Bytes record;
    uint32_t common, dx9, xenon, ps3, d3d10;
    const char* dx9Key;
  };
  // A list is its entry count followed by its records. The data word counts up across the lists,
  // so the second record, B in the first case, holds 2.
  const auto lists = [](bool names, std::vector<std::vector<std::string>> keys) {
    RecordBuilder b;
    b.U32(NSBConstantMap::PROGRAM_PIXEL);
    uint32_t word = 1;
    for (const auto& list : keys) {
      b.U32(uint32_t(list.size()));
      for (const std::string& key : list) b.Raw(EntryRecord(key, names, word++));
    }
    return b.Bytes();
  };
  // The cases differ in their lists. The first two have only the common one. 0x00010007 stores
  // four, of which the first becomes common, the third DX9, and the others are read and dropped.
  // 0x00010008 has common, DX9 and Xenon; 0x00010012 adds PS3 and 0x00010013 adds D3D10.
  const Case cases[] = {
      {0x00010001, lists(false, {{"A", "B"}}), 2, 0, 0, 0, 0, nullptr},
      {0x00010003, lists(true, {{"A"}}), 1, 0, 0, 0, 0, nullptr},
      {0x00010007, lists(true, {{"A"}, {"Dropped"}, {"Kept"}, {"Third"}}), 1, 1, 0, 0, 0, "Kept"},
      {0x00010008, lists(true, {{}, {"Kept"}, {"X"}}), 0, 1, 1, 0, 0, "Kept"},
      {0x00010012, lists(true, {{}, {}, {"X"}, {"P"}}), 0, 0, 1, 1, 0, nullptr},
      {0x00010013, lists(true, {{"A"}, {"Kept"}, {}, {"P"}, {"T", "U"}}), 1, 1, 0, 1, 2, "Kept"},
  };
  for (const Case& c : cases) {
    // The record does not carry its version, so the reader must be told before loading; a wrong
    // setting would make it expect other lists.
    NSBSetReadVersion(c.version);
    NiMemoryStream in(c.record.data(), uint32_t(c.record.size()));
    NSBConstantMap map;
    ASSERT_TRUE(map.LoadBinary(in)) << std::hex << c.version;
    EXPECT_EQ(in.GetOffset(), c.record.size()) << std::hex << c.version;
    EXPECT_EQ(map.GetProgramType(), uint32_t(NSBConstantMap::PROGRAM_PIXEL));
    EXPECT_EQ(map.GetEntryCount(), c.common) << std::hex << c.version;
    EXPECT_EQ(map.GetPlatformEntryCount(NSBConstantMap::PLATFORM_DX9), c.dx9) << std::hex << c.version;
    EXPECT_EQ(map.GetPlatformEntryCount(NSBConstantMap::PLATFORM_XENON), c.xenon) << std::hex << c.version;
    EXPECT_EQ(map.GetPlatformEntryCount(NSBConstantMap::PLATFORM_PS3), c.ps3) << std::hex << c.version;
    EXPECT_EQ(map.GetPlatformEntryCount(NSBConstantMap::PLATFORM_D3D10), c.d3d10) << std::hex << c.version;
    if (c.dx9Key) {
      EXPECT_NE(map.GetPlatformEntry(NSBConstantMap::PLATFORM_DX9, c.dx9Key), nullptr);
    }
    if (c.version == 0x00010001) {
      const Entry* b = map.GetEntry("B");
      ASSERT_NE(b, nullptr);
      EXPECT_EQ(b->GetVariableName().c_str(), nullptr);
      EXPECT_EQ(*static_cast<const uint32_t*>(b->GetDataSource()), 2u);
    }
    // Written back in the newest layout: five lists, read back alike.
    NSBSetReadVersion(NSB_VERSION_CURRENT);
    const Bytes newest = Written([&](NiMemoryStream& s) { return map.SaveBinary(s); });
    NiMemoryStream again(newest.data(), uint32_t(newest.size()));
    NSBConstantMap reread;
    ASSERT_TRUE(reread.LoadBinary(again));
    EXPECT_EQ(Written([&](NiMemoryStream& s) { return reread.SaveBinary(s); }), newest);
  }
  // The newest layout of one entry, byte by byte.
  NSBConstantMap one(NSBConstantMap::PROGRAM_VERTEX);
  const uint32_t word = 0x11223344u;
  one.AddEntry("K", kConstant, 9, 2, 1, "v_K", 4, 4, &word, true);
  // Program type 0 and a common count of 1 come first, then the entry with extra 9, register 2 and
  // count 1, and last a zero count for each of the four platform lists: empty lists are written,
  // not skipped.
  EXPECT_EQ(Written([&](NiMemoryStream& s) { return one.SaveBinary(s); }),
            RecordBuilder()
                .U32(0).U32(1)
                .Text("K").U32(kConstant).U32(9).U32(2).U32(1).Text("v_K").U32(4).U32(4).U32(4).U32(word)
                .U32(0).U32(0).U32(0).U32(0)
                .Bytes());
}

TEST_F(NSBConstantMapTest, TruncatedAndInconsistentRecordsLeaveNoMap) {
  NSBConstantMap map(NSBConstantMap::PROGRAM_VERTEX);
  const float four[4] = {1, 2, 3, 4};
  map.AddEntry("A", kConstant, 0, 0, 1, "a", 16, 16, four, true);
  map.AddPlatformSpecificEntry(0x2 | 0x20, "B", kConstant, 0, 1, 1, nullptr, 4, 4, four, true);
  const Bytes record = Written([&](NiMemoryStream& s) { return SaveOptionalConstantMap(s, &map); });
  for (size_t n = 0; n < record.size(); ++n) {
    NiMemoryStream cut(record.data(), uint32_t(n));
    // The pointer starts out holding a map so that the null check means something: once the
    // four-byte presence word has been read, a failed load clears the pointer. With fewer bytes
    // only the false return is checked.
    NSBConstantMapPtr loaded = new NSBConstantMap;
    EXPECT_FALSE(LoadOptionalConstantMap(cut, loaded)) << n;
    if (n >= 4) {
      EXPECT_EQ(loaded, nullptr) << n;
    }
  }
  NiMemoryStream whole(record.data(), uint32_t(record.size()));
  NSBConstantMapPtr loaded;
  ASSERT_TRUE(LoadOptionalConstantMap(whole, loaded));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->GetPlatformEntryCount(0x20), 1u);
  const Bytes absent = RecordBuilder().U32(0).Bytes();
  NiMemoryStream none(absent.data(), 4);
  // The pointer still holds the map from the step before. A zero word is a valid record of no map,
  // so the call succeeds and clears it; only the return value tells this from a failure.
  EXPECT_TRUE(LoadOptionalConstantMap(none, loaded));
  EXPECT_EQ(loaded, nullptr);

  // A data blob shorter than the entry's size, and a count past the bytes.
  const Bytes shortBlob = RecordBuilder()
                              .U32(0).U32(1)
                              .Text("K").U32(kConstant).U32(0).U32(0).U32(1).Text("").U32(16).U32(16).U32(4).U32(1)
                              .U32(0).U32(0).U32(0).U32(0)
                              .Bytes();
  // The entry claims 16 bytes while its data is 4 long. The four list counts that follow are
  // complete, so the load has to fail on the disagreement and not for want of bytes.
  NiMemoryStream shortIn(shortBlob.data(), uint32_t(shortBlob.size()));
  NSBConstantMap shortMap;
  EXPECT_FALSE(shortMap.LoadBinary(shortIn));
  const Bytes huge = RecordBuilder().U32(0).U32(0x10000000u).U32(0).Bytes();
  NiMemoryStream hugeIn(huge.data(), uint32_t(huge.size()));
  NSBConstantMap hugeMap;
  EXPECT_FALSE(hugeMap.LoadBinary(hugeIn));
}

// A stream that takes a number of bytes and refuses the rest.
class ShortWriteStream : public NiBinaryStream {
public:
  explicit ShortWriteStream(uint32_t room) : room_(room) { m_pfnWrite = &Write; }
  bool IsGood() override { return true; }
  void SeekRelative(int32_t) override {}
  void SetEndianSwap(bool) override {}

private:
  static uint32_t Write(NiBinaryStream* stream, const void*, uint32_t bytes, const uint32_t*, uint32_t) {
    auto* self = static_cast<ShortWriteStream*>(stream);
    // A request is taken whole or not at all. With 3 bytes of room, a 4-byte write takes 0 and
    // leaves the 3 for a later, smaller one.
    const uint32_t taken = bytes <= self->room_ ? bytes : 0;
    self->room_ -= taken;
    return taken;
  }
  uint32_t room_;
};

TEST_F(NSBConstantMapTest, DataSetsFindBlocksAndReadThemInOrder) {
  NSBUserDefinedDataSetPtr set = new NSBUserDefinedDataSet;
  NSBUserDefinedDataBlock* wind = set->GetBlock("wind", true);
  ASSERT_NE(wind, nullptr);
  EXPECT_TRUE(Reports().empty());
  // Asking to create an existing block returns that block, with a warning that quotes the spelling
  // asked for. The block keeps its first spelling, as the reloaded name shows.
  EXPECT_EQ(set->GetBlock("Wind", true), wind);
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_EQ(Reports()[0].text,
            "* WARNING: NSBUserDefinedDataSet::GetBlock\n    Block Wind already in set\n"
            "    Create was true - POTENTIAL OVERWRITE ISSUE!\n");
  EXPECT_EQ(set->GetBlock("WIND", false), wind);
  EXPECT_EQ(set->GetBlock("Rain", false), nullptr);
  EXPECT_EQ(set->GetBlockCount(), 1u);
  const uint32_t speed = 7;
  wind->AddEntry("Speed", kConstant | 3, 4, 4, &speed, true);
  set->GetBlock("Rain", true);

  const Bytes record = Written([&](NiMemoryStream& s) { return set->SaveBinary(s); });
  NiMemoryStream in(record.data(), uint32_t(record.size()));
  NSBUserDefinedDataSetPtr loaded = new NSBUserDefinedDataSet;
  ASSERT_TRUE(loaded->LoadBinary(in));
  EXPECT_STREQ(loaded->GetFirstBlock()->GetName(), "wind");
  EXPECT_STREQ(loaded->GetNextBlock()->GetName(), "Rain");
  EXPECT_EQ(*static_cast<const uint32_t*>(loaded->GetBlock("wind", false)->GetEntry("Speed")->GetDataSource()), 7u);

  // A block that cannot be written is reported by name.
  Reports().clear();
  // One byte less than the record needs makes the last write fail. Rain is the last block, so its
  // name appears in the report.
  ShortWriteStream full(uint32_t(record.size() - 1));
  EXPECT_FALSE(set->SaveBinary(full));
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_EQ(Reports()[0].text, "* ERROR: NSBUserDefinedDataSet::SaveBinary\n    Failed to write block Rain!\n");

  for (size_t n = 0; n < record.size(); ++n) {
    NiMemoryStream cut(record.data(), uint32_t(n));
    NSBUserDefinedDataSetPtr truncated = new NSBUserDefinedDataSet;
    EXPECT_FALSE(truncated->LoadBinary(cut)) << n;
  }

  // The second block cannot be read: it is reported, the first stays.
  Reports().clear();
  Bytes broken = record;
  // Eight bytes off the end fall within Rain, so wind loads whole and stays in the set even though
  // the load fails. The report numbers blocks from zero: block 1 is the second.
  broken.resize(broken.size() - 8);
  NiMemoryStream brokenIn(broken.data(), uint32_t(broken.size()));
  NSBUserDefinedDataSetPtr partial = new NSBUserDefinedDataSet;
  EXPECT_FALSE(partial->LoadBinary(brokenIn));
  EXPECT_EQ(partial->GetBlockCount(), 1u);
  EXPECT_NE(partial->GetBlock("wind", false), nullptr);
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_EQ(Reports()[0].text, "* ERROR: NSBUserDefinedDataSet::LoadBinary\n    Failed to read block  1 of  2\n");
  EXPECT_EQ(Reports()[0].code1, 1u);
  EXPECT_EQ(Reports()[0].code2, 0u);
}

}  // namespace nsbmaptest
