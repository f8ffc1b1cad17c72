/*
 * Checks the Direct3D 9 shader factory against libraries that build their shaders in code, so call
 * counts and object identity can be compared exactly. A test inserts a library, hands the factory
 * a renderer and then asks for shaders by name; the factory looks in its cache first and goes to
 * the library on a miss. The current factory, its callbacks and the program creators are
 * process-wide, so the fixture starts the shader system before each test and shuts it down
 * afterwards. Shaders leave the renderer before the libraries that keep them alive are dropped.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "scenegraph/dx9/renderer/NiD3DShader.h"
#include "scenegraph/dx9/renderer/NiD3DShaderProgramFactory.h"
#include "scenegraph/dx9/renderer/NiD3DShaderSystem.h"
#include "scenegraph/dx9/renderer/NiDX9ShaderFactory.h"
#include "scenegraph/dx9/renderer/NiSCMExtraData.h"
#include "tests/scenegraph/dx9/renderer/ShaderProgramFixture.h"

namespace {

namespace pt = platform::test;
using dx9test::ShaderReport;
using dx9test::ShaderReports;

class CannedShader : public NiD3DShader {
public:
  CannedShader(const char* name, uint32_t implementation) {
    SetName(NiInternedString(name));
    SetImplementation(implementation);
    // Marked initialized from the start, so the detach test can watch the flag fall and come back.
    m_bInitialized = true;
  }
};

// A library that builds the shaders of its table in code and counts its calls.
class CannedLibrary : public NiShaderLibrary {
public:
  explicit CannedLibrary(const char* name) : NiShaderLibrary(name) {}

  // The call is counted before the lookup, so misses count too. The result is a bare pointer: the
  // reference stored in made keeps the shader alive once the local one goes, and without it the
  // caller would receive a destroyed object.
  NiShader* GetShader(NiRenderer*, const char* name, uint32_t implementation) override {
    ++getCalls;
    // The wait comes before the shader exists, which holds the calling thread inside a miss long
    // enough for a second request to arrive.
    if (delayMs) Sleep(DWORD(delayMs));
    auto it = builds.find(name);
    if (it == builds.end()) return nullptr;
    NiPointer<CannedShader> shader = new CannedShader(it->second.c_str(), implementation);
    // The lock covers only the list of built shaders. The builds table is read without it, so a
    // test must fill the table before it starts any threads.
    std::lock_guard<std::mutex> hold(lock);
    made.push_back(shader);
    return shader;
  }
  // Only counts the request and gives the prepared answer; the shader stays in made and lives on.
  bool ReleaseShader(NiShader*) override {
    ++releaseCalls;
    return releaseAnswer;
  }
  bool ReleaseShader(const char*, uint32_t) override {
    ++releaseCalls;
    return releaseAnswer;
  }
  void SetRenderer(NiRenderer* renderer) override {
    ++setRendererCalls;
    NiShaderLibrary::SetRenderer(renderer);
  }

  std::map<std::string, std::string> builds;  // requested name -> name of the shader built
  // Atomic because two threads may be in GetShader at once; the other counters are touched by one
  // thread only.
  std::atomic<int> getCalls{0};
  int releaseCalls = 0;
  int setRendererCalls = 0;
  bool releaseAnswer = true;
  int delayMs = 0;
  std::mutex lock;
  // Owns the built shaders. Erasing an entry is how a test lets a single shader go.
  std::vector<NiPointer<CannedShader>> made;
};

// A plain factory that keeps its libraries in a list, as another renderer's factory would.
class ListFactory : public NiShaderFactory {
public:
  // Constructing one replaces whatever factory was current, which the tests use to push the DX9
  // factory aside.
  ListFactory() { SetInstance(this); }
  void InsertLibrary(NiShaderLibrary* library) override { libraries.emplace_back(library); }
  void RemoveAllLibraries() override { libraries.clear(); }
  // Restarts the shared cursor, so only one walk can be under way at a time; the walk ends with
  // null after the last library.
  NiShaderLibrary* GetFirstLibrary() override {
    next = 0;
    return GetNextLibrary();
  }
  NiShaderLibrary* GetNextLibrary() override { return next < libraries.size() ? libraries[next++].Get() : nullptr; }

  std::vector<NiShaderLibraryPtr> libraries;
  size_t next = 0;
};

// Answers 1 and the parser below answers 7, so a test can tell from the number alone that its own
// callback was reached.
uint32_t ErrorA(const char*, uint32_t, uint32_t) { return 1; }
NiShaderFactory::RunParserCallback const kParser = [](const char*, NiRenderer*, const char*, bool) -> uint32_t {
  return 7;
};

class ShaderFactoryTest : public dx9test::DX9Test {
protected:
  void SetUp() override {
    DX9Test::SetUp();
    // The factory exists only after Startup, so this has to come before the Get that follows.
    NiD3DShaderSystem::Startup();
    factory_ = NiDX9ShaderFactory::Get();
    ASSERT_NE(factory_, nullptr);
    // Reports are collected process-wide; clearing them keeps those of an earlier test out of the
    // comparisons.
    ShaderReports().clear();
    NiShaderFactory::SetErrorCallback(&dx9test::RecordShaderReport);
    d3d_ = &RendererWithDevice();
    ASSERT_NE(NiDX9RendererTestAccess::MakeRenderState(*d3d_, true), nullptr);
  }

  // The renderer lets go of the shaders while the libraries still hold them; only then are the
  // libraries dropped and the system stopped. The pointer is null when a test has already given
  // the renderer up.
  void TearDown() override {
    if (d3d_) d3d_->ReleaseAllD3DShaders();
    libraries_.clear();
    NiD3DShaderSystem::Shutdown();
    d3d_ = nullptr;
    DX9Test::TearDown();
  }

  // The returned bare pointer stays valid until TearDown because libraries_ holds a reference of
  // its own beside the factory's.
  CannedLibrary* AddLibrary(const char* name, std::map<std::string, std::string> builds) {
    NiPointer<CannedLibrary> library = new CannedLibrary(name);
    library->builds = std::move(builds);
    libraries_.push_back(library);
    factory_->InsertLibrary(library);
    return library;
  }

  NiDX9ShaderFactory* factory_ = nullptr;
  NiDX9Renderer* d3d_ = nullptr;
  std::vector<NiPointer<CannedLibrary>> libraries_;
};

TEST_F(ShaderFactoryTest, StartupMakesTheFactoryCurrentAndShutdownTakesItAway) {
  EXPECT_EQ(NiShaderFactory::GetInstance(), factory_);
  EXPECT_STREQ(factory_->GetRendererName(), "DX9");
  for (const char* extension : {"vsh", "psh", "vso", "pso", "hlsl"}) {
    EXPECT_NE(NiD3DShaderProgramFactory::GetProgramCreator(extension), nullptr) << extension;
  }
  EXPECT_TRUE(NiSCMExtraData::GetCacheName().Exists());
  NiD3DShaderSystem::Startup();  // once only
  EXPECT_EQ(NiDX9ShaderFactory::Get(), factory_);

  // As in TearDown, the renderer gives up its shaders before the system stops.
  d3d_->ReleaseAllD3DShaders();
  NiD3DShaderSystem::Shutdown();
  EXPECT_EQ(NiDX9ShaderFactory::Get(), nullptr);
  EXPECT_EQ(NiShaderFactory::GetInstance(), nullptr);
  EXPECT_EQ(NiD3DShaderProgramFactory::GetProgramCreator("hlsl"), nullptr);
  EXPECT_FALSE(NiSCMExtraData::GetCacheName().Exists());
  NiD3DShaderSystem::Shutdown();  // after its stop, nothing
  // A start after a stop must produce a factory again. The pointer is fetched anew because the one
  // from before the stop is no longer current.
  NiD3DShaderSystem::Startup();
  factory_ = NiDX9ShaderFactory::Get();
  EXPECT_NE(factory_, nullptr);
}

TEST_F(ShaderFactoryTest, VersionWordsAndImplementationFlag) {
  // The high word names the stage, the next byte holds the major and the low byte the minor
  // version: geometry 4.1 gives 0xFFFD, then 04, then 01.
  EXPECT_EQ(factory_->CreateVertexShaderVersion(2, 0), 0xFFFE0200u);
  EXPECT_EQ(factory_->CreateGeometryShaderVersion(4, 1), 0xFFFD0401u);
  EXPECT_EQ(factory_->CreatePixelShaderVersion(1, 4), 0xFFFF0104u);
  EXPECT_EQ(factory_->GetMajorPixelShaderVersion(0xFFFF0104u), 1u);
  EXPECT_EQ(factory_->GetMinorVertexShaderVersion(0xFFFE0301u), 1u);
  NiPointer<CannedShader> d3d = new CannedShader("A", 0);
  EXPECT_FALSE(factory_->GetImplementationFlag(d3d));
  d3d->SetImplementationFlag(true);
  EXPECT_TRUE(factory_->GetImplementationFlag(d3d));
  // A shader that is not a Direct3D one has no such flag, and the factory answers false for it.
  NiPointer<NiShader> plain = new NiShader;
  EXPECT_FALSE(factory_->GetImplementationFlag(plain));
}

TEST_F(ShaderFactoryTest, RetrievalCachesByNameAndImplementation) {
  CannedLibrary* library = AddLibrary("Canned", {{"Water", "Water"}, {"Alias", "Lava"}});
  factory_->SetRenderer(d3d_);

  // Same name twice: one object, the library asked once; bound and registered.
  NiShader* water = factory_->RetrieveShader("Water", 3, true);
  ASSERT_NE(water, nullptr);
  EXPECT_EQ(factory_->RetrieveShader("Water", 3, true), water);
  EXPECT_EQ(library->getCalls, 1);
  EXPECT_EQ(static_cast<NiD3DShader*>(water)->GetD3DRenderer(), d3d_);
  EXPECT_EQ(factory_->FindShader("Water", 3), water);
  // The key is the name followed by the implementation printed as a signed decimal, which turns
  // 0xFFFFFFFF into -1.
  EXPECT_EQ(NiDX9ShaderFactory::MakeKey("Water", 3), "Water3");
  EXPECT_EQ(NiDX9ShaderFactory::MakeKey("Water", 0xFFFFFFFFu), "Water-1");
  // The value 0xFFFFFFFF is a key of its own here: the cached Water3 does not satisfy it, and the
  // library builds a second shader.
  NiShader* any = factory_->RetrieveShader("Water", 0xFFFFFFFFu, false);
  ASSERT_NE(any, nullptr);
  EXPECT_NE(any, water);
  EXPECT_EQ(factory_->FindShader("Water", 0xFFFFFFFFu), any);

  // A shader built under another name is cached under its own: asking again asks again.
  NiShader* lava = factory_->RetrieveShader("Alias", 0, false);
  ASSERT_NE(lava, nullptr);
  EXPECT_EQ(factory_->FindShader("Lava", 0), lava);
  EXPECT_EQ(factory_->FindShader("Alias", 0), nullptr);
  // Three calls have been made by now, for Water3, Water-1 and Alias, so the next request must
  // bring the count to 4.
  const int before = library->getCalls;
  EXPECT_NE(factory_->RetrieveShader("Alias", 0, false), nullptr);
  EXPECT_EQ(library->getCalls, before + 1);

  // A name longer than any fixed buffer keeps its whole text in the key.
  const std::string longA = std::string(300, 'x') + "A";
  // The two names share their first 300 characters and differ in the last, so a key cut at 300 or
  // less would return the first shader for both.
  const std::string longB = std::string(300, 'x') + "B";
  library->builds[longA] = longA;
  library->builds[longB] = longB;
  NiShader* a = factory_->RetrieveShader(longA.c_str(), 1, false);
  NiShader* b = factory_->RetrieveShader(longB.c_str(), 1, false);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ(factory_->FindShader(longA.c_str(), 1), a);

  // A shader going away leaves the cache.
  const uint32_t count = factory_->GetShaderCount();
  // The renderer gives the shader up first, then the erase drops the library's reference and the
  // shader is destroyed. From there on b dangles, so the checks use its name only.
  d3d_->ReleaseD3DShader(static_cast<NiD3DShader*>(b));
  library->made.erase(std::remove_if(library->made.begin(), library->made.end(),
                                     [b](const NiPointer<CannedShader>& s) { return s == b; }),
                      library->made.end());
  EXPECT_EQ(factory_->FindShader(longB.c_str(), 1), nullptr);
  EXPECT_EQ(factory_->GetShaderCount(), count - 1);
}

TEST_F(ShaderFactoryTest, RetrievalFailuresSayWhy) {
  AddLibrary("Canned", {});
  pt::ClearDebugOutput();
  EXPECT_EQ(factory_->RetrieveShader("Water", 0, true), nullptr);  // no renderer yet
  // With no renderer the message goes to the debug output; it is absent from the reports compared
  // at the end.
  EXPECT_EQ(pt::DebugOutput(), "Attempting to RetrieveShader w/out a valid renderer!\n");
  factory_->SetRenderer(d3d_);
  EXPECT_EQ(factory_->RetrieveShader(nullptr, 0, true), nullptr);
  EXPECT_EQ(factory_->RetrieveShader("", 0, true), nullptr);
  // The last argument decides whether a miss is reported: false keeps this one silent, while the
  // next call, with true, adds the third expected report.
  EXPECT_EQ(factory_->RetrieveShader("Water", 2, false), nullptr);
  EXPECT_EQ(factory_->RetrieveShader("Water", 0xFFFFFFFFu, true), nullptr);
  const std::vector<ShaderReport> expected = {
      {"Attempting to RetrieveShader w/out a valid name!\n", 1, 0},
      {"Attempting to RetrieveShader w/out a valid name!\n", 1, 0},
      {"Failed to find shader Water, Implementation -1\n", 1, 0},
  };
  EXPECT_EQ(ShaderReports(), expected);
}

TEST_F(ShaderFactoryTest, ReleaseAsksTheLibrariesForCachedShadersOnly) {
  CannedLibrary* library = AddLibrary("Canned", {{"Water", "Water"}});
  factory_->SetRenderer(d3d_);
  NiShader* any = factory_->RetrieveShader("Water", 0xFFFFFFFFu, false);
  ASSERT_NE(any, nullptr);
  // The entry stays under Water-1 while the shader itself now says 2, so a release by name has to
  // try the -1 entry and compare the shader's own implementation.
  any->SetImplementation(2);
  const struct {
    const char* what;
    const char* name;
    uint32_t implementation;
    bool answer;
    bool expected;
    int asked;
  } cases[] = {
      {"found under -1 with that implementation", "Water", 2, true, true, 1},
      {"found under -1 with another one", "Water", 5, true, false, 0},
      {"not cached", "Fire", 2, true, false, 0},
      {"no name", "", 2, true, false, 0},
      {"the library refuses", "Water", 2, false, false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Reset for each case, so asked is the number of library calls made by that case alone: 0
    // where the factory refuses by itself.
    library->releaseCalls = 0;
    library->releaseAnswer = c.answer;
    EXPECT_EQ(factory_->ReleaseShaderByName(c.name, c.implementation), c.expected);
    EXPECT_EQ(library->releaseCalls, c.asked);
  }
  library->releaseCalls = 0;
  library->releaseAnswer = true;
  EXPECT_TRUE(factory_->ReleaseShader(any));
  // It has the same name and implementation as the cached shader but is another object, so the
  // library is not asked and the count stays at 1.
  NiPointer<CannedShader> stranger = new CannedShader("Water", 2);
  EXPECT_FALSE(factory_->ReleaseShader(stranger));
  EXPECT_FALSE(factory_->ReleaseShader(nullptr));
  EXPECT_EQ(library->releaseCalls, 1);
  EXPECT_EQ(factory_->FindShader("Water", 0xFFFFFFFFu), any);  // the map is not changed
}

TEST_F(ShaderFactoryTest, LibrariesAreReferencedReplacedAndRemovedOnlyWhenUnshared) {
  NiPointer<CannedLibrary> kept = new CannedLibrary("Kept");
  factory_->InsertLibrary(kept);
  // One reference is the test's and one the factory's.
  EXPECT_EQ(kept->GetRefCount(), 2u);
  EXPECT_EQ(factory_->FindLibrary("Kept"), kept.Get());
  // A null library is ignored; the library count checked further down does not include it.
  factory_->InsertLibrary(nullptr);

  // Held elsewhere too: it stays; held by the map alone: it goes.
  factory_->RemoveLibrary("Kept");
  EXPECT_EQ(factory_->FindLibrary("Kept"), kept.Get());
  NiPointer<CannedLibrary> gone = new CannedLibrary("Gone");
  factory_->InsertLibrary(gone);
  // Dropping the test's reference leaves the factory as sole owner, the condition under which
  // removal takes effect.
  gone = nullptr;
  ASSERT_NE(factory_->FindLibrary("Gone"), nullptr);
  factory_->RemoveLibrary("Gone");
  EXPECT_EQ(factory_->FindLibrary("Gone"), nullptr);
  EXPECT_EQ(factory_->GetLibraryCount(), 1u);

  // Same name: the newer one replaces the older, whose reference goes.
  NiPointer<CannedLibrary> older = new CannedLibrary("Same");
  NiPointer<CannedLibrary> newer = new CannedLibrary("Same");
  factory_->InsertLibrary(older);
  factory_->InsertLibrary(newer);
  EXPECT_EQ(older->GetRefCount(), 1u);
  older = nullptr;  // the key text must not go with it
  EXPECT_EQ(factory_->FindLibrary("Same"), newer.Get());

  // Collected in a set because the order of the walk is not part of what is checked.
  std::set<NiShaderLibrary*> seen;
  for (NiShaderLibrary* l = factory_->GetFirstLibrary(); l; l = factory_->GetNextLibrary()) seen.insert(l);
  EXPECT_EQ(seen, (std::set<NiShaderLibrary*>{kept.Get(), newer.Get()}));
  factory_->RemoveAllLibraries();
  EXPECT_EQ(factory_->GetLibraryCount(), 0u);
  EXPECT_EQ(factory_->GetFirstLibrary(), nullptr);
  EXPECT_EQ(newer->GetRefCount(), 1u);
}

TEST_F(ShaderFactoryTest, SetRendererTellsTheLibrariesOnceAndMakesTheFactoryCurrent) {
  CannedLibrary* library = AddLibrary("Canned", {});
  factory_->SetRenderer(d3d_);
  // The same renderer again is no change, so the libraries are not told a second time.
  factory_->SetRenderer(d3d_);
  EXPECT_EQ(library->setRendererCalls, 1);
  EXPECT_EQ(library->GetRenderer(), d3d_);
  // Null is a change and is passed on, which brings the count to 2.
  factory_->SetRenderer(nullptr);
  EXPECT_EQ(library->setRendererCalls, 2);
  EXPECT_EQ(factory_->GetRenderer(), nullptr);

  // Another factory current: handing a renderer to the DX9 one makes it current.
  NiPointer<ListFactory> other = new ListFactory;
  EXPECT_EQ(NiShaderFactory::GetInstance(), other.Get());
  // The factory's renderer was null just before, so this call is a real change and not a repeat.
  factory_->SetRenderer(d3d_);
  EXPECT_EQ(NiShaderFactory::GetInstance(), factory_);
}

TEST_F(ShaderFactoryTest, MakeCurrentMovesTheCallbacksAndLibraries) {
  EXPECT_FALSE(NiDX9ShaderFactory::MakeCurrent());  // already current
  NiShaderFactory::SetErrorCallback(nullptr);
  NiPointer<ListFactory> other = new ListFactory;
  // Installed while the other factory is current; the answers 1 and 7 after the switch show that
  // both callbacks came along.
  NiShaderFactory::SetErrorCallback(&ErrorA);
  NiShaderFactory::SetRunParserCallback(kParser);
  NiPointer<CannedLibrary> first = new CannedLibrary("First");
  NiPointer<CannedLibrary> second = new CannedLibrary("Second");
  other->InsertLibrary(first);
  other->InsertLibrary(second);

  EXPECT_TRUE(NiDX9ShaderFactory::MakeCurrent());
  EXPECT_EQ(NiShaderFactory::GetInstance(), factory_);
  EXPECT_TRUE(other->libraries.empty());
  EXPECT_EQ(factory_->FindLibrary("First"), first.Get());
  EXPECT_EQ(factory_->FindLibrary("Second"), second.Get());
  // The test and the DX9 factory hold one reference each; the one held by the former factory is
  // gone.
  EXPECT_EQ(first->GetRefCount(), 2u);
  EXPECT_EQ(NiShaderFactory::ReportError(1, 0, "x"), 1u);  // ErrorA answers
  EXPECT_EQ(NiShaderFactory::RunParser("a", "b", false), 7u);
  factory_->RemoveAllLibraries();
}

TEST_F(ShaderFactoryTest, TwoThreadsRetrievingOneMissingShaderCreateItOnce) {
  CannedLibrary* library = AddLibrary("Canned", {{"Slow", "Slow"}});
  // With 20 ms spent in the library, both threads are likely to find the cache empty. A factory
  // that did not make the second wait would call the library twice and hand out two objects.
  library->delayMs = 20;
  factory_->SetRenderer(d3d_);
  // Each thread writes a slot of its own and the slots are read only after both joins, so the
  // array needs no lock.
  NiShader* got[2] = {};
  std::thread a([&] { got[0] = factory_->RetrieveShader("Slow", 1, false); });
  std::thread b([&] { got[1] = factory_->RetrieveShader("Slow", 1, false); });
  a.join();
  b.join();
  EXPECT_EQ(library->getCalls, 1);
  EXPECT_NE(got[0], nullptr);
  EXPECT_EQ(got[0], got[1]);
}

TEST_F(ShaderFactoryTest, DetachedShadersComeBackAfterALoss) {
  AddLibrary("Canned", {{"Water", "Water"}});
  factory_->SetRenderer(d3d_);
  auto* water = static_cast<NiD3DShader*>(factory_->RetrieveShader("Water", 0, false));
  ASSERT_NE(water, nullptr);
  factory_->DetachShaders();
  EXPECT_FALSE(water->IsInitialized());
  EXPECT_EQ(water->GetD3DRenderer(), nullptr);
  EXPECT_EQ(factory_->FindShader("Water", 0), water);  // still cached, kept by its library
  // Binds and initializes the shader again without a new request to the library, so the pointer
  // held by the caller stays good.
  factory_->ReattachShaders();
  EXPECT_TRUE(water->IsInitialized());
  EXPECT_EQ(water->GetD3DRenderer(), d3d_);
  // Registered again: a second detach unbinds it again.
  factory_->DetachShaders();
  EXPECT_EQ(water->GetD3DRenderer(), nullptr);
}

TEST_F(ShaderFactoryTest, TheRenderersCreationAttachesAndItsDestructionDetaches) {
  d3d_->ReleaseAllD3DShaders();
  // Cleared so that TearDown does not use a renderer that is about to be destroyed.
  d3d_ = nullptr;
  DX9Test::renderer_ = nullptr;
  NiPointer<CannedLibrary> library = new CannedLibrary("Canned");
  // Inserted before any renderer exists, so the renderer seen in the library below can only have
  // come from the creation itself.
  factory_->InsertLibrary(library);
  NiDX9Renderer* created = CreateRenderer();
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(factory_->GetRenderer(), created);
  EXPECT_EQ(library->GetRenderer(), created);
  EXPECT_NE(NiD3DShaderProgramFactory::GetInstance(), nullptr);
  DX9Test::renderer_ = nullptr;  // the renderer goes
  EXPECT_EQ(factory_->GetRenderer(), nullptr);
  // The renderer's end also empties the library list; the local pointer keeps this library alive
  // beyond it.
  EXPECT_EQ(factory_->GetLibraryCount(), 0u);
  EXPECT_EQ(NiD3DShaderProgramFactory::GetInstance(), nullptr);
}

}  // namespace
