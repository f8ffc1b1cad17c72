// A panel without a screen. One PanelHarness a test; while it lives it holds:
//   - the fake clock (starting at 0), advanced by Tick;
//   - the script module with a LuaRecorder (Lua(): Define a global to record its calls);
//   - the interface module with its root on the recording screen module (a fake imageset "Btn",
//     image draws recorded), the framework's, widgets' and hypertext windows, its messages routed
//     to the current layer;
//   - the layout folder "UI\Layout\" in memory: Put(LayoutFixture) writes a layout there;
//   - a test layer as the current layer: Open(panel, layout) loads the layout into the panel and
//     registers it (OnInit); Tick(seconds) delivers posted messages and updates the panels by their
//     periods; Open/Close/SwitchForm(name) reach OnSwitch; Send(...) answers at once, Post(...)
//     arrives with the next Tick;
//   - the recording NetSystem, made on first Net();
//   - a TestWorld: stored tables, items it owns and entity records it removes again;
//   - the message boxes shown (Boxes(): their captions), echo off.
// MissingControlSweep runs a panel once for every control of its layout left out.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/panels/GeUIPanel.h"
#include "GameSource/ZQGameLib/panels/ZQUILayer.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "engine/config/FcfDocument.h"
#include "engine/config/PathManager.h"
#include "engine/fs/GeFileSystem.h"
#include "platform/win32/PlatformTest.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/support/LayoutFixture.h"
#include "tests/support/RecordingNetSystem.h"
#include "tests/support/TestItems.h"
#include "tests/support/UIInputSupport.h"
#include "tests/support/WidgetTestSupport.h"
#include "ui/hypertext/GuiHypertextFactories.h"

namespace panelharness {

// Tables, items and entity records a test puts in the world; all gone with it.
class TestWorld {
public:
  TestWorld() = default;
  ~TestWorld() {
    for (uint64_t id : m_records) RemoveEntityData(id);
  }
  TestWorld(const TestWorld&) = delete;
  TestWorld& operator=(const TestWorld&) = delete;

  // Tables: tables.Load<C>(writer) files a table made from a writer image in the data store.
  tabletest::StoredTables tables;

  ZQItem* AddItem(const itemtest::ItemParams& params) {
    m_items.emplace_back(itemtest::NewTestItem(params));
    return m_items.back().get();
  }
  AxEntityData* AddRecord(uint64_t id) {
    m_records.push_back(id);
    return GetOrCreateEntityData(id);
  }

private:
  std::vector<std::unique_ptr<ZQItem>> m_items;
  std::vector<uint64_t> m_records;
};

class PanelHarness {
public:
  PanelHarness() {
    platform::test::UseFakeClock(0, 1000);
    platform::test::ClearMessageBoxes();
    platform::test::SetMessageBoxEcho(false);
    m_ui = std::make_unique<uitest::WidgetScope>();
    RegisterHypertextFactories(UI()->GetFactoryRegistry());
    static const char kFolders[] = "Layout = UI\\Layout\\\n";
    FcfDocument folders;
    if (folders.ParseText(kFolders, sizeof kFolders - 1)) PathManager::Instance()->AddFolders(folders);
    m_layer = std::make_unique<ZQUILayer>();
    SetCurrentUILayer(m_layer.get());
    UI()->SetMessageHandler(&RouteToLayer);
    m_world = std::make_unique<TestWorld>();
  }
  ~PanelHarness() {
    m_world.reset();
    SetCurrentUILayer(nullptr);
    m_layer.reset();  // deletes the panels
    m_net.reset();
    m_ui.reset();
    uitest::WidgetScope::TearDownScreen();
    GeFileSystem::Instance()->ClearCache();
    platform::test::UseRealClock();
    platform::test::SetMessageBoxEcho(true);
    platform::test::ClearMessageBoxes();
  }
  PanelHarness(const PanelHarness&) = delete;
  PanelHarness& operator=(const PanelHarness&) = delete;

  bool Started() const { return m_ui && m_ui->started; }
  GeUIModuleImpl* UI() { return m_ui->module; }
  LuaRecorder& Lua() { return *m_ui->recorder; }
  ZQUILayer& Layer() { return *m_layer; }
  TestWorld& World() { return *m_world; }
  RecordingNetSystem& Net() {
    if (!m_net) m_net = std::make_unique<RecordingNetSystem>();
    return *m_net;
  }

  void Put(const LayoutFixture& layout) {
    MemoryFileSource::Mounted()->Put("UI\\Layout\\" + layout.File(), layout.Text());
  }
  // Loads the layout into the panel and registers it with the layer (the layer owns it); false
  // when the layer refuses it.
  bool Open(GeUIPanel* panel, const LayoutFixture& layout) {
    Put(layout);
    panel->SetLayout(layout.File().c_str());
    return m_layer->AddPanel(panel);
  }

  // The clock, the posted messages and the panels' updates move on by the seconds.
  void Tick(float seconds) {
    platform::test::AdvanceClock(uint32_t(seconds * 1000.0f + 0.5f));
    UI()->Update(seconds);
    m_layer->Update(seconds);
  }

  GeWindow* Find(const char* name) { return UI()->FindWindow(name, ""); }
  uint32_t Handle(const char* name) {
    GeWindow* w = Find(name);
    return w ? w->GetHandle() : 0;
  }
  void OpenForm(const char* name) { m_layer->OpenForm(Handle(name)); }
  void CloseForm(const char* name) { m_layer->CloseForm(Handle(name)); }
  void SwitchForm(const char* name) { m_layer->SwitchForm(Handle(name)); }

  int32_t Send(uint32_t msg, uint32_t src, uint32_t data = 0, uint32_t wParam = 0, uint32_t lParam = 0,
               uint32_t srcForm = 0) {
    return UI()->SendUIMessage(msg, src, 0, data, wParam, lParam, srcForm);
  }
  bool Post(uint32_t msg, uint32_t src, uint32_t data = 0, uint32_t wParam = 0, uint32_t lParam = 0,
            uint32_t srcForm = 0) {
    return UI()->PostUIMessage(msg, src, 0, data, wParam, lParam, srcForm);
  }

  // The captions of the message boxes shown so far.
  static std::vector<std::string> Boxes() {
    std::vector<std::string> captions;
    for (const platform::test::MessageBoxRecord& b : platform::test::MessageBoxes()) captions.push_back(b.caption);
    return captions;
  }

private:
  static int32_t RouteToLayer(const GeUIMSG& msg) {
    ZQUILayer* layer = GetCurrentUILayer();
    return layer ? layer->DispatchUIMessage(msg) : 0;
  }

  std::unique_ptr<uitest::WidgetScope> m_ui;
  std::unique_ptr<ZQUILayer> m_layer;
  std::unique_ptr<RecordingNetSystem> m_net;
  std::unique_ptr<TestWorld> m_world;
};

// Runs the panel once for every control of the layout left out, each in a harness of its own:
// make() gives a new panel, the harness opens it over the layout without the control, then
// exercise(harness, panel) drives it (ticks, forms, messages). Returns the captions of the boxes
// shown, by control. A crash ends the test program.
template <class Panel>
std::map<std::string, std::vector<std::string>> MissingControlSweep(
    const LayoutFixture& layout, const std::function<Panel*()>& make,
    const std::function<void(PanelHarness&, Panel&)>& exercise) {
  std::map<std::string, std::vector<std::string>> boxes;
  for (const std::string& control : layout.Controls()) {
    if (boxes.count(control)) continue;
    PanelHarness h;
    Panel* panel = make();
    EXPECT_TRUE(h.Open(panel, layout.Without(control))) << control;
    if (exercise) exercise(h, *panel);
    boxes[control] = PanelHarness::Boxes();
  }
  return boxes;
}

}  // namespace panelharness
