// The screen module over the Direct3D stand-in and real Lua: the interface scale, start-up, the
// registries, device loss and reset, the GDI font files, and the module's hold on screen objects.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/modules/GeLuaCall.h"
#include "engine/modules/GeScriptModule.h"
#include "engine/screen/GeAtlasesImageset.h"
#include "engine/screen/GeBatchScreenObject.h"
#include "engine/screen/GeCanvas.h"
#include "engine/screen/GeDefaultTextureAnim.h"
#include "engine/screen/GeImageset.h"
#include "engine/screen/GeScreenModule.h"
#include "engine/screen/GeScreenObject.h"
#include "engine/screen/GeScreenQuads.h"
#include "lua.h"
#include "tests/engine/graphics/GraphicsTestFixture.h"
#include "tests/support/LuaRecorder.h"

namespace {

namespace pt = platform::test;

// Held in a function-level static because the reporter below is a plain function with no user data
// to carry a test's own list. It outlives each test, so SetUp empties it.
std::vector<std::string>& ErrorLines() {
  static std::vector<std::string> lines;
  return lines;
}
// The scripts manager's line for a failed call.
void CaptureCallError(const char* function, const char* error) {
  // A call of GetScreenScaleValue that fails with "too big" is stored as "Call lua
  // function(GetScreenScaleValue) error:too big".
  ErrorLines().push_back(std::string("Call lua function(") + function + ") error:" + error);
}

// An imageset whose collection answer the test sets.
class TestImageset : public GeImageset {
public:
  // The answer is what ReleaseUnusedTexture reports to the collection: a byte count still in use,
  // 0 for nothing in use but kept, or -1 for an imageset that may be deleted. The deletion counter
  // may be null; otherwise it must outlive the object, because the destructor writes through it.
  TestImageset(const char* name, int32_t answer, int* deleted) : m_name(name), m_answer(answer), m_deleted(deleted) {}
  ~TestImageset() override {
    if (m_deleted) ++*m_deleted;
  }
  const char* GetName() const override { return m_name.c_str(); }
  GeCountedPtr<GeImage> GetImage(const char*) override { return {}; }
  int32_t ReleaseUnusedTexture() override {
    // Counted so that a test can tell an imageset that was passed over from one that was asked and
    // kept.
    ++asked;
    return m_answer;
  }
  void AddUse() override {}
  void RemoveUse() override {}
  int asked = 0;

private:
  std::string m_name;
  int32_t m_answer;
  // Not owned; it points at a local of the test.
  int* m_deleted;
};

// Runs the module on a real Lua state. A test calls Init(width, height) itself when it needs a
// renderer; the registry, queue and font-file tests do without one.
class ScreenModuleTest : public graphicstest::GraphicsFixture {
protected:
  void SetUp() override {
    GraphicsFixture::SetUp();
    // The font-file test compares the whole list of GDI calls, so the list has to start empty.
    pt::ResetGdiFonts();
    // The boot script and the two size tables are mounted before anything that could read them is
    // started: the script module a few lines below, and the screen module in the tests.
    MemoryFileSource::Mounted()->Put("GameBooter.lua", LuaRecorder::Source());
    MemoryFileSource::Mounted()->Put("Data\\Config\\ImagesetInfo.fcf", "");
    MemoryFileSource::Mounted()->Put("Data\\Config\\DefaultImgInfo.fcf", "");
    ErrorLines().clear();
    // Set before the script module starts, so that failures during its start are collected as
    // well.
    SetLuaCallErrorReporter(CaptureCallError);
    ASSERT_TRUE(GeScriptModuleLuaImpl::Instance()->Init(nullptr));
    // The state exists only after the Init above, and the recorder is built on it, which fixes the
    // order of these lines.
    L = GeScriptModuleLuaImpl::Peek()->GetLuaState();
    recorder = std::make_unique<LuaRecorder>(L);
  }
  void TearDown() override {
    // The screen module goes first, while the script state and the renderer still exist. The
    // recorder holds the Lua state, so it is dropped before the script module that owns that
    // state.
    GeScreenModuleImpl::DestroyInstance();
    // The event is reached without an instance and its handlers stay after the module is gone. A
    // test's listeners are locals that no longer exist by now, so their entries must not reach the
    // next test.
    GeScreenModuleImpl::GetDisplayResetEvent().Clear();
    recorder.reset();
    GeScriptModuleLuaImpl::DestroyInstance();
    SetLuaCallErrorReporter(nullptr);
    GraphicsFixture::TearDown();
  }
  GeScreenModuleImpl* Screen() { return GeScreenModuleImpl::Instance(); }

  lua_State* L = nullptr;
  std::unique_ptr<LuaRecorder> recorder;
};

// The accepted range is 0.5 to 2: 3 becomes 2, 0.3 becomes 0.5 and 1.25 passes unchanged. A
// numeric string is not converted, NaN gives 0.5, the infinities go to the nearer end, and of
// several results the first counts.
TEST_F(ScreenModuleTest, TheScaleComesFromTheScriptClampedAndAnythingElseGivesTheLeast) {
  ASSERT_TRUE(Init(1024, 768));
  const struct {
    const char* body;  // the function's body; null: no function
    float scale;
    bool errorLine;
  } cases[] = {
      {"return 3", 2.0f, false},         {"return 0.3", 0.5f, false},  {"return 1.25", 1.25f, false},
      {"return '1.25'", 0.5f, false},    {nullptr, 0.5f, false},       {"error('too big', 0)", 0.5f, true},
      {"return 0/0", 0.5f, false},       {"return 1/0", 2.0f, false},  {"return -1/0", 0.5f, false},
      {"return nil", 0.5f, false},       {"return {}", 0.5f, false},   {"return 2, 0.5", 2.0f, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body ? c.body : "(none)");
    ErrorLines().clear();
    const std::string define = c.body ? "function GetScreenScaleValue(w, h)\n"
                                        "  LuaRecorder.Record('GetScreenScaleValue', w, h)\n  " +
                                            std::string(c.body) + "\nend"
                                      : "GetScreenScaleValue = nil";
    // The Lua state is shared by the cases, so each one replaces or removes the function the case
    // before it left behind.
    ASSERT_TRUE(GeScriptModuleLuaImpl::Peek()->DoString(define.c_str()));
    ASSERT_TRUE(recorder->Clear());
    // A marker below whatever the scale call pushes. If the call left a result or an error message
    // on the stack, or popped too much, the height compared below would differ.
    lua_pushinteger(L, 7);  // the caller's value stays
    const int top = lua_gettop(L);
    GeScreenModuleImpl::DestroyInstance();  // the constructor computes the scale
    // Exact comparison works because 0.5, 1.25 and 2 have exact binary float values.
    EXPECT_EQ(Screen()->GetScreenScale(), c.scale);
    Screen()->UpdateScreenRect();
    EXPECT_EQ(Screen()->GetScreenScale(), c.scale);
    EXPECT_EQ(lua_gettop(L), top);
    // Drops the marker, so the stack does not grow from case to case.
    lua_settop(L, top - 1);
    // The script runs twice per case, once from the constructor and once from UpdateScreenRect, so
    // a failing function leaves two lines and a recording one leaves two calls.
    EXPECT_EQ(ErrorLines().size(), c.errorLine ? 2u : 0u);
    if (c.errorLine) {
      // Level 0 in the script's error() keeps Lua from putting a chunk name and line in front of
      // the message, so the whole text can be compared.
      EXPECT_EQ(ErrorLines()[0], "Call lua function(GetScreenScaleValue) error:too big");
    }
    if (c.body) {
      const auto calls = recorder->Calls("GetScreenScaleValue");
      ASSERT_EQ(calls.size(), 2u);
      ASSERT_EQ(calls[0].args.size(), 2u);
      EXPECT_EQ(calls[0].args[0].type, LUA_TNUMBER);
      EXPECT_EQ(calls[0].args[0].number, 1024);
      EXPECT_EQ(calls[0].args[1].type, LUA_TNUMBER);
      EXPECT_EQ(calls[0].args[1].number, 768);
    }
  }
  const GeRect rect = Screen()->GetScreenRect();
  EXPECT_EQ(rect, (GeRect{0, 0, 1024, 768}));
}

// The format name must match exactly: 'COMPRESSED' gives layout 3, while lower case, an empty
// string, the number 3 or a missing function leaves -1. Alpha-texture support follows the device
// profile and not the script, as the "noa8" case shows.
TEST_F(ScreenModuleTest, InitReadsTheTextureFormatAndTheAlphaTextureSupport) {
  const struct {
    const char* profile;
    const char* format;  // the function's result expression; null: no function
    int32_t layout;
    bool alpha;
  } cases[] = {
      {"sm3", "'COMPRESSED'", 3, true}, {"noa8", "'TRUE_COLOR_32'", 2, false}, {"sm3", "'compressed'", -1, true},
      {"sm3", "''", -1, true},          {"sm3", "3", -1, true},                 {"sm3", nullptr, -1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.profile) + " " + (c.format ? c.format : "(none)"));
    ASSERT_TRUE(pt::UseD3D9Profile(c.profile));
    // The graphics module and the cached system information are dropped so that the next Init sees
    // the profile just chosen and not that of the previous case.
    GeGraphicsModuleImpl::DestroyInstance();
    NiDX9SystemInfo::Release();
    ASSERT_TRUE(Init(640, 480));
    if (c.format) {
      ASSERT_TRUE(recorder->Define("GetUITextureFormat", c.format));
    } else {
      ASSERT_TRUE(GeScriptModuleLuaImpl::Peek()->DoString("GetUITextureFormat = nil"));
    }
    GeScreenModuleImpl* screen = Screen();
    // Before Init both values are at their defaults, so what is checked after it was set by Init.
    EXPECT_EQ(screen->GetUITextureFormat(), -1);
    EXPECT_FALSE(screen->HasAlphaTextures());
    ASSERT_TRUE(screen->Init());
    EXPECT_EQ(screen->GetUITextureFormat(), c.layout);
    EXPECT_EQ(screen->HasAlphaTextures(), c.alpha);
    EXPECT_NE(GeScreenVertexBuffer(), nullptr);
    EXPECT_NE(GeScreenIndexBuffer(), nullptr);
    EXPECT_NE(GeScreenVertexDeclaration(), nullptr);
    ASSERT_NE(screen->GetDefaultTitleBatch(), nullptr);
    // A null and an empty font name both mean the default batch; neither makes a new one.
    EXPECT_EQ(screen->GetTitleTextBatch(nullptr), screen->GetDefaultTitleBatch());
    EXPECT_EQ(screen->GetTitleTextBatch(""), screen->GetDefaultTitleBatch());
    // Ends the module inside the loop, because the next case tears down the graphics module that
    // its buffers were created with.
    GeScreenModuleImpl::DestroyInstance();
    EXPECT_EQ(GeScreenVertexBuffer(), nullptr);
  }
  EXPECT_TRUE(pt::D3D9ValidationLog().empty());
}

TEST_F(ScreenModuleTest, TheDefaultTitleFontAndTheLoadingAnimationComeFromTheScripts) {
  ASSERT_TRUE(Init(640, 480));
  // The second argument is a Lua expression, so a string result needs its own quotes inside the
  // C++ ones.
  ASSERT_TRUE(recorder->Define("GetActorTitleFont", "'HeadFont'"));
  ASSERT_TRUE(recorder->Define("GetDefaultTex", "'Load'"));
  ASSERT_TRUE(recorder->Define("GetDefaultInv", "0.01"));
  // Number 02 is left out on purpose: the search for frames stops at the first gap, so Load03 is
  // not used and the count below is 2.
  for (const char* name : {"Load00", "Load01", "Load03"}) {
    auto* frame = new GeImagesetImpl(Screen(), name, "load.tga", 64, 64);
    frame->Setup();
    // The module takes ownership of the raw pointer. The frames are registered before Init because
    // Init loads the animation that looks them up.
    Screen()->RegisterImageset(frame);
  }
  ASSERT_TRUE(Screen()->Init());
  EXPECT_EQ(Screen()->GetDefaultTitleBatch()->GetDrawer().GetFontName(), "HeadFont");
  GeDefaultTextureAnim* anim = Screen()->GetDefaultTextureAnim();
  EXPECT_EQ(anim->GetFrameCount(), 2u);
  // The script's 0.01 is below the least interval and is raised to 0.05.
  EXPECT_EQ(anim->GetInterval(), 0.05f);
  // Frames advance once per interval and wrap.
  const uint32_t expected[] = {0, 1, 1, 0};
  // With an interval of 0.05, the first 0.04 is too short. Adding 0.02 gives 0.06 and moves to
  // frame 1, the next 0.01 is not enough, and the final 0.05 completes another interval, which
  // wraps from frame 1 to 0.
  const float steps[] = {0.04f, 0.02f, 0.01f, 0.05f};
  for (int i = 0; i < 4; ++i) {
    Screen()->Update(steps[i]);
    EXPECT_EQ(anim->GetFrameIndex(), expected[i]) << i;
  }
  // Without the script functions: "PlayerHead", no frames, the least interval.
  GeScreenModuleImpl::DestroyInstance();
  // One nil on the right clears all three names, since Lua fills the missing values of a multiple
  // assignment with nil.
  ASSERT_TRUE(GeScriptModuleLuaImpl::Peek()->DoString("GetActorTitleFont, GetDefaultTex, GetDefaultInv = nil"));
  ASSERT_TRUE(Screen()->Init());
  EXPECT_EQ(Screen()->GetDefaultTitleBatch()->GetDrawer().GetFontName(), "PlayerHead");
  EXPECT_EQ(Screen()->GetDefaultTextureAnim()->GetFrameCount(), 0u);
  EXPECT_EQ(Screen()->GetDefaultTextureAnim()->GetInterval(), 0.05f);
  // The upper end of the interval: 1e9 is cut to 10000. Calling Load again reads the script anew
  // without a restart of the module.
  ASSERT_TRUE(recorder->Define("GetDefaultInv", "1e9"));
  ASSERT_TRUE(Screen()->GetDefaultTextureAnim()->Load());
  EXPECT_EQ(Screen()->GetDefaultTextureAnim()->GetInterval(), 10000.0f);
}

TEST_F(ScreenModuleTest, RegistriesKeepOneObjectPerNameAndIgnoreWhatTheyDoNotHold) {
  // Neither a renderer nor the module's Init is used here; the registries work from construction
  // on.
  GeScreenModuleImpl* screen = Screen();
  // Imagesets.
  GeImageset* dynamics = screen->GetDynamicImageset("Dynamics");
  ASSERT_NE(dynamics, nullptr);
  EXPECT_EQ(screen->GetDynamicImageset("Dynamics"), dynamics);
  EXPECT_EQ(screen->GetImageset("Dynamics", false), dynamics);
  EXPECT_EQ(screen->FindImageset("Dynamics"), dynamics);
  EXPECT_EQ(screen->FindImageset("dynamics"), nullptr);  // names are case-sensitive
  // The pointer dangles from here on, so the lookups that follow are compared with null and not
  // with it.
  screen->DestroyImageset(dynamics);
  EXPECT_EQ(screen->FindImageset("Dynamics"), nullptr);
  EXPECT_NE(screen->GetDynamicImageset("Dynamics"), nullptr);
  // Creators not built yet make nothing, and nothing is remembered for the name.
  EXPECT_EQ(screen->GetImageset("Common", false), nullptr);
  EXPECT_EQ(screen->GetImageset("ui\\common.tga", false), nullptr);
  EXPECT_EQ(screen->GetFont("Default"), nullptr);
  EXPECT_EQ(screen->FindImageset("Common"), nullptr);
  // Canvases.
  GeCanvas* a = screen->CreateCanvas();
  GeCanvas* b = screen->CreateCanvas();
  a->SetName("Avatar");
  EXPECT_EQ(screen->FindCanvas("Avatar"), a);
  EXPECT_EQ(screen->FindCanvas(""), nullptr);  // b has the empty name
  EXPECT_EQ(screen->FindCanvas(nullptr), nullptr);
  screen->DestroyCanvas(a);
  EXPECT_EQ(screen->FindCanvas("Avatar"), nullptr);
  // Title batches.
  GeBatchScreenObject* head = screen->GetTitleTextBatch("HeadFont");
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(screen->GetTitleTextBatch("HeadFont"), head);
  EXPECT_EQ(head->GetDrawer().GetFontName(), "HeadFont");
  EXPECT_NE(head->GetDrawer().GetPlacementTable(), nullptr);
  // Null and foreign arguments do nothing.
  TestImageset foreign("Dynamics", -1, nullptr);
  screen->DestroyImageset(nullptr);
  // Destruction goes by the object's address and not by its name. The foreign imageset lives on
  // the stack, so deleting it because of the matching name would be a crash, and dropping the
  // registered "Dynamics" would fail the next check.
  screen->DestroyImageset(&foreign);  // same name, another object
  EXPECT_NE(screen->FindImageset("Dynamics"), nullptr);
  // Built on the module but not made by CreateCanvas, so it is not in the module's list.
  GeCanvasImpl strayCanvas(screen);
  screen->DestroyCanvas(nullptr);
  screen->DestroyCanvas(&strayCanvas);
  // Named only now: b is still registered after the two calls that had to do nothing, and a later
  // rename is seen by the lookup.
  b->SetName("Second");
  EXPECT_EQ(screen->FindCanvas("Second"), b);
  screen->DestroyFont(nullptr);
  EXPECT_EQ(screen->FindFont(nullptr), nullptr);
  EXPECT_EQ(screen->FindImageset(nullptr), nullptr);
  EXPECT_EQ(screen->GetImageset(nullptr, true), nullptr);
  // An empty name gives an empty pointer, in contrast to the named image with unreadable bytes
  // below.
  EXPECT_FALSE(screen->GetDynamicImageFromMemory("", nullptr, 0));
  // Bytes that are no image leave the image empty.
  GeCountedPtr<GeImage> face = screen->GetDynamicImageFromMemory("face", "x", 1);
  ASSERT_TRUE(face);
  EXPECT_EQ(face->GetSize().w, 0.0f);
}

TEST_F(ScreenModuleTest, AnImagesetUnderATakenNameIsReturnedKeptOutOfTheMapAndDeletedAtTheEnd) {
  int deleted = 0;
  GeScreenModuleImpl* screen = Screen();
  auto* first = new TestImageset("Icons", 0, &deleted);
  // Answers -1, so a collection that reached it would delete it. That it is not asked at all shows
  // that collection walks the name map, which this one never entered.
  auto* second = new TestImageset("Icons", -1, &deleted);
  EXPECT_EQ(screen->RegisterImageset(first), first);
  EXPECT_EQ(screen->RegisterImageset(second), second);
  EXPECT_EQ(screen->FindImageset("Icons"), first);
  // Atlases the same way.
  GeImageset* atlas = screen->CreateAtlasImageset("Atlas", 512, 512, 32, 32, NiPixelFormatDesc::RGBA32, "none.tga");
  // Another size, cell and format under the same name: the checks below read 32 as the cell width,
  // so the first atlas kept its layout.
  GeImageset* again = screen->CreateAtlasImageset("Atlas", 256, 256, 16, 16, NiPixelFormatDesc::BGR565, "");
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again, atlas);
  EXPECT_EQ(screen->FindImageset("Atlas"), atlas);
  EXPECT_EQ(static_cast<GeAtlasesImageset*>(atlas)->GetLayout().cellWidth, 32u);
  // The expected count is 15, not the 16 that a plain 512 / 32 would give.
  EXPECT_EQ(static_cast<GeAtlasesImageset*>(atlas)->GetColumns(), 15u);
  EXPECT_EQ(static_cast<GeAtlasesImageset*>(atlas)->GetColourPlaceholder(), nullptr);  // no such file
  // The kept one is not collected, but can be destroyed.
  screen->CollectUnusedImagesets();
  EXPECT_EQ(second->asked, 0);
  screen->DestroyImageset(again);
  GeScreenModuleImpl::DestroyInstance();
  // Both count, the one in the map and the one held outside it.
  EXPECT_EQ(deleted, 2);
}

TEST_F(ScreenModuleTest, CollectionAddsTheBytesInUseDeletesWhatMayGoAndWaitsForTheOptionFlag) {
  int deleted = 0;
  GeScreenModuleImpl* screen = Screen();
  auto* used = new TestImageset("A", 4096, &deleted);
  auto* idle = new TestImageset("B", 0, &deleted);
  auto* gone = new TestImageset("C", -1, &deleted);
  auto* also = new TestImageset("D", 100, &deleted);
  for (GeImageset* i : std::vector<GeImageset*>{used, idle, gone, also}) screen->RegisterImageset(i);
  screen->SetOptionFlag(false);
  EXPECT_FALSE(screen->GetOptionFlag());
  // With the flag off the call returns 0 without asking the imagesets, so even the one that
  // answers -1 stays.
  EXPECT_EQ(screen->CollectUnusedImagesets(), 0);
  EXPECT_EQ(used->asked + idle->asked + gone->asked, 0);
  EXPECT_EQ(screen->FindImageset("C"), gone);
  screen->SetOptionFlag(true);
  // 4096 + 0 + 100 = 4196; the -1 is a request to delete and is not added to the sum. The pointer
  // to "C" is invalid after this line.
  EXPECT_EQ(screen->CollectUnusedImagesets(), 4196);
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(screen->FindImageset("C"), nullptr);
  EXPECT_EQ(screen->FindImageset("B"), idle);
  // The rest are deleted with the module, while the counter is still alive.
  GeScreenModuleImpl::DestroyInstance();
  // One went in the collection and the other three with the module.
  EXPECT_EQ(deleted, 4);
}

TEST_F(ScreenModuleTest, FlushingDrawsOrDiscardsTheQueueAndTheCurrentObjectGoesFirst) {
  GeScreenModuleImpl* screen = Screen();
  GeCanvasImpl* canvas = static_cast<GeCanvasImpl*>(screen->CreateCanvas());
  GeScreenObject other;
  for (bool batching : {true, false}) {
    SCOPED_TRACE(batching);
    batching ? screen->BeginBatching() : screen->EndBatching();
    EXPECT_EQ(GeScreenModuleImpl::IsBatching(), batching);
    // The canvas collects 3 quads, then another object becomes current: the canvas's quads are
    // queued first.
    screen->MakeCurrentScreenObject(canvas);
    // The quads belong to the canvas until the switch on the next line, which queues them as one
    // record.
    canvas->SetQuadCount(3);
    screen->MakeCurrentScreenObject(&other);
    EXPECT_EQ(GeScreenDrawRecordCount(), 1u);
    other.SetQuadCount(1);
    screen->FlushScreenQuads();
    EXPECT_EQ(screen->CurrentScreenObject(), nullptr);
    EXPECT_EQ(GeScreenDrawRecordCount(), 0u);
    // Either way the frame's objects start empty.
    EXPECT_EQ(canvas->GetQuadBytes(), 0u);
    EXPECT_EQ(other.GetQuadBytes(), 0u);
    EXPECT_FALSE(canvas->QueuedThisFrame);
    // The queue's drawing: the records while batching, none otherwise.
    canvas->SetQuadCount(2);
    canvas->FlushQuads();
    // The result counts the queue's records and not device draws: this test creates no renderer,
    // yet the count is 1 while batching.
    EXPECT_EQ(GeDrawScreenQuadQueue(), batching ? 1u : 0u);
    EXPECT_EQ(GeScreenDrawRecordCount(), 0u);
  }
  screen->BeginBatching();
  // 10923 quads give a full record and a rest.
  canvas->SetQuadCount(10923);
  canvas->FlushQuads();
  ASSERT_EQ(GeScreenDrawRecordCount(), 2u);
  EXPECT_EQ(GeScreenDrawRecords()[0].byteCount, 1048512u);
  EXPECT_EQ(GeScreenDrawRecords()[1].byteCount, 96u);
  EXPECT_EQ(GeScreenDrawRecords()[1].byteOffset, 1048512u);
  // The queue is global and the fixture does not empty it, so the test does.
  GeResetScreenDrawQueue();
}

TEST_F(ScreenModuleTest, AnObjectDestroyedWhileCurrentTakesItsRecordsAndThePointerWithIt) {
  GeScreenModuleImpl* screen = Screen();
  GeScreenObject keep;
  keep.SetQuadCount(1);
  // Queued first, so that the destruction below has to remove a record from behind one that must
  // stay.
  keep.FlushQuads();
  GeCanvas* canvas = screen->CreateCanvas();
  // The registry deals in GeCanvas while the queue and the current object deal in GeScreenObject;
  // the implementation class is both. This pointer dangles together with the other after
  // DestroyCanvas.
  auto* asObject = static_cast<GeCanvasImpl*>(canvas);
  asObject->SetQuadCount(2);
  asObject->FlushQuads();
  screen->MakeCurrentScreenObject(asObject);
  ASSERT_EQ(GeScreenDrawRecordCount(), 2u);
  screen->DestroyCanvas(canvas);
  EXPECT_EQ(screen->CurrentScreenObject(), nullptr);
  ASSERT_EQ(GeScreenDrawRecordCount(), 1u);
  EXPECT_EQ(GeScreenDrawRecords()[0].object, &keep);
  // An atlas collected or destroyed while current the same way.
  GeImageset* atlas = screen->CreateAtlasImageset("Atlas", 64, 64, 8, 8, NiPixelFormatDesc::RGBA32, "");
  screen->MakeCurrentScreenObject(static_cast<GeAtlasesImageset*>(atlas));
  screen->DestroyImageset(atlas);
  EXPECT_EQ(screen->CurrentScreenObject(), nullptr);
  screen->FlushScreenQuads();  // nothing left to touch the deleted objects
  EXPECT_EQ(GeScreenDrawRecordCount(), 0u);
}

// Display-reset handlers record their order.
std::vector<std::string>& ResetCalls() {
  // Static for the same reason as the error lines: the free handler has no object through which it
  // could reach a test's list.
  static std::vector<std::string> calls;
  return calls;
}
struct ResetListener {
  // The event takes both member functions bound to an object and plain functions; this struct
  // stands for the first kind, with a name that tells two listeners apart.
  std::string name;
  void OnReset() { ResetCalls().push_back(name); }
};
void FreeResetHandler() { ResetCalls().push_back("free"); }

// What a reset notification added after the module's sees before the reset.
struct BeforeReset {
  bool seen = false;
  // Each flag starts as the opposite of what the test expects, so a notification that never ran
  // cannot pass.
  bool vertexBuffer = true;
  bool indexBuffer = false;
  bool declaration = false;
  static bool Note(bool before, void* data) {
    auto* self = static_cast<BeforeReset*>(data);
    // The renderer calls this before and after the reset. The second call is ignored, because by
    // then the vertex buffer has been made again and would overwrite what was seen.
    if (!before) return true;
    self->seen = true;
    self->vertexBuffer = GeScreenVertexBuffer() != nullptr;
    self->indexBuffer = GeScreenIndexBuffer() != nullptr;
    self->declaration = GeScreenVertexDeclaration() != nullptr;
    return true;
  }
};

TEST_F(ScreenModuleTest, ALossAndResetKeepTheTwoDLayerDrawingAndTellTheDisplayResetHandlersOnce) {
  ASSERT_TRUE(Init(640, 480));
  GeDX9Renderer* renderer = Renderer();
  GeScreenModuleImpl* screen = Screen();
  ASSERT_TRUE(screen->Init());
  // A second module registers no second pair.
  GeScreenModuleImpl::DestroyInstance();
  screen = Screen();
  ASSERT_TRUE(screen->Init());
  GeBatchScreenObject* head = screen->GetTitleTextBatch("HeadFont");
  GeCanvas* canvas = screen->CreateCanvas();
  // The marks are clear at the start, so the ones found after the loss were set by it.
  ASSERT_FALSE(screen->GetDefaultTitleBatch()->GetRebuild());
  ASSERT_FALSE(head->GetRebuild());
  BeforeReset before;
  // Added after the module's own notification and run after it, so it sees the state the module
  // leaves for the reset.
  renderer->AddResetNotificationFunc(&BeforeReset::Note, &before);
  ResetListener first{"first"}, third{"third"};
  Event<void()>& reset = GeScreenModuleImpl::GetDisplayResetEvent();
  reset.Add(&first, &ResetListener::OnReset);
  reset.Add(&FreeResetHandler);
  reset.Add(&third, &ResetListener::OnReset);
  ResetCalls().clear();
  // Kept for comparing addresses only, to show that the loss alone does not replace the buffer.
  IDirect3DVertexBuffer9* const oldBuffer = GeScreenVertexBuffer();

  pt::D3D9LoseDevice(renderer->GetD3DDevice());
  // The restore fails while the device is still lost, but the loss itself is already passed on:
  // batches are marked for rebuild and the canvas is invalid, while the display-reset handlers
  // wait for the real reset.
  EXPECT_FALSE(renderer->LostDeviceRestore());
  EXPECT_TRUE(GeScreenModuleImpl::IsDeviceLost());
  EXPECT_TRUE(screen->GetDefaultTitleBatch()->GetRebuild());
  EXPECT_TRUE(head->GetRebuild());
  EXPECT_TRUE(canvas->IsInvalid());
  EXPECT_TRUE(ResetCalls().empty());
  EXPECT_EQ(GeScreenVertexBuffer(), oldBuffer);  // still there until the reset

  screen->DrawTitleBatches();  // the frame's step clears the rebuild marks
  pt::D3D9RestoreDevice(renderer->GetD3DDevice());
  EXPECT_TRUE(renderer->LostDeviceRestore());
  EXPECT_TRUE(before.seen);
  // Direct3D 9 refuses to reset a device while default-pool resources exist, so the vertex buffer
  // must be gone by now. The index buffer and the declaration stay.
  EXPECT_FALSE(before.vertexBuffer);
  EXPECT_TRUE(before.indexBuffer);
  EXPECT_TRUE(before.declaration);
  EXPECT_FALSE(GeScreenModuleImpl::IsDeviceLost());
  EXPECT_NE(GeScreenVertexBuffer(), nullptr);
  // The marks were cleared before the restore, so this one comes from the reset and not from the
  // loss.
  EXPECT_TRUE(head->GetRebuild());
  // Each handler once, in the order it was added, with the plain function in its place between the
  // two members.
  EXPECT_EQ(ResetCalls(), (std::vector<std::string>{"first", "free", "third"}));
  EXPECT_TRUE(pt::D3D9ValidationLog().empty());
}

TEST_F(ScreenModuleTest, FontFilesAreAddedOnceAndAllRemovedInOrderAtTheEnd) {
  GeRegisterFontFile("font.ttf");  // without a module: nothing
  EXPECT_TRUE(pt::GdiFontCalls().empty());
  Screen();
  GeRegisterFontFile("b.ttf");
  GeRegisterFontFile("a.ttf");
  // The repeated name and the null are ignored, so just two calls reach GDI.
  GeRegisterFontFile("b.ttf");
  GeRegisterFontFile(nullptr);
  EXPECT_EQ(pt::GdiFontCalls(), (std::vector<std::string>{"AddFontResourceA(b.ttf)", "AddFontResourceA(a.ttf)"}));
  // No such files: GDI registers nothing, the module keeps both names to remove them.
  EXPECT_TRUE(pt::GdiFontResources().empty());
  EXPECT_EQ(Screen()->GetRegisteredFontFiles(), (std::vector<std::string>{"b.ttf", "a.ttf"}));
  // Removal follows the order of adding, b before a; it is neither reversed nor sorted by name.
  GeScreenModuleImpl::DestroyInstance();
  EXPECT_EQ(pt::GdiFontCalls(),
            (std::vector<std::string>{"AddFontResourceA(b.ttf)", "AddFontResourceA(a.ttf)",
                                      "RemoveFontResourceA(b.ttf)", "RemoveFontResourceA(a.ttf)"}));
  EXPECT_TRUE(pt::GdiFontResources().empty());
}

}  // namespace
