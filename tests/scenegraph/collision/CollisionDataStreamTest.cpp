/*
 * Checks how collision data and its bounding volumes are written to a scene file and read back.
 * Save turns a live object into bytes through the stream, while CollisionBlock and File build the
 * bytes by hand, so records of older versions, in either byte order, cut short or malformed can be
 * loaded too. A load ends with the expected volume, with the unknown volume left out and a
 * message, or with a refusal. In several tests a second block behind the first shows whether
 * exactly the right number of bytes was read. The fixture starts the collision library before each
 * test, which makes NiCollisionData known to the object factory.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "scenegraph/collision/NiCollisionData.h"
#include "scenegraph/collision/NiCollisionLibrary.h"
#include "scenegraph/core/scene/NiNode.h"
#include "scenegraph/core/scene/NiSceneRegisterClasses.h"
#include "scenegraph/core/stream/NiNifStream.h"
#include "tests/support/NifByteBuilder.h"
#include "tests/support/NifEngineFixture.h"

namespace {

using namespace niftest;

class CollisionStreamTest : public niftest::NifEngineTest {
protected:
  // The engine's set-up runs first and its clean-up last, so the collision library is only up
  // while the engine is.
  void SetUp() override {
    NifEngineTest::SetUp();
    NiCollisionStartup();
  }
  void TearDown() override {
    NiCollisionShutdown();
    NifEngineTest::TearDown();
  }

  static std::vector<uint8_t> Save(NiObject* object) {
    NiNifStream out;
    out.InsertObject(object);
    char* buffer = nullptr;
    uint32_t size = 0;
    EXPECT_TRUE(out.SaveToBuffer(buffer, size)) << out.GetLastErrorMessage();
    std::vector<uint8_t> bytes(buffer, buffer + size);
    // SaveToBuffer leaves the buffer to its caller; the bytes were copied into the vector above,
    // so it can be freed here.
    NiMemFree(buffer);
    return bytes;
  }

  // Null when the object is of another class. Callers take no reference, and use the pointer only
  // while the stream is in scope.
  static NiCollisionData* At(NiNifStream& in, uint32_t i) { return NiDynamicCast<NiCollisionData>(in.GetObjectAt(i)); }
};

// A collision data block without a scene object: modes, then the volume bytes when given.
std::vector<uint8_t> CollisionBlock(const NifFileLayout& f, uint32_t propagation, uint32_t mode,
                                    const std::function<void(NifBlockWriter&)>& volume) {
  NifBlockWriter w(f);
  w.ObjectPart();
  w.I32(-1);
  w.U32(propagation).U32(mode);
  // One byte says whether a volume follows; an empty function writes 0 and so ends the record.
  w.U8(volume ? 1 : 0);
  if (volume) volume(w);
  return w.Bytes();
}

// The file of the blocks, each a top-level object.
std::vector<uint8_t> File(NifFileLayout f, const std::vector<std::vector<uint8_t>>& blocks) {
  // f is a copy, so the caller's layout stays free of these blocks and can serve for another file.
  f.types = {"NiCollisionData"};
  for (uint32_t i = 0; i < blocks.size(); ++i) {
    f.blocks.push_back({0, false, blocks[i]});
    // Each block is made a root so that a test can fetch block i with GetObjectAt(i).
    f.roots.push_back(i);
  }
  return BuildNif(f);
}

NifFileLayout LayoutOf(uint32_t version) {
  NifFileLayout f;
  f.version = version;
  return f;
}

// Kind code 0, the centre, then the radius: 4 + 16 bytes.
void Sphere(NifBlockWriter& w, float x, float y, float z, float r) { w.I32(0).F32(x).F32(y).F32(z).F32(r); }

TEST_F(CollisionStreamTest, EveryVolumeKindSurvivesASaveAndALoad) {
  // The numbers are the kind codes of the file. The default serves 4, a union that holds another
  // union, so nesting is covered; 3 is left out because no class stands behind it.
  auto make = [](int kind) -> NiBoundingVolume* {
    switch (kind) {
      case 0: return new NiSphereBV(2.5f, GePoint3{1, 2, 3});
      case 1: return new NiBoxBV(GePoint3{1, 2, 3}, GePoint3{4, 5, 6}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1});
      case 2: return new NiCapsuleBV(GePoint3{1, 1, 1}, GePoint3{0, 0, 1}, 3.0f, 1.0f);
      case 5: return new NiHalfSpaceBV(GePoint3{0, 0, 7}, GePoint3{0, 0, 1});
      default: {
        auto* inner = new NiUnionBV;
        inner->AddBoundingVolume(new NiSphereBV(1.0f, GePoint3{9, 9, 9}));
        auto* outer = new NiUnionBV;
        outer->AddBoundingVolume(new NiBoxBV);
        outer->AddBoundingVolume(inner);
        outer->AddBoundingVolume(new NiCapsuleBV);
        return outer;
      }
    }
  };
  for (int kind : {0, 1, 2, 4, 5}) {
    NiPointer<NiCollisionData> data = new NiCollisionData;
    // This differs from the default PROPAGATE_ALWAYS, so finding it after the load shows that it
    // was read from the file.
    data->SetPropagationMode(NiCollisionData::PROPAGATE_NEVER);
    data->SetCollisionMode(NiCollisionData::USE_ABV);
    data->SetModelSpaceABV(make(kind));
    NiNifStream in;
    const std::vector<uint8_t> bytes = Save(data);
    ASSERT_TRUE(in.LoadFromBuffer(bytes.data(), uint32_t(bytes.size()))) << kind << in.GetLastErrorMessage();
    NiCollisionData* loaded = At(in, 0);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetPropagationMode(), NiCollisionData::PROPAGATE_NEVER);
    EXPECT_EQ(loaded->GetCollisionMode(), NiCollisionData::USE_ABV);
    ASSERT_NE(loaded->GetModelSpaceABV(), nullptr) << kind;
    EXPECT_TRUE(loaded->GetModelSpaceABV()->IsEqual(*data->GetModelSpaceABV())) << "kind " << kind;
    // The world volume exists straight after the load, although the file holds a single volume, as
    // the size check below shows.
    const NiBoundingVolume* world = loaded->GetWorldSpaceABV();
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->Type(), kind) << "the world volume is of the model volume's kind";
    EXPECT_TRUE(loaded->IsEqual(data));
  }
  // Without a volume the flag 0 ends the record: one byte after the modes.
  NiPointer<NiCollisionData> bare = new NiCollisionData;
  NiPointer<NiCollisionData> sphere = new NiCollisionData;
  sphere->SetModelSpaceABV(new NiSphereBV);
  // The kind code takes 4 bytes and the four floats 16; the flag byte is in both files and cancels
  // out.
  EXPECT_EQ(Save(sphere).size() - Save(bare).size(), 4u + 16u);
  NiNifStream in;
  const std::vector<uint8_t> bytes = Save(bare);
  ASSERT_TRUE(in.LoadFromBuffer(bytes.data(), uint32_t(bytes.size())));
  EXPECT_EQ(At(in, 0)->GetModelSpaceABV(), nullptr);
  EXPECT_EQ(At(in, 0)->GetPropagationMode(), NiCollisionData::PROPAGATE_ALWAYS);
}

TEST_F(CollisionStreamTest, OlderFilesStoreOlderCollisionModeCodes) {
  struct Case {
    uint32_t version, stored, loaded;
  };
  const Case cases[] = {
      {Version(20, 3, 0, 4), 0, NiCollisionData::USE_OBB}, {Version(20, 3, 0, 4), 1, NiCollisionData::USE_TRI},
      {Version(20, 3, 0, 4), 2, NiCollisionData::USE_ABV}, {Version(20, 3, 0, 4), 3, NiCollisionData::NOTEST},
      {Version(20, 3, 0, 4), 4, NiCollisionData::USE_NIBOUND}, {Version(20, 3, 0, 4), 9, NiCollisionData::NOTEST},
      {Version(20, 3, 0, 5), 2, NiCollisionData::USE_TRI}, {Version(20, 3, 0, 9), 9, 9},
  };
  for (const Case& c : cases) {
    const NifFileLayout f = LayoutOf(c.version);
    NiNifStream in;
    const std::vector<uint8_t> bytes = File(f, {CollisionBlock(f, 1, c.stored, nullptr)});
    ASSERT_TRUE(in.LoadFromBuffer(bytes.data(), uint32_t(bytes.size()))) << in.GetLastErrorMessage();
    EXPECT_EQ(At(in, 0)->GetCollisionMode(), c.loaded) << std::hex << c.version << " stored " << c.stored;
    // The propagation mode is not translated in any of these versions.
    EXPECT_EQ(At(in, 0)->GetPropagationMode(), 1u);
  }
}

TEST_F(CollisionStreamTest, TheClasslessKindComesBackAsASphere) {
  const NifFileLayout f = LayoutOf(Version(20, 0, 0, 5));  // no block sizes: the record must be read exactly
  // Twelve floats follow the kind. The first three become the sphere's centre and the last its
  // radius; the eight between are read and dropped, and as all the values differ a wrong offset
  // shows.
  const auto lozenge = [](NifBlockWriter& w) {
    w.I32(3);
    for (float v : {1.f, 2.f, 3.f, 40.f, 50.f, 60.f, 70.f, 80.f, 90.f, 0.5f, 0.25f, 6.f}) w.F32(v);
  };
  const std::vector<uint8_t> bytes =
      File(f, {CollisionBlock(f, 0, 2, lozenge), CollisionBlock(f, 3, 2, [](NifBlockWriter& w) { Sphere(w, 0, 0, 0, 9); })});
  NiNifStream in;
  ASSERT_TRUE(in.LoadFromBuffer(bytes.data(), uint32_t(bytes.size()))) << in.GetLastErrorMessage();
  const NiSphereBV expected(6.0f, GePoint3{1, 2, 3});
  ASSERT_NE(At(in, 0)->GetModelSpaceABV(), nullptr);
  EXPECT_TRUE(At(in, 0)->GetModelSpaceABV()->IsEqual(expected));
  // The next block starts right after the 48 bytes.
  ASSERT_NE(At(in, 1), nullptr);
  EXPECT_EQ(At(in, 1)->GetPropagationMode(), 3u);
  EXPECT_TRUE(At(in, 1)->GetModelSpaceABV()->IsEqual(NiSphereBV(9.0f, GePoint3{})));
}

TEST_F(CollisionStreamTest, UnknownKindsAreFourBytesAndNoVolume) {
  struct Case {
    const char* what;
    uint32_t version;
    std::function<void(NifBlockWriter&)> volume;
    uint32_t children;  // of a union that holds the bad record; 0: the bad record is the volume
  };
  const uint32_t sized = Version(20, 3, 0, 9), unsized = Version(20, 0, 0, 5);
  // The union of four loses its kind 9 child and keeps three; the union of two loses its first and
  // keeps one. In both the sphere at (9, 0, 0) comes right after the bad child's four bytes and
  // ends up last.
  const Case cases[] = {
      // With block sizes whatever follows the kind is passed over with the block.
      {"kind 6", sized, [](NifBlockWriter& w) { w.I32(6).F32(1).F32(2).F32(3).F32(4); }, 0},
      {"kind -1", sized, [](NifBlockWriter& w) { w.I32(-1).F32(1); }, 0},
      // Without them the next block starts right after the four bytes.
      {"kind 6, no block sizes", unsized, [](NifBlockWriter& w) { w.I32(6); }, 0},
      {"a union's third child of kind 9", sized,
       [](NifBlockWriter& w) {
         w.I32(4).U32(4);
         Sphere(w, 0, 0, 0, 1);
         Sphere(w, 5, 0, 0, 1);
         w.I32(9);
         Sphere(w, 9, 0, 0, 1);
       },
       3},
      {"a union's first child of kind 6, no block sizes", unsized,
       [](NifBlockWriter& w) {
         w.I32(4).U32(2).I32(6);
         Sphere(w, 9, 0, 0, 1);
       },
       1},
  };
  for (const Case& c : cases) {
    const NifFileLayout f = LayoutOf(c.version);
    const auto next = CollisionBlock(f, 3, 4, [](NifBlockWriter& w) { Sphere(w, 1, 1, 1, 2); });
    const std::vector<uint8_t> bytes = File(f, {CollisionBlock(f, 0, 4, c.volume), next});
    NiNifStream in;
    ASSERT_TRUE(in.LoadFromBuffer(bytes.data(), uint32_t(bytes.size()))) << c.what << ": " << in.GetLastErrorMessage();
    const NiBoundingVolume* volume = At(in, 0)->GetModelSpaceABV();
    // The load has succeeded and still leaves this message, so a message alone is no sign of
    // failure.
    EXPECT_NE(std::string(in.GetLastErrorMessage()).find("unknown bounding volume kind"), std::string::npos) << c.what;
    if (c.children == 0) {
      EXPECT_EQ(volume, nullptr) << c.what;
      EXPECT_EQ(At(in, 0)->GetWorldSpaceABV(), nullptr) << c.what;
    } else {
      ASSERT_NE(volume, nullptr) << c.what;
      ASSERT_EQ(volume->Type(), NiBoundingVolume::UNION_BV);
      const auto* onion = static_cast<const NiUnionBV*>(volume);
      ASSERT_EQ(onion->GetSize(), c.children) << c.what;
      // The right sphere is here only if reading went on directly after the unknown kind code.
      EXPECT_TRUE(onion->GetBoundingVolume(c.children - 1)->IsEqual(NiSphereBV(1.0f, GePoint3{9, 0, 0}))) << c.what;
    }
    ASSERT_NE(At(in, 1), nullptr) << c.what;
    EXPECT_EQ(At(in, 1)->GetPropagationMode(), 3u) << c.what;
    EXPECT_TRUE(At(in, 1)->GetModelSpaceABV()->IsEqual(NiSphereBV(2.0f, GePoint3{1, 1, 1}))) << c.what;
  }
}

// Each kind's record as the files hold it, and the volume it reads back as.
struct VolumeRecord {
  const char* what;
  std::function<void(NifBlockWriter&)> write;
  // Gives a new volume that the caller has to delete.
  std::function<NiBoundingVolume*()> make;
};

std::vector<VolumeRecord> VolumeRecords() {
  return {
      {"sphere", [](NifBlockWriter& w) { Sphere(w, 1, -2, 3, 0.5f); },
       [] { return new NiSphereBV(0.5f, GePoint3{1, -2, 3}); }},
      {"box",
       [](NifBlockWriter& w) {
         w.I32(1);
         // The file holds the centre, the three axes and then the half-extents, which the
         // constructor takes first.
         for (float v : {4.f, 5.f, 6.f, 0.f, 1.f, 0.f, -1.f, 0.f, 0.f, 0.f, 0.f, 1.f, 1.f, 2.f, 3.f}) w.F32(v);
       },
       [] { return new NiBoxBV(GePoint3{1, 2, 3}, GePoint3{4, 5, 6}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}); }},
      {"capsule",
       [](NifBlockWriter& w) {
         w.I32(2);
         for (float v : {1.f, 1.f, 1.f, 0.f, 0.f, 1.f, 3.f, 1.f}) w.F32(v);
       },
       [] { return new NiCapsuleBV(GePoint3{1, 1, 1}, GePoint3{0, 0, 1}, 3.0f, 1.0f); }},
      {"half-space, stored as it is",
       [](NifBlockWriter& w) {
         w.I32(5);
         // The normal (0, 0, 2) and the constant 14, then the centre (3, 4, 7), which lies on that
         // plane as 2 × 7 = 14.
         for (float v : {0.f, 0.f, 2.f, 14.f, 3.f, 4.f, 7.f}) w.F32(v);
       },
       // Not normalised when read: the test checks the plane (0, 0, 2), 14 itself.
       [] { return new NiHalfSpaceBV; }},
      {"the classless kind 3",
       [](NifBlockWriter& w) {
         w.I32(3);
         for (float v : {1.f, 2.f, 3.f, 40.f, 50.f, 60.f, 70.f, 80.f, 90.f, 0.5f, 0.25f, 6.f}) w.F32(v);
       },
       [] { return new NiSphereBV(6.0f, GePoint3{1, 2, 3}); }},
      {"a union holding a union",
       [](NifBlockWriter& w) {
         // Each child follows the count with its own kind code, and a nested union's children come
         // before its next sibling. The last child here is a union of none.
         w.I32(4).U32(3);
         Sphere(w, 1, 0, 0, 1);
         w.I32(4).U32(1);
         Sphere(w, 9, 9, 9, 2);
         w.I32(4).U32(0);
       },
       [] {
         auto* inner = new NiUnionBV;
         inner->AddBoundingVolume(new NiSphereBV(2.0f, GePoint3{9, 9, 9}));
         auto* outer = new NiUnionBV;
         outer->AddBoundingVolume(new NiSphereBV(1.0f, GePoint3{1, 0, 0}));
         outer->AddBoundingVolume(inner);
         outer->AddBoundingVolume(new NiUnionBV);
         return outer;
       }},
  };
}

NifFileLayout LayoutOf(uint32_t version, bool bigEndian) {
  NifFileLayout f = LayoutOf(version);
  // 0 marks a big-endian file and 1 a little-endian one.
  f.endian = bigEndian ? 0 : 1;
  return f;
}

TEST_F(CollisionStreamTest, RecordsReadInEitherByteOrderAndSaveAsRead) {
  for (const VolumeRecord& r : VolumeRecords()) {
    std::unique_ptr<NiBoundingVolume> expected(r.make());
    for (bool big : {false, true}) {
      // With the two byte orders this makes four files for each record, with and without block
      // sizes.
      for (uint32_t version : {Version(20, 3, 0, 9), Version(20, 0, 0, 5)}) {
        const NifFileLayout f = LayoutOf(version, big);
        const std::vector<uint8_t> bytes = File(f, {CollisionBlock(f, 0, 4, r.write)});
        NiNifStream in;
        ASSERT_TRUE(in.LoadFromBuffer(bytes.data(), uint32_t(bytes.size())))
            << r.what << (big ? " big-endian " : " ") << std::hex << version << ": " << in.GetLastErrorMessage();
        const NiBoundingVolume* loaded = At(in, 0)->GetModelSpaceABV();
        ASSERT_NE(loaded, nullptr) << r.what;
        // The volume from make is only a default one for this kind, so the stored numbers are
        // compared directly. The normal keeps its length of 2.
        if (loaded->Type() == NiBoundingVolume::HALFSPACE_BV) {
          const auto* h = static_cast<const NiHalfSpaceBV*>(loaded);
          EXPECT_TRUE(h->GetPlane() == (NiPlane{{0, 0, 2}, 14})) << r.what << ": as stored";
          EXPECT_TRUE(h->GetCenter() == (GePoint3{3, 4, 7})) << r.what;
        } else {
          EXPECT_TRUE(loaded->IsEqual(*expected)) << r.what << (big ? " big-endian" : "");
        }
        // Saved (little-endian, current version) and read again: the same volume; the saved
        // record is the little-endian one the builder writes (a kind 3 record saves as a sphere).
        NiNifStream again;
        const std::vector<uint8_t> saved = Save(At(in, 0));
        ASSERT_TRUE(again.LoadFromBuffer(saved.data(), uint32_t(saved.size()))) << r.what;
        EXPECT_TRUE(At(again, 0)->GetModelSpaceABV()->IsEqual(*loaded)) << r.what;
        // Kind 3 is saved as kind 0, so its own bytes cannot be found in the saved file.
        if (std::string(r.what) != "the classless kind 3") {
          NifBlockWriter record(LayoutOf(Version(20, 3, 0, 9), false));
          r.write(record);
          const auto& want = record.Bytes();
          // The search covers the whole file, so the check does not depend on where the block
          // lies.
          EXPECT_NE(std::search(saved.begin(), saved.end(), want.begin(), want.end()), saved.end())
              << r.what << ": the saved record";
        }
      }
    }
  }
}

TEST_F(CollisionStreamTest, EveryTruncationOfAVolumeRecordIsRefused) {
  for (const VolumeRecord& r : VolumeRecords()) {
    for (bool big : {false, true}) {
      // With block sizes: the block declares the cut record's length; the record reads past it.
      const NifFileLayout sized = LayoutOf(Version(20, 3, 0, 9), big);
      // Written on its own for its length alone, which tells where the volume record starts within
      // the block.
      NifBlockWriter full(sized);
      r.write(full);
      const std::vector<uint8_t> whole = CollisionBlock(sized, 0, 4, r.write);
      const size_t head = whole.size() - full.Size();
      // The first cut leaves no byte of the record, though the flag before it promises a volume. A
      // sphere's 20 bytes give 20 cuts.
      for (size_t cut = head; cut < whole.size(); ++cut) {
        const std::vector<uint8_t> block(whole.begin(), whole.begin() + cut);
        const std::vector<uint8_t> bytes = File(sized, {block});
        NiNifStream in;
        EXPECT_FALSE(in.LoadFromBuffer(bytes.data(), uint32_t(bytes.size())))
            << r.what << (big ? " big-endian" : "") << ", block cut to " << cut << " of " << whole.size();
      }
      // Without them: the file itself cut anywhere from the volume record on.
      const NifFileLayout unsized = LayoutOf(Version(20, 0, 0, 5), big);
      NifBlockWriter oldFull(unsized);
      r.write(oldFull);
      const std::vector<uint8_t> file = File(unsized, {CollisionBlock(unsized, 0, 4, r.write)});
      // The file ends with the root count and one root after the block.
      const size_t recordStart = file.size() - 8 - oldFull.Size();
      // The cuts run on through the tail, so a file with a whole record but an incomplete root
      // list is refused too.
      for (size_t cut = recordStart; cut < file.size(); ++cut) {
        NiNifStream in;
        EXPECT_FALSE(in.LoadFromBuffer(file.data(), uint32_t(cut)))
            << r.what << (big ? " big-endian" : "") << ", file cut to " << cut << " of " << file.size();
      }
    }
  }
}

TEST_F(CollisionStreamTest, RecordsThatDoNotFitAreRefused) {
  const NifFileLayout f = LayoutOf(Version(20, 3, 0, 9));
  // The 40 nested unions and the 65536 children are written out in full, so depth and count are
  // the reason for refusal, not missing bytes. Of the 2^28 children announced, one is there.
  const std::pair<const char*, std::function<void(NifBlockWriter&)>> cases[] = {
      {"sphere cut short", [](NifBlockWriter& w) { w.I32(0).F32(1).F32(2); }},
      {"box cut short", [](NifBlockWriter& w) { w.I32(1).F32(1).F32(2).F32(3); }},
      {"union of 2^28 children", [](NifBlockWriter& w) { w.I32(4).U32(0x10000000u); Sphere(w, 0, 0, 0, 1); }},
      {"unions nested 40 deep",
       [](NifBlockWriter& w) {
         for (int i = 0; i < 40; ++i) w.I32(4).U32(1);
         Sphere(w, 0, 0, 0, 1);
       }},
      {"kind code cut short", [](NifBlockWriter& w) { w.U8(0); }},
      {"a union of more children than it can hold",
       [](NifBlockWriter& w) {
         w.I32(4).U32(65536);
         // An empty union is 8 bytes, so these children take 524288 bytes.
         for (int i = 0; i < 65536; ++i) w.I32(4).U32(0);
       }},
  };
  for (const auto& [what, volume] : cases) {
    const std::vector<uint8_t> bytes = File(f, {CollisionBlock(f, 0, 4, volume)});
    NiNifStream in;
    EXPECT_FALSE(in.LoadFromBuffer(bytes.data(), uint32_t(bytes.size()))) << what;
    // An unknown kind lets the load go on with a message, whereas each of these ends it with the
    // same error code.
    EXPECT_EQ(in.GetLastError(), uint32_t(NiNifStream::NIF_CORRUPT_FILE)) << what;
  }
}

TEST_F(CollisionStreamTest, ANodeFromAFileCarriesItsPlacedVolume) {
  NiNodePtr node = new NiNode;
  node->SetTranslate(GePoint3{0, 0, 100});
  // Handing the node to the constructor is what attaches the data; no other call here links the
  // two.
  auto* data = new NiCollisionData(node);
  data->SetCollisionMode(NiCollisionData::USE_ABV);
  data->SetModelSpaceABV(new NiSphereBV(10.0f, GePoint3{0, 0, 60}));
  // The load has to create a node by its class, so the scene classes are registered before it.
  NiSceneRegisterClasses();
  NiNifStream in;
  const std::vector<uint8_t> bytes = Save(node);
  ASSERT_TRUE(in.LoadFromBuffer(bytes.data(), uint32_t(bytes.size()))) << in.GetLastErrorMessage();
  auto* loaded = NiDynamicCast<NiNode>(in.GetObjectAt(0));
  ASSERT_NE(loaded, nullptr);
  auto* collision = NiDynamicCast<NiCollisionData>(loaded->GetCollisionObject());
  ASSERT_NE(collision, nullptr);
  // The link back to the node is restored by the load as well.
  EXPECT_EQ(collision->GetSceneObject(), loaded);
  // Update places the world volume: the sphere's z of 60 and the node's 100 make the 160 checked
  // below.
  loaded->Update(0.0f, false);
  const auto* world = static_cast<const NiSphereBV*>(collision->GetWorldSpaceABV());
  ASSERT_NE(world, nullptr);
  EXPECT_TRUE(world->m_kCenter == (GePoint3{0, 0, 160}));
  // A clone carries its own copy of the volume.
  NiPointer<NiObject> copy = loaded->CloneDefault();
  auto* cloned = NiDynamicCast<NiCollisionData>(NiDynamicCast<NiNode>(copy.Get())->GetCollisionObject());
  ASSERT_NE(cloned, nullptr);
  // Two pointers with equal contents mean that changing one object's volume leaves the other's as
  // it was.
  ASSERT_NE(cloned->GetModelSpaceABV(), collision->GetModelSpaceABV());
  EXPECT_TRUE(cloned->GetModelSpaceABV()->IsEqual(*collision->GetModelSpaceABV()));
  EXPECT_EQ(cloned->GetCollisionMode(), NiCollisionData::USE_ABV);
  NiSceneUnregisterClasses();
}

TEST_F(CollisionStreamTest, StartUpAndShutDownAreIdempotent) {
  // The fixture has already started the library, so this is a second start.
  NiCollisionStartup();
  EXPECT_NE(NiObjectFactory::GetCreateFunction("NiCollisionData"), nullptr);
  NiCollisionShutdown();
  NiCollisionShutdown();
  EXPECT_EQ(NiObjectFactory::GetCreateFunction("NiCollisionData"), nullptr);
  // Leaves the library running, as it was when the test began, for TearDown to shut down.
  NiCollisionStartup();
}

}  // namespace
