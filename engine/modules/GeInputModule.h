// Input module: the main window's input messages become fixed-size events, double-buffered
// so that the frame reads one queue while the window procedure writes the other.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/util/TSingleton.h"
#include "platform/win32/wintypes.h"

enum GeInputEventKind : int32_t {
  GE_INPUT_ACTIVATE = 0,
  GE_INPUT_MOUSE_BUTTON = 1,
  GE_INPUT_MOUSE_MOVE = 2,
  GE_INPUT_WHEEL = 3,
  GE_INPUT_MOUSE_PRESENCE = 4,
  GE_INPUT_KEY = 5,
  GE_INPUT_CLOSE = 6,
  GE_INPUT_SHOW = 7,
};

struct GeInputEvent {
  uint8_t handled = 0;
  int32_t kind = 0;
  uint8_t body[16] = {};
};

class GeInputModule {
public:
  virtual ~GeInputModule() = default;
  virtual bool Init(HWND window) = 0;
  virtual void SwapQueues() = 0;
  virtual void ClearQueues() = 0;
  virtual uint32_t GetEventCount() = 0;
  virtual GeInputEvent* GetEvent(uint32_t index) = 0;
};

class GeInputModuleImpl : public GeInputModule, public TSingleton<GeInputModuleImpl> {
public:
  GeInputModuleImpl();
  ~GeInputModuleImpl() override;
  bool Init(HWND window) override;
  void SwapQueues() override;
  void ClearQueues() override;
  uint32_t GetEventCount() override;
  GeInputEvent* GetEvent(uint32_t index) override;
  // Copies an event into the queue being written.
  void QueueEvent(const GeInputEvent& e);

private:
  HWND m_window = nullptr;
  uint8_t m_readB = 1;
  uint32_t m_countA = 0;
  uint32_t m_countB = 0;
  std::vector<GeInputEvent> m_queueA;
  std::vector<GeInputEvent> m_queueB;
};

GeInputModule* GetInputModule();
// Key state synchronised with the message queue / at this moment.
bool GetKeyDown(int virtualKey);
bool GetAsyncKeyDown(int virtualKey);
