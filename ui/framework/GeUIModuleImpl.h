// The interface module: it makes every widget, gives it a handle reused only after release,
// indexes windows by group and name, holds the root window, focus and default tooltip, queues
// and delivers interface messages, and drives the interface's per-frame update and drawing.
#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/GeTypes.h"
#include "engine/modules/GeInputModule.h"
#include "engine/modules/GeUIModule.h"
#include "engine/util/Event.h"
#include "engine/util/TSingleton.h"
#include "scenegraph/core/object/NiRefObject.h"
#include "ui/framework/GeUIMSG.h"

class GeAssetFactory;
class NiAVObject;
class GeFont;
class GeLookNFeel;
class GeRootWindow;
class GeTooltip;
class GeUICursor;
class GeUIEffectPlayerLink;
class GeUILayoutBuilder;
struct GeUserControlSetRegistry;
class GeWindow;
class GeWindowFactoryRegistry;

// The game's message handler: nonzero when it handled the record.
using GeUIMessageHandler = int32_t (*)(const GeUIMSG& msg);

// The rich-text layer's steps, installed by the hypertext library: at the module's start, in
// every frame's update and when the module goes. Installed after the start, the start step runs
// at once.
struct GeUIRichTextLayerHooks {
  void (*init)() = nullptr;
  void (*update)() = nullptr;
  void (*release)() = nullptr;
};
void SetUIRichTextLayerHooks(const GeUIRichTextLayerHooks& hooks);

class GeUIModuleImpl : public GeUIModule, public TSingleton<GeUIModuleImpl> {
public:
  class GeUIMsgPump : public GePumpObject<GeUIMSG> {};

  ~GeUIModuleImpl() override;

  // ---- GeUIModule
  bool Init() override;
  void SetDefaultFont(const char* name) override;
  void SetCursor(const char* name) override;
  bool OnInputEvent(GeInputEvent* event) override;
  GeWindow* GetWindow(uint32_t handle) override;
  GeWindow* FindWindow(const char* name, const char* group) override;
  void DestroyWindowByHandle(uint32_t handle) override;
  void Update(float seconds) override;
  void Render() override;
  void ClearWindows() override;
  int32_t SendUIMessage(uint32_t msg, uint32_t src, uint32_t dest, uint32_t data, uint32_t wParam, uint32_t lParam,
                        uint32_t srcForm) override;
  bool PostUIMessage(uint32_t msg, uint32_t src, uint32_t dest, uint32_t data, uint32_t wParam, uint32_t lParam,
                     uint32_t srcForm) override;
  void ApplyCursor() override;
  // The step after a map load (least form: nothing is cached across maps yet).
  void ResetAfterLoad() {}
  // The handles of the top-level forms and user controls the layout made.
  virtual std::vector<uint32_t>& LoadLayout(std::vector<uint32_t>& handles, const char* fileName);
  virtual void DestroyWindow(GeWindow* window);

  // The factory the executable installs for the engine.
  static const GeUIModuleFactory* Factory();

  // ---- windows
  GeWindow* CreateWindow(const char* typeName, const char* name);
  void RegisterWindow(GeWindow* window, const char* group);
  GeWindow* CreateAndRegisterWindow(const char* typeName, const char* name, const char* group);
  void AssignHandle(GeWindow* window, bool isNew);
  void ReleaseWindow(GeWindow* window);
  void DestroyChildWindows(GeWindow* window);
  void AddTopWindow(GeWindow* window);
  GeWindowFactoryRegistry* GetFactoryRegistry() const { return m_pkFactoryRegistry.get(); }
  GeUILayoutBuilder* GetLayoutBuilder() const { return m_pkLayoutBuilder.get(); }
  GeUserControlSetRegistry* GetUserControlSets() const { return m_pkUserControlSets.get(); }
  GeRootWindow* GetRootWindow() const { return m_pkRootWindow; }
  uint32_t GetRegistrySize() const { return uint32_t(m_kRegistry.size()); }

  // ---- look-and-feels (the module owns them)
  void AddLookNFeel(std::unique_ptr<GeLookNFeel> look);
  // Loaded from its document on first request; null when there is none.
  GeLookNFeel* FindLookNFeel(const char* name);

  // ---- focus
  void SetFocusWindow(uint32_t handle);
  uint32_t GetFocusHandle() const { return m_uiFocusHandle; }

  // ---- messages
  void SetMessageHandler(GeUIMessageHandler handler) { m_pfnMessageHandler = handler; }
  GeUIMessageHandler GetMessageHandler() const { return m_pfnMessageHandler; }
  void DeliverMessages();
  GeUIMsgPump& GetMessagePump() { return m_kPump; }
  // A text that a message carries (command 301): its token for MsgData. Tokens stay valid for
  // the newest 256 texts; 0 is never a token.
  uint32_t AddMessageText(const char* text);
  // Null for an unknown or expired token.
  const std::string* FindMessageText(uint32_t token) const;

  // ---- popup menu: the shared "__Menu__" of the list widgets, held by its handle
  // Fills, places and shows the menu for the owner; the new popup serial.
  uint32_t PopupMenu(const std::vector<std::string>& items, uint32_t form, int32_t x, int32_t y, int32_t width,
                     GeWindow* owner, const char* style, int32_t maxLines, bool upwards);
  std::string GetPopupMenuItemText(int32_t index) const;
  bool IsPopupMenuVisible() const;
  // Set by a successful Init, cleared by Release.
  bool IsInitialised() const { return m_bInitialised; }
  void HidePopupMenu();
  int32_t GetPopupMenuSerial() const;
  // The shared menu; null while there is none.
  GeWindow* GetPopupMenuWindow() const;

  // ---- screen
  void OnScreenResized();
  float GetScreenScale() const;
  // The screen module's rectangle; 1024 x 768 without a screen module.
  GeRect GetScreenRect() const;

  // ---- tooltip, cursor, fonts
  GeTooltip* GetDefaultTooltip() const { return m_pkDefaultTooltip; }
  bool HideTooltip();
  void ShowTooltipText(const char* text);
  using TooltipCallback = void (*)(GeTooltip* tooltip, int32_t kind);
  void SetTooltipCallback(TooltipCallback callback) { m_pfnTooltipCallback = callback; }
  TooltipCallback GetTooltipCallback() const { return m_pfnTooltipCallback; }
  bool AreTooltipsEnabled() const { return m_ucTooltipsEnabled != 0; }
  void SetTooltipsEnabled(bool on) { m_ucTooltipsEnabled = on ? 1 : 0; }
  GeUICursor* GetCursorState() const { return m_pkCursor.get(); }
  // An image drawn at the mouse: its own size and offset (0, 0) unless given; false without the
  // cursor state or when the name does not resolve.
  bool AddMouseImage(const char* imageName, const GeSize* size, const GePoint* offset);
  void ClearMouseImages();
  const std::string& GetCurrentCursorName() const { return m_kCursorName; }
  GeFont* GetDefaultFont() const { return m_pkDefaultFont; }

  // ---- input routing, dragging
  bool RouteKeyEvent(GeInputEvent* event);
  void SetDraggedGoods(GeWindow* window);
  uint32_t GetDraggedGoods() const { return m_uiDraggedGoods; }
  void SetDraggedForm(GeWindow* form);
  // The dragged form, resolved by its handle (null once it is gone).
  GeWindow* GetDraggedForm() const { return m_uiDraggedForm ? GetWindowConst(m_uiDraggedForm) : nullptr; }
  void SetHoveredGoods(uint32_t handle);
  void ClearHoveredGoods();
  uint32_t GetHoveredGoods() const { return m_uiHoveredGoods; }
  // The root on the first layout load ("RootWindow"); the existing one after that.
  GeRootWindow* CreateRootWindow();

  // ---- switches
  void SetEnabled(uint8_t on) { m_ucEnabled = on; }
  uint8_t IsEnabled() const { return m_ucEnabled; }
  uint32_t GetDebugSwitch(int index) const { return m_auiDebugSwitch[index & 1]; }
  void SetDebugSwitch(int index, uint32_t value) { m_auiDebugSwitch[index & 1] = value; }
  bool HasSeparateAlpha() const { return m_uiSeparateAlpha != 0; }

  // ---- assets and images
  void DrawCaret(const GeRect& rect);
  int32_t DrawMarkerImage(const GeRect& rect);
  // A fresh clone of the cached model of that key; null without the factory.
  NiPointer<NiAVObject> RequestAsset(const char* key);
  void PurgeAssets();
  GeAssetFactory* GetAssetFactory() const { return m_pkAssetFactory; }

  // The icon settings Init read.
  struct IconConfig {
    uint32_t textureWidth = 512;
    uint32_t textureHeight = 512;
    uint32_t textureHeightExpand = 1024;
    uint32_t iconWidth = 32;
    uint32_t iconHeight = 32;
    uint32_t maxMergeIconSize = 40;
    std::string defaultIcon;
    std::string format;
  };
  const IconConfig& GetIconConfig() const { return m_kIconConfig; }

  // ---- UI effect player (null until a maker is installed and the module started)
  GeUIEffectPlayerLink* GetEffectPlayer() const { return m_pkEffectPlayer.get(); }
  // Makes the player with the installed maker when there is none yet.
  void StartEffectPlayer();

  Event<void()>& WindowsClearingEvent() { return m_kClearingEvent; }
  Event<void()>& WindowsClearedEvent() { return m_kClearedEvent; }

private:
  friend class TSingleton<GeUIModuleImpl>;
  friend void SetUIRichTextLayerHooks(const GeUIRichTextLayerHooks& hooks);
  GeUIModuleImpl();

  void UpdateAlwaysWindows(float seconds);
  GeWindow* GetWindowConst(uint32_t handle) const {
    return handle && handle <= m_kRegistry.size() ? m_kRegistry[handle - 1] : nullptr;
  }
  // Descendants of window: its children together, then, child by child, theirs.
  static void GatherDescendants(GeWindow* window, std::vector<uint32_t>& handles, std::vector<GeWindow*>& unregistered);
  void ReleaseHandles(const std::vector<uint32_t>& handles);
  void ReadIconConfig();

  GeFont* m_pkDefaultFont = nullptr;  // owned by the screen module
  std::string m_kCursorName;
  GeTooltip* m_pkDefaultTooltip = nullptr;
  std::unique_ptr<GeUICursor> m_pkCursor;
  std::unique_ptr<GeWindowFactoryRegistry> m_pkFactoryRegistry;
  std::map<std::string, std::unique_ptr<GeLookNFeel>> m_kLookNFeels;
  std::unique_ptr<GeUILayoutBuilder> m_pkLayoutBuilder;
  std::unique_ptr<GeUserControlSetRegistry> m_pkUserControlSets;
  GeRootWindow* m_pkRootWindow = nullptr;
  uint32_t m_uiDraggedForm = 0;
  uint32_t m_uiFocusHandle = 0;
  std::map<std::string, std::map<std::string, GeWindow*>> m_kGroups;
  std::map<std::string, GeWindow*> m_kNames;
  std::vector<uint32_t> m_kAlwaysUpdate;
  std::vector<GeWindow*> m_kRegistry;
  std::deque<uint32_t> m_kFreeHandles;
  uint32_t m_uiNextSerial = 0;
  GeUIMessageHandler m_pfnMessageHandler = nullptr;
  GeUIMsgPump m_kPump;
  uint32_t m_uiDraggedGoods = 0;
  uint32_t m_uiSeparateAlpha = 0;
  uint32_t m_auiDebugSwitch[2] = {0, 0};
  uint8_t m_ucTooltipsEnabled = 1;
  uint32_t m_uiHoveredGoods = 0;
  float m_fPurgeTimer = 0.0f;
  uint8_t m_ucEnabled = 1;
  GeAssetFactory* m_pkAssetFactory = nullptr;
  TooltipCallback m_pfnTooltipCallback = nullptr;
  IconConfig m_kIconConfig;
  bool m_bImeListenerAdded = false;
  std::vector<char> m_kRichTextScratch;
  std::vector<char16_t> m_kRichTextScratchW;
  Event<void()> m_kClearingEvent;
  Event<void()> m_kClearedEvent;
  std::unique_ptr<GeUIEffectPlayerLink> m_pkEffectPlayer;
  bool m_bInitialised = false;
  // Texts carried by messages.
  std::unordered_map<uint32_t, std::string> m_kMessageTexts;
  std::deque<uint32_t> m_kMessageTextOrder;
  uint32_t m_uiNextTextToken = 0;
  // The shared popup menu and the module-wide popup serial.
  uint32_t m_uiPopupMenu = 0;
  int32_t m_iPopupSerial = 0;
};

// Posts 10001 when the input language changes: MsgData 1 for an input method, 0 for a plain
// keyboard layout. Never consumes the message.
class SOnIMEChangedProcessor : public IInputListenner {
public:
  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// The game's input-method switch, used when the focus moves (installed at game creation).
void SetUIInputMethodSwitch(void (*onOff)(bool on));
// The game's placement of the input method's windows at a text caret (box: the edit box's
// screen rectangle; caret: the caret point), installed at game creation.
void SetUIImeCompositionPos(void (*place)(const GeRect& box, const GePoint& caret));
// Calls the installed placement; nothing without one.
void PlaceUIImeComposition(const GeRect& box, const GePoint& caret);
