/*
 * Drives NiNifStream through saving, loading, background loading and the refusal of bad input. The
 * input is either an object graph saved by the stream itself or a file put together from a
 * NifFileLayout, whose blocks are filled by NifBlockWriter so that a test can set a single field
 * wrong. Blocks refer to each other by number, and loading turns these numbers into pointers.
 * Failed loads are checked for their error code and for leaving no objects behind. The background
 * tests hold the worker thread at a gate made of two atomics, so that pause and cancel requests
 * meet a running load.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "scenegraph/core/object/NiExtraDataKinds.h"
#include "scenegraph/core/stream/NiMemoryStream.h"
#include "scenegraph/core/stream/NiNifStream.h"
#include "tests/support/NifByteBuilder.h"
#include "tests/support/NifEngineFixture.h"
#include "tests/support/NifTestObjects.h"
#include "tests/support/PlatformTempDir.h"

namespace {

using niftest::BuildNif;
using niftest::NifBlockWriter;
using niftest::NifFileLayout;
using niftest::TestController;
using niftest::TestNamed;
using niftest::Version;

class NifStreamTest : public niftest::NifEngineTest {
protected:
  // The base class sets up the engine first; the test classes are registered after it, so that
  // loading can create them by name.
  void SetUp() override {
    NifEngineTest::SetUp();
    niftest::RegisterTestClasses();
  }

  // A named object with a boolean and a string extra data, in any version and byte order.
  static NifFileLayout SampleLayout(uint32_t version, uint8_t endian = 1) {
    // Version, byte order and strings are in place before a writer is made from the layout, since
    // they decide what it writes.
    NifFileLayout f;
    f.version = version;
    f.endian = endian;
    f.types = {"NiTestNamed", "NiBooleanExtraData", "NiStringExtraData"};
    f.strings = {"root", "flag", "label", "hello"};
    f.roots = {0};
    f.blocks.resize(3);
    NifBlockWriter named(f);
    // The name is string 0 and the extra data are blocks 1 and 2. Then come the value 7 and two
    // object links, where -1 means no object.
    named.NamedPart(0, {1, 2}).I32(7).I32(-1).I32(-1);
    NifBlockWriter flag(f);
    flag.ExtraPart(1).U8(1);
    NifBlockWriter label(f);
    label.ExtraPart(2);
    if (version >= Version(20, 1, 0, 1)) {
      label.I32(3);
    } else {
      label.Text("hello");
    }
    // An entry holds the index into the type list, the mark that lets a reader skip the block, and
    // the block's bytes.
    f.blocks[0] = {0, false, named.Bytes()};
    f.blocks[1] = {1, false, flag.Bytes()};
    f.blocks[2] = {2, false, label.Bytes()};
    return f;
  }

  static bool Load(NiNifStream& s, const std::vector<uint8_t>& bytes) {
    return s.LoadFromBuffer(bytes.data(), uint32_t(bytes.size()));
  }

  // Checks the contents SampleLayout describes, so it also serves tests that change parts the root
  // does not depend on. A failed assert ends this helper only, not the calling test.
  static void ExpectSample(NiNifStream& s) {
    ASSERT_EQ(s.GetObjectCount(), 1u);
    auto* root = NiDynamicCast<TestNamed>(s.GetObjectAt(0));
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->GetName().c_str(), "root");
    EXPECT_EQ(root->m_iValue, 7);
    EXPECT_EQ(root->GetExtraDataSize(), 2u);
    auto* flag = NiDynamicCast<NiBooleanExtraData>(root->GetExtraData("flag"));
    ASSERT_NE(flag, nullptr);
    EXPECT_TRUE(flag->GetValue());
    auto* label = NiDynamicCast<NiStringExtraData>(root->GetExtraData("label"));
    ASSERT_NE(label, nullptr);
    EXPECT_STREQ(label->GetValue().c_str(), "hello");
  }

  // A graph with names, every extra-data kind, a controller chain and a shared object.
  static NiPointer<TestNamed> MakeGraph() {
    NiPointer<TestNamed> root = new TestNamed;
    root->SetName("scene root");
    root->m_iValue = 1;
    auto* child = new TestNamed;
    child->SetName("child");
    // Linked from the root and from the child, so a writer that followed links without remembering
    // objects would store it twice.
    auto* shared = new TestNamed;
    shared->SetName("shared");
    shared->m_iValue = 99;
    root->m_spFirst = child;
    root->m_spSecond = shared;
    child->m_spFirst = shared;
    const float floats[] = {1, 2, 3};
    const int32_t ints[] = {-7, 7};
    // The null entry makes the writer deal with a text that has no characters to point at.
    const char* texts[] = {"a", nullptr, "c"};
    auto* floatsData = new NiFloatsExtraData(3, floats);
    auto* intsData = new NiIntegersExtraData;
    intsData->SetArray(2, ints);
    auto* strings = new NiStringsExtraData;
    strings->SetArray(3, texts);
    auto* blob = new NiBinaryExtraData;
    blob->SetData(3, "xyz");
    root->AddExtraData("floats", floatsData);
    root->AddExtraData("ints", intsData);
    root->AddExtraData("strings", strings);
    root->AddExtraData("blob", blob);
    root->AddExtraData("text", new NiStringExtraData("shared text"));
    child->AddExtraData("text", new NiStringExtraData("shared text"));
    child->AddExtraData("vec", new NiVectorExtraData(1, 2, 3, 4));
    child->AddExtraData("colour", new NiColorExtraData(1, 1, 0));
    // The call makes up the name itself; the load test looks for it as NiIntegerED000.
    shared->InsertExtraDataAutoName(new NiIntegerExtraData(3));
    auto* c1 = new TestController;
    c1->m_iValue = 10;
    auto* c2 = new TestController;
    c2->m_iValue = 20;
    // Prepending puts the newest first, so the chain runs c1, then c2.
    root->PrependController(c2);
    root->PrependController(c1);
    return root;
  }

  // SaveToBuffer hands its buffer to the caller, so the bytes are copied out and the buffer is
  // released with NiMemFree. EXPECT is used because a fatal assert cannot stand in a function that
  // returns a value.
  static std::vector<uint8_t> SaveGraph() {
    NiPointer<TestNamed> root = MakeGraph();
    NiNifStream out;
    out.InsertObject(root);
    char* buffer = nullptr;
    uint32_t size = 0;
    EXPECT_TRUE(out.SaveToBuffer(buffer, size));
    std::vector<uint8_t> bytes(buffer, buffer + size);
    NiMemFree(buffer);
    return bytes;
  }
};

TEST_F(NifStreamTest, GraphSavesAndLoadsBackEqual) {
  NiPointer<TestNamed> root = MakeGraph();
  NiPointer<TestNamed> second = new TestNamed;
  second->SetName("second");
  NiNifStream out;
  out.InsertObject(root);
  out.InsertObject(second);
  char* buffer = nullptr;
  uint32_t size = 0;
  ASSERT_TRUE(out.SaveToBuffer(buffer, size));
  const std::string header(buffer, buffer + 39);
  EXPECT_EQ(header, "Meshwork File Format, Version 20.3.0.9\n");

  NiNifStream in;
  ASSERT_TRUE(in.LoadFromBuffer(buffer, size)) << in.GetLastErrorMessage();
  // Freed before the objects are looked at, so they must own their data and not point into the
  // buffer.
  NiMemFree(buffer);
  EXPECT_EQ(in.GetLastError(), 0u);
  EXPECT_EQ(in.GetFileVersion(), NiNifStream::NIF_VERSION_CURRENT);
  ASSERT_EQ(in.GetObjectCount(), 2u);
  auto* loaded = NiDynamicCast<TestNamed>(in.GetObjectAt(0));
  ASSERT_NE(loaded, nullptr);
  EXPECT_TRUE(root->IsEqual(loaded));
  EXPECT_TRUE(second->IsEqual(in.GetObjectAt(1)));
  // The shared object was written once: both links reach one loaded object.
  auto* child = static_cast<TestNamed*>(loaded->m_spFirst.Get());
  EXPECT_EQ(child->m_spFirst.Get(), loaded->m_spSecond.Get());
  EXPECT_STREQ(static_cast<TestNamed*>(loaded->m_spSecond.Get())->GetName().c_str(), "shared");
  EXPECT_NE(static_cast<TestNamed*>(loaded->m_spSecond.Get())->GetExtraData("NiIntegerED000"), nullptr);
}

TEST_F(NifStreamTest, SavesToDiskAndLoadsBack) {
  char pattern[] = "/tmp/nifsaveXXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string path = std::string(pattern) + "/model.nif";
  NiPointer<TestNamed> root = MakeGraph();
  {
    NiNifStream out;
    out.InsertObject(root);
    ASSERT_TRUE(out.Save(path.c_str()));
  }
  NiNifStream in;
  ASSERT_TRUE(in.Load(path.c_str()));
  EXPECT_TRUE(root->IsEqual(in.GetObjectAt(0)));
  // A cut file on disk is refused as corrupt, with the bytes it lacks found by the file.
  const std::filesystem::path cutPath = std::string(pattern) + "/cut.nif";
  std::filesystem::copy_file(path, cutPath);
  // Goes from the larger size to the smaller, because resize_file would fill up with zeros if it
  // had to lengthen the file.
  for (auto size : {std::filesystem::file_size(path) - 1, std::filesystem::file_size(path) / 2}) {
    std::filesystem::resize_file(cutPath, size);
    NiNifStream cut;
    EXPECT_FALSE(cut.Load(cutPath.c_str())) << size;
    EXPECT_EQ(cut.GetLastError(), uint32_t(NiNifStream::NIF_CORRUPT_FILE)) << size;
  }
  EXPECT_FALSE(in.Load((std::string(pattern) + "/missing.nif").c_str()));
  EXPECT_EQ(in.GetLastError(), uint32_t(NiNifStream::NIF_CANNOT_OPEN));
  EXPECT_STREQ(in.GetLastErrorMessage(), "Cannot open file.");
  // A name too long for the stream is refused, never cut down to another file's name.
  const std::string longest = std::string(pattern) + "/" + std::string(258 - std::strlen(pattern), 'n');
  // The folder, one slash and the run of 'n' make 259 characters, the longest name accepted here.
  // One more gives 260, which both Save and Load refuse.
  ASSERT_EQ(longest.size(), 259u);
  {
    NiNifStream out;
    out.InsertObject(root);
    ASSERT_TRUE(out.Save(longest.c_str()));
    EXPECT_FALSE(out.Save((longest + "x").c_str()));
  }
  EXPECT_TRUE(in.Load(longest.c_str()));
  EXPECT_FALSE(in.Load((longest + "x").c_str()));
  EXPECT_EQ(in.GetLastError(), uint32_t(NiNifStream::NIF_CANNOT_OPEN));
  // A save whose bytes never reach the disk is reported as failed.
  if (access("/dev/full", W_OK) == 0) {
    NiNifStream out;
    out.InsertObject(root);
    EXPECT_FALSE(out.Save("/dev/full"));
  }
  std::filesystem::remove_all(pattern);
}

TEST_F(NifStreamTest, CopyThroughStreamMakesAnEqualObject) {
  NiPointer<TestNamed> root = MakeGraph();
  NiPointer<NiObject> copy = root->CopyThroughStream();
  ASSERT_TRUE(copy);
  EXPECT_NE(copy.Get(), root.Get());
  EXPECT_TRUE(root->IsEqual(copy));
}

// The chain is hidden, then shown. Saving leaves out controllers that are not streamable, so the
// copy begins with shown. IsEqual passes over the same ones, or an object would differ from its
// own copy.
TEST_F(NifStreamTest, SaveWritesTheFirstStreamableController) {
  NiPointer<TestNamed> owner = new TestNamed;
  auto* hidden = new TestController;
  hidden->m_iValue = 1;
  hidden->m_bStreamable = false;
  auto* shown = new TestController;
  shown->m_iValue = 2;
  owner->PrependController(shown);
  owner->PrependController(hidden);
  NiPointer<NiObject> copy = owner->CopyThroughStream();
  ASSERT_TRUE(copy);
  auto* head = static_cast<TestController*>(static_cast<TestNamed*>(copy.Get())->GetControllers());
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->m_iValue, 2);
  EXPECT_EQ(head->GetNext(), nullptr);
  // What was not saved takes no part in the comparison; what was saved does.
  EXPECT_TRUE(owner->IsEqual(copy));
  EXPECT_TRUE(copy->IsEqual(owner));
  // A controller that is not streamable is ignored behind a saved one as well as in front of it.
  auto* hiddenTail = new TestController;
  hiddenTail->m_bStreamable = false;
  shown->SetNext(hiddenTail);
  EXPECT_TRUE(owner->IsEqual(copy));
  shown->m_iValue = 3;
  EXPECT_FALSE(owner->IsEqual(copy));
  // Restored so that the next comparisons can fail for one reason only: the tail has become
  // streamable and the copy has none.
  shown->m_iValue = 2;
  hiddenTail->m_bStreamable = true;
  EXPECT_FALSE(owner->IsEqual(copy));
  EXPECT_FALSE(copy->IsEqual(owner));
}

TEST_F(NifStreamTest, EveryAcceptedVersionAndByteOrderLoads) {
  struct Case {
    uint32_t version;
    uint8_t endian;
  } cases[] = {
      {Version(10, 1, 0, 0), 1},  {Version(10, 1, 0, 113), 1}, {Version(10, 1, 0, 114), 1},
      {Version(20, 0, 0, 3), 1},  {Version(20, 1, 0, 1), 1},   {Version(20, 2, 0, 5), 1},
      {Version(20, 3, 0, 9), 1},  {Version(20, 3, 0, 9), 0},   {Version(20, 1, 0, 1), 0},
  };
  for (const Case& c : cases) {
    NiNifStream s;
    ASSERT_TRUE(Load(s, BuildNif(SampleLayout(c.version, c.endian)))) << std::hex << c.version << " " << s.GetLastErrorMessage();
    ExpectSample(s);
    EXPECT_EQ(s.GetLastError(), 0u);
    EXPECT_EQ(s.GetSourceIsLittleEndian(), c.endian == 1);
    // Reading the other byte order is no error. The load succeeds with code 0 and leaves a note in
    // the message, so a message that is not empty does not mean failure.
    if (c.endian != 1) {
      EXPECT_NE(std::strstr(s.GetLastErrorMessage(), "has to be endian swapped"), nullptr);
    }
  }
  // Up to 10.1.0.113 every object carries a 4-byte group index.
  EXPECT_EQ(BuildNif(SampleLayout(Version(10, 1, 0, 113))).size(), BuildNif(SampleLayout(Version(10, 1, 0, 114))).size() + 3 * 4);
}

TEST_F(NifStreamTest, HeaderFailuresNameTheirCause) {
  struct Case {
    const char* what;
    std::function<void(NifFileLayout&)> change;
    uint32_t code;
    const char* text;
  } cases[] = {
      {"too old", [](NifFileLayout& f) { f.version = Version(10, 0, 1, 8); }, 3, "NIF version is too old."},
      {"too new", [](NifFileLayout& f) { f.version = Version(20, 3, 0, 10); }, 4, "Unknown NIF version."},
      {"user version", [](NifFileLayout& f) { f.userVersion = 1; }, 4, "Unknown NIF user defined version."},
      {"not nif", [](NifFileLayout& f) { f.headerLine = "Some Other Format\n"; }, 2, "Not a NIF file"},
  };
  for (const Case& c : cases) {
    NifFileLayout f = SampleLayout(Version(20, 3, 0, 9));
    c.change(f);
    NiNifStream s;
    EXPECT_FALSE(Load(s, BuildNif(f))) << c.what;
    EXPECT_EQ(s.GetLastError(), c.code) << c.what;
    EXPECT_STREQ(s.GetLastErrorMessage(), c.text) << c.what;
    EXPECT_EQ(s.GetObjectCount(), 0u);
  }
  // The switch is static and holds for all streams. It has to go back to false, or later tests
  // with big-endian data would fail.
  NiNifStream::SetEndianSwapForbidden(true);
  NiNifStream s;
  EXPECT_FALSE(Load(s, BuildNif(SampleLayout(Version(20, 3, 0, 9), 0))));
  EXPECT_EQ(s.GetLastError(), uint32_t(NiNifStream::NIF_ENDIAN_MISMATCH));
  EXPECT_STREQ(s.GetLastErrorMessage(), "Endian mismatch.");
  NiNifStream::SetEndianSwapForbidden(false);
}

// A block of an unregistered class ends the load unless its mark allows skipping. Even then the
// error code and message stay set after a successful load, so success has to be judged by the
// return value.
TEST_F(NifStreamTest, UnknownBlocksAreSkippedOnlyWhenMarked) {
  for (bool bigEndian : {false, true}) {
    for (bool skippable : {true, false}) {
      NifFileLayout f = SampleLayout(Version(20, 3, 0, 9), bigEndian ? 0 : 1);
      f.types.push_back("NiFromTheFuture");
      // Type 3 is the name just added. The six bytes mean nothing to the loader, which can only
      // pass over them by the size given in the header.
      f.blocks.push_back({3, skippable, {1, 2, 3, 4, 5, 6}});
      // The named object's second link points at the unknown block.
      NifBlockWriter named(f);
      named.NamedPart(0, {1, 2}).I32(7).I32(-1).I32(3);
      f.blocks[0].bytes = named.Bytes();
      NiNifStream s;
      const bool ok = Load(s, BuildNif(f));
      EXPECT_EQ(ok, skippable);
      EXPECT_EQ(s.GetLastError(), uint32_t(NiNifStream::NIF_NO_CREATE_FUNCTION));
      EXPECT_STREQ(s.GetLastErrorMessage(), "NiFromTheFuture: cannot find create function.");
      if (skippable) {
        ExpectSample(s);
        // A link to a skipped block ends up null instead of making the load fail.
        EXPECT_EQ(static_cast<TestNamed*>(s.GetObjectAt(0))->m_spSecond.Get(), nullptr);
      } else {
        EXPECT_EQ(s.GetObjectCount(), 0u);
      }
    }
  }
}

TEST_F(NifStreamTest, LoadingNamesUnnamedEntriesAndDropsVertexWeights) {
  NifFileLayout f;
  f.version = Version(20, 3, 0, 9);
  f.types = {"NiTestNamed", "NiStringExtraData", "NiVertWeightsExtraData", "NiExtraData"};
  f.strings = {"owner"};
  f.roots = {0};
  NifBlockWriter named(f);
  // Lists five entries: three texts without a name, the vertex weights and a plain entry. In the
  // blocks below, string index -1 means that there is no name.
  named.NamedPart(0, {1, 2, 3, 4, 5}).I32(0).I32(-1).I32(-1);
  f.blocks.push_back({0, false, named.Bytes()});
  for (int i = 0; i < 3; ++i) {
    NifBlockWriter text(f);
    text.ExtraPart(-1).I32(-1);
    f.blocks.push_back({1, false, text.Bytes()});
  }
  // The loader takes no bytes for this class here, so an empty block is enough.
  f.blocks.push_back({2, false, {}});
  NifBlockWriter plain(f);
  plain.ExtraPart(-1);
  f.blocks.push_back({3, false, plain.Bytes()});
  NiNifStream s;
  ASSERT_TRUE(Load(s, BuildNif(f))) << s.GetLastErrorMessage();
  auto* owner = static_cast<TestNamed*>(s.GetObjectAt(0));
  EXPECT_EQ(owner->GetExtraDataSize(), 4u);
  for (const char* name : {"NiStringED000", "NiStringED001", "NiStringED002"}) {
    EXPECT_TRUE(NiDynamicCast<NiStringExtraData>(owner->GetExtraData(name))) << name;
  }
  // The vertex weights took the fourth slot's number before they were dropped.
  EXPECT_TRUE(owner->GetExtraData("ED004"));
  for (uint32_t i = 0; i < owner->GetExtraDataSize(); ++i) {
    EXPECT_FALSE(owner->GetExtraDataAt(i)->IsExactKindOf(NiVertWeightsExtraData::ms_RTTI));
  }
}

int g_callbacks = 0;
// Null entries are passed over, so only real objects raise the count.
void CountTopLevel(NiNifStream&, NiObject* top) {
  if (top) ++g_callbacks;
}

TEST_F(NifStreamTest, PostLoadCallbacksSeeEveryTopLevelObject) {
  g_callbacks = 0;
  NiNifStream::AddPostLoadCallback(&CountTopLevel);
  NifFileLayout f = SampleLayout(Version(20, 3, 0, 9));
  // The boolean extra data is now a top-level object as well as a link target of the root, so one
  // load must call back twice.
  f.roots = {0, 1};
  NiNifStream s;
  ASSERT_TRUE(Load(s, BuildNif(f)));
  EXPECT_EQ(g_callbacks, 2);
  // The callbacks belong to the class, not to one stream. Left in place, this one would also run
  // for the loads of later tests.
  NiNifStream::RemovePostLoadCallback(&CountTopLevel);
  ASSERT_TRUE(Load(s, BuildNif(f)));
  EXPECT_EQ(g_callbacks, 2);
}

// ---- reused streams ------------------------------------------------------------------------------

TEST_F(NifStreamTest, AFailedLoadAfterASuccessfulOneHandsOutNothing) {
  const std::vector<uint8_t> good = BuildNif(SampleLayout(Version(20, 3, 0, 9)));
  NifFileLayout badHeader = SampleLayout(Version(20, 3, 0, 9));
  badHeader.headerLine = "Not this\n";
  NifFileLayout badBody = SampleLayout(Version(20, 3, 0, 9));
  badBody.roots = {9};
  // The cases fail at different stages: opening the file, reading the header, resolving top-level
  // link 9 among three blocks, and being given no stream at all. The last one fails with the code
  // still NIF_OK, so only the return value tells.
  struct Case {
    const char* what;
    std::function<bool(NiNifStream&)> load;
    uint32_t code;
  } cases[] = {
      {"missing file", [](NiNifStream& s) { return s.Load("/no/such/folder/model.nif"); }, NiNifStream::NIF_CANNOT_OPEN},
      {"bad header", [&](NiNifStream& s) { return Load(s, BuildNif(badHeader)); }, NiNifStream::NIF_NOT_NIF_FILE},
      {"bad body", [&](NiNifStream& s) { return Load(s, BuildNif(badBody)); }, NiNifStream::NIF_CORRUPT_FILE},
      {"bad stream", [](NiNifStream& s) { return s.LoadFromStream(nullptr); }, NiNifStream::NIF_OK},
  };
  for (const Case& c : cases) {
    NiNifStream s;
    ASSERT_TRUE(Load(s, good));
    ASSERT_EQ(s.GetObjectCount(), 1u);
    // The earlier success must not show through: object count, object and error code all have to
    // belong to the latest call.
    EXPECT_FALSE(c.load(s)) << c.what;
    EXPECT_EQ(s.GetObjectCount(), 0u) << c.what;
    EXPECT_EQ(s.GetObjectAt(0), nullptr) << c.what;
    EXPECT_EQ(s.GetLastError(), c.code) << c.what;
    // And the stream still loads.
    ASSERT_TRUE(Load(s, good)) << c.what;
    ExpectSample(s);
  }
}

TEST_F(NifStreamTest, RequestsOutsideALoadAreDropped) {
  const std::vector<uint8_t> bytes = BuildNif(SampleLayout(Version(20, 3, 0, 9)));
  NiNifStream s;
  // Requests are refused while nothing loads. RUNNING is also the state reported after a load has
  // ended, so that state alone does not prove that a load is under way.
  EXPECT_FALSE(s.RequestCancel());
  EXPECT_FALSE(s.RequestPause());
  ASSERT_TRUE(Load(s, bytes));
  EXPECT_EQ(s.GetBackgroundLoadState(), uint32_t(NiNifStream::RUNNING));
  // A pause arriving after the load ended does not hold the next one.
  EXPECT_FALSE(s.RequestPause());
  ASSERT_TRUE(Load(s, bytes));
  ExpectSample(s);
}

// A named object whose load waits at a gate the test opens, so the test knows a load is in
// progress on the worker thread.
std::atomic<int> g_gateEntered{0};
// The gate flag and the counter are written by one thread and polled by the other, hence atomic.
std::atomic<bool> g_gateOpen{false};

class GateNamed : public TestNamed {
public:
  // The name has to match the one given to RegisterCreateFunction, because saving writes it to the
  // file and loading looks it up there.
  static inline const NiClassTypeInfo ms_RTTI{"NiTestGate", &TestNamed::ms_RTTI};
  const NiClassTypeInfo* GetClassInfo() const override { return &ms_RTTI; }
  static NiObject* CreateObject() { return new GateNamed; }
  // Reads the object's own data first, then reports its arrival and waits. The counter rises
  // before the wait, so a test that sees it knows that the worker cannot pass this object until
  // the gate opens. A test has to open the gate, or the worker stays here for good.
  void LoadBinary(NiNifStream& s) override {
    TestNamed::LoadBinary(s);
    ++g_gateEntered;
    while (!g_gateOpen.load()) std::this_thread::yield();
  }
};

class BackgroundLoadTest : public NifStreamTest {
protected:
  // Saves a gate object with one child to a file. Saving does not go through LoadBinary, so the
  // closed gate does not hold it up. The child gives the loader something left to do once the gate
  // has opened.
  void SetUp() override {
    NifStreamTest::SetUp();
    NiObjectFactory::RegisterCreateFunction("NiTestGate", &GateNamed::CreateObject);
    g_gateEntered = 0;
    g_gateOpen = false;
    NiPointer<GateNamed> root = new GateNamed;
    root->SetName("gate");
    root->m_iValue = 5;
    auto* child = new TestNamed;
    child->SetName("child");
    root->m_spFirst = child;
    NiNifStream out;
    out.InsertObject(root);
    m_path = m_dir.path() + "/gate.nif";
    ASSERT_TRUE(out.Save(m_path.c_str()));
  }
  // Begins the load and waits until its first object holds it at the gate.
  void BeginAtGate(NiNifStream& s) {
    // The gate is closed before the load starts, since the worker may reach it at once.
    g_gateEntered = 0;
    g_gateOpen = false;
    // If the load does not begin, the assert leaves here, before a wait that nothing would end.
    ASSERT_TRUE(s.BackgroundLoadBegin(m_path.c_str()));
    while (g_gateEntered.load() == 0) std::this_thread::yield();
  }
  // Polls without a time limit, so a state that is never reached shows as a hang and not as a
  // failed check.
  static void WaitForState(NiNifStream& s, uint32_t state) {
    while (s.GetBackgroundLoadState() != state) std::this_thread::yield();
  }

  TempDir m_dir;
  std::string m_path;
};

// The pause is requested while the worker stands at the gate, so it must be accepted, but it takes
// effect only after the gate opens. BackgroundLoadFinish waits for the resumed load and hands out
// its result once; a second call returns false.
TEST_F(BackgroundLoadTest, PausedLoadSuspendsItsThreadUntilResumed) {
  NiNifStream s;
  BeginAtGate(s);
  EXPECT_FALSE(s.BackgroundLoadBegin(m_path.c_str()));  // one at a time
  ASSERT_TRUE(s.RequestPause());
  g_gateOpen = true;
  WaitForState(s, NiNifStream::PAUSED);
  EXPECT_FALSE(s.BackgroundLoadDone());
  s.Resume();
  EXPECT_TRUE(s.BackgroundLoadFinish());
  ASSERT_EQ(s.GetObjectCount(), 1u);
  auto* root = NiDynamicCast<TestNamed>(s.GetObjectAt(0));
  ASSERT_NE(root, nullptr);
  EXPECT_STREQ(root->GetName().c_str(), "gate");
  EXPECT_NE(root->m_spFirst.Get(), nullptr);
  EXPECT_FALSE(s.BackgroundLoadFinish());  // nothing left to finish
}

// Cancelling also wakes a paused worker, so no Resume is needed before BackgroundLoadFinish. The
// result is false with error code 0 and no objects: a cancelled load does not count as an error.
TEST_F(BackgroundLoadTest, CancelEndsAPausedLoadAndAppliesToItOnly) {
  NiNifStream s;
  BeginAtGate(s);
  ASSERT_TRUE(s.RequestPause());
  g_gateOpen = true;
  WaitForState(s, NiNifStream::PAUSED);
  ASSERT_TRUE(s.RequestCancel());
  EXPECT_FALSE(s.BackgroundLoadFinish());
  EXPECT_EQ(s.GetLastError(), 0u);
  EXPECT_EQ(s.GetObjectCount(), 0u);
  // The cancel went with that load: the next ones, in the background or not, succeed.
  BeginAtGate(s);
  g_gateOpen = true;
  EXPECT_TRUE(s.BackgroundLoadFinish());
  EXPECT_EQ(s.GetObjectCount(), 1u);
  EXPECT_TRUE(s.Load(m_path.c_str()));
  EXPECT_EQ(s.GetObjectCount(), 1u);
}

TEST_F(BackgroundLoadTest, DestroyingTheStreamEndsAPausedLoad) {
  // Lives on the heap so that the test chooses when the destructor runs. The test passes when
  // delete returns although the worker was suspended.
  auto* s = new NiNifStream;
  BeginAtGate(*s);
  ASSERT_TRUE(s->RequestPause());
  g_gateOpen = true;
  WaitForState(*s, NiNifStream::PAUSED);
  delete s;  // cancels, wakes and waits for the worker
}

// A class that puts another object in its place while it loads.
class Replacer : public TestNamed {
public:
  static inline const NiClassTypeInfo ms_RTTI{"NiTestReplacer", &TestNamed::ms_RTTI};
  const NiClassTypeInfo* GetClassInfo() const override { return &ms_RTTI; }
  static NiObject* CreateObject() { return new Replacer; }
  // Gives the replacement 77, then reads the block through the base class into this object, which
  // uses up the block's bytes so that the next one is found. Only the name is handed on, so the
  // loaded object keeps 77 and not the 7 from the file.
  void LoadBinary(NiNifStream& s) override {
    auto* other = new TestNamed;
    other->m_iValue = 77;
    s.ReplaceCurrentObject(other);
    // Still running on the replaced object: it must be alive.
    TestNamed::LoadBinary(s);
    other->SetName(GetName());
  }
};

TEST_F(NifStreamTest, AnObjectReplacingItselfStaysAliveThroughItsLoad) {
  NiObjectFactory::RegisterCreateFunction("NiTestReplacer", &Replacer::CreateObject);
  NifFileLayout f = SampleLayout(Version(20, 3, 0, 9));
  // Only the class name changes. Replacer reads the same fields as NiTestNamed, so the block's
  // bytes stay valid.
  f.types[0] = "NiTestReplacer";
  NiNifStream s;
  ASSERT_TRUE(Load(s, BuildNif(f))) << s.GetLastErrorMessage();
  auto* top = NiDynamicCast<TestNamed>(s.GetObjectAt(0));
  ASSERT_NE(top, nullptr);
  EXPECT_FALSE(top->IsKindOf(Replacer::ms_RTTI));
  EXPECT_EQ(top->m_iValue, 77);
  EXPECT_STREQ(top->GetName().c_str(), "root");
}

// A stream that cannot tell its length.
class LengthlessStream : public NiBinaryStream {
public:
  // The base class reads and writes through function pointers, so Read is installed here, and the
  // null write pointer leaves the stream for reading only.
  explicit LengthlessStream(const std::vector<uint8_t>& bytes) : m_bytes(bytes) {
    m_pfnRead = &Read;
    m_pfnWrite = nullptr;
  }
  bool IsGood() override { return true; }
  void SeekRelative(int32_t offset) override {
    // Computed in 64 bits so that a negative offset cannot wrap around. A target outside the data
    // leaves the position as it is; the end itself is allowed.
    const int64_t target = int64_t(m_at) + offset;
    if (target >= 0 && uint64_t(target) <= m_bytes.size()) {
      m_at = size_t(target);
      m_uiAbsoluteCurrentPos = uint32_t(m_at);
    }
  }
  void SetEndianSwap(bool) override {}
  // False means that the length is unknown, so the loader cannot compare a count with the bytes
  // left and has to notice the end by short reads.
  bool GetBytesLeft(uint64_t&) override { return false; }

private:
  static uint32_t Read(NiBinaryStream* self, void* buffer, uint32_t bytes, const uint32_t*, uint32_t) {
    auto* s = static_cast<LengthlessStream*>(self);
    // Delivers at most what is left, down to 0 at the end, where the copy is passed over. The
    // component sizes go unused because this stream does not swap.
    const uint32_t n = uint32_t(std::min<size_t>(bytes, s->m_bytes.size() - s->m_at));
    if (n) std::memcpy(buffer, s->m_bytes.data() + s->m_at, n);
    s->m_at += n;
    return n;
  }
  std::vector<uint8_t> m_bytes;
  size_t m_at = 0;
};

TEST_F(NifStreamTest, StreamsWithoutALengthAreBoundedByTheirBytes) {
  NifFileLayout huge = SampleLayout(Version(20, 3, 0, 9));
  // Claims 2147483647 objects in data cut to 60 bytes. With no length to check the count against,
  // the load still has to end as corrupt.
  huge.overrideObjectCount = true;
  huge.objectCount = 0x7FFFFFFF;
  std::vector<uint8_t> header = BuildNif(huge);
  header.resize(60);
  {
    LengthlessStream in(header);
    NiNifStream s;
    EXPECT_FALSE(s.LoadFromStream(&in));
    EXPECT_EQ(s.GetLastError(), uint32_t(NiNifStream::NIF_CORRUPT_FILE));
  }
  const std::vector<uint8_t> full = SaveGraph();
  // Steps of 7 take samples of the cut points; EveryTruncationOfAValidFileIsRefused tries every
  // length, but from memory, where the size is known.
  for (size_t n = 0; n < full.size(); n += 7) {
    LengthlessStream in(std::vector<uint8_t>(full.begin(), full.begin() + long(n)));
    NiNifStream s;
    ASSERT_FALSE(s.LoadFromStream(&in)) << n;
    EXPECT_EQ(s.GetObjectCount(), 0u);
  }
  LengthlessStream in(full);
  NiNifStream s;
  ASSERT_TRUE(s.LoadFromStream(&in)) << s.GetLastErrorMessage();
  EXPECT_TRUE(MakeGraph()->IsEqual(s.GetObjectAt(0)));
}

TEST_F(NifStreamTest, TextsOverInternedLengthAreRefused) {
  // A text may have at most 65535 characters. 70000 are refused both as entry 3 of the header's
  // table and written inside a block of an older file.
  const std::string longText(70000, 'x');
  NifFileLayout table = SampleLayout(Version(20, 3, 0, 9));
  table.strings[3] = longText;
  NifFileLayout inlineText = SampleLayout(Version(10, 1, 0, 0));
  NifBlockWriter label(inlineText);
  label.ExtraPart(2).Text(longText);
  inlineText.blocks[2].bytes = label.Bytes();
  for (const NifFileLayout* f : {&table, &inlineText}) {
    NiNifStream s;
    EXPECT_FALSE(Load(s, BuildNif(*f)));
    EXPECT_EQ(s.GetLastError(), uint32_t(NiNifStream::NIF_CORRUPT_FILE));
  }
  // 65535 characters still load.
  table.strings[3] = std::string(65535, 'y');
  NiNifStream s;
  ASSERT_TRUE(Load(s, BuildNif(table)));
  auto* root = static_cast<TestNamed*>(s.GetObjectAt(0));
  EXPECT_EQ(static_cast<NiStringExtraData*>(root->GetExtraData("label"))->GetValue().GetLength(), 65535u);
}

TEST_F(NifStreamTest, AllocationGroupsAreMemorySizes) {
  // A genuine file asks for more group memory than it has bytes.
  NifFileLayout f = SampleLayout(Version(10, 1, 0, 0));
  f.groups = {65536, 1 << 20};
  NiNifStream s;
  ASSERT_TRUE(Load(s, BuildNif(f))) << s.GetLastErrorMessage();
  ExpectSample(s);
  // The limit holds for all groups together: the first one uses it up alone, and the single byte
  // of the second goes past it.
  f.groups = {uint32_t(NiNifStream::MAX_ALLOCATION_GROUP_BYTES), 1};
  EXPECT_FALSE(Load(s, BuildNif(f)));
  EXPECT_EQ(s.GetLastError(), uint32_t(NiNifStream::NIF_CORRUPT_FILE));

  // A block of size 0 has no storage; another starts its cursor at its storage, unused.
  NiAllocationGroup empty(0);
  EXPECT_EQ(empty.m_pcBuffer, nullptr);
  EXPECT_EQ(empty.m_pcCurrent, nullptr);
  NiAllocationGroup block(16);
  ASSERT_NE(block.m_pcBuffer, nullptr);
  EXPECT_EQ(block.m_pcCurrent, block.m_pcBuffer);
  EXPECT_EQ(block.m_uiSize, 16u);
  EXPECT_EQ(block.m_uiUseCount, 0u);
}

// A named object that a reader may skip.
class SkippableNamed : public TestNamed {
public:
  static inline const NiClassTypeInfo ms_RTTI{"NiTestSkippable", &TestNamed::ms_RTTI};
  const NiClassTypeInfo* GetClassInfo() const override { return &ms_RTTI; }
  static NiObject* CreateObject() { return new SkippableNamed; }
  // Makes the writer set the top bit of this block's type index, which tells a reader that the
  // block may be passed over.
  bool HasStreamTypeFlag() const override { return true; }
};

TEST_F(NifStreamTest, WriterMarksSkippableBlocksAndTheirSizesLetReadersPassThem) {
  NiObjectFactory::RegisterCreateFunction("NiTestSkippable", &SkippableNamed::CreateObject);
  NiPointer<TestNamed> root = new TestNamed;
  root->SetName("root");
  auto* skip = new SkippableNamed;
  skip->SetName("optional");
  skip->m_iValue = 3;
  // Becomes a block of its own and does not inherit the mark, which is why only one marked block
  // is counted below.
  skip->AddExtraData("note", new NiStringExtraData("in the skipped block"));
  root->m_spFirst = skip;
  auto* after = new TestNamed;
  // This value has to arrive intact, which shows that the reader still finds the right blocks
  // although one was skipped.
  after->m_iValue = 9;
  root->m_spSecond = after;
  NiNifStream out;
  out.InsertObject(root);
  char* buffer = nullptr;
  uint32_t size = 0;
  ASSERT_TRUE(out.SaveToBuffer(buffer, size));
  std::vector<uint8_t> bytes(buffer, buffer + size);
  NiMemFree(buffer);

  // Walk the header: the block-type indices and the sizes of every block.
  size_t at = std::string(bytes.begin(), bytes.end()).find('\n') + 1;
  // memcpy copes with fields at odd addresses, which follow from names of any length. The bytes
  // are taken in host order, so this fits a little-endian file on a little-endian host.
  auto u32 = [&](size_t p) { uint32_t v; std::memcpy(&v, &bytes[p], 4); return v; };
  auto u16 = [&](size_t p) { uint16_t v; std::memcpy(&v, &bytes[p], 2); return v; };
  // Passes the version, the byte-order flag and the user version.
  at += 4 + 1 + 4;
  const uint32_t objects = u32(at);
  at += 4;
  const uint16_t types = u16(at);
  at += 2;
  std::vector<std::string> names;
  for (uint16_t i = 0; i < types; ++i) {
    const uint32_t n = u32(at);
    // A name is stored as a 4-byte length and its characters, without a terminator.
    names.emplace_back(reinterpret_cast<const char*>(&bytes[at + 4]), n);
    at += 4 + n;
  }
  std::vector<uint16_t> index(objects);
  for (uint32_t i = 0; i < objects; ++i, at += 2) index[i] = u16(at);
  std::vector<uint32_t> sizes(objects);
  for (uint32_t i = 0; i < objects; ++i, at += 4) sizes[i] = u32(at);
  const uint32_t strings = u32(at);
  // Passes the string count and the maximum length after it. Each string then brings its own
  // 4-byte length.
  at += 8;
  for (uint32_t i = 0; i < strings; ++i) at += 4 + u32(at);
  at += 4 + 4 * u32(at);  // allocation groups
  uint64_t blockBytes = 0;
  int marked = 0;
  for (uint32_t i = 0; i < objects; ++i) {
    blockBytes += sizes[i];
    // Bit 15 is the mark and the lower 15 bits are the type, so 0x8002 would be type 2 and
    // skippable.
    const bool skippable = (index[i] & 0x8000) != 0;
    EXPECT_EQ(skippable, names[index[i] & 0x7FFF] == "NiTestSkippable") << i;
    marked += skippable;
  }
  EXPECT_EQ(marked, 1);
  // The sizes cover exactly the bytes between the header and the top-level list.
  EXPECT_EQ(at + blockBytes + 4 + 4, bytes.size());

  // A reader without the class passes over the block by its size.
  NiObjectFactory::UnregisterCreateFunction("NiTestSkippable");
  NiNifStream in;
  ASSERT_TRUE(Load(in, bytes)) << in.GetLastErrorMessage();
  EXPECT_EQ(in.GetLastError(), uint32_t(NiNifStream::NIF_NO_CREATE_FUNCTION));
  auto* loaded = NiDynamicCast<TestNamed>(in.GetObjectAt(0));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->m_spFirst.Get(), nullptr);
  ASSERT_NE(loaded->m_spSecond.Get(), nullptr);
  EXPECT_EQ(static_cast<TestNamed*>(loaded->m_spSecond.Get())->m_iValue, 9);
}

TEST_F(NifStreamTest, ParsesVersionTexts) {
  EXPECT_EQ(NiParseVersionText("20.3.0.9"), 0x14030009u);
  EXPECT_EQ(NiParseVersionText("10.1"), 0x0A010000u);
  EXPECT_EQ(NiParseVersionText(""), 0u);
  EXPECT_EQ(NiParseVersionText("1.2.3.4.5.6.7.8.9"), 0x01020304u);
}

// ---- malformed files ------------------------------------------------------------------------------

TEST_F(NifStreamTest, EveryTruncationOfAValidFileIsRefused) {
  // Covers both ways of storing text: the string table of the current version and the texts inside
  // the blocks of 10.1.0.0.
  for (uint32_t version : {Version(20, 3, 0, 9), Version(10, 1, 0, 0)}) {
    const std::vector<uint8_t> full =
        version == Version(20, 3, 0, 9) ? SaveGraph() : BuildNif(SampleLayout(version));
    const size_t lineLength = std::string(reinterpret_cast<const char*>(full.data()), full.size()).find('\n') + 1;
    for (size_t n = 0; n < full.size(); ++n) {
      // A copy of exactly n bytes, so that any overread is caught by the sanitizer.
      std::vector<uint8_t> cut(full.begin(), full.begin() + long(n));
      NiNifStream s;
      ASSERT_FALSE(s.LoadFromBuffer(cut.data(), uint32_t(cut.size()))) << n;
      // After the text line the data are known to be a NIF file, so a cut there must be reported
      // as corrupt. Within the line the loader may also decide that it is not a NIF file.
      if (n >= lineLength) {
        ASSERT_EQ(s.GetLastError(), uint32_t(NiNifStream::NIF_CORRUPT_FILE)) << n;
      } else {
        ASSERT_TRUE(s.GetLastError() == NiNifStream::NIF_NOT_NIF_FILE || s.GetLastError() == NiNifStream::NIF_CORRUPT_FILE) << n;
      }
      EXPECT_EQ(s.GetObjectCount(), 0u);
    }
    // The uncut bytes must load, or the refusals above would prove nothing about the cuts.
    NiNifStream s;
    ASSERT_TRUE(s.LoadFromBuffer(full.data(), uint32_t(full.size())));
  }
}

TEST_F(NifStreamTest, ClassNameLongerThanTheFileIsRefused) {
  std::vector<uint8_t> bytes = BuildNif(SampleLayout(Version(20, 3, 0, 9)));
  const std::string text(bytes.begin(), bytes.end());
  const size_t at = text.find("NiStringExtraData");
  ASSERT_NE(at, std::string::npos);
  for (uint32_t length : {0x7FFFFFFFu, uint32_t(bytes.size())}) {
    // The 4 bytes before the name are its length. The file size is tried besides the huge number
    // because it is a modest value that still exceeds the bytes left at this point.
    std::memcpy(&bytes[at - 4], &length, 4);
    NiNifStream s;
    EXPECT_FALSE(Load(s, bytes));
    EXPECT_EQ(s.GetLastError(), uint32_t(NiNifStream::NIF_CORRUPT_FILE));
  }
}

TEST_F(NifStreamTest, OutOfRangeFieldsAreRefusedAsCorrupt) {
  using Change = std::function<void(NifFileLayout&)>;
  // Replaces the bytes of block 0 with what the case writes. The writer is made from the case's
  // own layout, so it follows that version.
  auto namedBlock = [](NifFileLayout& f, const std::function<void(NifBlockWriter&)>& write) {
    NifBlockWriter w(f);
    write(w);
    f.blocks[0].bytes = w.Bytes();
  };
  struct Case {
    const char* what;
    uint32_t version;
    Change change;
  } cases[] = {
      {"object count", Version(20, 3, 0, 9), [](NifFileLayout& f) { f.overrideObjectCount = true; f.objectCount = 0xFFFFFFFF; }},
      {"object count just past", Version(20, 3, 0, 9), [](NifFileLayout& f) { f.overrideObjectCount = true; f.objectCount = 4; }},
      {"block type index", Version(20, 3, 0, 9), [](NifFileLayout& f) { f.blocks[1].type = 7; }},
      {"old block type bit 15", Version(20, 1, 0, 1), [](NifFileLayout& f) { f.blocks[1].type = 0x8001; }},
      {"string count", Version(20, 3, 0, 9), [](NifFileLayout& f) { f.overrideStringCount = true; f.stringCount = 0x40000000; }},
      {"string over maximum", Version(20, 3, 0, 9), [](NifFileLayout& f) { f.overrideMaxStringLength = true; f.maxStringLength = 3; }},
      {"maximum past file", Version(20, 3, 0, 9), [](NifFileLayout& f) { f.overrideMaxStringLength = true; f.maxStringLength = 0x7FFFFFFF; }},
      {"group count", Version(20, 3, 0, 9), [](NifFileLayout& f) { f.overrideGroupCount = true; f.groupCount = 0x10000000; }},
      {"group size", Version(20, 3, 0, 9), [](NifFileLayout& f) { f.groups = {0x7FFFFFFF}; }},
      {"group sizes together", Version(10, 1, 0, 0), [](NifFileLayout& f) { f.groups = {0x2000000, 0x2000000, 1}; }},
      {"name index", Version(20, 3, 0, 9), [&](NifFileLayout& f) { namedBlock(f, [](NifBlockWriter& w) { w.NamedPart(50, {1, 2}).I32(7).I32(-1).I32(-1); }); }},
      {"negative name index", Version(20, 3, 0, 9), [&](NifFileLayout& f) { namedBlock(f, [](NifBlockWriter& w) { w.NamedPart(-5, {1, 2}).I32(7).I32(-1).I32(-1); }); }},
      {"extra link", Version(20, 3, 0, 9), [&](NifFileLayout& f) { namedBlock(f, [](NifBlockWriter& w) { w.NamedPart(0, {1, 99}).I32(7).I32(-1).I32(-1); }); }},
      {"extra link to a non-extra", Version(20, 3, 0, 9), [&](NifFileLayout& f) { namedBlock(f, [](NifBlockWriter& w) { w.NamedPart(0, {1, 0}).I32(7).I32(-1).I32(-1); }); }},
      {"controller link to a non-controller", Version(20, 3, 0, 9), [&](NifFileLayout& f) { namedBlock(f, [](NifBlockWriter& w) { w.NamedPart(0, {1, 2}, 1).I32(7).I32(-1).I32(-1); }); }},
      {"object link", Version(20, 3, 0, 9), [&](NifFileLayout& f) { namedBlock(f, [](NifBlockWriter& w) { w.NamedPart(0, {1, 2}).I32(7).I32(3).I32(-1); }); }},
      {"extra count", Version(20, 3, 0, 9), [&](NifFileLayout& f) {
         // Written field by field so that the count can disagree with the links that follow.
         // 0x20000000 entries of 8 bytes come to 2^32 bytes, which is 0 in 32-bit arithmetic.
         namedBlock(f, [](NifBlockWriter& w) { w.ObjectPart(); w.Name(0); w.U32(0x20000000).I32(1).I32(2).I32(-1).I32(7).I32(-1).I32(-1); });
       }},
      {"top-level count", Version(20, 3, 0, 9), [](NifFileLayout& f) { f.overrideRootCount = true; f.rootCount = 0x10000000; }},
      {"top-level link", Version(20, 3, 0, 9), [](NifFileLayout& f) { f.roots = {9}; }},
      {"skipped block size", Version(20, 3, 0, 9), [](NifFileLayout& f) {
         f.types.push_back("NiFromTheFuture");
         // Declares 65536 bytes but stores 8, so passing over the block by its size would lead out
         // of the file.
         f.blocks.push_back({3, true, std::vector<uint8_t>(8, 0), 0x10000});
       }},
      {"inline string length", Version(10, 1, 0, 0), [&](NifFileLayout& f) {
         // An inline name that claims 2147483632 characters, with none written after it.
         namedBlock(f, [](NifBlockWriter& w) { w.ObjectPart(); w.U32(0x7FFFFFF0); });
       }},
      {"group index of an object", Version(10, 1, 0, 0), [&](NifFileLayout& f) {
         // The leading number takes the place of ObjectPart and names group 3, although the sample
         // layout lists no groups. The fields after it are well formed, so nothing else can cause
         // the refusal.
         namedBlock(f, [&f](NifBlockWriter& w) { w.U32(3); w.Text("root"); (void)f; w.U32(2).I32(1).I32(2).I32(-1).I32(7).I32(-1).I32(-1); });
       }},
      {"array count", Version(20, 3, 0, 9), [](NifFileLayout& f) {
         f.types.push_back("NiFloatsExtraData");
         NifBlockWriter w(f);
         // 0x3FFFFFFF floats take 0xFFFFFFFC bytes, which still fits in 32 bits, so the count has
         // to be compared with the bytes present. No object links to this block, yet it is read
         // and refused all the same.
         w.ExtraPart(-1).U32(0x3FFFFFFF).F32(1);
         f.blocks.push_back({3, false, w.Bytes()});
       }},
      {"blob size", Version(20, 3, 0, 9), [](NifFileLayout& f) {
         f.types.push_back("NiBinaryExtraData");
         NifBlockWriter w(f);
         // Read as a signed number this size is -1, and adding one byte to it in 32 bits would
         // give 0.
         w.ExtraPart(-1).U32(0xFFFFFFFF);
         f.blocks.push_back({3, false, w.Bytes()});
       }},
      {"strings count", Version(20, 3, 0, 9), [](NifFileLayout& f) {
         f.types.push_back("NiStringsExtraData");
         NifBlockWriter w(f);
         // The count promises 0x7FFFFFFF texts, but the block holds a single one of one character.
         w.ExtraPart(-1).U32(0x7FFFFFFF).U32(1).Chars("a");
         f.blocks.push_back({3, false, w.Bytes()});
       }},
  };
  for (const Case& c : cases) {
    // Starts from a fresh layout each time, so that the damage of one case does not carry over to
    // the next.
    NifFileLayout f = SampleLayout(c.version);
    c.change(f);
    const std::vector<uint8_t> bytes = BuildNif(f);
    NiNifStream s;
    EXPECT_FALSE(Load(s, bytes)) << c.what;
    EXPECT_EQ(s.GetLastError(), uint32_t(NiNifStream::NIF_CORRUPT_FILE)) << c.what;
    EXPECT_STREQ(s.GetLastErrorMessage(), "NIF file is corrupt.") << c.what;
    EXPECT_EQ(s.GetObjectCount(), 0u) << c.what;
  }
}

}  // namespace
