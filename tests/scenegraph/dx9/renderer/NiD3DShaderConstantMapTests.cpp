/*
 * Checks how a shader constant map stores named entries and turns them into register values for a
 * program. The fixture starts the engine, installs sinks that log debug lines and factory errors,
 * and owns one map, a recording program and a geometry. A typical test adds entries, calls Set()
 * and compares what the program received, the returned code and the logged lines. Slot order
 * matters throughout, because operator entries name their operands by index and freed slots are
 * reused. The last test runs the map against a vertex shader created on a renderer and reads back
 * the committed registers.
 */
#include <d3dx9.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/object/NiExtraDataKinds.h"
#include "scenegraph/core/render/NiRenderRegisterClasses.h"
#include "scenegraph/core/render/NiShaderFactory.h"
#include "scenegraph/core/system/NiSystem.h"
#include "scenegraph/dx9/renderer/NiD3DShaderConstantMap.h"
#include "scenegraph/dx9/renderer/NiD3DShaderProgram.h"
#include "scenegraph/dx9/renderer/NiSCMExtraData.h"
#include "tests/scenegraph/dx9/renderer/RecordingProgram.h"
#include "tests/scenegraph/dx9/renderer/ShaderProgramFixture.h"

namespace {

using Entry = NiShaderConstantMapEntry;
using Map = NiD3DShaderConstantMap;
using dx9test::Received;
using dx9test::RecordingProgram;

// An entry's flags carry its kind in bits 28 to 31, the object type in bits 8 to 15 for object
// entries, and the attribute type in the low bits. These constants are the kinds shifted into
// place, ready to be OR-ed with a type.
constexpr uint32_t kConstant = Entry::SCM_CONSTANT << 28;
constexpr uint32_t kDefined = Entry::SCM_DEFINED << 28;
constexpr uint32_t kAttribute = Entry::SCM_ATTRIBUTE << 28;
constexpr uint32_t kGlobal = Entry::SCM_GLOBAL << 28;
constexpr uint32_t kOperator = Entry::SCM_OPERATOR << 28;
constexpr uint32_t kObject = Entry::SCM_OBJECT << 28;

// The sinks are plain function pointers with no context argument, so the log has to be reachable
// without an object. Being static, it outlives a test, which is why SetUp clears it.
std::vector<std::string>& DebugLines() {
  static std::vector<std::string> lines;
  return lines;
}
void RecordDebugLine(const char* text) { DebugLines().push_back(text); }

// Holds the texts passed to the factory's error callback, kept apart from the debug lines so that
// a test can tell which of the two channels a failure used.
std::vector<std::string>& FactoryReports() {
  static std::vector<std::string> reports;
  return reports;
}
uint32_t RecordFactoryReport(const char* text, uint32_t, uint32_t) {
  FactoryReports().push_back(text);
  return 0;
}

// A map whose object constants report that they found no effect.
class NoEffectMap : public Map {
protected:
  // Replaces the whole object constant step, so the outcome doesn't depend on lights, transforms
  // or the program. FailuresAreContainedAndReported uses it to check that this result fails the
  // map without logging a line.
  uint32_t SetObjectConstant(NiD3DShaderProgram*, NiShaderConstantMapEntry*, NiGeometry*, const NiSkinInstance*,
                             NiSkinPartitionRecord*, NiGeometryBufferData*, const NiPropertyState*,
                             const NiDynamicEffectState*, const GeTransform&, const GePoint3&, uint32_t) override {
    return RESULT_NO_EFFECT;
  }
};

// Base fixture for the tests that need no device. The map is built without a renderer, and values
// end in the recording program instead of in hardware registers.
class ConstantMapTest : public ::testing::Test {
protected:
  // The order counts: engine start-up builds the name tables that defined and object entries are
  // looked up in, and the factory must exist before a map registers globals with it.
  void SetUp() override {
    NiRenderInstallStartupHooks();
    NiEngineStartup(nullptr);  // builds the constant name tables
    NiSCMExtraData::InternCacheName();
    factory_ = new NiShaderFactory;
    NiShaderFactory::SetErrorCallback(&RecordFactoryReport);
    // Both logs are process-wide statics, so lines left by an earlier test would otherwise upset
    // the exact line counts checked later.
    FactoryReports().clear();
    DebugLines().clear();
    // The sink that was installed before is kept and put back in TearDown, so later tests in the
    // same process don't go on logging here.
    savedSink_ = NiSetDebugMessageSink(&RecordDebugLine);
    map_ = new Map;
    program_ = new RecordingProgram;
    geometry_ = new NiTriShape;
  }

  // Undoes SetUp in reverse. The map goes before the factory because destroying a map gives back
  // its global registrations, and the debug sink is restored before the engine shuts down.
  void TearDown() override {
    geometry_ = nullptr;
    program_ = nullptr;
    map_ = nullptr;
    NiSetDebugMessageSink(savedSink_);
    factory_ = nullptr;
    NiSCMExtraData::ReleaseCacheName();
    NiEngineShutdown();
  }

  // Sets one map on the recording program with the fixture's geometry and no skin, property or
  // effect state. A null map means map_. The result is 0 when the whole map went through and 1
  // when something failed; the reason for a failure is found in the logs.
  uint32_t Set(Map* map = nullptr, uint32_t pass = 0, bool shaderLevel = false) {
    // Emptied first so that the list holds just this call's values. This also invalidates
    // references that Only() returned earlier.
    program_->received.clear();
    return (map ? map : map_.Get())
        ->SetShaderConstants(program_, geometry_, nullptr, nullptr, nullptr, nullptr, nullptr, GeTransform{},
                             GePoint3{}, pass, shaderLevel);
  }

  uint32_t AddConstant(const char* key, const std::vector<float>& data, uint32_t type = 0, uint32_t stride = 4,
                       int32_t reg = 0) {
    return map_->AddEntry(key, kConstant | type, 0, reg, 1, nullptr, uint32_t(data.size() * 4), stride, data.data(),
                          true);
  }
  // Empty data is passed as a null pointer with size 0, which an add accepts. Such an entry has no
  // value of its own to fall back on when the geometry lacks the extra data.
  uint32_t AddAttribute(const char* key, uint32_t type, const std::vector<float>& data = {}, uint32_t stride = 4,
                        int32_t reg = 0) {
    return map_->AddEntry(key, kAttribute | type, 0, reg, 1, nullptr, uint32_t(data.size() * 4), stride,
                          data.empty() ? nullptr : data.data(), true);
  }
  // ASSERT_TRUE leaves just this helper when it fails; the calling test records the failure and
  // runs on.
  void AddExtra(NiExtraData* extra, const char* name) { ASSERT_TRUE(geometry_->AddExtraData(name, extra)); }
  void AddFloats(const char* name, const std::vector<float>& values) {
    auto* floats = new NiFloatsExtraData;
    // SetArray takes a count of floats, whereas AddEntry takes a size in bytes.
    floats->SetArray(uint32_t(values.size()), values.data());
    AddExtra(floats, name);
  }

  // Returns the single value of the last Set(). It uses EXPECT because a fatal gtest assertion
  // can't be used in a function that returns a value, and it falls back to an empty record so that
  // callers don't index an empty list.
  const Received& Only() {
    EXPECT_EQ(program_->received.size(), 1u);
    static const Received none;
    return program_->received.empty() ? none : program_->received[0];
  }

  NiPointer<NiShaderFactory> factory_;
  NiPointer<Map> map_;
  NiPointer<RecordingProgram> program_;
  NiPointer<NiTriShape> geometry_;
  // The sink found at SetUp, held until TearDown puts it back.
  NiDebugMessageSink savedSink_ = nullptr;
};

// ---- adding and removing

TEST_F(ConstantMapTest, GlobalEntriesAddOnceAndHoldOneRegistrationEach) {
  const float tint[4] = {1, 2, 3, 4};
  EXPECT_EQ(map_->AddEntry("Tint", kGlobal | Entry::SCAT_POINT4, 0, 0, 1, nullptr, 16, 16, tint, true), 0u);
  // Names are compared without case, so "TINT" with the same flags and extra is a duplicate. The
  // add is refused with 32, and the map also keeps that code for GetLastResult().
  EXPECT_EQ(map_->AddEntry("TINT", kGlobal | Entry::SCAT_POINT4, 0, 0, 1, nullptr, 16, 16, tint, true), 32u);
  EXPECT_EQ(map_->GetLastResult(), 32u);
  NiGlobalConstantEntry* global = NiShaderFactory::FindGlobalConstant("Tint");
  ASSERT_NE(global, nullptr);
  // The refused duplicate must not have taken a second registration, or the global would outlive
  // its entries.
  EXPECT_EQ(global->GetRegistrationCount(), 1u);
  EXPECT_EQ(map_->GetEntryCount(), 1u);
  // Another extra is another entry and another registration.
  EXPECT_EQ(map_->AddEntry("Tint", kGlobal | Entry::SCAT_POINT4, 1, 4, 1, nullptr, 16, 16, tint, true), 0u);
  EXPECT_EQ(map_->GetEntryCount(), 2u);
  EXPECT_EQ(global->GetRegistrationCount(), 2u);

  // Removal by name takes one entry at a time, the first match: slot 0 becomes empty while the
  // entry with extra 1 stays and keeps its registration.
  EXPECT_EQ(map_->RemoveEntry("tint"), 0u);
  EXPECT_EQ(global->GetRegistrationCount(), 1u);
  EXPECT_EQ(map_->GetEntryAtIndex(0), nullptr);
  // The second removal drops the count from 1 to 0, and at that point the factory forgets the
  // global. A third finds no entry and gives 16.
  EXPECT_EQ(map_->RemoveEntry("Tint"), 0u);
  EXPECT_EQ(NiShaderFactory::FindGlobalConstant("Tint"), nullptr);
  EXPECT_EQ(map_->RemoveEntry("Tint"), 16u);
  EXPECT_EQ(map_->GetLastResult(), 16u);

  // A global whose name is registered with another type keeps the other's registration.
  const uint32_t count = 3;
  // Registered directly as an unsigned int, so this one registration belongs to the test and not
  // to a map.
  ASSERT_TRUE(NiShaderFactory::RegisterGlobalConstant("Count", Entry::SCAT_UNSIGNEDINT, 4, &count));
  EXPECT_EQ(map_->AddEntry("Count", kGlobal | Entry::SCAT_FLOAT, 0, 0, 1, nullptr, 4, 4, &count, true), 0u);
  // The float entry was added without taking a share in "Count". If the map released a
  // registration it didn't hold, the count would fall to 0 here and the global would vanish.
  map_ = nullptr;
  ASSERT_NE(NiShaderFactory::FindGlobalConstant("Count"), nullptr);
  EXPECT_EQ(NiShaderFactory::FindGlobalConstant("Count")->GetRegistrationCount(), 1u);
}

TEST_F(ConstantMapTest, DestroyingAMapReleasesItsGlobals) {
  const float f = 1;
  map_->AddEntry("Fade", kGlobal | Entry::SCAT_FLOAT, 0, 0, 1, nullptr, 4, 4, &f, true);
  // Two maps may name the same global; each holds one registration, so the count is 2 until one of
  // them is destroyed.
  NiPointer<Map> other = new Map;
  other->AddEntry("Fade", kGlobal | Entry::SCAT_FLOAT, 0, 0, 1, nullptr, 4, 4, &f, true);
  EXPECT_EQ(NiShaderFactory::FindGlobalConstant("Fade")->GetRegistrationCount(), 2u);
  other = nullptr;
  EXPECT_EQ(NiShaderFactory::FindGlobalConstant("Fade")->GetRegistrationCount(), 1u);
  // The last holder goes, and the global with it. The factory is still alive here, as the release
  // requires.
  map_ = nullptr;
  EXPECT_EQ(NiShaderFactory::FindGlobalConstant("Fade"), nullptr);
}

TEST_F(ConstantMapTest, DefinedEntriesResolveTheirNameOnceAndAddEachTime) {
  EXPECT_EQ(map_->AddEntry("World", kDefined, 0, 0, 0, nullptr, 0, 0, nullptr, false), 0u);
  // The stored flags carry the type set-up filled in, so the same add is not a duplicate.
  EXPECT_EQ(map_->AddEntry("World", kDefined, 0, 4, 0, nullptr, 0, 0, nullptr, false), 0u);
  EXPECT_EQ(map_->GetEntryCount(), 2u);
  Entry* world = map_->GetEntryAtIndex(0);
  // The add passed no type and 0 registers. Set-up looked the name up and filled in the matrix
  // type, the internal id and four registers.
  EXPECT_EQ(world->GetFlags(), kDefined | Entry::SCAT_MATRIX4);
  EXPECT_EQ(world->GetInternal(), 5u);
  EXPECT_EQ(world->GetRegisterCount(), 4u);

  // Expected id, type and registers for predefined names. "World_3" has the id of "World", 5, but
  // the suffix makes it a 3x3 matrix in three registers. For bones the upper half of extra is a
  // count: 20 bones of three registers give 60, and 7 bones of four give 28.
  struct Case {
    const char* key;
    uint32_t extra;
    uint32_t id, type, registers;
  } cases[] = {
      {"World_3", 0, 5, Entry::SCAT_MATRIX3, 3},
      {"InvViewProj", 0, 10, Entry::SCAT_MATRIX4, 4},
      {"SkinWorldView", 0, 25, Entry::SCAT_MATRIX4, 4},
      {"BoneMatrix3", 20u << 16, 33, Entry::SCAT_MATRIX3, 60},
      {"SkinBoneMatrix4", 7u << 16, 36, Entry::SCAT_MATRIX4, 28},
      {"MaterialDiffuse", 0, 73, Entry::SCAT_POINT4, 0},
      {"sin_time", 0, 83, Entry::SCAT_POINT4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // A fresh map puts the entry at index 0 in each round and keeps the cases independent of each
    // other.
    NiPointer<Map> map = new Map;
    ASSERT_EQ(map->AddDefinedEntry(c.key, c.extra, 0, nullptr), 0u);
    Entry* e = map->GetEntryAtIndex(0);
    EXPECT_EQ(e->GetInternal(), c.id);
    EXPECT_EQ(e->GetAttributeType(), c.type);
    EXPECT_EQ(e->GetRegisterCount(), c.registers);
  }

  ASSERT_EQ(map_->AddDefinedEntry("TaylorSin", 0, 9, nullptr), 0u);
  Entry* sine = map_->GetEntry("taylorsin");
  ASSERT_NE(sine, nullptr);
  // The entry points at coefficients it doesn't own, so it must not free them. They fill 16 bytes,
  // which is one register of four floats.
  EXPECT_FALSE(sine->GetOwnsData());
  EXPECT_EQ(sine->GetDataSize(), 16u);
  EXPECT_EQ(sine->GetDataStride(), 16u);
  const float* c = static_cast<const float*>(sine->GetDataSource());
  EXPECT_EQ(c[0], 1.0f);
  EXPECT_EQ(c[1], -0.16161616f);
  EXPECT_EQ(c[2], 0.0083333f);
  EXPECT_EQ(c[3], -0.00019841f);
}

TEST_F(ConstantMapTest, RefusedAddsCreateNothing) {
  // Serves as non-null data, so that the bad-kind rows fail because of their kind and not for lack
  // of a value.
  const float v[4] = {};
  struct Case {
    const char* what;
    uint32_t flags;
    const char* key;
    const void* data;
    uint32_t size;
    uint32_t result;
  } cases[] = {
      {"unknown predefined name", kDefined, "Wrld", nullptr, 0, 64},
      {"unknown name with a suffix", kDefined, "Wrld_3", nullptr, 0, 64},
      {"the invalid predefined name", kDefined, "Invalid", nullptr, 0, 64},
      {"unknown object name", kObject | (2 << 8), "Brightness", nullptr, 0, 64},
      {"the invalid object name", kObject | (2 << 8), "Invalid", nullptr, 0, 64},
      {"kind 0", 0, "A", v, 16, 64},
      {"kind 7", 0x70000000, "A", v, 16, 64},
      {"kind 15", 0xF0000007, "A", v, 16, 64},
      {"a copy of nothing (constant)", kConstant, "A", nullptr, 16, 48},
      {"a copy of nothing (global)", kGlobal | Entry::SCAT_POINT4, "A", nullptr, 16, 48},
  };
  // The cases share one map, so a count of 0 after each also shows that no earlier refusal left an
  // entry behind.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(map_->AddEntry(c.key, c.flags, 0, 0, 1, nullptr, c.size, 4, c.data, true), c.result);
    EXPECT_EQ(map_->GetLastResult(), c.result);
    EXPECT_EQ(map_->GetEntryCount(), 0u);
  }
  // A refused global must not have reached the factory either, or a registration would remain that
  // no entry would ever release.
  EXPECT_EQ(NiShaderFactory::FindGlobalConstant("A"), nullptr);
  EXPECT_EQ(map_->InsertEntry(nullptr), 48u);
}

TEST_F(ConstantMapTest, KindsSetTheirFlagsAndShapes) {
  // Constants take the type their data size implies, OR-ed into the given one.
  const float data[16] = {};
  // Size in bytes, the type given and the type stored. 16 bytes are four floats and give 7; 32, 48
  // and 64 bytes all give 9; 20 bytes match no shape and give 0. The implied type is OR-ed in, not
  // substituted: given 4 with 64 bytes becomes 4 | 9 = 13.
  const struct {
    uint32_t size, given, type;
  } sizes[] = {{4, 4, 4}, {8, 0, 5}, {12, 0, 6}, {16, 0, 7}, {32, 0, 9}, {36, 0, 8}, {48, 0, 9}, {64, 0, 9},
               {64, 4, 13}, {20, 0, 0}};
  for (const auto& s : sizes) {
    NiPointer<Map> map = new Map;
    ASSERT_EQ(map->AddEntry("C", kConstant | s.given, 0, 0, 1, nullptr, s.size, 4, data, true), 0u);
    EXPECT_EQ(map->GetEntryAtIndex(0)->GetAttributeType(), s.type) << s.size;
  }

  // Object entries take their shape; the object type sits in bits 8-15.
  ASSERT_EQ(map_->AddEntry("WorldTransform", kObject | (3 << 8) | 0x44, 2, 0, 0, nullptr, 0, 0, nullptr, false), 0u);
  Entry* object = map_->GetEntry("worldtransform");
  // The given low bits 0x44 are gone: for object entries the name decides the type, while the
  // object type 3 and the extra value 2 are kept as passed.
  EXPECT_EQ(object->GetFlags(), kObject | (3u << 8) | Entry::SCAT_MATRIX4);
  EXPECT_EQ(object->GetInternal(), 12u);
  EXPECT_EQ(object->GetRegisterCount(), 4u);
  EXPECT_EQ(object->GetExtra(), 2u);
  // The object type has eight bits in the flags, so 0x1FF is cut to 0xFF and doesn't spill into
  // the bits above.
  EXPECT_EQ(map_->AddObjectEntry("WorldProjectionMatrix", 0, nullptr, 0, 0x1FF), 0u);
  object = map_->GetEntry("WorldProjectionMatrix");
  EXPECT_EQ(object->GetObjectType(), 0xFFu);
  EXPECT_EQ(object->GetAttributeType(), Entry::SCAT_MATRIX3X4);
  EXPECT_EQ(object->GetRegisterCount(), 3u);

  // Operators and attributes keep the given low bits; the slot of a removed entry is reused.
  ASSERT_EQ(map_->AddEntry("Op", kOperator | 7, 0x10001000, 3, 1, "op", 0, 0, nullptr, false), 0u);
  // For an operator the 7 stays as given; the operation and operand slots are in extra, not in the
  // flags.
  EXPECT_EQ(map_->GetEntry("Op")->GetFlags(), kOperator | 7u);
  EXPECT_STREQ(map_->GetEntry("Op")->GetVariableName().c_str(), "op");
  // "WorldTransform" took slot 0 and "WorldProjectionMatrix" slot 1, so "Op" is at 2. The lookup
  // ignores case here too.
  EXPECT_EQ(map_->GetEntryIndex("OP"), 2u);
  EXPECT_EQ(map_->GetEntryIndex("none"), Map::INVALID_INDEX);
  EXPECT_EQ(map_->RemoveEntry("WorldTransform"), 0u);
  ASSERT_EQ(map_->AddEntry("Gloss", kAttribute | Entry::SCAT_FLOAT, 0, 0, 1, nullptr, 0, 0, nullptr, false), 0u);
  // Slot 0 was freed by the removal just above and is taken again before the list grows. Code that
  // keeps an index across a removal may therefore find a different entry there.
  EXPECT_EQ(map_->GetEntryIndex("Gloss"), 0u);
  EXPECT_EQ(map_->GetEntryAtIndex(0)->GetDataSource(), nullptr);
  // An index past the end gives null, the same answer as an emptied slot.
  EXPECT_EQ(map_->GetEntryAtIndex(99), nullptr);
}

TEST_F(ConstantMapTest, SetDataCopiesPointsOrRefuses) {
  NiShaderConstantMapEntryPtr e = new Entry;
  const float v[2] = {1, 2};
  ASSERT_TRUE(e->SetData(8, 4, v, true));
  EXPECT_TRUE(e->GetOwnsData());
  // With copying on, the entry holds its own memory, so the caller's array may go away afterwards.
  EXPECT_NE(e->GetDataSource(), v);
  EXPECT_EQ(static_cast<const float*>(e->GetDataSource())[1], 2.0f);
  void* owned = e->GetDataSource();
  EXPECT_FALSE(e->SetData(8, 4, nullptr, true));  // nothing to copy: unchanged
  EXPECT_EQ(e->GetDataSource(), owned);
  EXPECT_EQ(e->GetDataSize(), 8u);
  // With copying off, the entry just points at the caller's array, which must then outlive the
  // entry.
  ASSERT_TRUE(e->SetData(8, 8, v, false));
  EXPECT_FALSE(e->GetOwnsData());
  EXPECT_EQ(e->GetDataSource(), v);
  // Size 0 with a null pointer is a valid way to clear the data, even with copying on. With size 8
  // the same null was refused above, since bytes were promised and none given.
  ASSERT_TRUE(e->SetData(0, 0, nullptr, true));
  EXPECT_EQ(e->GetDataSource(), nullptr);
}

// ---- values

TEST_F(ConstantMapTest, OwnDataByElementCountAndType) {
  // The values 1 to 16 differ from each other, so a float that lands in the wrong row or column
  // shows up.
  std::vector<float> d(16);
  for (int i = 0; i < 16; ++i) d[i] = float(i + 1);
  const std::vector<float> z4(4, 0.0f);
  auto rows = [](std::vector<float> r) { return r; };
  // The element count n is size divided by stride, here with a stride of 4. One float is repeated
  // into x, y, z and w, two are repeated as a pair, and three get a w of 1. Matrices are widened
  // to four floats a row, and rows without data are zero. The hint is 0 for vectors and 3 or 4 for
  // matrices.
  struct Case {
    uint32_t type;
    uint32_t n;
    uint32_t hint;
    std::vector<float> floats;  // expected, when a float value
  } cases[] = {
      {Entry::SCAT_FLOAT, 1, 0, {1, 1, 1, 1}},
      {Entry::SCAT_POINT2, 2, 0, {1, 2, 1, 2}},
      {Entry::SCAT_POINT3, 3, 0, {1, 2, 3, 1}},
      {Entry::SCAT_POINT4, 4, 0, {1, 2, 3, 4}},
      {Entry::SCAT_MATRIX4, 8, 4, rows({1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 0, 0, 0, 0, 0})},
      {Entry::SCAT_MATRIX3, 9, 3, rows({1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 0, 0, 0, 0})},
      {Entry::SCAT_MATRIX4, 12, 4, rows({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0, 0, 0, 0})},
      {Entry::SCAT_MATRIX4, 16, 4, d},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    NiPointer<Map> map = new Map;
    // The geometry has no extra data called "Missing", so the attribute has to fall back on the
    // data in its own entry.
    ASSERT_EQ(map->AddEntry("Missing", kAttribute | c.type, 0, 0, 1, nullptr, c.n * 4, 4, d.data(), true), 0u);
    EXPECT_EQ(Set(map), 0u);
    EXPECT_EQ(Only().Floats(), c.floats);
    EXPECT_EQ(Only().hint, c.hint);
  }

  // Unsigned ints stay ints, with an int 1 after three; a bool is its first byte.
  const uint32_t u[4] = {7, 8, 9, 10};
  // The same widening as for floats, but the filler for the fourth component is the integer 1, not
  // the bits of 1.0f.
  const struct {
    uint32_t n;
    std::vector<int32_t> ints;
  } intCases[] = {{1, {7, 7, 7, 7}}, {2, {7, 8, 7, 8}}, {3, {7, 8, 9, 1}}, {4, {7, 8, 9, 10}}};
  for (const auto& c : intCases) {
    NiPointer<Map> map = new Map;
    map->AddEntry("Missing", kAttribute | Entry::SCAT_UNSIGNEDINT, 0, 0, 1, nullptr, c.n * 4, 4, u, true);
    EXPECT_EQ(Set(map), 0u);
    EXPECT_EQ(Only().Ints(), c.ints) << c.n;
  }
  // One byte with stride 1 is enough for a bool, and it arrives as a single int rather than as
  // four components.
  const uint8_t yes[1] = {1};
  NiPointer<Map> map = new Map;
  map->AddEntry("UseFog", kConstant | Entry::SCAT_BOOL, 0, 0, 1, nullptr, 1, 1, yes, true);
  EXPECT_EQ(Set(map), 0u);
  EXPECT_EQ(Only().Ints(), std::vector<int32_t>{1});

  // Element counts without a shape, stride 0 and too few bytes for the shape give no value.
  const struct {
    // Traced: 20/4 is 5 elements and 30/2 is 15, and neither has a shape. 4/1 is 4 elements, which
    // as floats need 16 bytes where 4 exist; 8/1 is 8 elements and would need 32. Stride 0 can't
    // be divided by.
    uint32_t size, stride;
  } none[] = {{20, 4}, {16, 0}, {4, 1}, {8, 1}, {30, 2}};
  for (const auto& c : none) {
    NiPointer<Map> m = new Map;
    // Adding such an entry still succeeds. The mismatch is noticed when the map is set, and
    // nothing is then sent to the program.
    ASSERT_EQ(m->AddEntry("Bad", kConstant, 0, 0, 1, nullptr, c.size, c.stride, d.data(), true), 0u);
    EXPECT_EQ(Set(m), 1u);
    EXPECT_TRUE(program_->received.empty()) << c.size << "/" << c.stride;
  }
}

TEST_F(ConstantMapTest, AttributesReadExtraDataOfTheirClassElseTheirOwnData) {
  // One piece of extra data for each class, plus "Short" with two floats, so that the cases below
  // can pair a key with a type that fits, a wrong one or one that is too large.
  AddFloats("Offset", {0.5f, 0.25f, 0.125f, 2.0f});
  auto* color = new NiColorExtraData;
  color->SetValue(0.1f, 0.2f, 0.3f, 0.4f);
  AddExtra(color, "Tint");
  AddExtra(new NiBooleanExtraData(true), "Lit");
  auto* count = new NiIntegerExtraData;
  count->SetValue(6);
  AddExtra(count, "Count");
  auto* text = new NiStringExtraData;
  text->SetValue("yes");
  AddExtra(text, "Label");
  AddFloats("Short", {1, 2});
  std::vector<float> m(16);
  for (int i = 0; i < 16; ++i) m[i] = float(i);
  AddFloats("Basis", m);

  // An empty own means the entry has nothing to fall back on. The result column is the outcome of
  // the single entry, 16 for not found and 64 for an invalid mapping; it isn't what Set() returns.
  struct Case {
    const char* key;
    uint32_t type;
    std::vector<float> own;
    uint32_t result;
    std::vector<float> floats;
  } cases[] = {
      {"Offset", Entry::SCAT_POINT2, {}, 0, {0.5f, 0.25f, 0.5f, 0.25f}},
      {"Offset", Entry::SCAT_POINT3, {}, 0, {0.5f, 0.25f, 0.125f, 1.0f}},
      {"Offset", Entry::SCAT_POINT4, {}, 0, {0.5f, 0.25f, 0.125f, 2.0f}},
      {"Tint", Entry::SCAT_POINT4, {}, 0, {0.1f, 0.2f, 0.3f, 0.4f}},
      {"Tint", Entry::SCAT_COLOR, {}, 0, {0.1f, 0.2f, 0.3f, 0.4f}},
      {"Basis", Entry::SCAT_MATRIX4, {}, 0, m},
      // A missing Float3 takes its own three floats and w 1.0.
      {"Missing", Entry::SCAT_POINT3, {4, 5, 6}, 0, {4, 5, 6, 1}},
      {"Missing", Entry::SCAT_POINT4, {}, 16, {}},
      // Another class, or too short an array, counts as not found.
      {"Short", Entry::SCAT_POINT4, {9, 8, 7, 6}, 0, {9, 8, 7, 6}},
      {"Short", Entry::SCAT_POINT4, {}, 16, {}},
      {"Offset", Entry::SCAT_COLOR, {}, 16, {}},
      {"Tint", Entry::SCAT_POINT3, {}, 16, {}},
      {"Label", Entry::SCAT_FLOAT, {3}, 0, {3, 3, 3, 3}},
      {"Basis", Entry::SCAT_MATRIX3, {}, 0, {0, 1, 2, 0, 3, 4, 5, 0, 6, 7, 8, 0}},
      // Extra data found for a type no extra data gives: an invalid mapping.
      {"Label", Entry::SCAT_STRING, {}, 64, {}},
      {"Label", Entry::SCAT_TEXTURE, {1}, 64, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.type));
    NiPointer<Map> map = new Map;
    ASSERT_EQ(map->AddEntry(c.key, kAttribute | c.type, 0, 0, 1, nullptr, uint32_t(c.own.size() * 4), 4,
                            c.own.empty() ? nullptr : c.own.data(), true),
              0u);
    // Set() reduces any failure to 1, so the codes 16 and 64 are told apart by the wording of the
    // debug line.
    EXPECT_EQ(Set(map), c.result ? 1u : 0u);
    if (c.floats.empty()) {
      EXPECT_TRUE(program_->received.empty());
      ASSERT_EQ(DebugLines().size(), 1u);
      const char* expected = c.result == 16 ? "has unknown entry" : "has invalid mapping";
      EXPECT_NE(DebugLines().back().find(expected), std::string::npos) << DebugLines().back();
      // The log keeps growing across cases, and the check for exactly one line depends on emptying
      // it here.
      DebugLines().clear();
    } else {
      std::vector<float> got = Only().Floats();
      // Compares as many leading floats as the case lists. A 3x3 matrix lists three rows of four
      // floats, and what follows them in the upload isn't looked at.
      got.resize(c.floats.size());
      EXPECT_EQ(got, c.floats);
    }
  }

  // Bools and unsigned ints from their own classes; a bool whose key names a string uses its
  // own data.
  const struct {
    const char* key;
    uint32_t type;
    int32_t own;
    std::vector<int32_t> ints;
  } intCases[] = {
      {"Lit", Entry::SCAT_BOOL, 0, {1}},
      {"Label", Entry::SCAT_BOOL, 0, {0}},
      {"Count", Entry::SCAT_UNSIGNEDINT, 1, {6, 6, 6, 6}},
  };
  for (const auto& c : intCases) {
    NiPointer<Map> map = new Map;
    // A bool entry describes one byte, an unsigned int entry four; size and stride are equal, so
    // each is a single element.
    const uint32_t stride = c.type == Entry::SCAT_BOOL ? 1 : 4;
    map->AddEntry(c.key, kAttribute | c.type, 0, 0, 1, nullptr, stride, stride, &c.own, true);
    EXPECT_EQ(Set(map), 0u);
    EXPECT_EQ(Only().Ints(), c.ints) << c.key;
  }

  // Without geometry nothing is read.
  NiPointer<Map> map = new Map;
  // "Offset" does exist on the fixture's geometry, so the failure comes from passing a null
  // geometry together with an entry that has no data of its own.
  map->AddEntry("Offset", kAttribute | Entry::SCAT_POINT4, 0, 0, 1, nullptr, 0, 0, nullptr, false);
  EXPECT_EQ(map->SetShaderConstants(program_, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, GeTransform{},
                                    GePoint3{}, 0, false),
            1u);
}

TEST_F(ConstantMapTest, TheAttributeCacheGivesWhatTheSearchFinds) {
  AddFloats("A", {1, 1, 1, 1});
  AddFloats("B", {2, 2, 2, 2});
  AddFloats("C", {3, 3, 3, 3});
  // The first letter of the key doubles as the register, which gives each entry a register of its
  // own and lets the recorded tag be checked against 'A' later. "Gone" has no extra data and falls
  // back to its nines.
  for (const char* key : {"A", "B", "Gone", "C"}) AddAttribute(key, Entry::SCAT_POINT4, {9, 9, 9, 9}, 4, key[0]);
  ASSERT_EQ(Set(), 0u);
  // Copied while no cache is attached. This is the reference that the cached runs must match byte
  // for byte.
  const std::vector<Received> searched = program_->received;
  ASSERT_EQ(searched.size(), 4u);

  // A list with room for two: the first two found are recorded, the third searched past.
  NiSCMExtraDataPtr cache = new NiSCMExtraData(NiSCMExtraData::GetCacheName(), 2, 0);
  AddExtra(cache, NiSCMExtraData::GetCacheName());
  for (int round = 0; round < 3; ++round) {
    // Setting the map moves the read position along the list, so it must go back to the start
    // before the next run. The first round fills the records and the later ones read them.
    cache->ResetReadPositions();
    ASSERT_EQ(Set(), 0u);
    ASSERT_EQ(program_->received.size(), searched.size());
    for (size_t i = 0; i < searched.size(); ++i) EXPECT_EQ(program_->received[i].bytes, searched[i].bytes);
    // "A" and "B" used up both places. "Gone" was not found and took none, and "C" found the list
    // full.
    EXPECT_EQ(cache->GetReadPosition(0), 2u);
  }
  cache->ResetReadPositions();
  // A tag combines the register with the pass, so a record made for pass 0 can't be mistaken for
  // one of another pass.
  EXPECT_EQ(cache->GetCurrent(0)->tag, NiSCMExtraData::MakeTag('A', 0));
  EXPECT_STREQ(cache->GetCurrent(0)->extra->GetName().c_str(), "A");

  // A record of another pass, or one whose extra data has another name, is searched past.
  cache->ResetReadPositions();
  // The records in the list may carry the tag of pass 0. The uploaded value has to stay the same
  // whether a record matches or not.
  ASSERT_EQ(Set(map_, 1), 0u);
  EXPECT_EQ(program_->received[0].Floats(), searched[0].Floats());
  cache->ResetReadPositions();
  // With shaderLevel set, the tag uses SHADER_LEVEL_PASS instead of the pass number, which keeps
  // shader-level records apart from those of pass 0.
  ASSERT_EQ(Set(map_, 0, true), 0u);
  EXPECT_EQ(cache->GetCurrent(1), nullptr);
  cache->ResetReadPositions();
  // The first record was made for pass 0. Finding the shader-level tag there shows that a record
  // which doesn't match is overwritten by the newer one.
  EXPECT_EQ(cache->GetCurrent(0)->tag, NiSCMExtraData::MakeTag('A', NiSCMExtraData::SHADER_LEVEL_PASS));

  // A pixel map reads list 1, which has no room: it searches.
  NiPointer<Map> pixel = new Map(nullptr, Map::PROGRAM_PIXEL);
  // The entry has no own data, so success can come only from finding the extra data on the
  // geometry.
  pixel->AddEntry("B", kAttribute | Entry::SCAT_POINT4, 0, 0, 1, nullptr, 0, 0, nullptr, false);
  ASSERT_EQ(Set(pixel), 0u);
  EXPECT_EQ(Only().Floats(), searched[1].Floats());
}

TEST_F(ConstantMapTest, GlobalValuesByType) {
  const float f[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  // Globals are widened like the values above. Too few bytes for the type fails the map with 1,
  // while a texture type has no value to send and still counts as done with 0.
  const struct {
    uint32_t type;
    uint32_t size;
    uint32_t result;
    std::vector<float> floats;
  } cases[] = {
      {Entry::SCAT_FLOAT, 4, 0, {1, 1, 1, 1}},
      {Entry::SCAT_POINT2, 8, 0, {1, 2, 1, 2}},
      {Entry::SCAT_POINT3, 12, 0, {1, 2, 3, 1}},
      {Entry::SCAT_POINT4, 16, 0, {1, 2, 3, 4}},
      {Entry::SCAT_COLOR, 16, 0, {1, 2, 3, 4}},
      {Entry::SCAT_MATRIX3, 36, 0, {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0}},
      {Entry::SCAT_MATRIX4, 64, 0, std::vector<float>(f, f + 16)},
      {Entry::SCAT_POINT4, 12, 1, {}},  // too few bytes
      {Entry::SCAT_TEXTURE, 16, 0, {}},  // no value, nothing set
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    // The map must die at the end of each round: that removes the global "G", so the next case can
    // register the same name with its own type.
    NiPointer<Map> map = new Map;
    ASSERT_EQ(map->AddEntry("G", kGlobal | c.type, 0, 0, 1, nullptr, c.size, c.size, f, true), 0u);
    EXPECT_EQ(Set(map), c.result);
    if (c.floats.empty()) {
      EXPECT_TRUE(program_->received.empty());
    } else {
      std::vector<float> got = Only().Floats();
      got.resize(c.floats.size());
      EXPECT_EQ(got, c.floats);
    }
  }
  // Four different bytes show how much is read: the unsigned int takes the whole word, while the
  // bool takes its first byte, which is 0x44 on little-endian hardware.
  const uint32_t word = 0x11223344;
  NiPointer<Map> map = new Map;
  map->AddEntry("U", kGlobal | Entry::SCAT_UNSIGNEDINT, 0, 0, 1, nullptr, 4, 4, &word, true);
  map->AddEntry("B", kGlobal | Entry::SCAT_BOOL, 0, 0, 1, nullptr, 4, 4, &word, true);
  EXPECT_EQ(Set(map), 0u);
  ASSERT_EQ(program_->received.size(), 2u);
  EXPECT_EQ(program_->received[0].Ints(), std::vector<int32_t>(4, 0x11223344));
  EXPECT_EQ(program_->received[1].Ints(), std::vector<int32_t>{0x44});
}

TEST_F(ConstantMapTest, ArraysWidenToRegistersOfFourFloats) {
  // Six points of three floats. At 72 bytes with a stride of 12 they make six elements of one
  // register each.
  std::vector<float> xyz;
  for (int i = 0; i < 18; ++i) xyz.push_back(float(i + 1));
  ASSERT_EQ(map_->AddEntry("Points", kConstant | Entry::SCAT_ARRAY, 0, 0, 6, nullptr, 72, 12, xyz.data(), true), 0u);
  ASSERT_EQ(Set(), 0u);
  // Refers into the program's list, so it has to be read before the next Set() empties that list.
  const Received& points = Only();
  EXPECT_TRUE(points.array);
  EXPECT_EQ(points.elements, 6u);
  EXPECT_EQ(points.registersPerElement, 1u);
  std::vector<float> got = points.Floats();
  // The source advances by three floats per element and the upload by four, because a register is
  // four floats wide.
  for (int e = 0; e < 6; ++e) {
    EXPECT_EQ(got[e * 4 + 0], xyz[e * 3 + 0]);
    EXPECT_EQ(got[e * 4 + 2], xyz[e * 3 + 2]);
    EXPECT_EQ(got[e * 4 + 3], 0.0f);  // never written
  }
  // A one-float array after it keeps the previous y, z and w of each register.
  const float ones[6] = {-1, -2, -3, -4, -5, -6};
  // It starts at register 8, past the six registers of "Points".
  ASSERT_EQ(map_->AddEntry("Ones", kConstant | Entry::SCAT_ARRAY, 0, 8, 6, nullptr, 24, 4, ones, true), 0u);
  ASSERT_EQ(Set(), 0u);
  ASSERT_EQ(program_->received.size(), 2u);
  got = program_->received[1].Floats();
  // "Points" is set again first in this call and fills the map's buffer. "Ones" then overwrites
  // just x: register 4 becomes -5 with the y of point 4, which is xyz[13] = 14.
  EXPECT_EQ(got[4 * 4 + 0], -5.0f);
  EXPECT_EQ(got[4 * 4 + 1], xyz[4 * 3 + 1]);

  // Strides to floats and registers per element; odd strides read one float an element.
  std::vector<float> data(64);
  for (int i = 0; i < 64; ++i) data[i] = float(i);
  // Elements are size divided by stride. Stride 36 is nine floats, sent as three registers of
  // three, so element 1 begins with data[9] at float 12. Stride 20 isn't a known shape: each
  // element takes one float and the source moves by one float, so the second register starts with
  // data[1] = 1.
  const struct {
    uint32_t stride, size, elements, registers;
    std::vector<float> head;  // the first floats uploaded
    uint32_t result;
  } strides[] = {
      {8, 32, 4, 1, {0, 1}, 0},
      {16, 64, 4, 1, {0, 1, 2, 3, 4}, 0},
      {32, 64, 2, 2, {0, 1, 2, 3, 4, 5, 6, 7, 8}, 0},
      {36, 72, 2, 3, {0, 1, 2, 0, 3, 4, 5, 0, 6, 7, 8, 0, 9}, 0},
      {48, 96, 2, 3, {0, 1, 2, 3, 4}, 0},
      {64, 128, 2, 4, {0, 1, 2, 3, 4}, 0},
      {20, 40, 2, 1, {0, 0, 0, 0, 1}, 0},
      {0, 64, 0, 0, {}, 1},
      {2, 16, 0, 0, {}, 1},  // eight elements of a float each would read 32 bytes
      {16, 8, 0, 0, {}, 1},  // no whole element
  };
  for (const auto& s : strides) {
    SCOPED_TRACE(s.stride);
    // A new map starts with a zeroed buffer. With a shared one, the unused components would still
    // hold floats from the previous stride, and the zeros in head would not match.
    NiPointer<Map> map = new Map;
    ASSERT_EQ(map->AddEntry("Arr", kGlobal | Entry::SCAT_ARRAY, 0, 0, 1, nullptr, s.size, s.stride, data.data(),
                            true),
              0u);
    EXPECT_EQ(Set(map), s.result);
    if (s.result) {
      EXPECT_TRUE(program_->received.empty());
      continue;
    }
    EXPECT_EQ(Only().elements, s.elements);
    EXPECT_EQ(Only().registersPerElement, s.registers);
    std::vector<float> head = Only().Floats();
    head.resize(s.head.size());
    EXPECT_EQ(head, s.head);
  }

  // Attribute arrays read float and integer arrays; another class falls back to the own data.
  AddFloats("Weights", {1, 2, 3, 4, 5, 6, 7, 8});
  auto* ints = new NiIntegersExtraData;
  const int32_t iv[4] = {1, 2, 3, 4};
  ints->SetArray(4, iv);
  AddExtra(ints, "Indices");
  AddExtra(new NiBooleanExtraData(true), "Flag");
  // Drops what the failing strides above may have logged, since exactly one line is expected from
  // the next map.
  DebugLines().clear();
  NiPointer<Map> attributes = new Map;
  attributes->AddEntry("Weights", kAttribute | Entry::SCAT_ARRAY, 0, 0, 2, nullptr, 0, 16, nullptr, false);
  attributes->AddEntry("Indices", kAttribute | Entry::SCAT_ARRAY, 0, 0, 1, nullptr, 0, 16, nullptr, false);
  attributes->AddEntry("Flag", kAttribute | Entry::SCAT_ARRAY, 0, 0, 1, nullptr, 16, 16, data.data(), true);
  attributes->AddEntry("Nothing", kAttribute | Entry::SCAT_ARRAY, 0, 0, 1, nullptr, 0, 16, nullptr, false);
  // "Nothing" has neither extra data nor data of its own and makes the result 1, but the other
  // three entries are still set.
  EXPECT_EQ(Set(attributes), 1u);
  ASSERT_EQ(program_->received.size(), 3u);
  EXPECT_EQ(program_->received[0].elements, 2u);
  // Eight floats at a stride of 16 bytes are two elements, so the second starts at the fifth
  // value.
  EXPECT_EQ(program_->received[0].Floats()[4], 5.0f);
  // The integers are passed on bit for bit, without conversion to float.
  EXPECT_EQ(program_->received[1].Ints(), std::vector<int32_t>(iv, iv + 4));
  EXPECT_EQ(program_->received[2].Floats(), std::vector<float>(data.begin(), data.begin() + 4));
  ASSERT_EQ(DebugLines().size(), 1u);
  EXPECT_NE(DebugLines()[0].find("Constant Nothing has unknown entry"), std::string::npos);
}

// ---- operators

class OperatorTest : public ConstantMapTest {
protected:
  // Operands at slots 0 (scalar 2), 1 (vector), 2 (matrix M), 3 (matrix N), 4 (scalar 0),
  // 5 (vector with a zero), 6 (singular matrix), 7 (Float3), 8 (undefined type).
  void SetUp() override {
    // The base has to run first: it creates the map that the operands are added to.
    ConstantMapTest::SetUp();
    // Both matrices come from small repeating patterns. i % 5 == 0 picks the diagonal of a 4x4
    // matrix, which is raised; the product of the two has to be invertible for the inverse case.
    for (int i = 0; i < 16; ++i) {
      m_[i] = float((i * 7) % 5) + (i % 5 == 0 ? 3.0f : 0.0f);
      n_[i] = float((i * 3) % 7) - 1.0f + (i % 5 == 0 ? 2.0f : 0.0f);
    }
    const float two = 2;
    const float zero = 0;
    const float withZero[4] = {1, 0, 1, 1};
    // The second row is twice the first, so the determinant is 0 and no inverse exists.
    const float singular[16] = {1, 2, 3, 4, 2, 4, 6, 8, 0, 0, 1, 0, 0, 0, 0, 1};
    const float three[3] = {1, 1, 1};
    // The order of these adds fixes the slot numbers that the tests pass to Run(). A new operand
    // belongs at the end, and it shifts the first free slot, which is 9 now.
    AddOperand("S", Entry::SCAT_FLOAT, &two, 4);
    AddOperand("V", Entry::SCAT_POINT4, v_, 16);
    AddOperand("M", Entry::SCAT_MATRIX4, m_, 64);
    AddOperand("N", Entry::SCAT_MATRIX4, n_, 64);
    AddOperand("Zero", Entry::SCAT_FLOAT, &zero, 4);
    AddOperand("VZero", Entry::SCAT_POINT4, withZero, 16);
    AddOperand("Singular", Entry::SCAT_MATRIX4, singular, 64);
    AddOperand("P3", Entry::SCAT_POINT3, three, 12);
    // Added as a global because a constant would take its type from the data size: 4 bytes would
    // make it a float, and the type would no longer be undefined.
    map_->AddEntry("Undefined", kGlobal, 0, -1, 1, nullptr, 4, 4, &two, true);
  }

  void AddOperand(const char* key, uint32_t type, const float* data, uint32_t size) {
    // Register -1 without a name: operands are not set themselves.
    ASSERT_EQ(map_->AddEntry(key, kConstant | type, 0, -1, 1, nullptr, size, size, data, true), 0u);
  }

  // The value an operator entry uploads; empty when it fails.
  std::vector<float> Run(uint32_t first, uint32_t second, uint32_t operation, uint32_t bits, uint32_t* result,
                         bool matrix = false) {
    // Each call adds a temporary operator entry at register 20, sets the whole map and removes the
    // entry again. The operands sit at register -1, so a successful run uploads exactly one value.
    NiPointer<Map> map = map_;
    // Extra packs the operation: the first operand's slot in bits 0 to 11, the second's in bits 12
    // to 23, the operation from bit 28, and the inverse and transpose flags OR-ed in. Slots 1 and
    // 2 without flags give 0x2001 plus the operation. The largest slot that fits is 0xFFF.
    const uint32_t extra = first | (second << 12) | bits | (operation << 28);
    const uint32_t type = matrix ? Entry::SCAT_MATRIX4 : Entry::SCAT_POINT4;
    EXPECT_EQ(map->AddOperatorEntry("Result", type, extra, 20, 4, nullptr), 0u);
    const uint32_t code = Set();
    // Frees the slot at once, so each run starts from the same layout and entries added later
    // still get predictable indices.
    map->RemoveEntry("Result");
    if (result) *result = code;
    if (code != 0 || program_->received.size() != 1) return {};
    return program_->received[0].Floats();
  }

  // Relies on the sixteen floats of a D3DXMATRIX lying row after row from _11 on, the same order
  // in which the map uploads them.
  static std::vector<float> AsVector(const D3DXMATRIX& m) { return std::vector<float>(&m._11, &m._11 + 16); }
  static std::vector<float> AsVector(const D3DXVECTOR4& v) { return {v.x, v.y, v.z, v.w}; }

  float v_[4] = {1, -2, 3, 4};
  float m_[16];
  float n_[16];
};

TEST_F(OperatorTest, MultiplyDivideAddSubtractOverKinds) {
  // The expected values are computed with D3DX from the same inputs, so the map is compared with
  // an independent calculation.
  const D3DXMATRIX m(m_), n(n_);
  const D3DXVECTOR4 v(v_);
  D3DXMATRIX mn, inverse, transposed, scaled, halved;
  D3DXMatrixMultiply(&mn, &m, &n);
  // Stops the test if the product has no inverse, since the inverted case would then compare
  // against an unset matrix.
  ASSERT_NE(D3DXMatrixInverse(&inverse, nullptr, &mn), nullptr);
  D3DXMatrixTranspose(&transposed, &mn);
  for (int i = 0; i < 16; ++i) {
    (&scaled._11)[i] = m_[i] * 2;
    (&halved._11)[i] = m_[i] * 0.5f;
  }
  D3DXMatrixTranspose(&scaled, &scaled);  // transposed below
  D3DXVECTOR4 vm, mv;
  D3DXVec4Transform(&vm, &v, &m);
  // The vector is multiplied as a row on the left even though the case names the matrix first: the
  // expected value for N and v is v times N.
  D3DXVec4Transform(&mv, &v, &n);

  const uint32_t kInv = Map::OPERATOR_INVERSE, kTr = Map::OPERATOR_TRANSPOSE;
  // Vectors combine component by component, and the inverse flag doesn't affect them: v times v
  // gives 1, 4, 9, 16. A scalar applies to each component, so 2 - v is 1, 4, -1, -2. For a
  // singular result the inversion is skipped and the halved matrix is uploaded as it stands.
  const struct {
    const char* what;
    uint32_t a, b, op, bits;
    std::vector<float> expected;  // the first floats uploaded
  } cases[] = {
      {"vector x scalar", 1, 0, Map::OP_MULTIPLY, 0, {2, -4, 6, 8}},
      {"vector x vector", 1, 1, Map::OP_MULTIPLY, kInv, {1, 4, 9, 16}},
      {"vector x matrix", 1, 2, Map::OP_MULTIPLY, 0, AsVector(vm)},
      {"matrix x scalar, transposed", 2, 0, Map::OP_MULTIPLY, kTr, AsVector(scaled)},
      {"matrix x vector", 3, 1, Map::OP_MULTIPLY, 0, AsVector(mv)},
      {"matrix x matrix", 2, 3, Map::OP_MULTIPLY, 0, AsVector(mn)},
      {"matrix x matrix, inverted", 2, 3, Map::OP_MULTIPLY, kInv, AsVector(inverse)},
      {"matrix x matrix, transposed", 2, 3, Map::OP_MULTIPLY, kTr, AsVector(transposed)},
      {"singular inverse as is", 6, 0, Map::OP_DIVIDE, kInv, {0.5f, 1, 1.5f, 2, 1, 2, 3, 4, 0, 0, 0.5f, 0}},
      {"vector / scalar", 1, 0, Map::OP_DIVIDE, 0, {0.5f, -1, 1.5f, 2}},
      {"vector / vector", 1, 1, Map::OP_DIVIDE, 0, {1, 1, 1, 1}},
      {"matrix / scalar", 2, 0, Map::OP_DIVIDE, 0, AsVector(halved)},
      {"scalar + vector", 0, 1, Map::OP_ADD, 0, {3, 0, 5, 6}},
      {"vector - scalar", 1, 0, Map::OP_SUBTRACT, 0, {-1, -4, 1, 2}},
      {"vector + vector", 1, 5, Map::OP_ADD, 0, {2, -2, 4, 5}},
      {"scalar - vector", 0, 1, Map::OP_SUBTRACT, 0, {1, 4, -1, -2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts at a value that no case expects, so the success checked below must have been written
    // by Run().
    uint32_t result = 99;
    // More than four expected floats mean a matrix result, and the operator entry then gets the
    // matrix type.
    std::vector<float> got = Run(c.a, c.b, c.op, c.bits, &result, c.expected.size() > 4);
    ASSERT_EQ(result, 0u);
    got.resize(c.expected.size());
    // A tolerance is used because the map and D3DX may round differently, most of all in the
    // inverse.
    for (size_t i = 0; i < c.expected.size(); ++i) EXPECT_NEAR(got[i], c.expected[i], 1e-4f) << i;
  }

  // Two scalars combine all four components of their slots.
  uint32_t result = 99;
  std::vector<float> sum = Run(0, 0, Map::OP_ADD, 0, &result);
  ASSERT_EQ(result, 0u);
  EXPECT_EQ(sum[0], 4.0f);
}

TEST_F(OperatorTest, UnsupportedOperandsAndDivisionByZeroSetNothing) {
  // A null report means that the operation fails quietly: the result is 1, but the factory's
  // callback isn't called. Only operands with an undefined type or slots without an entry are
  // reported.
  const struct {
    const char* what;
    uint32_t a, b, op;
    const char* report;
  } cases[] = {
      {"scalar x scalar", 0, 0, Map::OP_MULTIPLY, nullptr},
      {"scalar x matrix", 0, 2, Map::OP_MULTIPLY, nullptr},
      {"scalar / scalar", 0, 0, Map::OP_DIVIDE, nullptr},
      {"matrix / matrix", 2, 3, Map::OP_DIVIDE, nullptr},
      {"matrix + matrix", 2, 3, Map::OP_ADD, nullptr},
      {"vector - matrix", 1, 2, Map::OP_SUBTRACT, nullptr},
      {"operation 0", 1, 1, 0, nullptr},
      {"operation 9", 1, 1, 9, nullptr},
      {"vector / zero", 1, 4, Map::OP_DIVIDE, nullptr},
      {"matrix / zero", 2, 4, Map::OP_DIVIDE, nullptr},
      {"vector / vector with a zero", 1, 5, Map::OP_DIVIDE, nullptr},
      {"a Float3 operand", 7, 0, Map::OP_MULTIPLY, nullptr},
      {"an undefined operand", 8, 1, Map::OP_ADD, "Invalid operands in OperatorConstant\n"},
      {"an index past the entries", 1, 4000, Map::OP_ADD, "Invalid entries in OperatorConstant\n"},
      {"the last index", 0xFFF, 1, Map::OP_ADD, "Invalid entries in OperatorConstant\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared for each case, so a report can't be credited to the wrong one.
    FactoryReports().clear();
    uint32_t result = 99;
    EXPECT_TRUE(Run(c.a, c.b, c.op, 0, &result).empty());
    EXPECT_EQ(result, 1u);
    EXPECT_TRUE(program_->received.empty());
    if (c.report) {
      EXPECT_EQ(FactoryReports(), std::vector<std::string>{c.report});
    } else {
      EXPECT_TRUE(FactoryReports().empty());
    }
  }

  // A defined operand without its input (no material) leaves its slot as it was.
  ASSERT_EQ(map_->AddDefinedEntry("MaterialDiffuse", 0, -1, nullptr), 0u);
  // Run() removed its temporary entry from slot 9, so the new operand lands there. The operator
  // entry of the next run goes to slot 10.
  ASSERT_EQ(map_->GetEntryIndex("MaterialDiffuse"), 9u);
  uint32_t result = 99;
  // The contents of the untouched slot aren't pinned down, so the test asks just that the
  // operation runs and uploads something.
  EXPECT_FALSE(Run(9, 0, Map::OP_MULTIPLY, 0, &result).empty());
  EXPECT_EQ(result, 0u);
}

TEST_F(OperatorTest, AttributeOperandsReadTheObject) {
  // An unsigned int attribute acts as a scalar in the operation: the axis 1, 2, 3, 4 times 3 gives
  // 3, 6, 9, 12.
  auto* count = new NiIntegerExtraData;
  count->SetValue(3);
  AddExtra(count, "Steps");
  AddFloats("Axis", {1, 2, 3, 4});
  map_->AddEntry("Steps", kAttribute | Entry::SCAT_UNSIGNEDINT, 0, -1, 1, nullptr, 0, 0, nullptr, false);  // 9
  map_->AddEntry("Axis", kAttribute | Entry::SCAT_POINT4, 0, -1, 1, nullptr, 0, 0, nullptr, false);        // 10
  uint32_t result = 99;
  std::vector<float> got = Run(10, 9, Map::OP_MULTIPLY, 0, &result);
  ASSERT_EQ(result, 0u);
  got.resize(4);
  EXPECT_EQ(got, (std::vector<float>{3, 6, 9, 12}));
}

// ---- setting a whole map

TEST_F(ConstantMapTest, FailuresAreContainedAndReported) {
  EXPECT_EQ(Set(), 0u);  // no entries
  EXPECT_TRUE(program_->received.empty());

  const float v[4] = {1, 2, 3, 4};
  // Register -1 alone means the entry is skipped. The next entry also has -1 but carries a
  // variable name, and that is enough for it to be set.
  map_->AddEntry("Skipped", kConstant, 0, -1, 1, nullptr, 16, 16, v, true);
  map_->AddEntry("Named", kConstant, 0, -1, 1, "named", 16, 16, v, true);
  map_->AddEntry("Missing", kAttribute | Entry::SCAT_POINT4, 0, 1, 1, nullptr, 0, 0, nullptr, false);
  map_->AddEntry("World", kDefined, 0, 2, 0, nullptr, 0, 0, nullptr, false);
  map_->AddEntry("Diffuse", kObject | (2 << 8), 0, 3, 0, nullptr, 0, 0, nullptr, false);
  map_->AddEntry("Last", kConstant, 0, 4, 1, nullptr, 16, 16, v, true);
  // A recognizable value, so that the test can see it is the internal field that the "unknown
  // entry" line prints, in hex and padded with spaces to eight characters.
  map_->GetEntry("Missing")->SetInternal(0xAB);
  // An entry whose kind went bad after adding.
  map_->AddEntry("Odd", kConstant, 0, 5, 1, nullptr, 16, 16, v, true);
  // AddEntry refuses an unknown kind, so the flags are changed afterwards. The report shows the
  // kind bits alone: 0x90000007 is printed as 0x90000000.
  map_->GetEntry("Odd")->SetFlags(0x90000007);

  // Without a renderer "World" sets nothing and counts as done; the light constant without a
  // light uploads its defaults and fails without a line.
  EXPECT_EQ(Set(), 1u);
  // A failure doesn't stop the loop: "Last" is still set although "Missing" and "Diffuse" failed
  // before it. The call as a whole returns 1.
  ASSERT_EQ(program_->received.size(), 3u);
  EXPECT_EQ(program_->received[0].key, "Named");
  EXPECT_EQ(program_->received[1].key, "Diffuse");
  EXPECT_EQ(program_->received[2].key, "Last");
  EXPECT_EQ(map_->GetCurrentProgram(), program_.Get());
  const std::vector<std::string> expected = {
      "NiD3DShaderConstantMap::SetShaderConstants - Constant Missing has unknown entry 0x      ab\n",
      "NiD3DShaderConstantMap::SetShaderConstants - Constant Odd has invalid mapping 0x90000000\n",
  };
  EXPECT_EQ(DebugLines(), expected);

  // A refusing program: 80 for each value it is handed.
  DebugLines().clear();
  program_->accept = false;
  EXPECT_EQ(Set(), 1u);
  // Five lines: "Named", "Diffuse" and "Last" are refused by the program, while "Missing" and
  // "Odd" fail as before. "World" hands over nothing and so has nothing to be refused.
  EXPECT_EQ(DebugLines().size(), 5u);
  EXPECT_EQ(DebugLines()[0], "NiD3DShaderConstantMap::SetShaderConstants - Constant Named failed to be set\n");

  // An object constant that found no effect fails without a line.
  DebugLines().clear();
  NiPointer<Map> quiet = new NoEffectMap;
  quiet->AddEntry("Diffuse", kObject | (2 << 8), 0, 3, 0, nullptr, 0, 0, nullptr, false);
  EXPECT_EQ(Set(quiet), 1u);
  EXPECT_TRUE(DebugLines().empty());
}

TEST_F(ConstantMapTest, WithoutAProgramNothingIsSet) {
  // The fixture's map was built without arguments, so it has no device, and its program kind
  // defaults to vertex.
  EXPECT_EQ(map_->GetD3DDevice(), nullptr);
  EXPECT_EQ(map_->GetProgramKind(), uint32_t(Map::PROGRAM_VERTEX));
  const float v[4] = {1, 2, 3, 4};
  map_->AddEntry("C", kConstant, 0, 0, 1, nullptr, 16, 16, v, true);
  // The constant itself could be set, so the 1 comes from the null program alone.
  EXPECT_EQ(map_->SetShaderConstants(nullptr, geometry_, nullptr, nullptr, nullptr, nullptr, nullptr, GeTransform{},
                                     GePoint3{}, 0, false),
            1u);
}


// ---- against a real program

class ConstantMapOnProgramTest : public dx9test::ShaderProgramTest {};

TEST_F(ConstantMapOnProgramTest, ValuesStayInsideWhatTheMapBuilt) {
  NiD3DVertexShaderPtr v = Creator("vsh")->CreateVertexShaderFromBuffer(
      dx9test::kAsmVertex, sizeof dx9test::kAsmVertex - 1, "V", nullptr, nullptr, nullptr, 0, false, true);
  // The registers are read back from this shader's commits, so without it the rest of the test has
  // nothing to check.
  ASSERT_TRUE(v);
  NiPointer<Map> map = new Map(renderer_, Map::PROGRAM_VERTEX);
  EXPECT_EQ(map->GetD3DDevice(), renderer_->GetD3DDevice());
  EXPECT_EQ(map->GetD3DRenderer(), renderer_);
  // Inputs for the entries below. The matrix is diagonal, with 1, 2, 3, 1, so its square is easy
  // to read off.
  const float five = 5;
  const float four[4] = {1, 2, 3, 4};
  const float m[16] = {1, 0, 0, 0, 0, 2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1};
  // Register counts and types from a file that do not fit the value built.
  map->AddEntry("Loose", kConstant, 0, 10, 200, nullptr, 4, 4, &five, true);
  // Declared as a matrix of four registers but backed by 16 bytes. The value built is one register
  // wide, and no more than that may be written.
  map->AddEntry("Wide", kAttribute | Entry::SCAT_MATRIX4, 0, 20, 4, nullptr, 16, 4, four, true);
  map->AddEntry("V", kConstant | Entry::SCAT_POINT4, 0, -1, 1, nullptr, 16, 16, four, true);  // 2
  map->AddEntry("S", kConstant | Entry::SCAT_FLOAT, 0, -1, 1, nullptr, 4, 4, &five, true);   // 3
  map->AddEntry("M", kConstant | Entry::SCAT_MATRIX4, 0, -1, 4, nullptr, 64, 64, m, true);   // 4
  // Slot 2 times slot 3, that is V times S, with operation 1 in the top bits. The entry asks for
  // 50 registers, but the product is a single vector.
  map->AddOperatorEntry("VS", Entry::SCAT_MATRIX4, 2 | (3 << 12) | (1u << 28), 30, 50, nullptr);
  // M times M asks for 100 registers, though a matrix result fills four.
  map->AddOperatorEntry("MM", 0, 4 | (4 << 12) | (1u << 28), 40, 100, nullptr);
  NiPointer<NiTriShape> geometry = new NiTriShape;
  EXPECT_EQ(map->SetShaderConstants(v, geometry, nullptr, nullptr, nullptr, nullptr, nullptr, GeTransform{},
                                    GePoint3{}, 0, false),
            0u);
  // Register 10 holds the repeated five, and register 11 is still zero although the entry claimed
  // 200 registers.
  EXPECT_EQ(CommittedFloats(0, 10, 2), (std::vector<float>{5, 5, 5, 5, 0, 0, 0, 0}));
  EXPECT_EQ(CommittedFloats(0, 20, 1), (std::vector<float>{1, 2, 3, 4}));
  EXPECT_EQ(CommittedFloats(0, 30, 1), (std::vector<float>{5, 10, 15, 20}));
  // Reads one register more than the matrix has. The squared diagonal 1, 4, 9, 1 fills registers
  // 40 to 43, and 44 must have stayed zero.
  EXPECT_EQ(CommittedFloats(0, 40, 5), (std::vector<float>{1, 0, 0, 0, 0, 4, 0, 0, 0, 0, 9, 0, 0, 0, 0, 1,
                                                           0, 0, 0, 0}));
}

}  // namespace
