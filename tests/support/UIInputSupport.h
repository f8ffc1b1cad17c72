// Fixtures for interface input tests: the script module with a LuaRecorder, the interface module
// with its root window, window trees placed in code, input-event builders and the posted
// messages read back from the pump.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/modules/GeInputModule.h"
#include "engine/modules/GeScriptModule.h"
#include "tests/support/LuaRecorder.h"
#include "tests/support/MemoryFileSource.h"
#include "tests/support/UITestSupport.h"
#include "ui/framework/GeRootWindow.h"

namespace uitest {

inline GeInputEvent ButtonEvent(int32_t action, int32_t button, int16_t x, int16_t y, uint8_t modifiers = 0) {
  GeInputEvent e;
  e.kind = GE_INPUT_MOUSE_BUTTON;
  e.body.button = GeMouseButtonBody{modifiers, action, button, x, y};
  return e;
}

inline GeInputEvent MoveEvent(int16_t x, int16_t y, int16_t dx = 0, int16_t dy = 0, uint8_t modifiers = 0) {
  GeInputEvent e;
  e.kind = GE_INPUT_MOUSE_MOVE;
  e.body.move = GeMouseMoveBody{modifiers, x, y, dx, dy};
  return e;
}

inline GeInputEvent WheelEvent(int16_t x, int16_t y, int16_t notches, uint8_t modifiers = 0) {
  GeInputEvent e;
  e.kind = GE_INPUT_WHEEL;
  e.body.wheel = GeWheelBody{modifiers, x, y, notches};
  return e;
}

inline GeInputEvent KeyEvent(int32_t action, int32_t key, int32_t character = 0, uint8_t modifiers = 0) {
  GeInputEvent e;
  e.kind = GE_INPUT_KEY;
  e.body.key = GeKeyBody{modifiers, action, key, character};
  return e;
}

// "UIEventFire" recorded; the interface module with its root.
class UIInputScope {
public:
  UIInputScope() {
    MemoryFileSource::Mounted()->Put("GameBooter.lua", LuaRecorder::Source());
    started = GeScriptModuleLuaImpl::Instance()->Init(nullptr);
    recorder = std::make_unique<LuaRecorder>(GeScriptModuleLuaImpl::Peek()->GetLuaState());
    recorder->Define("UIEventFire");
    ui = std::make_unique<UIModuleScope>();
    module = ui->module;
    root = module->CreateRootWindow();
  }
  ~UIInputScope() {
    ui.reset();
    recorder.reset();
    GeScriptModuleLuaImpl::DestroyInstance();
    MemoryFileSource::Mounted()->Clear();
  }
  UIInputScope(const UIInputScope&) = delete;
  UIInputScope& operator=(const UIInputScope&) = delete;

  // A window of the type under parent (the root when null), at rect in its parent.
  GeWindow* Add(const char* name, GeWindow* parent, const GeRect& rect, const char* type = "TestWidget") {
    GeWindow* w = module->CreateAndRegisterWindow(type, name, "");
    (parent ? parent : root)->AddChild(w);
    w->SetRect(rect);
    root->RecalcLayoutTree();
    return w;
  }
  GeForm* AddForm(const char* name, const GeRect& rect, int32_t space = 0) {
    auto* f = static_cast<GeForm*>(Add(name, nullptr, rect, "GeForm"));
    f->SetSpace(space);
    return f;
  }

  // The messages posted since the last Take, as "Msg:Src:Dest:Data:w:l".
  std::vector<std::string> Take() {
    GeUIModuleImpl::GeUIMsgPump::Array& a = module->GetMessagePump().WriteArray();
    std::vector<std::string> out;
    for (int32_t i = 0; i < a.count; ++i) {
      const GeUIMSG& m = a.records[i];
      out.push_back(std::to_string(m.Msg) + ":" + std::to_string(m.SrcWindowId) + ":" +
                    std::to_string(m.DestWindowId) + ":" + std::to_string(int32_t(m.MsgData)) + ":" +
                    std::to_string(int32_t(m.wParam)) + ":" + std::to_string(int32_t(m.lParam)));
    }
    a.count = 0;
    return out;
  }
  // The "UIEventFire" calls since the last call, as "name:code/argument count".
  std::vector<std::string> Fired() {
    std::vector<std::string> out;
    for (const LuaRecorder::Call& c : recorder->Calls("UIEventFire")) {
      std::string s = c.args.empty() ? "?" : c.args[0].text;
      if (c.args.size() > 1) s += ":" + c.args[1].text;
      out.push_back(s + "/" + std::to_string(c.args.size()));
    }
    recorder->Clear();
    return out;
  }
  bool Route(GeInputEvent e) { return module->OnInputEvent(&e); }

  bool started = false;
  std::unique_ptr<LuaRecorder> recorder;
  std::unique_ptr<UIModuleScope> ui;
  GeUIModuleImpl* module = nullptr;
  GeRootWindow* root = nullptr;
};

}  // namespace uitest
