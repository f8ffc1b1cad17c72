// The web browser window and its control host over the web view stand-in: page events to script
// events, the native window following the widget, recycling, capture mode and the GDI snapshot.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PlatformTest.h"
#include "WindowPixels.h"
#include "engine/app/GeAppServices.h"
#include "engine/app/GeApplication.h"
#include "engine/app/MainWindow.h"
#include "engine/screen/GeDynamicImageset.h"
#include "engine/screen/GeScreenModule.h"
#include "engine/util/GeCodePage.h"
#include "tests/engine/graphics/GraphicsTestFixture.h"
#include "tests/support/ScreenShotReader.h"
#include "platform/bink/BinkStandIn.h"
#include "platform/webview/WebViewTest.h"
#include "scenegraph/core/render/NiRenderTarget.h"
#include "tests/support/PlatformTempDir.h"
#include "tests/support/UIInputSupport.h"
#include "tests/ui/widgets/VideoTestSupport.h"
#include "ui/framework/GeForm.h"
#include "ui/widgets/GeWebBrowserWindow.h"
#include "ui/widgets/GeWidgetFactories.h"
#include "ui/widgets/GuiVideo.h"

using namespace uitest;
namespace pt = platform::test;

namespace {

const char kHome[] = "http://game.test/home";

// An application whose start-up stops at the folder table (it is then the process's application)
// and whose main window needs no download system.
class WindowOnlyServices : public GeAppServices {
public:
  void Log(const char*, int32_t, const char*) override {}
  void SeedRandom() override {}
  void MountArchives() override {}
  bool LoadFolderTable(const char*) override { return false; }
  bool StartDownloadSystem(HWND) override { return true; }
};

class BrowserTest : public ::testing::Test {
protected:
  void SetUp() override {
    pt::ResetWindowSystem();
    pt::ClearWebPages();
    app = std::make_unique<GeApplicationImpl>(&services);
    ASSERT_FALSE(app->Init(nullptr));
    ASSERT_EQ(GetApplication(), app.get());
    ASSERT_TRUE(CreateMainWindow(app.get(), "main", 800, 600, false, false));
    ShowWindow(app->GetWindowHandle(), SW_SHOW);
    s.recorder->Define("FireEvent");
    RegisterWidgetFactories(s.module->GetFactoryRegistry());
    form = s.AddForm("F", GeRect{0, 0, 600, 500});
    w = static_cast<GeWebBrowserWindow*>(s.Add("B", form, GeRect{100, 50, 300, 200}, "GeWebBrowserWindow"));
    w->OnLoaded();
    b = w->GetBrowser();
  }
  void TearDown() override {
    s.ui.reset();
    app.reset();
    GeScreenModuleImpl::DestroyInstance();  // its images hold engine objects
    pt::ResetWindowSystem();
    pt::ClearWebPages();
  }
  // Delivers the posted messages (the stand-in completes navigations through them).
  static void Pump() {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
  }
  // "FireEvent" calls since the last call, arguments joined by '|'.
  std::vector<std::string> Events() {
    std::vector<std::string> out;
    for (const LuaRecorder::Call& c : s.recorder->Calls("FireEvent")) {
      std::string line;
      for (size_t i = 0; i < c.args.size(); ++i) line += (i ? "|" : "") + c.args[i].text;
      out.push_back(line);
    }
    s.recorder->Clear();
    return out;
  }
  HWND Host() const { return b->GetWindowHandle(); }
  // Shows the page: the first update creates the native window and navigates; the pump loads.
  void Open(const char* address) {
    w->SetProperty("Address", address);
    w->Update(0.02f);
    Pump();
  }

  widgettest::EngineOn engine;
  WindowOnlyServices services;
  std::unique_ptr<GeApplicationImpl> app;
  UIInputScope s;
  GeForm* form = nullptr;
  GeWebBrowserWindow* w = nullptr;
  GeWebBrowser* b = nullptr;
};

TEST_F(BrowserTest, PageEventsBecomeScriptEvents) {
  pt::SetWebPage(kHome, {{u"zqClient_", u"zqClient_buy"}, {"http://game.test/f1", "http://other.test/f2"}});
  Open(kHome);
  ASSERT_NE(Host(), nullptr);
  EXPECT_EQ(Events(), (std::vector<std::string>{"WebDocumentComplete|B|http://game.test/f1",
                                                "WebDocumentComplete|B|http://other.test/f2",
                                                "WebDocumentComplete|B|http://game.test/home"}));
  EXPECT_EQ(b->GetDocumentHandlerCount(), 3u);
  ASSERT_NE(b->GetServerWindow(), nullptr);
  const struct {
    int frame;
    std::u16string id;
    std::vector<std::string> events;
  } clicks[] = {
      {-1, u"zqClient_", {}},
      {-1, u"zqClient_buy", {"WebMessage|buy"}},
      {-1, u"ZQCLIENT_buy", {}},
      {-1, u"zqClient_买", {"WebMessage|买"}},  // GBK to the scripts
      {-1, u"buy", {}},
      {0, u"zqClient_frame", {"WebMessage|frame"}},
      {1, u"zqClient_frame", {}},  // a frame of another origin
  };
  for (const auto& c : clicks) {
    SCOPED_TRACE(CodePageToUtf8(ToNarrow(c.id, GE_CP_GBK), GE_CP_GBK));
    EXPECT_EQ(pt::WebViewClick(Host(), c.frame, c.id), 1);  // every hooked document listens
    EXPECT_EQ(Events(), c.events);
  }
  using Args = std::vector<pt::WebArg>;
  const struct {
    std::u16string name;
    Args args;
    HRESULT result;
    std::vector<std::string> events;
  } calls[] = {
      {u"zqClientMessage", Args{{true, u"hello"}}, S_OK, {"WebMessage|hello"}},
      {u"zqClientMessage", Args{{false, u"", 7}}, S_OK, {}},
      {u"zqClientMessage", Args{{true, u"first"}, {true, u"second"}}, S_OK, {"WebMessage|second"}},
      {u"zqClientMessage", Args{}, S_OK, {}},
      {u"zqclientmessage", Args{{true, u"x"}}, DISP_E_UNKNOWNNAME, {}},  // unknown: DISPID_UNKNOWN
  };
  for (const auto& c : calls) {
    EXPECT_EQ(pt::WebViewCallExternal(Host(), c.name, c.args), c.result);
    EXPECT_EQ(Events(), c.events);
  }
  // A frame that navigates again is hooked to its new document; its old one is let go.
  ASSERT_TRUE(pt::WebViewNavigateFrame(Host(), 1, "http://game.test/f3"));
  Events();
  EXPECT_EQ(pt::WebViewClick(Host(), 1, u"zqClient_again"), 1);
  EXPECT_EQ(Events(), std::vector<std::string>{"WebMessage|again"});
  EXPECT_EQ(b->GetDocumentHandlerCount(), 3u);
}

TEST_F(BrowserTest, AtMostNineDocumentsAreHooked) {
  pt::WebPage page;
  for (int i = 0; i < 10; ++i) page.frames.push_back("http://game.test/f" + std::to_string(i));
  pt::SetWebPage(kHome, page);
  Open(kHome);
  EXPECT_EQ(b->GetDocumentHandlerCount(), 9u);
  EXPECT_EQ(pt::WebViewClick(Host(), 7, u"zqClient_x"), 1);  // the ninth document
  EXPECT_EQ(pt::WebViewClick(Host(), 8, u"zqClient_x"), 0);  // the tenth is not hooked
  EXPECT_EQ(pt::WebViewClick(Host(), -1, u"zqClient_x"), 1);  // hooked first, at its NavigateComplete2
  // A new top page drops every hook first.
  pt::SetWebPage("http://game.test/next", {{}, {}});
  w->NavigateAddress();
  w->SetProperty("Address", "http://game.test/next");
  Pump();
  EXPECT_EQ(b->GetDocumentHandlerCount(), 1u);
  EXPECT_EQ(AxGetWebBrowserAddress(w->GetHandle()), "http://game.test/next");
}

TEST_F(BrowserTest, AddressOnAHiddenWindowIsNavigatedOnShow) {
  w->SetVisible(false);
  w->Update(0.02f);
  AxSetWebBrowserAddress(w->GetHandle(), kHome);
  EXPECT_EQ(Host(), nullptr);
  EXPECT_TRUE(b->m_bNavigatePending);
  std::string text;
  ASSERT_TRUE(w->GetProperty("Address", text));
  EXPECT_EQ(text, kHome);
  w->SetVisible(true);
  w->OnShow();
  ASSERT_NE(Host(), nullptr);
  EXPECT_TRUE(IsWindowVisible(Host()));
  // The window is made and navigates the stored address itself; the call then navigates it too.
  EXPECT_EQ(pt::WebViewNavigations(Host()), (std::vector<std::string>{kHome, kHome}));
  // Another widget's handle reads "" and changes nothing.
  GeWindow* other = s.Add("O", form, GeRect{0, 0, 10, 10});
  EXPECT_EQ(AxGetWebBrowserAddress(other->GetHandle()), "");
  AxSetWebBrowserAddress(other->GetHandle(), "http://x.test/");
  AxNavigateWeb(other->GetHandle());
  EXPECT_EQ(AxGetWebBrowserAddress(w->GetHandle()), kHome);
}

// A "UIVisible" handler that destroys the window: the browser is not shown for it afterwards.
int DestroyBrowserWindow(lua_State*) {
  GeUIModuleImpl* m = GeUIModuleImpl::Peek();
  if (GeWindow* w = m ? m->FindWindow("B", "") : nullptr) m->DestroyWindow(w);
  return 0;
}

TEST_F(BrowserTest, AVisibleHandlerMayDestroyTheWindow) {
  w->SetVisible(false);
  lua_State* L = GeScriptModuleLuaImpl::Peek()->GetLuaState();
  lua_register(L, "DestroyBrowserWindow", &DestroyBrowserWindow);
  ASSERT_EQ(luaL_dostring(L, "function UIEventFire(name, code) if code == 'UIVisible' then DestroyBrowserWindow() end end"), 0);
  w->SetVisible(true);
  EXPECT_EQ(s.module->FindWindow("B", ""), nullptr);
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(BrowserTest, NavigateWithoutAControlCreatesItAndKeepsTheAddressPending) {
  w->SetVisible(false);
  b->m_kAddress = kHome;
  b->Navigate(kHome);
  ASSERT_NE(Host(), nullptr);
  EXPECT_FALSE(IsWindowVisible(Host()));
  EXPECT_TRUE(b->m_bNavigatePending);
  EXPECT_EQ(pt::WebViewNavigations(Host()).size(), 1u);
  b->SetVisible(true);
  EXPECT_EQ(pt::WebViewNavigations(Host()).size(), 2u);
  EXPECT_TRUE(IsWindowVisible(Host()));
  // Without an application there is no window to make: the navigation is dropped.
  GeWebBrowser orphan("X");
  app.reset();
  orphan.Navigate(kHome);
  EXPECT_EQ(orphan.GetWindowHandle(), nullptr);
}

TEST_F(BrowserTest, HostSettingsBeforeAndAfterTheControl) {
  w->SetProperty("HostWithScroll", "true");
  std::string text;
  ASSERT_TRUE(w->GetProperty("HostWithScroll", text));
  EXPECT_EQ(text, "true");
  Open(kHome);
  EXPECT_EQ(pt::WebViewHostFlags(Host()), 4);
  EXPECT_TRUE(pt::WebViewSilent(Host()));
  EXPECT_TRUE(pt::WebViewHasExternal(Host()));
  w->SetProperty("HostWithScroll", "false");
  EXPECT_EQ(pt::WebViewHostFlags(Host()), 12);
  w->SetProperty("HostWithScroll", "True");
  EXPECT_EQ(pt::WebViewHostFlags(Host()), 4);
  // Addresses are game text: read as code page 936 whatever the machine's.
  w->SetProperty("Address", "http://game.test/商城");
  EXPECT_EQ(pt::WebViewNavigations(Host()).back(), std::string(reinterpret_cast<const char*>(u8"http://game.test/商城")));
}

TEST_F(BrowserTest, TheNativeWindowFollowsAndTakesReleasesAndFocusGoesBack) {
  Open(kHome);
  ASSERT_NE(Host(), nullptr);
  const GeRect r = w->GetScreenRect();
  RECT placed{};
  GetWindowRect(Host(), &placed);
  EXPECT_EQ(placed.right - placed.left, LONG(r.w));
  pt::ClearRedrawCalls();
  w->SetPosition(GePoint{120.7f, 60.2f});
  s.root->RecalcLayoutTree();
  GeWindowArgs moved;
  w->OnMoved(moved);
  EXPECT_EQ(b->GetNativeRect().left, int32_t(w->GetScreenRect().x));
  ASSERT_FALSE(pt::RedrawCalls().empty());
  EXPECT_EQ(pt::RedrawCalls().back(), std::make_pair(Host(), UINT(0x185)));
  // A release on the widget is repeated to the page at the window-relative point.
  SetFocus(nullptr);
  for (int32_t button : {1, 2}) {
    GeMouseArgs a;
    a.eButton = button;
    a.kMousePosition = GePoint{w->GetScreenRect().x + 15.9f, w->GetScreenRect().y + 7.5f};
    w->OnMouseUp(a);
  }
  EXPECT_EQ(pt::WebViewInput(Host()),
            (std::vector<std::string>{"down left 15,7", "up left 15,7", "down right 15,7", "up right 15,7"}));
  EXPECT_EQ(GetFocus(), app->GetWindowHandle());
  // A click into the view: "AppLostFocus" in each of the next two frames.
  Events();
  SendMessageW(Host(), WM_MOUSEACTIVATE, 0, 0);
  for (int i = 0; i < 3; ++i) w->Update(0.02f);
  EXPECT_EQ(Events(), (std::vector<std::string>{"AppLostFocus", "AppLostFocus"}));
}

TEST_F(BrowserTest, HiddenForThirtySecondsTheWindowIsRecycledAndComesBackOnShow) {
  Open(kHome);
  ASSERT_NE(Host(), nullptr);
  EXPECT_EQ(b->m_iRecycleState, GeWebBrowser::kLive);
  w->SetVisible(false);
  for (int i = 0; i < 30; ++i) w->Update(1.0f);
  ASSERT_NE(Host(), nullptr);  // 30 s is not more than the lifetime
  w->Update(0.5f);
  EXPECT_EQ(Host(), nullptr);
  EXPECT_EQ(b->GetControl(), nullptr);
  EXPECT_TRUE(pt::WebViewHosts().empty());
  EXPECT_EQ(b->m_iRecycleState, GeWebBrowser::kRecycled);
  w->SetVisible(true);
  w->Update(0.02f);
  ASSERT_NE(Host(), nullptr);
  EXPECT_EQ(pt::WebViewNavigations(Host()), std::vector<std::string>{kHome});
}

TEST_F(BrowserTest, CaptureModeRaisesTheActiveFormAndSnapshotsOtherwise) {
  GeForm* back = s.AddForm("G", GeRect{0, 0, 50, 50});
  back->SetOrder(5);
  form->SetOrder(1);
  s.root->SortDrawList();
  w->SetProperty("CaptureToTexture", "true");
  Open(kHome);
  // The first visible part is new: live for a second, then the first snapshot.
  EXPECT_TRUE(w->IsLiveView());
  w->Update(0.5f);
  EXPECT_TRUE(w->IsLiveView());
  w->Update(0.5f);
  EXPECT_FALSE(w->IsLiveView());
  ASSERT_NE(w->GetCaptureImage(), nullptr);
  EXPECT_EQ(std::string(w->GetCaptureImage()->GetName()), "WebCapture_" + std::to_string(w->GetHandle()));
  EXPECT_EQ(w->GetCaptureImage()->GetSize().w, w->GetScreenRect().w);
  // Active form: raised for the call, the page stays live.
  form->SetFlag(GeWindowFlag::Active, true);
  w->Update(0.02f);
  EXPECT_TRUE(w->IsLiveView());
  EXPECT_EQ(s.root->DrawList().back(), form);
  EXPECT_EQ(form->GetOrder(), 1);
  EXPECT_TRUE(IsWindowVisible(Host()));
  // Inactive with the part unchanged: a snapshot at once, the native window then hidden.
  form->SetFlag(GeWindowFlag::Active, false);
  w->Update(0.02f);
  EXPECT_FALSE(w->IsLiveView());
  ASSERT_NE(w->GetCaptureImage(), nullptr);
  EXPECT_EQ(s.root->DrawList().back(), back);  // put back by "Order"
  w->Update(0.02f);
  EXPECT_FALSE(IsWindowVisible(Host()));
  EXPECT_FALSE(b->m_bVisible);
  // Part of the widget moves off the root: live for 1 s from the frame noticed, then a snapshot.
  form->SetPosition(GePoint{-150, 0});
  s.root->RecalcLayoutTree();
  w->Update(0.25f);
  EXPECT_TRUE(w->IsLiveView());
  EXPECT_TRUE(IsWindowVisible(Host()));
  for (int i = 0; i < 3; ++i) {
    w->Update(0.25f);
    EXPECT_TRUE(w->IsLiveView()) << i;
  }
  w->Update(0.25f);
  EXPECT_FALSE(w->IsLiveView());
  EXPECT_FALSE(w->IsRectChanged());
  EXPECT_EQ(w->GetCaptureRect().x, 50.0f);  // the first 50 pixels lie left of the root
  // Turning capture off drops the snapshot; the page is then shown whenever the widget is.
  w->SetProperty("CaptureToTexture", "false");
  EXPECT_EQ(w->GetCaptureImage(), nullptr);
  w->Update(0.02f);
  EXPECT_TRUE(IsWindowVisible(Host()));
  // Hiding drops it too.
  w->SetProperty("CaptureToTexture", "true");
  w->OnHidden(true);
  EXPECT_EQ(w->GetCaptureImage(), nullptr);
  EXPECT_FALSE(w->IsLiveView());
}

TEST_F(BrowserTest, SnapshotsReadTheViewsPixels) {
  Open(kHome);
  HWND host = Host();
  ASSERT_NE(host, nullptr);
  const int live = pt::LiveGdiObjects();
  // The GDI path the snapshot takes, on the view's known pattern.
  HDC dc = GetDC(host);
  HDC memory = CreateCompatibleDC(dc);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 4, 3);
  HGDIOBJ old = SelectObject(memory, bitmap);
  ASSERT_TRUE(BitBlt(memory, 0, 0, 4, 3, dc, 10, 20, SRCCOPY));
  SelectObject(memory, old);
  std::vector<uint32_t> words(12);
  BITMAPINFO info{};
  info.bmiHeader = BITMAPINFOHEADER{40, 4, -3, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  EXPECT_EQ(GetDIBits(memory, bitmap, 0, 3, words.data(), &info, DIB_RGB_COLORS), 3);
  EXPECT_EQ(words[0], pt::WebViewPixel(10, 20));
  EXPECT_EQ(words[11], pt::WebViewPixel(13, 22));
  info.bmiHeader.biHeight = 3;  // bottom-up: line 0 is the last row
  EXPECT_EQ(GetDIBits(memory, bitmap, 0, 1, words.data(), &info, DIB_RGB_COLORS), 1);
  EXPECT_EQ(words[0], pt::WebViewPixel(10, 22));
  info.bmiHeader.biBitCount = 24;
  EXPECT_EQ(GetDIBits(memory, bitmap, 0, 3, words.data(), &info, DIB_RGB_COLORS), 0);
  ReleaseDC(host, dc);
  EXPECT_TRUE(DeleteObject(bitmap));
  EXPECT_TRUE(DeleteDC(memory));
  EXPECT_EQ(pt::LiveGdiObjects(), live);
  // The browser's capture: false for no image, a hidden or empty window; nothing left behind.
  GeDynamicImageset set("T");
  GeCountedPtr<GeImage> image = set.GetImage("snap");
  EXPECT_FALSE(b->CaptureToImage(nullptr));
  EXPECT_TRUE(b->CaptureToImage(image.Get()));
  MoveWindow(host, 0, 0, 0, 0, FALSE);
  EXPECT_FALSE(b->CaptureToImage(image.Get()));
  MoveWindow(host, 0, 0, 50, 50, FALSE);
  ShowWindow(host, SW_HIDE);
  EXPECT_FALSE(b->CaptureToImage(image.Get()));
  EXPECT_EQ(pt::LiveGdiObjects(), live);
}

TEST(WebBrowserOrigin, OriginsAreSchemeHostAndPort) {
  const struct {
    const char* address;
    const char* origin;
  } cases[] = {
      {"http://Game.Test/a?b#c", "http://game.test"},
      {"https://game.test:8443/x", "https://game.test:8443"},
      {"http://user:pw@game.test/x", "http://game.test"},
      {"http://game.test", "http://game.test"},
      {"about:blank", "about:blank"},
  };
  for (const auto& c : cases) EXPECT_EQ(GeWebBrowser::OriginOf(c.address), c.origin) << c.address;
}

}  // namespace

namespace {

// Both media windows in one form, run by the interface module's frame as the client runs it: the
// video's frames reach its texture and are drawn, the page's events reach the scripts.
TEST_F(BrowserTest, BothWindowsRunFromTheModulesFrame) {
  TempDir dir;
  pt::UseFakeClock(0, 1000);
  pt::UseInProcessBink();
  widgettest::InstallVideoFolder();
  ASSERT_EQ(mkdir("Video", 0755), 0);
  TempDir::Write("Video/intro.bik", widgettest::Video(4, 4, 3));
  NiPointer<widgettest::VideoRenderer> renderer = new widgettest::VideoRenderer;
  renderer->defaultGroup = NiRenderTargetGroup::Create(Ni2DBuffer::Create(800, 600), renderer);
  static_cast<GeScreenModuleImpl*>(GetGeScreenModule())->UpdateScreenRect();
  auto* video = static_cast<GuiVideo*>(s.Add("V", form, GeRect{10, 10, 64, 64}, "GuiVideo"));
  video->SetProperty("Filename", "intro.bik");
  form->OnLoaded();
  pt::SetWebPage(kHome, {{u"zqClient_go"}, {}});
  w->SetProperty("Address", kHome);
  std::vector<int> frames;
  for (int i = 0; i < 3; ++i) {
    s.module->Update(0.1f);
    Pump();
    s.module->Render();
    auto* pixels = static_cast<widgettest::VideoRenderer::Pixels*>(video->GetTexture()->GetRendererData());
    frames.push_back(pixels->bytes[0]);
    pt::AdvanceClock(100);
  }
  EXPECT_EQ(frames, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(renderer->Count("RenderShape"), 3u);
  ASSERT_NE(Host(), nullptr);
  EXPECT_EQ(pt::WebViewClick(Host(), -1, u"zqClient_go"), 1);
  EXPECT_EQ(Events(), (std::vector<std::string>{"WebDocumentComplete|B|http://game.test/home", "WebMessage|go"}));
  s.module->DestroyWindow(video);
  renderer->defaultGroup = nullptr;
  pt::UseRealClock();
  pt::ClearDllOverrides();
}

}  // namespace

namespace medialayout {
namespace {

namespace pt = platform::test;

// A layout document with a video and a page, loaded by the interface module and drawn through the
// drawing backend: the video's rectangle shows its current frame; the page's events reach the
// scripts.
class MediaLayoutDrawTest : public graphicstest::GraphicsFixture {
protected:
  void SetUp() override {
    GraphicsFixture::SetUp();
    pt::D3D9DrawNewDevices(1);
    pt::ClearWebPages();
  }
  void TearDown() override {
    if (inFrame) Module()->PresentFrame();
    s.reset();
    app.reset();
    GeScreenModuleImpl::DestroyInstance();
    pt::ClearWebPages();
    pt::ClearDllOverrides();
    pt::D3D9DrawNewDevices(0);
    GraphicsFixture::TearDown();
  }
  bool Shoot(ScreenShot& shot) {
    if (!Module()->BeginMainFrame(true)) return false;
    inFrame = true;
    Renderer()->SetScreenSpaceCameraData(nullptr);
    s->module->Render();
    Module()->PresentFrame();
    inFrame = false;
    return ReadScreenShot(Renderer(), 640, 480, shot);
  }

  WindowOnlyServices services;
  std::unique_ptr<GeApplicationImpl> app;
  std::unique_ptr<UIInputScope> s;
  bool inFrame = false;
};

TEST_F(MediaLayoutDrawTest, TheVideoShowsItsFrameAndThePageReachesTheScripts) {
  TempDir dir;
  ASSERT_TRUE(Init(640, 480));
  if (!pt::D3D9Drawing(Renderer()->GetD3DDevice())) GTEST_SKIP() << "no drawing backend here";
  // The quad carries no shader of its own: drawn through the renderer's fixed-function material.
  Renderer()->UseRendererDefaultMaterial();
  pt::UseInProcessBink();
  widgettest::InstallVideoFolder();
  ASSERT_EQ(mkdir("Video", 0755), 0);
  // Two solid frames, 10 a second.
  const uint32_t colours[] = {0xFF30A050u, 0xFFD06020u};
  binkwriter::Video clip;
  clip.width = clip.height = 64;
  clip.frameRate = 10;
  for (uint32_t c : colours) clip.frames.push_back(std::vector<uint32_t>(64 * 64, c));
  ASSERT_TRUE(binkwriter::WriteFile(clip, "Video/intro.bik"));

  app = std::make_unique<GeApplicationImpl>(&services);
  ASSERT_FALSE(app->Init(nullptr));
  ASSERT_TRUE(CreateMainWindow(app.get(), "main", 640, 480, false, false));
  ShowWindow(app->GetWindowHandle(), SW_SHOW);
  s = std::make_unique<UIInputScope>();
  s->recorder->Define("FireEvent");
  RegisterWidgetFactories(s->module->GetFactoryRegistry());
  GeScreenModuleImpl* screen = GeScreenModuleImpl::Instance();
  screen->UpdateScreenRect();
  FcfDocument folders;
  static const char kFolders[] = "Layout = UI\\Layout\\\n";
  ASSERT_TRUE(folders.ParseText(kFolders, sizeof kFolders - 1));
  PathManager::Instance()->AddFolders(folders);
  MemoryFileSource::Mounted()->Put("UI\\Layout\\Media.fcf",
                                   "GeForm Media\n{\n"
                                   "  Property Rect = x:0 y:0 w:600 h:400\n"
                                   "  GuiVideo Clip\n  {\n"
                                   "    Property Rect = x:40 y:40 w:128 h:96\n"
                                   "    Property Filename = intro.bik\n  }\n"
                                   "  GeWebBrowserWindow Page\n  {\n"
                                   "    Property Rect = x:300 y:40 w:200 h:150\n"
                                   "    Property Address = http://game.test/home\n  }\n"
                                   "}\n");
  pt::SetWebPage(kHome, {{u"zqClient_go"}, {}});
  std::vector<uint32_t> handles;
  s->module->LoadLayout(handles, "Media.fcf");
  ASSERT_EQ(handles.size(), 1u);
  auto* video = dynamic_cast<GuiVideo*>(s->module->FindWindow("Clip", "Media"));
  auto* page = dynamic_cast<GeWebBrowserWindow*>(s->module->FindWindow("Page", "Media"));
  ASSERT_TRUE(video && page);
  ASSERT_NE(video->GetSource(), nullptr);

  // The video's rectangle in pixels, from its screen fractions.
  const GeRect area = screen->GetScreenRect();
  const GeRect r = video->GetScreenRect();
  const int x0 = int(r.x / area.w * 640) + 3, x1 = int((r.x + r.w) / area.w * 640) - 3;
  const int y0 = int(r.y / area.h * 480) + 3, y1 = int((r.y + r.h) / area.h * 480) - 3;
  ASSERT_LT(x0, x1);
  ASSERT_LT(y0, y1);
  for (uint32_t frame = 0; frame < 2; ++frame) {
    SCOPED_TRACE(frame);
    s->module->Update(0.1f);
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
    ScreenShot shot;
    ASSERT_TRUE(Shoot(shot));
    EXPECT_TRUE(pt::D3D9BackendLog().empty()) << testing::PrintToString(pt::D3D9BackendLog());
    const int cr = (colours[frame] >> 16) & 0xFF, cg = (colours[frame] >> 8) & 0xFF, cb = colours[frame] & 0xFF;
    for (int py = y0; py < y1; ++py)
      for (int px = x0; px < x1; ++px) {
        const uint8_t* p = shot.At(px, py);
        ASSERT_TRUE(std::abs(p[2] - cr) <= 2 && std::abs(p[1] - cg) <= 2 && std::abs(p[0] - cb) <= 2)
            << "(" << px << ", " << py << ") holds " << int(p[2]) << "," << int(p[1]) << "," << int(p[0]);
      }
    pt::AdvanceClock(100);
  }

  // The page: loaded on the first update; a click and an external call reach the scripts.
  HWND host = page->GetBrowser()->GetWindowHandle();
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(pt::WebViewClick(host, -1, u"zqClient_go"), 1);
  EXPECT_EQ(pt::WebViewCallExternal(host, u"zqClientMessage", {{true, u"hello"}}), S_OK);
  std::vector<std::string> events;
  for (const LuaRecorder::Call& c : s->recorder->Calls("FireEvent")) {
    std::string line;
    for (size_t i = 0; i < c.args.size(); ++i) line += (i ? "|" : "") + c.args[i].text;
    events.push_back(line);
  }
  EXPECT_EQ(events, (std::vector<std::string>{"WebDocumentComplete|Page|http://game.test/home", "WebMessage|go",
                                              "WebMessage|hello"}));
}

}  // namespace
}  // namespace medialayout
