// Fixtures of the panel tests: the script module with a LuaRecorder, the interface module with
// its root, layouts written into memory, the audio module over the silent event system (its
// started events read back by name), and a panel that records what reaches it.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/panels/GeUIPanel.h"
#include "GameSource/ZQGameLib/panels/ZQUILayer.h"
#include "engine/config/FcfDocument.h"
#include "engine/config/PathManager.h"
#include "engine/fs/GeFileSystem.h"
#include "engine/modules/GeAudioModule.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/modules/SoundManager.h"
#include "platform/fmod/FmodTest.h"
#include "platform/win32/PlatformTest.h"
#include "tests/support/UIInputSupport.h"

namespace paneltest {

// What the probe panels saw, in order: "init:A", "update:A:0.12", "msg:A:401", "switch:A:7:1",
// "prerender:A", "delete:A".
inline std::vector<std::string>& Log() {
  static std::vector<std::string> lines;
  return lines;
}

class ProbePanel : public GeUIPanel {
public:
  ProbePanel(const char* name, float period, uint32_t available = GE_PANEL_WANTS_UPDATE)
      : GeUIPanel(period), m_name(name), m_available(available) {}
  ~ProbePanel() override { Log().push_back("delete:" + m_name); }
  uint32_t IsAvailable() override { return m_available; }
  void OnInit() override { Log().push_back("init:" + m_name); }
  void Update(float elapsed) override {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", elapsed);
    Log().push_back("update:" + m_name + ":" + text);
    if (onUpdate) onUpdate();
  }
  void PreRender() override { Log().push_back("prerender:" + m_name); }
  int32_t OnMessage(const GeUIMSG& msg) override {
    Log().push_back("msg:" + m_name + ":" + std::to_string(msg.Msg));
    return onMessage ? onMessage(msg) : answer;
  }
  void OnSwitch(uint32_t form, bool shown) override {
    Log().push_back("switch:" + m_name + ":" + std::to_string(form) + ":" + (shown ? "1" : "0"));
  }

  int32_t answer = UMR_PASS;
  std::function<int32_t(const GeUIMSG&)> onMessage;
  std::function<void()> onUpdate;

private:
  std::string m_name;
  uint32_t m_available;
};

// The project of the silent event system: the two interface sounds the test layouts name.
inline constexpr const char* kSoundProject =
    "category background music\n"
    "category sound effect\n"
    "category Ui\n"
    "category master\n"
    "group morvath_sound/sound/ui\n"
    "event open length=100 mode=8\n"
    "event shut length=100 mode=8\n";

class PanelTest : public ::testing::Test {
protected:
  void SetUp() override {
    Log().clear();
    platform::test::UseFakeClock(0, 1000);
    platform::test::FmodReset();
    platform::test::ClearMessageBoxes();
    platform::test::SetMessageBoxEcho(false);
    ui = std::make_unique<uitest::UIInputScope>();
    ASSERT_TRUE(ui->started);
    static const char kFolders[] = "Layout = UI\\Layout\\\n";
    FcfDocument folders;
    ASSERT_TRUE(folders.ParseText(kFolders, sizeof kFolders - 1));
    PathManager::Instance()->AddFolders(folders);
    MemoryFileSource::Mounted()->Put("music/morvath.fev", kSoundProject);
    audio = GeAudioModuleImpl::Instance();
    audio->InitEventSystem("music/", reinterpret_cast<HWND>(0x1234));
    SetLuaCallErrorReporter(&RecordCallError);
    CallErrors().clear();
  }
  void TearDown() override {
    SetLuaCallErrorReporter(nullptr);
    SetCurrentUILayer(nullptr);
    layer.reset();
    GeAudioModuleImpl::DestroyInstance();
    ui.reset();
    GeFileSystem::Instance()->ClearCache();
    platform::test::FmodReset();
    platform::test::UseRealClock();
    platform::test::SetMessageBoxEcho(true);
    platform::test::ClearMessageBoxes();
    Log().clear();
  }

  // A layout file in the layout folder.
  static void PutLayout(const std::string& file, const std::string& text) {
    MemoryFileSource::Mounted()->Put("UI\\Layout\\" + file, text);
  }
  // A childless form's layout: its rectangle and further entries ("\tProperty Visible = false\n").
  static std::string FormText(const char* name, const char* rect, const std::string& more = "") {
    return std::string("GeForm ") + name + "\n{\n\tProperty Rect = " + rect + "\n" + more + "}\n";
  }
  // The current layer, made on first use.
  ZQUILayer& Layer() {
    if (!layer) {
      layer = std::make_unique<ZQUILayer>();
      SetCurrentUILayer(layer.get());
    }
    return *layer;
  }
  GeUIModuleImpl* M() { return ui->module; }
  GeWindow* W(uint32_t handle) { return M()->GetWindow(handle); }
  // A probe panel with the forms of the layout.
  ProbePanel* Probe(const char* name, const char* layout, float period = 0.1f,
                    uint32_t available = GE_PANEL_WANTS_UPDATE) {
    auto* panel = new ProbePanel(name, period, available);
    if (layout) panel->SetLayout(layout);
    return panel;
  }
  // The events the audio module started since the set-up, by name, in the order played.
  std::vector<std::string> Played() const {
    std::vector<std::string> names;
    SoundManager* sound = audio->GetSoundManager();
    for (int32_t id = SoundManager::kFirst2DId; id < SoundManager::kFirst2DId + 64; ++id) {
      FMOD::Event* e = sound->GetInstance(id);
      char* name = nullptr;
      if (e && e->getInfo(nullptr, &name, nullptr) == FMOD_OK && name) names.emplace_back(name);
    }
    return names;
  }
  // The calls of a recorded Lua global, as their first numeric argument.
  std::vector<uint32_t> NumberArgs(const char* global) const {
    std::vector<uint32_t> out;
    for (const LuaRecorder::Call& c : ui->recorder->Calls(global))
      out.push_back(c.args.empty() ? 0u : uint32_t(c.args[0].number));
    return out;
  }

  static std::vector<std::string>& CallErrors() {
    static std::vector<std::string> errors;
    return errors;
  }
  static void RecordCallError(const char* function, const char* error) {
    CallErrors().push_back(std::string(function ? function : "") + ": " + (error ? error : ""));
  }

  std::unique_ptr<uitest::UIInputScope> ui;
  std::unique_ptr<ZQUILayer> layer;
  GeAudioModuleImpl* audio = nullptr;
};

}  // namespace paneltest
