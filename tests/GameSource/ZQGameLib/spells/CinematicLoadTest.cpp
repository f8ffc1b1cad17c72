/*
 * Builds spell cinematic packs in memory, loads them through the real reader and manager, and
 * checks what was stored, logged and shown in message boxes. A writer lays out the bytes, the
 * fixture mounts them under one fixed pack name, and the manager reads them into named data
 * holding layers, which hold timed keys. Later tests sample between those keys, run live instances
 * through the manager's update walk, and flush the camera shake. The log hook, mounted pack,
 * message box list and current manager are process-wide, so the fixture resets them around each
 * test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/spells/AxSpellManagers.h"
#include "GameSource/ZQGameLib/spells/UCinematicManager.h"
#include "engine/fs/UBinaryReader.h"
#include "engine/scene/GeSceneCamera.h"
#include "engine/util/GeLog.h"
#include "platform/win32/PlatformTest.h"
#include "tests/support/EngineMemory.h"
#include "tests/support/MemoryFileSource.h"
#include "tools/spells/SpellDataWriter.h"

namespace {

// The log hook is a plain function with no object to write to, so the captured lines live in one
// static list. Tests that load in a loop clear it before each load, otherwise the counts would add
// up.
std::vector<std::string>& LogLines() {
  static std::vector<std::string> lines;
  return lines;
}
void CaptureLog(const char* channel, int32_t level, const char* text) {
  LogLines().push_back(std::string(channel) + "|" + std::to_string(level) + "|" + text);
}
// This has the joined form that CaptureLog builds: channel, level and text with bars between them.
// A failed read is expected to leave exactly this line.
const std::string kOutOfRange = "UBinaryReader|300|ReadArray is out of range!!! Read data fail!!!";
// The text says that the spell data version is wrong and that the data should be exported with the
// newest editor. It is expected only for a version mismatch, not for bad magic or cut data.
const char* const kVersionBox = "技能数据版本不对，请使用最新版本的编辑器导出";

// Both times are exact in binary floating point, so they can be compared with plain equality after
// a round trip through the file bytes.
constexpr float kKeyTimes[] = {0.25f, 0.75f};

class CinematicLoadTest : public ::testing::Test {
protected:
  // Engine memory is started before a test creates any engine object. The hook goes in last, after
  // the list is emptied, so a test starts with no lines from its own setup.
  void SetUp() override {
    StartEngineMemory();
    platform::test::SetMessageBoxEcho(false);
    platform::test::ClearMessageBoxes();
    LogLines().clear();
    SetLogHook(CaptureLog);
  }
  // This also runs when a failed ASSERT leaves a test early, so the current manager is reset here
  // as well as in the tests that set it. The hook is removed first, which keeps teardown out of
  // the captured lines.
  void TearDown() override {
    SetLogHook(nullptr);
    MemoryFileSource::Mounted()->Remove("cmt.pack");
    platform::test::ClearMessageBoxes();
    SetCinematicManager(nullptr);
  }

  // A manager that has read the pack from the bytes.
  NiPointer<UCinematicManager> Load(const std::string& bytes) {
    // Every load uses the same pack name, so a later call replaces the bytes of an earlier one.
    // The reader is gone when the manager is returned, so whatever a test inspects afterwards no
    // longer depends on the open pack.
    MemoryFileSource::Mounted()->Put("cmt.pack", bytes);
    NiPointer<UBinaryReader> reader = new UBinaryReader;
    NiPointer<UCinematicManager> manager = new UCinematicManager;
    // If the pack can't be opened the manager comes back empty, and the test then fails on its own
    // look-ups.
    if (reader->Open("cmt.pack")) manager->LoadCinematics(*reader);
    return manager;
  }

  // One record "ALL" with a layer of every type (seed = type + 1), each with two keys.
  static std::string EveryLayer() {
    // Layer types are written in ascending order, so a layer's index equals its type, and odd
    // types are marked conditional. Key seeds follow from the layer seed as seed * 10 + key index:
    // type 2 has seed 3, so its second key is checked against seed 31.
    SpellDataWriter writer;
    writer.PackCount(1).Record("all", SpellDataWriter::kLayerTypes);
    for (uint32_t type = 0; type < SpellDataWriter::kLayerTypes; ++type)
      writer.Layer(type, type + 1, {kKeyTimes[0], kKeyTimes[1]}, type % 2 == 1);
    return writer.Text();
  }
};

// Both the index and the cast are checked: at() throws when the layer is missing and the reference
// cast throws when its class is different. A wrong load therefore ends the test with an exception
// instead of reading foreign memory. The reference is borrowed and needs the data to stay alive.
template <class T>
const T& LayerAs(const UCinematicData* data, size_t index) {
  return dynamic_cast<const T&>(*data->layers.at(index));
}
template <class T>
const T& KeyAs(const UCinematicLayer& layer, size_t index) {
  return dynamic_cast<const T&>(*layer.keys.at(index));
}

// The expected value of a float item is the generated integer plus one half, so a float read as an
// integer, or from a neighbouring item, doesn't match. The index is the item's zero-based place in
// its record.
float Gen(uint32_t seed, size_t index) { return float(SpellDataWriter::Generated(seed, index)) + 0.5f; }
uint32_t GenWord(uint32_t seed, size_t index) { return uint32_t(SpellDataWriter::Generated(seed, index)); }

TEST_F(CinematicLoadTest, PackEntriesLoadOrStopThePack) {
  // These words replace the usual version words of one record. The case that uses them puts it
  // between two good records, to show that the first stays, the third is never reached and one box
  // appears.
  const uint32_t version27[4] = {1, 0, 0, 27};
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> found;  // names FindData finds
    std::vector<std::string> absent;
    int32_t stored;
    size_t boxes;
    size_t logLines;
  };
  // A count of zero or below reads nothing, even with a record behind it. Wrong magic ends the
  // pack silently, a wrong version ends it with a box, and running out of bytes ends it with one
  // log line. Two names that differ only in case share one entry, so "a" and "A" leave a stored
  // count of 1. The cut record needs its explicit length of 5, because its bytes contain zeros and
  // the string would otherwise end after the first byte.
  const Case cases[] = {
      {"count 0", SpellDataWriter().PackCount(0).Record("a", 0).Text(), {}, {"a"}, 0, 0, 0},
      {"count -1", SpellDataWriter().PackCount(-1).Record("a", 0).Text(), {}, {"a"}, 0, 0, 0},
      {"layer count 0 and negative", SpellDataWriter().PackCount(2).Record("a", 0).Record("b", -3).Text(), {"a", "B"}, {},
       2, 0, 0},
      {"a wrong version stops the pack",
       SpellDataWriter().PackCount(3).Record("first", 0).Record("second", 0, "CMT", version27).Record("third", 0).Text(),
       {"FIRST"}, {"second", "third"}, 1, 1, 0},
      {"lower-case magic", SpellDataWriter().PackCount(1).Record("a", 0, "cmt").Text(), {"a"}, {}, 1, 0, 0},
      {"mixed-case magic", SpellDataWriter().PackCount(1).Record("a", 0, "CmT").Text(), {"a"}, {}, 1, 0, 0},
      {"magic without its end", SpellDataWriter().PackCount(2).Record("a", 0).Record("b", 0, "CMTCMTCM").Text(), {"a"},
       {"b"}, 1, 0, 0},
      {"another magic", SpellDataWriter().PackCount(1).Record("a", 0, "CMX").Text(), {}, {"a"}, 0, 0, 0},
      {"an empty name is stored but never found", SpellDataWriter().PackCount(1).Record("", 0).Text(), {}, {""}, 1, 0, 0},
      {"the same name twice keeps the later", SpellDataWriter().PackCount(2).Record("a", 0).Record("A", 1).Layer(0, 1).Text(),
       {"a"}, {}, 1, 0, 0},
      {"a count past the data stops at the first failed read",
       SpellDataWriter().PackCount(0x7fffffff).Record("a", 0).Record("b", 0).Text(), {"a", "b"}, {}, 2, 0, 1},
      {"a cut record keeps what was read", SpellDataWriter().PackCount(2).Record("a", 0).Text() + std::string("\x01\0\0\0b", 5),
       {"a"}, {"b"}, 1, 0, 1},
      {"cut inside the version words", SpellDataWriter().PackCount(1).Record("a", 0).Text().substr(0, 20), {}, {"a"}, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogLines().clear();
    platform::test::ClearMessageBoxes();
    NiPointer<UCinematicManager> manager = Load(c.bytes);
    // c_str() picks the overload for constant text, so the case table isn't altered by the
    // look-up. Names are asked for in either case, since the stored keys are folded to upper case.
    for (const std::string& name : c.found) EXPECT_NE(manager->FindData(name.c_str()), nullptr) << name;
    for (const std::string& name : c.absent) EXPECT_EQ(manager->FindData(name.c_str()), nullptr) << name;
    EXPECT_EQ(manager->GetCount(), c.stored);
    const auto boxes = platform::test::MessageBoxes();
    // A wrong number of boxes ends the whole test, not just this case. The trace set above tells
    // which case it was.
    ASSERT_EQ(boxes.size(), c.boxes);
    for (const auto& box : boxes) EXPECT_EQ(box.text, kVersionBox);
    EXPECT_EQ(LogLines().size(), c.logLines);
    for (const std::string& line : LogLines()) EXPECT_EQ(line, kOutOfRange);
  }
}

TEST_F(CinematicLoadTest, LayersKeepFileOrderAndUnknownTypesReadNothing) {
  // Five layer words: 14 and 99 make nothing but count.
  for (int32_t count : {5, 4}) {
    SCOPED_TRACE(count);
    SpellDataWriter writer;
    // The words 14 and 99 have no body behind them, so the loader must consume just the type word;
    // reading more would misplace layer 7. With a count of 5 the layers made are 2, 7 and 13. With
    // 4 the count is used up by 2, 14, 99 and 7, and the bytes of layer 13 stay unread without a
    // log line.
    writer.PackCount(1).Record("a", count).Layer(2, 1, {0.5f}).U32(14).U32(99).Layer(7, 2, {}, true).Layer(13, 3, {1.0f, 2.0f});
    NiPointer<UCinematicManager> manager = Load(writer.Text());
    const UCinematicData* data = manager->FindData("a");
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->layers.size(), count == 5 ? 3u : 2u);
    EXPECT_EQ(data->layers[0]->GetType(), 2u);
    EXPECT_EQ(data->layers[0]->keys.size(), 1u);
    EXPECT_EQ(data->layers[1]->GetType(), 7u);
    EXPECT_TRUE(data->layers[1]->conditional);
    if (count == 5) {
      EXPECT_EQ(data->layers[2]->keys.size(), 2u);
    }
    EXPECT_TRUE(LogLines().empty());
  }
}

TEST_F(CinematicLoadTest, EveryLayerAndKeyRecordReadsItsFieldsInStoredOrder) {
  NiPointer<UCinematicManager> manager = Load(EveryLayer());
  const UCinematicData* data = manager->FindData("all");
  ASSERT_NE(data, nullptr);
  // This has to stop the test on failure, because the loop below indexes the layers by type
  // without a bounds check.
  ASSERT_EQ(data->layers.size(), SpellDataWriter::kLayerTypes);
  for (uint32_t type = 0; type < SpellDataWriter::kLayerTypes; ++type) {
    SCOPED_TRACE(type);
    const UCinematicLayer& layer = *data->layers[type];
    EXPECT_EQ(layer.GetType(), type);
    EXPECT_EQ(layer.conditional, type % 2 == 1);
    ASSERT_EQ(layer.keys.size(), 2u);
    EXPECT_EQ(layer.keys[0]->time, kKeyTimes[0]);
    EXPECT_EQ(layer.keys[1]->time, kKeyTimes[1]);
  }
  EXPECT_TRUE(LogLines().empty());

  // The last items of headers and keys: every item before them was read in its place.
  const auto& event = LayerAs<UEventLayer>(data, 0);
  // Expected values are looked up by layer seed, which is type + 1, and item index. Flags are
  // written true at even indexes and false at odd ones. One item skipped or read with the wrong
  // width shifts everything behind it, which is why checking late items covers the earlier ones.
  EXPECT_EQ(event.endless, GenWord(1, 0));
  EXPECT_EQ(KeyAs<UEventKeyData>(event, 1).name, SpellDataWriter::GeneratedText(11, 1));
  EXPECT_EQ(KeyAs<UEventKeyData>(event, 1).values[3], GenWord(11, 5));
  const auto& animation = LayerAs<UAnimationLayer>(data, 1);
  EXPECT_EQ(animation.speed, Gen(2, 3));
  EXPECT_TRUE(animation.playFlag);
  EXPECT_EQ(KeyAs<UAnimationKeyData>(animation, 0).factor, Gen(20, 0));
  EXPECT_FALSE(animation.GetFirstKeyFlag());  // item 1 is odd: written false
  const auto& effect = LayerAs<UEffectLayer>(data, 2);
  EXPECT_EQ(effect.effectFile, SpellDataWriter::GeneratedText(3, 0));
  EXPECT_EQ(effect.bone, SpellDataWriter::GeneratedText(3, 1));
  EXPECT_EQ(effect.rotation[2], Gen(3, 11));
  EXPECT_EQ(effect.particleFactor, Gen(3, 22));
  EXPECT_EQ(effect.nameSuffix, SpellDataWriter::GeneratedText(3, 24));
  EXPECT_EQ(effect.attachMode, GenWord(3, 25));
  EXPECT_TRUE(effect.keepRotation);
  EXPECT_FALSE(effect.unusedFlag2);  // item 24 (index 23) odd
  const auto& effectKey = KeyAs<UEffectKeyData>(effect, 1);
  EXPECT_EQ(effectKey.scale[2], Gen(31, 8));
  EXPECT_FALSE(effectKey.visible);
  EXPECT_EQ(effectKey.particleSetting, Gen(31, 10));
  EXPECT_EQ(LayerAs<UTrailLayer>(data, 3).names[2], SpellDataWriter::GeneratedText(4, 2));
  EXPECT_EQ(LayerAs<UTrailLayer>(data, 3).duration, Gen(4, 3));
  const auto& character = LayerAs<UCharacterLayer>(data, 4);
  EXPECT_EQ(character.materialEffect, SpellDataWriter::GeneratedText(5, 1));
  const auto& characterKey = KeyAs<UCharacterKeyData>(character, 0);
  EXPECT_EQ(characterKey.colour[3], Gen(50, 10));
  EXPECT_EQ(characterKey.value, GenWord(50, 13));
  EXPECT_TRUE(characterKey.flagD);  // index 16 even
  // The layer is of type 5 and so has seed 6, which gives its first key seed 60. The fourth value
  // is item 3.
  EXPECT_EQ(KeyAs<UAudioKeyData>(*data->layers[5], 0).values[3], Gen(60, 3));
  const auto& decal = LayerAs<UDecalLayer>(data, 6);
  EXPECT_EQ(decal.words[3], GenWord(7, 4));
  EXPECT_EQ(decal.endless, GenWord(7, 7));
  EXPECT_EQ(KeyAs<UDecalKeyData>(decal, 0).textureScale[1], Gen(70, 10));
  const auto& camera = LayerAs<UCameraLayer>(data, 7);
  EXPECT_EQ(camera.rotationPhase[2], Gen(8, 18));
  EXPECT_EQ(camera.farDistance, Gen(8, 20));
  const auto& chain = LayerAs<UChainLayer>(data, 8);
  EXPECT_EQ(chain.beamModel, SpellDataWriter::GeneratedText(9, 13));
  EXPECT_EQ(chain.modelParameter, Gen(9, 14));
  EXPECT_EQ(KeyAs<UChainKeyData>(chain, 0).textureScale[1], Gen(90, 8));
  EXPECT_EQ(LayerAs<USreenFoldoverLayer>(data, 9).foldovers, GenWord(10, 1));
  EXPECT_EQ(KeyAs<UScreenFoldoverKeyData>(*data->layers[9], 0).blend, Gen(100, 2));
  EXPECT_EQ(LayerAs<USreenColorizeLayer>(data, 10).mode, GenWord(11, 0));
  EXPECT_EQ(KeyAs<UScreenColorizeKeyData>(*data->layers[10], 0).shade, Gen(110, 4));
  const auto& residue = LayerAs<UResidueEffectLayer>(data, 11);
  EXPECT_EQ(residue.value12, Gen(12, 11));
  // The stored word is read as signed here, so the generated word is cast the same way before
  // comparing.
  EXPECT_EQ(residue.value18, int32_t(GenWord(12, 17)));
  EXPECT_EQ(KeyAs<UResidueKeyData>(residue, 0).values[7], Gen(120, 7));
  const auto& highlight = LayerAs<UHighLightEffectLayer>(data, 12);
  EXPECT_EQ(highlight.colour[3], Gen(13, 4));
  EXPECT_EQ(KeyAs<UHighLightKeyData>(highlight, 0).values[3], Gen(130, 3));
  const auto& shader = LayerAs<UShaderLayer>(data, 13);
  EXPECT_EQ(shader.parameters[4].id, int32_t(GenWord(14, 9)));
  EXPECT_EQ(shader.parameters[4].value, SpellDataWriter::GeneratedText(14, 10));
}

TEST_F(CinematicLoadTest, DecalTextureDropsItsFolder) {
  SpellDataWriter writer;
  // The text list replaces the generated texts of the header. The tail then writes a false
  // conditional flag and a key count of zero, so the record is complete without any keys.
  writer.PackCount(1).Record("a", 1).LayerHeader(6, 1, {}, {"Texture\\Decal\\ring.dds"}).Tail(false, 0);
  NiPointer<UCinematicManager> manager = Load(writer.Text());
  ASSERT_NE(manager->FindData("a"), nullptr);
  EXPECT_EQ(LayerAs<UDecalLayer>(manager->FindData("a"), 0).texture, "ring.dds");
}

// Every prefix of a record with every layer: no fault, at most one log line, the layers read so
// far in order.
TEST_F(CinematicLoadTest, EveryPrefixOfARecordLoadsWithoutFault) {
  const std::string whole = EveryLayer();
  // The loop cuts the record at each byte in turn, so the data ends once inside every field. The
  // full length is left out because another test loads it whole.
  for (size_t length = 1; length < whole.size(); ++length) {
    LogLines().clear();
    NiPointer<UCinematicManager> manager = Load(whole.substr(0, length));
    // One line at most means that loading stops at the first failed read. If the failure weren't
    // passed up through key, layer, record and pack, each level would go on reading and log again.
    ASSERT_LE(LogLines().size(), 1u) << length;
    ASSERT_LE(manager->GetCount(), 1) << length;
    // Short prefixes end before the record is stored, and then there is nothing to look at. Once
    // it is stored, index and type must agree, since the layers were written in type order.
    if (const UCinematicData* data = manager->FindData("all")) {
      for (size_t i = 0; i < data->layers.size(); ++i) ASSERT_EQ(data->layers[i]->GetType(), i) << length;
      if (!data->layers.empty()) {
        ASSERT_LE(data->layers.back()->keys.size(), 2u) << length;
      }
    }
  }
  // The boxes aren't cleared between prefixes, so this covers the whole loop: version words cut
  // short must count as missing data, not as a wrong version.
  EXPECT_TRUE(platform::test::MessageBoxes().empty());
}

// A layer cut right after its type word, and a key cut right after its time, keep their defaults.
TEST_F(CinematicLoadTest, FieldsNotReadKeepTheirDefaults) {
  // The bytes end directly after the type word, so the layer is made and kept but none of its
  // fields is read. The manager dies when the lambda returns, and the returned smart pointer is
  // what keeps the layer alive.
  auto layerCut = [&](uint32_t type) -> NiPointer<UCinematicLayer> {
    NiPointer<UCinematicManager> manager = Load(SpellDataWriter().PackCount(1).Record("a", 1).U32(type).Text());
    const UCinematicData* data = manager->FindData("a");
    return data && data->layers.size() == 1 ? data->layers[0] : nullptr;
  };
  // Here the layer header is complete and announces one key, of which only the time is present.
  // Getting 2.5 back proves that the key was really started, so its other fields are defaults and
  // not the result of a key that was never read.
  auto keyCut = [&](uint32_t type) -> NiPointer<UKeyData> {
    SpellDataWriter writer;
    writer.PackCount(1).Record("a", 1).LayerHeader(type, 1).Tail(false, 1).F32(2.5f);
    NiPointer<UCinematicManager> manager = Load(writer.Text());
    const UCinematicData* data = manager->FindData("a");
    if (!data || data->layers.size() != 1 || data->layers[0]->keys.size() != 1) return nullptr;
    EXPECT_EQ(data->layers[0]->keys[0]->time, 2.5f);
    return data->layers[0]->keys[0];
  };

  auto animation = layerCut(1);
  ASSERT_NE(animation, nullptr);
  // The reference depends on the smart pointer held in the local above. Casting the lambda's
  // result directly would leave it dangling at the end of the statement.
  const auto& a = dynamic_cast<const UAnimationLayer&>(*animation);
  EXPECT_EQ(a.anyState, 2u);
  EXPECT_EQ(a.speed, 1.0f);
  EXPECT_TRUE(a.playFlag);
  EXPECT_TRUE(a.keys.empty());
  auto effect = layerCut(2);
  ASSERT_NE(effect, nullptr);
  const auto& e = dynamic_cast<const UEffectLayer&>(*effect);
  EXPECT_EQ(e.scale, 1.0f);
  EXPECT_TRUE(e.unusedFlag);
  EXPECT_FALSE(e.unusedFlag2);
  EXPECT_EQ(e.particleFactor, 0.2f);
  EXPECT_EQ(e.attachMode, 1u);
  EXPECT_TRUE(e.keepRotation);
  EXPECT_TRUE(e.effectFile.empty());
  auto decal = layerCut(6);
  ASSERT_NE(decal, nullptr);
  const auto& d = dynamic_cast<const UDecalLayer&>(*decal);
  // Copying the array into a vector lets one assertion compare all four words. The extra
  // parentheses keep the commas in the braces from splitting the macro's arguments.
  EXPECT_EQ(std::vector<uint32_t>(d.words, d.words + 4), (std::vector<uint32_t>{1, 0, 7, 6}));
  EXPECT_TRUE(d.followCaster);
  auto camera = layerCut(7);
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(dynamic_cast<const UCameraLayer&>(*camera).nearDistance, 500.0f);
  EXPECT_EQ(dynamic_cast<const UCameraLayer&>(*camera).farDistance, 2000.0f);
  auto chain = layerCut(8);
  ASSERT_NE(chain, nullptr);
  const auto& c = dynamic_cast<const UChainLayer&>(*chain);
  EXPECT_EQ(c.frameCount, 1u);
  EXPECT_EQ(c.destinationBlend, 7u);
  EXPECT_EQ(c.sourceBlend, 6u);
  EXPECT_EQ(c.beamParameterOne, 100.0f);
  EXPECT_EQ(c.beamParameterTwo, 10.0f);
  EXPECT_EQ(c.modelParameter, 0.01f);
  auto foldover = layerCut(9);
  ASSERT_NE(foldover, nullptr);
  EXPECT_EQ(dynamic_cast<const USreenFoldoverLayer&>(*foldover).foldovers, 5u);
  auto residue = layerCut(11);
  ASSERT_NE(residue, nullptr);
  const auto& r = dynamic_cast<const UResidueEffectLayer&>(*residue);
  EXPECT_EQ(r.value7, 1u);
  EXPECT_EQ(r.value8, 1u);
  EXPECT_EQ(r.value9, 1.0f);
  EXPECT_EQ(r.value12, 100.0f);
  EXPECT_TRUE(r.flag13);
  EXPECT_FALSE(r.flag17);
  EXPECT_EQ(r.value18, -1);
  auto highlight = layerCut(12);
  ASSERT_NE(highlight, nullptr);
  EXPECT_EQ(dynamic_cast<const UHighLightEffectLayer&>(*highlight).colour[3], 1.0f);
  auto shader = layerCut(13);
  ASSERT_NE(shader, nullptr);
  // An id of -1 is what an unread parameter holds, so id 0 remains distinguishable from one that
  // was never set.
  for (const auto& parameter : dynamic_cast<const UShaderLayer&>(*shader).parameters) EXPECT_EQ(parameter.id, -1);

  // The keys below are cut after their time. Many of their defaults are not zero, such as scale,
  // alpha and visibility, so a key cleared to zero would fail here.
  auto effectKey = keyCut(2);
  ASSERT_NE(effectKey, nullptr);
  const auto& ek = dynamic_cast<const UEffectKeyData&>(*effectKey);
  EXPECT_EQ(ek.scale[1], 1.0f);
  EXPECT_TRUE(ek.visible);
  EXPECT_EQ(ek.particleSetting, 1.0f);
  auto characterKey = keyCut(4);
  ASSERT_NE(characterKey, nullptr);
  const auto& ck = dynamic_cast<const UCharacterKeyData&>(*characterKey);
  EXPECT_EQ(ck.scale, 1.0f);
  EXPECT_EQ(ck.colour[3], 1.0f);
  EXPECT_FALSE(ck.flagB);
  auto audioKey = keyCut(5);
  ASSERT_NE(audioKey, nullptr);
  EXPECT_EQ(dynamic_cast<const UAudioKeyData&>(*audioKey).values[3], 1.0f);
  auto decalKey = keyCut(6);
  ASSERT_NE(decalKey, nullptr);
  const auto& dk = dynamic_cast<const UDecalKeyData&>(*decalKey);
  EXPECT_EQ(dk.alpha, 1.0f);
  EXPECT_EQ(dk.unused[4], 1000.0f);
  EXPECT_EQ(dk.textureScale[0], 1.0f);
  auto chainKey = keyCut(8);
  ASSERT_NE(chainKey, nullptr);
  EXPECT_EQ(dynamic_cast<const UChainKeyData&>(*chainKey).beam[0], 200.0f);
  auto foldoverKey = keyCut(9);
  ASSERT_NE(foldoverKey, nullptr);
  EXPECT_EQ(dynamic_cast<const UScreenFoldoverKeyData&>(*foldoverKey).blend, 0.5f);
  auto residueKey = keyCut(11);
  ASSERT_NE(residueKey, nullptr);
  EXPECT_EQ(dynamic_cast<const UResidueKeyData&>(*residueKey).values[4], 1.0f);
  auto highlightKey = keyCut(12);
  ASSERT_NE(highlightKey, nullptr);
  EXPECT_EQ(dynamic_cast<const UHighLightKeyData&>(*highlightKey).values[2], 1.0f);
}

// ---- sampling

TEST_F(CinematicLoadTest, SamplingTakesTheKeyAtOrAfterAndMixesFromTheEarlierKey) {
  // Character keys at 1 s and 3 s: alpha 1 then 0, scale 2 then 4, flags and integer differ.
  SpellDataWriter writer;
  // The lists give the key items in stored order. In a character key item 6 is the scale, item 10
  // the alpha and item 13 the integer. In a decal key item 0 is the alpha, item 6 the first
  // texture offset and item 8 the texture rotation.
  writer.PackCount(1).Record("a", 2).LayerHeader(4, 1).Tail(false, 2);
  writer.Key(4, 1.0f, 0, {0, 0, 0, 0, 0, 0, 2, 1, 1, 1, 1, 1, 1, 7, 1, 1, 1});
  writer.Key(4, 3.0f, 0, {0, 0, 0, 0, 0, 0, 4, 1, 1, 1, 0, 0, 0, 9, 0, 0, 0});
  writer.LayerHeader(6, 1).Tail(false, 2);
  writer.Key(6, 1.0f, 0, {1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1});
  writer.Key(6, 3.0f, 0, {0, 0, 0, 0, 0, 0, 4, 0, 2, 1, 1});
  NiPointer<UCinematicManager> manager = Load(writer.Text());
  const UCinematicData* data = manager->FindData("a");
  ASSERT_NE(data, nullptr);
  ASSERT_EQ(data->layers.size(), 2u);

  struct Case {
    float t;
    float alpha, scale;
    bool material;
    uint32_t value;
    float decalAlpha, decalOffset, decalRotation;
  };
  // Between keys the weight is the share of the gap already passed. At 2.5 it is (2.5 - 1) / (3 -
  // 1) = 0.75, so alpha is 0.25, scale is 2 + 0.75 * 2 = 3.5 and the offset is 3. Flags and
  // integers aren't mixed: they stay with the earlier key until the later key's time is reached.
  // Outside the keys the nearest one is used unchanged.
  const Case cases[] = {
      {0.0f, 1.0f, 2.0f, true, 7, 1.0f, 0.0f, 0.0f},     // before the first key
      {-5.0f, 1.0f, 2.0f, true, 7, 1.0f, 0.0f, 0.0f},
      {1.0f, 1.0f, 2.0f, true, 7, 1.0f, 0.0f, 0.0f},     // at the first key
      {2.0f, 0.5f, 3.0f, true, 7, 0.5f, 2.0f, 1.0f},     // halfway: the earlier key's flags
      {2.5f, 0.25f, 3.5f, true, 7, 0.25f, 3.0f, 1.5f},
      {3.0f, 0.0f, 4.0f, false, 9, 0.0f, 4.0f, 2.0f},    // at the last key: its flags
      {10.0f, 0.0f, 4.0f, false, 9, 0.0f, 4.0f, 2.0f},   // after the last key
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    // A fresh key for each case makes sure that no value survives from the case before.
    UCharacterKeyData character;
    data->layers[0]->Sample(c.t, character);
    // The sampled key carries the time asked for, not the time of a stored key, even before the
    // first or after the last one.
    EXPECT_EQ(character.time, c.t);
    EXPECT_FLOAT_EQ(character.colour[3], c.alpha);
    EXPECT_FLOAT_EQ(character.scale, c.scale);
    EXPECT_EQ(character.materialEffect, c.material);
    EXPECT_EQ(character.flagA, c.material);
    EXPECT_EQ(character.value, c.value);
    UDecalKeyData decal;
    data->layers[1]->Sample(c.t, decal);
    EXPECT_FLOAT_EQ(decal.alpha, c.decalAlpha);
    EXPECT_FLOAT_EQ(decal.textureOffset[0], c.decalOffset);
    EXPECT_FLOAT_EQ(decal.textureRotation, c.decalRotation);
  }

  // A key of another class, or a layer without keys, leaves the key as it was.
  UDecalKeyData untouched;
  // The value is neither the default alpha of 1 nor the 0.5 that a mix at 2 s would give, so a
  // write of either kind would show.
  untouched.alpha = 0.125f;
  data->layers[0]->Sample(2.0f, untouched);
  EXPECT_EQ(untouched.alpha, 0.125f);
  UEffectLayer empty;
  UEffectKeyData effectKey;
  effectKey.time = 9.0f;
  empty.Sample(1.0f, effectKey);
  EXPECT_EQ(effectKey.time, 9.0f);
}

// ---- manager

TEST_F(CinematicLoadTest, FindDataUpperCasesTheCallersNameAndRefusesEmptyNames) {
  SpellDataWriter writer;
  writer.PackCount(2).Record("spell_select.cmt", 0).Record("\xbc\xbc\xc4\xdc_a.cmt", 0);
  NiPointer<UCinematicManager> manager = Load(writer.Text());
  // Writable text and std::string arguments are folded in place, which the caller can see
  // afterwards. The array is needed because a string literal must not be written to.
  char name[] = "spell_select.cmt";
  EXPECT_NE(manager->FindData(name), nullptr);
  EXPECT_STREQ(name, "SPELL_SELECT.CMT");
  std::string gbk = "\xbc\xbc\xc4\xdc_A.CMT";  // GBK bytes are left alone
  EXPECT_NE(manager->FindData(gbk), nullptr);
  std::string mixed = "Spell_Select.CMT";
  EXPECT_EQ(manager->FindData(mixed), manager->FindData("SPELL_SELECT.CMT"));
  EXPECT_EQ(mixed, "SPELL_SELECT.CMT");
  char emptyName[] = "";
  EXPECT_EQ(manager->FindData(emptyName), nullptr);
  // The cast chooses the overload for constant text; a bare nullptr would fit more than one.
  EXPECT_EQ(manager->FindData(static_cast<const char*>(nullptr)), nullptr);
  EXPECT_EQ(manager->FindData("missing.cmt"), nullptr);
}

// GBK names whose trail bytes are ASCII letters or '\\': the key fold leaves them alone (so two
// names differing only in a trail byte's letter case stay two cinematics, and the caller's name
// keeps its characters), and a decal texture keeps a last character whose trail byte is '\\'.
TEST_F(CinematicLoadTest, GbkTrailBytesAreNeitherFoldedNorTakenForSeparators) {
  // A lead byte from 0x81 up takes the next byte with it, whatever that byte is. In the first row
  // 0x81 0x61 is one character and stays, while the following 0x62 is a plain b and becomes 0x42.
  // The first two rows therefore end as different keys, although folding byte by byte would make
  // them equal.
  const struct {
    const char* name;  // as stored
    const char* asked;  // as a caller writes it
    const char* key;    // the caller's name after the look-up
  } names[] = {
      {"\x81\x61\x62.cmt", "\x81\x61\x62.CMT", "\x81\x61\x42.CMT"},
      {"\x81\x41\x62.cmt", "\x81\x41\x62.cmt", "\x81\x41\x42.CMT"},
      {"\xd7\x5c_a.cmt", "\xd7\x5c_A.cmt", "\xd7\x5c_A.CMT"},
      {"\xb1\x7a\x7a.cmt", "\xb1\x7a\x7a.cmt", "\xb1\x7a\x5a.CMT"},
  };
  SpellDataWriter writer;
  writer.PackCount(int32_t(std::size(names)));
  for (const auto& n : names) writer.Record(n.name, 0);
  NiPointer<UCinematicManager> manager = Load(writer.Text());
  std::vector<const UCinematicData*> found;
  for (const auto& n : names) {
    // The buffer starts as zeros and the copy leaves its last byte alone, so the text is
    // terminated whatever its length.
    char asked[32] = {};
    std::strncpy(asked, n.asked, sizeof asked - 1);
    const UCinematicData* data = manager->FindData(asked);
    ASSERT_NE(data, nullptr) << n.name;
    EXPECT_STREQ(asked, n.key) << n.name;
    // The std::string overload must fold exactly as the char overload does and lead to the same
    // data.
    std::string copy = n.asked;
    EXPECT_EQ(manager->FindData(copy), data) << n.name;
    EXPECT_EQ(copy, n.key) << n.name;
    found.push_back(data);
  }
  EXPECT_NE(found[0], found[1]) << "0x61 and 0x41 trail bytes name two cinematics";

  // Only a 0x5C that isn't a trail byte separates folders. Taking the last 0x5C byte instead would
  // leave just ".dds" in the first row and an empty name in the last two. The third row has no
  // separator at all, so the whole text is kept.
  const struct {
    const char* path;
    const char* texture;
  } decals[] = {
      {"Texture\\Decal\\\xb1\x5c.dds", "\xb1\x5c.dds"},
      {"Texture\\\xd7\x5c\\ring.dds", "ring.dds"},
      {"\xd7\x5c\xb1\x5c", "\xd7\x5c\xb1\x5c"},
      {"a\\\xb1\x5c\xb1\x5c", "\xb1\x5c\xb1\x5c"},
  };
  for (const auto& d : decals) {
    SpellDataWriter decal;
    decal.PackCount(1).Record("a", 1).LayerHeader(6, 1, {}, {d.path}).Tail(false, 0);
    NiPointer<UCinematicManager> loaded = Load(decal.Text());
    ASSERT_NE(loaded->FindData("a"), nullptr) << d.path;
    EXPECT_EQ(LayerAs<UDecalLayer>(loaded->FindData("a"), 0).texture, d.texture) << d.path;
  }
}

TEST_F(CinematicLoadTest, BudgetFactorFollowsTheRunningCount) {
  // The rows stand on both sides of each step: the factor drops at 100, 500 and 1000 running
  // instances, with the lower bound belonging to the smaller factor.
  const struct {
    size_t running;
    float factor;
  } cases[] = {{0, 1.0f}, {99, 1.0f}, {100, 0.8f}, {499, 0.8f}, {500, 0.6f}, {999, 0.6f}, {1000, 0.5f}, {5000, 0.5f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.running);
    EXPECT_EQ(CinematicBudgetFactor(c.running), c.factor);
    // The budget is the factor divided by the rate. With 100 running and a rate of 50 that is 0.8
    // / 50 = 0.016. A rate of zero gives a budget of zero instead of a division.
    ComputeCinematicBudget(c.running, 50.0f);
    EXPECT_FLOAT_EQ(GetCinematicBudget(), c.factor / 50.0f);
  }
  ComputeCinematicBudget(10, 0.0f);  // no rate measured yet
  EXPECT_EQ(GetCinematicBudget(), 0.0f);
}

// An instance that records its updates and may act on the manager from its update.
class ActingInstance : public UCinematicDataInstance {
public:
  bool Update(float time) override {
    times.push_back(time);
    if (act) act();
    return true;
  }
  // The manager learns only through this that an instance is done; the result of Update stays
  // true. The stop flag belongs to the base class and is set by the stop requests.
  bool IsFinished() const override { return stopped; }
  std::vector<float> times;
  std::function<void()> act;
};

TEST_F(CinematicLoadTest, UpdateRemovesFinishedAndDiscardedInstancesAfterOneLastUpdate) {
  NiPointer<UCinematicManager> manager = new UCinematicManager;
  // Data added by name alone has no layers, which the instance created from it further down relies
  // on to finish at once.
  manager->AddCinematicData("glow");
  const UCinematicData* glow = manager->FindData("glow");
  ASSERT_NE(glow, nullptr);
  // The test keeps its own references, so the recorded times can still be read after the manager
  // has dropped an instance.
  NiPointer<ActingInstance> discarded = new ActingInstance;
  NiPointer<ActingInstance> stopped = new ActingInstance;
  NiPointer<ActingInstance> running = new ActingInstance;
  manager->AddInstance(discarded);
  manager->AddInstance(stopped);
  manager->AddInstance(running);
  EXPECT_EQ(discarded->id, 1u);
  EXPECT_EQ(running->id, 3u);
  // The manager keeps this instance and the test has only a raw pointer, which must not be used
  // after the next update removes it. The id continues the same sequence as the added instances.
  UCinematicDataInstance* made = manager->CreateInstance(glow, 77, 4, 2);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->id, 4u);
  EXPECT_EQ(made->casterId, 77u);
  EXPECT_EQ(manager->CreateInstance(nullptr, 77, 0, 0), nullptr);

  discarded->RequestStop();
  manager->StopInstance(stopped->id);
  manager->StopInstance(999);  // nothing runs under it
  // Stop requests only mark an instance. This walk gives the marked ones their last update and
  // then removes them, so of the four only the running one is left.
  manager->Update(0.5f);
  EXPECT_EQ(discarded->times, std::vector<float>{0.5f});
  EXPECT_EQ(stopped->times, std::vector<float>{0.5f});
  // The made one has no layers built: finished at its first update.
  EXPECT_EQ(manager->GetInstanceCount(), 1u);
  EXPECT_EQ(manager->FindInstance(1), nullptr);
  EXPECT_EQ(manager->FindInstance(2), nullptr);
  EXPECT_EQ(manager->FindInstance(3), running.Get());
  EXPECT_EQ(manager->FindInstance(4), nullptr);
  manager->Update(0.25f);
  // Instances receive the total time since they were added, not the step: 0.5, then 0.5 + 0.25 =
  // 0.75.
  EXPECT_EQ(running->times, (std::vector<float>{0.5f, 0.75f}));
  EXPECT_EQ(discarded->times.size(), 1u);

  // The caster's instances stop; the others run on.
  NiPointer<ActingInstance> cast = new ActingInstance;
  cast->casterId = 5;
  manager->AddInstance(cast);
  manager->StopInstancesOfCaster(5);
  EXPECT_TRUE(cast->stopped);
  EXPECT_FALSE(running->stopped);
  // A step of zero is enough to remove the stopped instance, because removal depends on the
  // finished state and not on time passing.
  manager->Update(0.0f);
  EXPECT_EQ(manager->GetInstanceCount(), 1u);

  // Through the current manager; the all-ones id is ignored.
  SetCinematicManager(manager);
  UCinematicManager::StopInstanceGlobal(kNoCinematicInstance);
  EXPECT_FALSE(running->stopped);
  UCinematicManager::StopInstanceGlobal(running->id);
  EXPECT_TRUE(running->stopped);
  SetCinematicManager(nullptr);
  UCinematicManager::StopInstanceGlobal(running->id);  // no current manager: nothing
}

TEST_F(CinematicLoadTest, InstancesMayStopClearOrStartOthersFromTheirUpdates) {
  NiPointer<UCinematicManager> manager = new UCinematicManager;
  NiPointer<ActingInstance> first = new ActingInstance;
  NiPointer<ActingInstance> second = new ActingInstance;
  NiPointer<ActingInstance> third = new ActingInstance;
  manager->AddInstance(first);
  manager->AddInstance(second);
  manager->AddInstance(third);
  // The first discards the second (still updated once more, then gone) and starts a fourth,
  // which runs in the same walk.
  NiPointer<ActingInstance> fourth = new ActingInstance;
  first->act = [&] {
    second->RequestStop();
    manager->AddInstance(fourth);
    first->act = nullptr;
  };
  // Instances are walked in the order they were added. The walk must cope with its list growing
  // under it: the fourth is added while the first is being updated and is still reached.
  // Afterwards the first, third and fourth remain.
  manager->Update(1.0f);
  EXPECT_EQ(second->times.size(), 1u);
  EXPECT_EQ(fourth->times.size(), 1u);
  EXPECT_EQ(manager->GetInstanceCount(), 3u);
  EXPECT_EQ(manager->FindInstance(second->id), nullptr);

  // The third clears everything during the walk: nothing after it is updated, nothing stays.
  third->act = [&] { manager->ClearAll(); };
  // The first is updated before the third clears the list, so it reaches two updates while the
  // fourth stays at one. The test's own references keep the third alive while its update is still
  // running.
  manager->Update(1.0f);
  EXPECT_EQ(first->times.size(), 2u);
  EXPECT_EQ(third->times.size(), 2u);
  EXPECT_EQ(fourth->times.size(), 1u);
  EXPECT_EQ(manager->GetInstanceCount(), 0u);
  EXPECT_EQ(manager->FindInstance(first->id), nullptr);
  // Another update must find an empty list, with no entry left over from the interrupted walk.
  manager->Update(1.0f);
  EXPECT_EQ(first->times.size(), 2u);
}

TEST_F(CinematicLoadTest, ClearAllKeepsTheDataAndIdsWrapPastAllOnesToZero) {
  NiPointer<UCinematicManager> manager = Load(SpellDataWriter().PackCount(1).Record("spell_select.cmt", 0).Text());
  const UCinematicData* data = manager->FindData("spell_select.cmt");
  ASSERT_NE(data, nullptr);
  // The ids are copied as numbers because the instances themselves are released by the clearing
  // below.
  const uint64_t a = manager->CreateInstance(data, 1, 0, 0)->id;
  const uint64_t b = manager->CreateInstance(data, 1, 0, 0)->id;
  EXPECT_EQ(a, 1u);
  manager->ClearAll();
  EXPECT_EQ(manager->FindInstance(a), nullptr);
  EXPECT_EQ(manager->FindInstance(b), nullptr);
  EXPECT_EQ(manager->GetInstanceCount(), 0u);
  // The same pointer comes back: clearing ends the running instances but leaves the loaded data
  // where it was.
  EXPECT_EQ(manager->FindData("spell_select.cmt"), data);

  // The arguments are the low and the high half of a 64-bit counter, and the next id is the
  // counter plus one. Here that would be all ones, the value that stands for no instance, so it is
  // passed over and the id becomes 0.
  manager->SetInstanceCounter(0xFFFFFFFEu, 0xFFFFFFFFu);
  EXPECT_EQ(manager->CreateInstance(data, 1, 0, 0)->id, 0u);
  EXPECT_EQ(manager->CreateInstance(data, 1, 0, 0)->id, 1u);
  manager->SetInstanceCounter(0xFFFFFFFFu, 0);  // the low half carries into the high half
  EXPECT_EQ(manager->CreateInstance(data, 1, 0, 0)->id, uint64_t{1} << 32);
  // Zero is an ordinary id and must not be treated as meaning none.
  EXPECT_NE(manager->FindInstance(0), nullptr);
}

// A scene camera that records the shake setters in call order.
class RecordingCamera : public GeSceneCameraImpl {
public:
  // to_string prints six decimals, which is why the expected calls read like "yaw 3.000000". The
  // distance setter is recorded too, so that an unexpected call to it would show up in the list.
  void SetYawOffset(float v) override { calls.push_back("yaw " + std::to_string(v)); }
  void SetPitchOffset(float v) override { calls.push_back("pitch " + std::to_string(v)); }
  void SetRoll(float v) override { calls.push_back("roll " + std::to_string(v)); }
  void SetDistanceOffset(float v) override { calls.push_back("distance " + std::to_string(v)); }
  void SetForwardOffset(float v) override { calls.push_back("forward " + std::to_string(v)); }
  void SetUpOffset(float v) override { calls.push_back("up " + std::to_string(v)); }
  void SetRightOffset(float v) override { calls.push_back("right " + std::to_string(v)); }
  std::vector<std::string> calls;
};

TEST_F(CinematicLoadTest, CameraShakeReachesTheCameraInOrderAndIsZeroed) {
  RecordingCamera camera;
  // The shake is shared state reached by reference, so whatever a test leaves in it would reach
  // the next flush. Six different values make any exchange of axes visible: rotation 0, 1, 2 go to
  // pitch, roll and yaw, and translation 0, 1, 2 to right, forward and up.
  CinematicCameraShake& shake = GetCinematicCameraShake();
  shake.rotation[0] = 1.0f;
  shake.rotation[1] = 2.0f;
  shake.rotation[2] = 3.0f;
  shake.translation[0] = 4.0f;
  shake.translation[1] = 5.0f;
  shake.translation[2] = 6.0f;
  FlushCameraShake(&camera);
  EXPECT_EQ(camera.calls, (std::vector<std::string>{"yaw 3.000000", "pitch 1.000000", "roll 2.000000", "forward 5.000000",
                                                    "up 6.000000", "right 4.000000"}));
  for (float v : shake.rotation) EXPECT_EQ(v, 0.0f);
  for (float v : shake.translation) EXPECT_EQ(v, 0.0f);
  camera.calls.clear();
  // A flush without any shake still makes all six calls. Leaving them out would keep the previous
  // offsets set on the camera.
  FlushCameraShake(&camera);
  EXPECT_EQ(camera.calls.size(), 6u);
  EXPECT_EQ(camera.calls[0], "yaw 0.000000");

  shake.rotation[1] = 7.0f;
  shake.translation[2] = 8.0f;
  FlushCameraShake(nullptr);  // no camera: zeroed all the same
  EXPECT_EQ(shake.rotation[1], 0.0f);
  EXPECT_EQ(shake.translation[2], 0.0f);
}

// ---- spell properties

TEST_F(CinematicLoadTest, SpellPropertiesAreSteppedOverEntryByEntry) {
  // The properties and the pack sit in one stream, so the pack can be found only if stepping over
  // the entries ends exactly behind the last one.
  const std::string three = SpellDataWriter().Properties(3).PackCount(1).Record("after", 0).Text();
  // The cut length is taken from the longer text that includes the pack, so the 51 bytes must
  // cover the pack and part of the third entry. The last two cases overwrite the count word:
  // 0x7fffffff, and 0x80000000, which would be negative if read as signed. Both are limited to the
  // 3 entries present and the pack behind them still loads. The explicit length of 4 keeps the
  // zero bytes.
  const struct {
    const char* name;
    std::string bytes;
    int32_t entries;
    bool ok;
    bool packFound;
    size_t logLines;
  } cases[] = {
      {"three entries, then the pack", three, 3, true, true, 0},
      {"no entries", SpellDataWriter().Properties(0).PackCount(1).Record("after", 0).Text(), 0, true, true, 0},
      {"cut in the third entry", SpellDataWriter().Properties(3).Text().substr(0, three.size() - 51), 2, false, false, 1},
      {"a count past the data is cut to what the bytes hold", std::string("\xff\xff\xff\x7f", 4) + three.substr(4), 3, true,
       true, 0},
      {"an unsigned count above 2^31 as well", std::string("\x00\x00\x00\x80", 4) + three.substr(4), 3, true, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LogLines().clear();
    MemoryFileSource::Mounted()->Put("cmt.pack", c.bytes);
    // The fixture's Load isn't used because both loaders must share one reader and its position.
    NiPointer<UBinaryReader> reader = new UBinaryReader;
    ASSERT_TRUE(reader->Open("cmt.pack"));
    NiPointer<USpellManager> spells = new USpellManager;
    EXPECT_EQ(spells->LoadSpellProperties(*reader), c.ok);
    EXPECT_EQ(spells->GetCount(), c.entries);
    // The lines are counted before the pack is read, since that read may add its own after a cut.
    EXPECT_EQ(LogLines().size(), c.logLines);
    NiPointer<UCinematicManager> manager = new UCinematicManager;
    manager->LoadCinematics(*reader);
    EXPECT_EQ(manager->FindData("after") != nullptr, c.packFound);
  }
}

}  // namespace
