// Input module: the main window's input messages become fixed-size events, double-buffered
// so that the frame reads one queue while the window procedure writes the other. The module
// subclasses the main window; its procedure offers each message to the listeners first.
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

// Modifier bits: shift, ctrl, alt.
enum : uint8_t { GE_MOD_SHIFT = 1, GE_MOD_CTRL = 2, GE_MOD_ALT = 4 };
// Button actions and key actions.
enum : int32_t { GE_ACTION_DOWN = 0, GE_ACTION_UP = 1, GE_ACTION_DOUBLE = 2, GE_ACTION_CHAR = 2 };
// Buttons.
enum : int32_t { GE_BUTTON_LEFT = 1, GE_BUTTON_RIGHT = 2, GE_BUTTON_MIDDLE = 4, GE_BUTTON_X1 = 5, GE_BUTTON_X2 = 6 };

struct GeMouseButtonBody {
  uint8_t modifiers;
  int32_t action;
  int32_t button;
  int16_t x, y;
};
struct GeMouseMoveBody {
  uint8_t modifiers;
  int16_t x, y, dx, dy;
};
struct GeWheelBody {
  uint8_t modifiers;
  int16_t x, y, notches;
};
struct GeKeyBody {
  uint8_t modifiers;
  int32_t action;
  int32_t key;        // virtual key for down and up, 0 for characters
  int32_t character;  // characters only
};

struct GeInputEvent {
  uint8_t handled = 0;  // set from the game module's answer
  int32_t kind = 0;
  union Body {
    uint8_t flag;  // activate, presence (1: left the client area), show
    GeMouseButtonBody button;
    GeMouseMoveBody move;
    GeWheelBody wheel;
    GeKeyBody key;
  } body = {};
};
static_assert(sizeof(GeInputEvent) == 24, "input events are 24 bytes");

// A raw-message listener; true when it consumed the message.
class IInputListenner {
public:
  virtual bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;
  virtual ~IInputListenner() = default;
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
  // Deletes the listeners and gives the window its procedure back.
  ~GeInputModuleImpl() override;
  // Subclasses the window and takes the double-click time (50..500 ms).
  bool Init(HWND window) override;
  void SwapQueues() override;
  void ClearQueues() override;
  uint32_t GetEventCount() override;
  GeInputEvent* GetEvent(uint32_t index) override;
  // Copies an event into the queue being written.
  void QueueEvent(const GeInputEvent& e);
  // Takes ownership; listeners are asked in the order they were added.
  void AddListener(IInputListenner* listener);
  // While a button is held the cursor stays in the client area (a form holds the mouse).
  void SetClipCursor(bool on) { m_clip = on; }
  bool GetClipCursor() const { return m_clip != 0; }
  // Clips the system cursor to the main window's client rectangle.
  void ClipCursorToClient();
  // The main window given to Init.
  HWND GetWindowHandle() const { return m_window; }

  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  // The double-click time in use (200 ms until Init).
  static uint32_t GetDoubleClickMs();

private:
  LRESULT Handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool& answered);
  void QueueButton(int32_t button, int32_t action, int16_t x, int16_t y);
  void QueueFlag(int32_t kind, uint8_t flag);
  void QueueCharacter(int32_t code);
  void ButtonDown(HWND hwnd, int32_t button, LPARAM lParam);
  void ButtonUp(int32_t button, LPARAM lParam);
  void ReleaseButtons();

  std::vector<IInputListenner*> m_listeners;
  HWND m_window = nullptr;
  uint8_t m_readB = 1;
  uint32_t m_countA = 0;
  uint32_t m_countB = 0;
  std::vector<GeInputEvent> m_queueA;
  std::vector<GeInputEvent> m_queueB;
  DWORD m_lastLeftUp = 0;
  int16_t m_lastX = 0;
  int16_t m_lastY = 0;
  uint8_t m_tracking = 0;
  uint8_t m_outside = 0;
  uint8_t m_clip = 0;
};

GeInputModule* GetInputModule();
// Key state synchronised with the message queue / at this moment.
bool GetKeyDown(int virtualKey);
bool GetAsyncKeyDown(int virtualKey);
