/*
 * Exercises a time-swept cache by itself and then the asset factory built on such caches. The
 * cache tests count live objects and move a fake tick clock by hand, so that eviction, deferred
 * release and the sweep interval can be checked to the millisecond. The factory tests feed
 * textures, models and actor managers from a scripted download library and from files in memory,
 * then look at cache keys and counts to see what was loaded, shared, cloned or freed. The order is
 * the same throughout: the fixture starts the engine before it makes the factory, and deletes the
 * factory before the engine shuts down.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "PlatformTest.h"
#include "engine/graphics/GeNiFile.h"
#include "engine/loader/GeAssetFactory.h"
#include "engine/loader/GeLODData.h"
#include "scenegraph/core/scene/NiNode.h"
#include "scenegraph/core/special/NiSwitchNode.h"
#include "scenegraph/core/object/NiMainRegisterClasses.h"
#include "scenegraph/core/render/NiImageFileReader.h"
#include "scenegraph/core/render/NiRenderRegisterClasses.h"
#include "scenegraph/core/system/NiSystem.h"
#include "tests/engine/fs/ndls/NdlsGlueFixture.h"
#include "tests/support/NifEngineFixture.h"

namespace {

using Strings = std::vector<std::string>;

// Counts live instances, so a test sees when the cache lets go.
class Tracked : public NiRefObject {
public:
  // The counter is held by reference, so it must outlive each instance. The tests' caches are
  // locals of the test body and are gone before the fixture's counter is.
  explicit Tracked(std::atomic<int>& live) : m_live(live) { ++m_live; }
  ~Tracked() override { --m_live; }

private:
  std::atomic<int>& m_live;
};

class TimedCacheTest : public niftest::NifEngineTest {
protected:
  void SetUp() override {
    niftest::NifEngineTest::SetUp();
    // The ticks start at 100000, far beyond the 2000 ms interval the caches use, so the first
    // sweep of a new cache is already due.
    platform::test::UseFakeClock(0, 100000);
  }
  void TearDown() override {
    // The fake clock is shared by the process; left on, it would stand still for the tests that
    // follow.
    platform::test::UseRealClock();
    niftest::NifEngineTest::TearDown();
  }
  // Returns an object nobody holds yet. The caller has to hand it to a cache or a smart pointer,
  // whose reference count then decides when it dies.
  Tracked* Make() { return new Tracked(live); }

  // Atomic because the thread test creates and destroys objects on four threads at once.
  std::atomic<int> live{0};
};

TEST_F(TimedCacheTest, TheEntryPastTheLimitReusesTheOldestAndReleasesAtTheNextSweep) {
  GeTimedCache<Tracked> cache(2000, 256);
  // The limit is tested before an entry is added: with 256 present the 257th still goes in, and
  // only the next new key has to push one out. A full cache therefore holds limit + 1 entries.
  for (int i = 0; i < 257; ++i) cache.Insert("k" + std::to_string(i), Make());
  EXPECT_EQ(cache.GetCount(), 257u);
  EXPECT_TRUE(cache.Find("k0"));  // k0 becomes the newest; k1 is now the oldest
  cache.Insert("k257", Make());
  EXPECT_EQ(cache.GetCount(), 257u);
  EXPECT_FALSE(cache.Find("k1"));
  EXPECT_TRUE(cache.Find("k0"));
  EXPECT_EQ(live.load(), 258);  // the evicted one waits for the sweep
  EXPECT_EQ(cache.GetDeferredCount(), 1u);
  cache.Sweep(0);  // releases the deferred list even when it frees no entry
  EXPECT_EQ(live.load(), 257);
  EXPECT_EQ(cache.GetDeferredCount(), 0u);
}

// Two conditions guard an entry: the interval since the last sweep that ran must be over, and
// nobody but the cache may hold the object.
TEST_F(TimedCacheTest, SweepsWaitForTheIntervalAndSpareWhatOthersHold) {
  GeTimedCache<Tracked> cache(2000, 256);
  NiPointer<Tracked> held = cache.Insert("held", Make());
  cache.Insert("free", Make());
  cache.Sweep(8);  // 100 s since the start: frees "free"
  EXPECT_EQ(cache.GetKeys(), Strings{"held"});
  cache.Insert("later", Make());
  // One millisecond short of the interval the sweep does nothing, and it must not restart the
  // interval either: the single millisecond added below completes the 2000, and "later" goes.
  platform::test::AdvanceClock(1999);
  cache.Sweep(8);
  EXPECT_EQ(cache.GetKeys(), (Strings{"held", "later"}));
  platform::test::AdvanceClock(1);
  cache.Sweep(8);
  EXPECT_EQ(cache.GetKeys(), Strings{"held"});
  cache.Purge();
  EXPECT_EQ(cache.GetKeys(), Strings{"held"});  // held elsewhere: survives a purge
  held = nullptr;
  cache.Purge();
  EXPECT_EQ(cache.GetCount(), 0u);
  EXPECT_EQ(live.load(), 0);
}

// Twelve entries are all free to go, but one call stops at its limit: k0 to k7 are released and
// the four newest stay for a later sweep. This bounds the work of a single call.
TEST_F(TimedCacheTest, ASweepFreesAtMostEightOldestFirst) {
  GeTimedCache<Tracked> cache(2000, 256);
  for (int i = 0; i < 12; ++i) cache.Insert("k" + std::to_string(i), Make());
  platform::test::AdvanceClock(5000);
  cache.Sweep(GeTimedCache<Tracked>::kSweepLimit);
  EXPECT_EQ(cache.GetKeys(), (Strings{"k8", "k9", "k10", "k11"}));
}

// Elapsed time has to be the unsigned difference of two ticks. From 0xFFFFFF00 to 0x100 that is
// 0x200, or 512 ms, so the sweep is not due; comparing the tick values directly would go wrong
// here, as the later one is smaller.
TEST_F(TimedCacheTest, IntervalsSurviveTheTickWrap) {
  GeTimedCache<Tracked> cache(2000, 256);
  platform::test::SetTickCount(0xFFFFFF00u);
  // Sweeping the empty cache sets the start of the interval to a tick just before the wrap.
  cache.Sweep(8);
  cache.Insert("k", Make());
  platform::test::SetTickCount(0x100u);  // 512 ms later, across the wrap
  cache.Sweep(8);
  EXPECT_EQ(cache.GetCount(), 1u);
  // The sum wraps to 1744, exactly 2000 ms after the first sweep, so this one runs and frees the
  // entry.
  platform::test::SetTickCount(0xFFFFFF00u + 2000u);
  cache.Sweep(8);
  EXPECT_EQ(cache.GetCount(), 0u);
}

// Insert returns the object that is cached, which need not be the one passed in; callers must go
// on with the result. The rejected duplicate is not destroyed at once but waits for the next
// sweep, hence two live objects until then. A null object is refused and gives null.
TEST_F(TimedCacheTest, SecondInsertOfAKeyKeepsTheCachedObject) {
  GeTimedCache<Tracked> cache(2000, 256);
  NiPointer<Tracked> first = cache.Insert("k", Make());
  NiPointer<Tracked> second = cache.Insert("k", Make());
  EXPECT_EQ(first, second);
  EXPECT_EQ(cache.GetCount(), 1u);
  EXPECT_EQ(live.load(), 2);
  cache.Sweep(0);
  EXPECT_EQ(live.load(), 1);
  EXPECT_FALSE(cache.Insert("n", nullptr));
}

TEST_F(TimedCacheTest, ThreadsInsertingOneKeyShareOneEntry) {
  GeTimedCache<Tracked> cache(2000, 256);
  std::vector<NiPointer<Tracked>> got(4);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) {
        // Find and Insert are two separate steps, so several threads can miss and then all insert.
        // It works only because Insert gives the latecomers the first thread's object. Each thread
        // writes its own slot of the result vector, which needs no lock.
        NiPointer<Tracked> hit = cache.Find("shared");
        got[t] = hit ? hit : cache.Insert("shared", Make());
      }
    });
  }
  for (std::thread& t : threads) t.join();
  for (const auto& g : got) EXPECT_EQ(g, got[0]);
  EXPECT_EQ(cache.GetCount(), 1u);
}

// ---- the asset factory, over the scripted download library and files in memory

std::string NifBytes(NiObject* root) {
  // The stream allocates the buffer and the caller owns it, so the bytes are copied out before it
  // goes back through the engine's own allocator.
  NiNifStream stream;
  stream.InsertObject(root);
  char* buffer = nullptr;
  uint32_t size = 0;
  EXPECT_TRUE(stream.SaveToBuffer(buffer, size));
  std::string bytes(buffer, size);
  NiMemFree(buffer);
  return bytes;
}

class AssetFactoryTest : public ndlstest::GlueTest {
protected:
  void SetUp() override {
    ndlstest::GlueTest::SetUp();
    // The startup hooks must be in place before the engine starts, since starting it is what runs
    // them.
    NiMainInstallStartupHooks();
    NiRenderInstallStartupHooks();  // the special and texture classes' create functions
    NiEngineStartup(nullptr);
    GeNiFile::InstallHooks();
    InitGlue();
    factory = new GeAssetFactory("test");
  }
  void TearDown() override {
    // The factory's caches hold engine objects, so they have to be emptied while the engine is
    // still up.
    delete factory;
    NiEngineShutdown();
    ndlstest::GlueTest::TearDown();
  }
  // A node named root holding a LOD node.
  std::string ModelBytes(const char* rootName) {
    NiPointer<NiNode> root = new NiNode();
    root->SetName(rootName);
    NiPointer<NiLODNode> lod = new NiLODNode();
    // Saved as plain range data on purpose: a test below checks that loading through the factory
    // turns it into GeLODData.
    NiPointer<NiRangeLODData> ranges = new NiRangeLODData();
    ranges->SetNumRanges(1);
    lod->SetLODData(ranges);
    root->AttachChild(lod);
    return NifBytes(root);
  }

  GeAssetFactory* factory = nullptr;
};

// A texture made from a half-downloaded file gets the suffix ".mipmap" on its key. Without it the
// partial texture would still be found under the plain name once the file is complete, and the
// full one would never load. Both entries stay in the cache side by side.
TEST_F(AssetFactoryTest, FileTexturesAreKeyedApartWhileTheirFileDownloads) {
  const int file = lib().AddFile("tex\\a.dds", {1, 2, 3}, false);
  NiPointer<NiTexture> partial = factory->GetTexture("tex\\a.dds", false);
  ASSERT_TRUE(partial);
  EXPECT_EQ(factory->m_pkTextures->m_kFileTextures.GetKeys(), Strings{"tex\\a.dds.mipmap"});
  EXPECT_EQ(factory->GetTexture("tex\\a.dds", false), partial);
  lib().files[size_t(file)].complete = true;
  NiPointer<NiTexture> full = factory->GetTexture("tex\\a.dds", false);
  ASSERT_TRUE(full);
  EXPECT_NE(full, partial);
  EXPECT_EQ(factory->m_pkTextures->m_kFileTextures.GetKeys(), (Strings{"tex\\a.dds.mipmap", "tex\\a.dds"}));
  EXPECT_FALSE(factory->GetTexture("", false));
  EXPECT_FALSE(factory->GetPixelData(""));
}

// A file texture loaded without device data (the loader thread's terrain) must not turn the
// process-wide preload switch off meanwhile: an interface texture made on the main thread then
// would get no device data and a texel scale of 0 (one texel drawn over its whole image).
TEST_F(AssetFactoryTest, AFileTextureWithoutDeviceDataLeavesThePreloadSwitchAlone) {
  struct WatchingReader : NiImageFileReader {
    // Returns no pixels; it only records the state of the switch at the moment the factory reads
    // the image.
    NiPixelData* ReadImageFile(const char*, NiPixelData*) override {
      ++reads;
      switchDuringRead = NiSourceTexture::GetUsePreloading();
      return nullptr;
    }
    int reads = 0;
    bool switchDuringRead = false;
  };
  NiPointer<NiImageFileReader> saved = NiImageFileReader::GetInstance();
  NiPointer<WatchingReader> reader = new WatchingReader;
  NiImageFileReader::SetInstance(reader);
  ASSERT_TRUE(NiSourceTexture::GetUsePreloading());
  lib().AddFile("tex\\b.tga", {1, 2, 3}, true);
  NiPointer<NiTexture> texture = factory->GetTexture("tex\\b.tga", false);
  // The reader is process-wide, so the saved one returns before the next assertion can leave the
  // test early.
  NiImageFileReader::SetInstance(saved);
  ASSERT_TRUE(texture);
  EXPECT_EQ(reader->reads, 1);
  EXPECT_TRUE(reader->switchDuringRead);
  EXPECT_TRUE(NiSourceTexture::GetUsePreloading());
  EXPECT_EQ(texture->GetRendererData(), nullptr) << "this texture's own choice holds";
}

TEST_F(AssetFactoryTest, RawPixelTexturesByKind) {
  // 1024 bytes, one uncompressed 16 x 16 image. The block formats need less for that size, 128
  // bytes for DXT1 and 256 for DXT5, so one buffer serves all three kinds.
  std::vector<uint8_t> pixels(16 * 16 * 4, 0x5A);
  struct KindCase {
    int32_t kind;
    const NiPixelFormatDesc* format;
  };
  for (KindCase c : {KindCase{0, &NiPixelFormatDesc::RGBA32}, KindCase{1, &NiPixelFormatDesc::DXT1},
                     KindCase{2, &NiPixelFormatDesc::DXT5}}) {
    NiPointer<NiTexture> texture = factory->CreateTexture(16, 16, pixels.data(), c.kind);
    ASSERT_TRUE(texture) << c.kind;
    NiPixelData* data = static_cast<NiSourceTexture*>(texture.Get())->GetSourcePixelData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->GetPixelFormat() == *c.format) << c.kind;
    EXPECT_EQ(data->GetPixels(0)[0], 0x5A);
  }
  EXPECT_FALSE(factory->CreateTexture(16, 16, pixels.data(), 3));
  EXPECT_FALSE(factory->CreateNamedTextureFromPixels("n", 16, 16, pixels.data(), 3));
  // The refused kind 3 above left nothing under "n", so the name is still free here.
  NiPointer<NiTexture> named = factory->CreateNamedTextureFromPixels("n", 16, 16, pixels.data(), 0);
  ASSERT_TRUE(named);
  EXPECT_STREQ(static_cast<NiSourceTexture*>(named.Get())->GetFilename().c_str(), "n");
  // A known name wins over the other arguments: size, kind and even the null pixels are ignored.
  EXPECT_EQ(factory->CreateNamedTextureFromPixels("n", 4, 4, nullptr, 1), named);
  EXPECT_EQ(factory->FindNamedTexture("n"), named);
  EXPECT_FALSE(factory->FindNamedTexture("other"));
}

TEST_F(AssetFactoryTest, NifRootsLoadOnceAndCloneUpdated) {
  ndlstest::PutFile("models\\b.nif", ModelBytes("Root"));
  // A wrong extension, a missing one and a path that climbs out with ".." are turned down by name
  // alone, before a file is opened.
  EXPECT_FALSE(factory->GetNifNode("models\\b.kf"));
  EXPECT_FALSE(factory->GetNifNode("models\\b"));
  EXPECT_FALSE(factory->GetNifNode("..\\models\\b.nif"));
  EXPECT_TRUE(ndlstest::MemFiles().Opened().empty());
  // Only models\b.nif exists. The "_mipmap" name loads that file but is cached under the name as
  // requested.
  NiPointer<NiAVObject> root = factory->GetNifNode("models\\b_mipmap.nif");
  ASSERT_TRUE(root);
  EXPECT_EQ(factory->m_pkNifNodes->m_kCache.GetKeys(), Strings{"models\\b_mipmap.nif"});
  EXPECT_EQ(factory->GetNifNode("models\\b_mipmap.nif"), root);
  EXPECT_EQ(ndlstest::MemFiles().Opened().size(), 1u);
  NiNode* node = static_cast<NiNode*>(root.Get());
  ASSERT_TRUE(NiObject::IsKindOf(NiLODNode::ms_RTTI, node->GetAt(0)));
  EXPECT_TRUE(NiObject::IsKindOf(GeLODData::ms_RTTI, static_cast<NiLODNode*>(node->GetAt(0))->GetLODData()));
  NiPointer<NiAVObject> a = factory->GetNifNodeClone("models\\b_mipmap.nif");
  NiPointer<NiAVObject> b = factory->GetNifNodeClone("models\\b_mipmap.nif");
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, root);
  EXPECT_NE(a, b);
  EXPECT_STREQ(a->GetName().c_str(), "Root");
  // The cache holds the root as long as anyone does.
  factory->PurgeCaches();
  EXPECT_EQ(factory->m_pkNifNodes->m_kCache.GetCount(), 1u);
  // The clones a and b are still alive, yet the purge now empties the cache: a clone does not keep
  // its root there.
  root = nullptr;
  factory->PurgeCaches();
  EXPECT_EQ(factory->m_pkNifNodes->m_kCache.GetCount(), 0u);
}

TEST_F(AssetFactoryTest, PlayerActorManagersLandInTheirOwnPartOfSeventeen) {
  ndlstest::PutFile("actor\\m.nif", ModelBytes("Bip01"));
  std::vector<std::string>& players = factory->m_pkActorManagers->m_kPlayerNames;
  // Player names are listed without folder or extension, and the lookup below ignores case:
  // "Actor\P3.KFM" matches "p3". Twenty loads leave 17 entries, so three have been pushed out, and
  // none strays into the cache for the others.
  for (int i = 0; i < 20; ++i) {
    const std::string name = "p" + std::to_string(i);
    players.push_back(name);
    ndlstest::PutFile("actor\\" + name + ".kfm",
                      ";Meshwork KFM File Version 1.1.0.0\r\nMODEL#m.nif#Bip01#\r\nEND_KFM_FILE\r\n");
  }
  // This one lacks the END_KFM_FILE line and must load all the same.
  ndlstest::PutFile("actor\\npc.kfm", ";Meshwork KFM File Version 1.1.0.0\r\nMODEL#m.nif#Bip01#\r\n");
  std::vector<NiPointer<NiActorManager>> held;
  for (int i = 0; i < 20; ++i) {
    NiPointer<NiActorManager> m = factory->GetActorManager(("Actor\\P" + std::to_string(i) + ".KFM").c_str(), "");
    ASSERT_TRUE(m) << i;
    ASSERT_TRUE(m->GetActorRoot());
    EXPECT_STREQ(m->GetActorRoot()->GetName().c_str(), "Bip01");
    held.push_back(m);
  }
  EXPECT_EQ(factory->m_pkActorManagers->m_kPlayers.cache.GetCount(), 17u);
  EXPECT_EQ(factory->m_pkActorManagers->m_kOthers.cache.GetCount(), 0u);
  NiPointer<NiActorManager> npc = factory->GetActorManager("actor\\npc.kfm", "");
  ASSERT_TRUE(npc);
  EXPECT_NE(factory->GetActorManager("actor\\npc.kfm", ""), npc);  // always a clone
  EXPECT_EQ(factory->m_pkActorManagers->m_kOthers.cache.GetCount(), 1u);
  EXPECT_FALSE(factory->GetActorManager("actor\\missing.kfm", ""));
  EXPECT_NE(factory->FormatStatistics("L").find("ActorManager Cache Count: 18"), std::string::npos);
}

// Two threads loading the first actor managers of a part at once share one NIF sub-cache; a sweep
// running beside them reads it safely. The threads meet at their KFM files, so that both come to
// the sub-cache together.
TEST_F(AssetFactoryTest, TwoThreadsLoadingAPartsFirstActorManagersShareItsModelCache) {
  ndlstest::PutFile("actor\\m.nif", ModelBytes("Bip01"));
  for (const char* name : {"a", "b"}) {
    ndlstest::PutFile(std::string("actor\\") + name + ".kfm",
                      ";Meshwork KFM File Version 1.1.0.0\r\nMODEL#m.nif#Bip01#\r\nEND_KFM_FILE\r\n");
  }
  std::atomic<int> atKfm{0};
  ndlstest::MemFiles().beforeOpen = [&](const std::string& name) {
    // Other files pass straight through. The length is checked first because size() - 4 would wrap
    // round for a shorter name.
    if (name.size() < 4 || name.compare(name.size() - 4, 4, ".kfm") != 0) return;
    // Both threads of a round, or a straggler whose partner already left.
    const int arrived = ++atKfm;
    while (atKfm.load() < ((arrived + 1) & ~1)) std::this_thread::yield();
  };
  for (int round = 0; round < 50; ++round) {
    SCOPED_TRACE(round);
    // Only the first load in a part creates its sub-cache, so each round needs a new factory to
    // bring about the race again.
    delete factory;
    factory = new GeAssetFactory("test");
    NiPointer<NiActorManager> got[2];
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t) {
      threads.emplace_back([&, t] { got[t] = factory->GetActorManager(t ? "actor\\b.kfm" : "actor\\a.kfm", ""); });
    }
    factory->SweepCaches();
    for (std::thread& t : threads) t.join();
    ASSERT_TRUE(got[0] && got[1]);
    EXPECT_STREQ(got[0]->GetActorRoot()->GetName().c_str(), "Bip01");
    EXPECT_STREQ(got[1]->GetActorRoot()->GetName().c_str(), "Bip01");
  }
  // Must be cleared before the single load below, which would otherwise wait for a partner that
  // never comes. The hook also refers to a local counter of this test.
  ndlstest::MemFiles().beforeOpen = nullptr;
  // The sweep may have freed what nobody held; the part still loads.
  EXPECT_TRUE(factory->GetActorManager("actor\\a.kfm", ""));
  // Both KFM files name the same model, so one node is right; the space after the 1 keeps 10 and
  // the like from matching.
  EXPECT_NE(factory->FormatStatistics("L").find("ActorManager Node Count: 1 "), std::string::npos);
}

// The first object added under a key stays; a later one is ignored rather than replacing it.
TEST_F(AssetFactoryTest, ComposedSkinGeometryIsAddedOnce) {
  NiPointer<NiRefObject> first = new NiRefObject();
  NiPointer<NiRefObject> second = new NiRefObject();
  factory->AddComposedSkinGeometry("skin", first);
  factory->AddComposedSkinGeometry("skin", second);
  EXPECT_EQ(factory->FindComposedSkinGeometry("skin"), first);
  EXPECT_FALSE(factory->FindComposedSkinGeometry("none"));
}

}  // namespace
