/*
 * Runs the game's interface: sets up its services at start, owns the registered windows, routes
 * input to them, passes messages between them and the message handler, and steps and draws them
 * each frame. Init comes first, as it makes the factory registry, layout builder, cursor and
 * default tooltip the other methods use. Windows are known by handles into m_kRegistry, and code
 * that runs handlers or scripts looks the handle up again afterwards, because the window may be
 * gone. Posted messages wait in a double-buffered pump until Update delivers them, while sent ones
 * run at once.
 */
#include "ui/framework/GeUIModuleImpl.h"

#include <algorithm>
#include <cmath>

#include "engine/config/PathManager.h"
#include "engine/loader/GeAssetFactory.h"
#include "engine/loader/GeFactoryModule.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeSaturate.h"
#include "engine/screen/GeFont.h"
#include "engine/screen/GeScreenModule.h"
#include "engine/screen/GeTextureFormats.h"
#include "lua.h"
#include "scenegraph/dx9/renderer/NiDX9Renderer.h"
#include "engine/screen/GeImage.h"
#include "platform/win32/winuser.h"
#include "ui/framework/GeForm.h"
#include "ui/framework/GeContainer.h"
#include "ui/framework/GeGoodsAccess.h"
#include "ui/framework/GePopupMenuAccess.h"
#include "ui/framework/GeLookNFeel.h"
#include "ui/framework/GeRootWindow.h"
#include "ui/framework/GeStyleManager.h"
#include "ui/framework/GeTooltip.h"
#include "ui/framework/GeUICursor.h"
#include "ui/framework/GeUIEffectPlayerLink.h"
#include "ui/framework/GeUILayoutBuilder.h"
#include "ui/framework/GeUIResources.h"
#include "ui/framework/GeUserControl.h"
#include "ui/framework/GeWindow.h"
#include "ui/framework/GeWindowFactoryRegistry.h"

namespace {

// The hooks and function pointers live at file scope so that they can be set before the module
// exists. Each pointer is tested before it is called.
GeUIRichTextLayerHooks g_richTextLayer;

constexpr size_t kMessageTextLimit = 256;

GeUIModule* FactoryInstance() { return GeUIModuleImpl::Instance(); }
GeUIModule* FactoryPeek() { return GeUIModuleImpl::Peek(); }
void FactoryDestroy() { GeUIModuleImpl::DestroyInstance(); }
const GeUIModuleFactory kFactory = {&FactoryInstance, &FactoryPeek, &FactoryDestroy};

void (*g_inputMethodSwitch)(bool on) = nullptr;
GeUIEffectPlayerMaker g_effectPlayerMaker = nullptr;

void SwitchInputMethod(bool on) {
  if (g_inputMethodSwitch) g_inputMethodSwitch(on);
}

// The fields of the table "GetUiIconTextureConfig" returns.
struct IconTable {
  // Both arrays share their index with kIconFields: slot 0 is TextureHeight, slot 4 is IconHeight.
  // present marks the fields the script really gave as numbers.
  double numbers[6] = {0, 0, 0, 0, 0, 0};
  bool present[6] = {false, false, false, false, false, false};
  std::string defaultIcon;
  std::string format;
};
// ReadIconConfig picks the values by position, so a change of order here has to be made there too.
const char* const kIconFields[5] = {"TextureHeight", "TextureWidth", "TextureHeightExpand", "IconWidth", "IconHeight"};

// Runs with the script's result on top of the Lua stack and leaves the stack as it found it.
// Fields that are missing or of the wrong type keep the defaults of IconTable; only a result that
// is no table at all gives false.
bool ReadIconTable(lua_State* L, void* out) {
  auto* t = static_cast<IconTable*>(out);
  if (!lua_istable(L, -1)) return false;
  for (int i = 0; i < 5; ++i) {
    lua_getfield(L, -1, kIconFields[i]);
    // The exact type is tested because lua_isnumber would also accept a string such as "512"; here
    // such a string counts as absent.
    if (lua_type(L, -1) == LUA_TNUMBER) {
      t->numbers[i] = lua_tonumber(L, -1);
      t->present[i] = true;
    }
    // Popping the field brings the table back to index -1, where the next lua_getfield expects it.
    lua_pop(L, 1);
  }
  const struct {
    const char* name;
    std::string* out;
  } texts[] = {{"DefaultIcon", &t->defaultIcon}, {"Format", &t->format}};
  for (const auto& f : texts) {
    lua_getfield(L, -1, f.name);
    // The text is copied before the pop, since Lua may free the string once it has left the stack.
    if (lua_type(L, -1) == LUA_TSTRING) *f.out = lua_tostring(L, -1);
    lua_pop(L, 1);
  }
  return true;
}

// A script number as an unsigned value: negative, NaN and huge numbers wrap as the 32-bit
// target's conversion would, so "below n" tests catch them.
uint32_t ScriptUnsigned(double v) {
  // NaN is the only value that differs from itself; it has to be caught here because converting it
  // to an integer is undefined.
  if (!(v == v)) return 0;
  // Values that do not fit 32 bits after truncation give 0. The lower bound is one below the
  // smallest int32_t, so -2147483648.5 still passes and truncates to -2147483648.
  if (v >= 4294967296.0 || v <= -2147483649.0) return 0;
  // A negative number goes through int32_t first, as converting a negative double straight to
  // unsigned is undefined. -1 becomes 4294967295.
  return v < 0 ? uint32_t(int32_t(v)) : uint32_t(v);
}

}  // namespace

void SetUIInputMethodSwitch(void (*onOff)(bool on)) { g_inputMethodSwitch = onOff; }

namespace {
void (*g_imeCompositionPos)(const GeRect&, const GePoint&) = nullptr;
}  // namespace

void SetUIImeCompositionPos(void (*place)(const GeRect& box, const GePoint& caret)) { g_imeCompositionPos = place; }

void PlaceUIImeComposition(const GeRect& box, const GePoint& caret) {
  if (g_imeCompositionPos) g_imeCompositionPos(box, caret);
}

// The maker may arrive before or after Init. Before it, the call to StartEffectPlayer does nothing
// and Init makes the player later; after it, the player is made here at once.
void SetUIEffectPlayerMaker(GeUIEffectPlayerMaker maker) {
  g_effectPlayerMaker = maker;
  if (GeUIModuleImpl* module = GeUIModuleImpl::Peek()) module->StartEffectPlayer();
}

GeUIEffectPlayerMaker GetUIEffectPlayerMaker() { return g_effectPlayerMaker; }

void GeUIModuleImpl::StartEffectPlayer() {
  // One player for the module's lifetime: a maker set later does not replace a player that already
  // exists.
  if (!m_bInitialised || m_pkEffectPlayer || !g_effectPlayerMaker) return;
  m_pkEffectPlayer.reset(g_effectPlayerMaker());
}

const GeUIModuleFactory* GeUIModuleImpl::Factory() { return &kFactory; }

GeUIModuleImpl::GeUIModuleImpl() = default;

// As with the effect player, either order works: an initialised module gets hooks.init run now,
// otherwise Init runs it as its last step.
void SetUIRichTextLayerHooks(const GeUIRichTextLayerHooks& hooks) {
  g_richTextLayer = hooks;
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  if (ui && ui->m_bInitialised && hooks.init) hooks.init();
}

GeUIModuleImpl::~GeUIModuleImpl() {
  // The teardown order matters. The window trees go first, while the cursor, look-and-feels,
  // images and effect player they may use still exist, and each service follows once its users are
  // gone.
  if (g_richTextLayer.release) g_richTextLayer.release();
  m_kRichTextScratch.clear();
  m_kRichTextScratchW.clear();
  ClearWindows();
  m_pkCursor.reset();
  m_pkUserControlSets.reset();
  m_pkLayoutBuilder.reset();
  GeUILayoutBuilder::DestroyLookNFeels(m_kLookNFeels);
  ReleaseUITextScratchBuffer();
  ReleaseUIResourceImages();
  m_pkFactoryRegistry.reset();
  // The member is cleared before the window is destroyed, so ReleaseWindow does not ask a tooltip
  // under destruction whether it is idle or who owns it.
  GeTooltip* tip = m_pkDefaultTooltip;
  m_pkDefaultTooltip = nullptr;
  DestroyWindow(tip);
  DestroyWindow(m_pkRootWindow);
  m_kGroups.clear();
  // Kept until the windows above are destroyed, because ReleaseWindow detaches each of them from
  // the player.
  m_pkEffectPlayer.reset();
  if (m_pkAssetFactory) {
    // The factory module made this object and takes it back while it exists. If that module has
    // gone first, the object is deleted directly.
    if (GeFactoryModuleImpl* factory = GeFactoryModuleImpl::Peek()) {
      factory->DestroyAssetFactory(m_pkAssetFactory);
    } else {
      delete m_pkAssetFactory;
    }
    m_pkAssetFactory = nullptr;
  }
  m_kClearingEvent.Clear();
  m_kClearedEvent.Clear();
  // Styles point at the screen's fonts, which may go with the screen: found again only after
  // the next module loads them.
  GeStyleManager::GetInstance().ReleaseFonts();
  // Windows left in the registry (made but never placed in a tree) go with the module.
  for (size_t i = 0; i < m_kRegistry.size(); ++i) {
    GeWindow* w = m_kRegistry[i];
    // The slot is emptied before the delete, so a lookup of this handle from the window's
    // destructor finds null instead of a half-destroyed object.
    m_kRegistry[i] = nullptr;
    delete w;
  }
}

// ---- start-up

bool GeUIModuleImpl::Init() {
  // 1. the interface's asset factory
  if (!m_pkAssetFactory) {
    // The null tests on the services let Init run again and keep what exists, while buffers,
    // styles and script settings are filled afresh.
    if (GeFactoryModuleImpl* factory = GeFactoryModuleImpl::Peek()) m_pkAssetFactory = factory->CreateAssetFactory("");
  }
  // 2. the effect player, the resource table
  m_bInitialised = true;
  // Has to follow the setting of m_bInitialised, which StartEffectPlayer tests first.
  StartEffectPlayer();
  ReloadUIRes();
  // 3. the rich-text layer's scratch buffers
  m_kRichTextScratch.assign(4096, '\0');
  m_kRichTextScratchW.assign(4096, u'\0');
  // 4. the default scroll-bar width
  GeUILayoutBuilder::GetScrollbarDefaultWidth();
  // 5. 6. factories, look-and-feels, the layout builder
  if (!m_pkFactoryRegistry) m_pkFactoryRegistry = GeWindowFactoryRegistry::Create(this);
  if (!m_pkLayoutBuilder) m_pkLayoutBuilder = std::make_unique<GeUILayoutBuilder>();
  // 7. user-control sets, once
  if (!m_pkUserControlSets) m_pkUserControlSets = std::make_unique<GeUserControlSetRegistry>();
  if (!m_pkUserControlSets->loaded) {
    m_pkLayoutBuilder->LoadUserControlSets(m_pkUserControlSets.get());
    // Set whatever the reading brought, so sets that could not be read are not tried again by a
    // later Init.
    m_pkUserControlSets->loaded = 1;
  }
  // 8. styles
  GeStyleManager::GetInstance().Load();
  GeStyleManager::GetInstance().SetLoaded(true);
  // 9. emoticons
  GeUILayoutBuilder::GetMoodSize();
  // 10. the default tooltip
  if (!m_pkDefaultTooltip) {
    // Needs the factory registry made above; CreateWindow returns null without it.
    GeWindow* tip = CreateWindow("GeTooltip", "__GE_DEFAULT_TOOLTIP__");
    // The type name can be redirected by a look-and-feel of the same name, so the class is checked
    // before the static_cast below relies on it.
    if (tip && !GeWindowIsOfType(&GeTooltip::ms_kClass, tip)) {
      DestroyWindow(tip);
      tip = nullptr;
    }
    if (tip) {
      // The empty group leaves the tooltip out of the group index.
      RegisterWindow(tip, "");
      m_pkDefaultTooltip = static_cast<GeTooltip*>(tip);
      // Called last, when the tooltip is already reachable through m_pkDefaultTooltip.
      tip->OnLoaded();
    }
  }
  // 11. cursor state
  if (!m_pkCursor) m_pkCursor = std::make_unique<GeUICursor>();
  // 12. 13. 14. icon textures
  ReadIconConfig();
  // 15. the input-language listener
  if (!m_bImeListenerAdded) {
    if (GeInputModuleImpl* input = GeInputModuleImpl::Peek()) {
      // The flag is set only when an input module took the listener. Without one, a later Init
      // tries again, and a repeated Init never adds a second listener.
      input->AddListener(new SOnIMEChangedProcessor());
      m_bImeListenerAdded = true;
    }
  }
  // 16. 17. caret and marker images from the resource table when it names them; the rich-text
  // layer
  if (g_richTextLayer.init) g_richTextLayer.init();
  return true;
}

void GeUIModuleImpl::ReadIconConfig() {
  // Starts with all fields absent, so a failed call or an incomplete table simply ends in the
  // default sizes below.
  IconTable t;
  std::string error;
  if (GeLuaCallProtected(GeLuaCall::GetState(), "GetUiIconTextureConfig", nullptr, 0, &ReadIconTable, &t, &error) ==
      GeLuaCallOutcome::kFailed) {
    // reported as every failed script call is
  }
  IconConfig& c = m_kIconConfig;
  const float merged = GeLuaCall("GetUIMaxMergeIconSize").CallForNumber();
  c.maxMergeIconSize = ScriptUnsigned(merged);
  c.textureHeight = t.present[0] ? ScriptUnsigned(t.numbers[0]) : 0;
  c.textureWidth = t.present[1] ? ScriptUnsigned(t.numbers[1]) : 0;
  c.textureHeightExpand = t.present[2] ? ScriptUnsigned(t.numbers[2]) : 0;
  c.iconWidth = t.present[3] ? ScriptUnsigned(t.numbers[3]) : 0;
  c.iconHeight = t.present[4] ? ScriptUnsigned(t.numbers[4]) : 0;
  // Values under the minimum are replaced by a usable default, not raised to the minimum. With
  // nothing from the script the texture is 512 by 512, the expanded height 1024 and the icons 32
  // by 32; a texture height of 16 also becomes 512.
  if (c.maxMergeIconSize < 40) c.maxMergeIconSize = 40;
  if (c.textureHeight < 32) c.textureHeight = 512;
  if (c.textureWidth < 32) c.textureWidth = 512;
  if (c.textureHeightExpand < 32) c.textureHeightExpand = 1024;
  if (c.iconWidth < 4) c.iconWidth = 32;
  if (c.iconHeight < 4) c.iconHeight = 32;
  c.defaultIcon = t.defaultIcon;
  c.format = t.format;
  // Runs after the defaults, so textureHeightExpand is already filled in. A device that allows
  // textures 2048 high turns the default height of 512 into 1024; without a DirectX 9 renderer the
  // height stays as it is.
  if (auto* renderer = NiDynamicCast<NiDX9Renderer>(NiRenderer::GetCurrent())) {
    const D3DCAPS9& caps = renderer->GetDeviceCaps();
    if (caps.MaxTextureHeight >= c.textureHeightExpand) c.textureHeight = c.textureHeightExpand;
    if (caps.PrimitiveMiscCaps & D3DPMISCCAPS_SEPARATEALPHABLEND) m_uiSeparateAlpha = 1;
  }
  if (GeScreenModule* screen = GeScreenModuleImpl::Peek()) {
    const NiPixelFormatDesc* format = ParseUITexturePixelFormat(c.format.c_str());
    // An existing "Icons" set is kept, so a repeated call does not rebuild it. A format name the
    // parser does not know means that no atlas is made.
    if (format && !screen->FindImageset("Icons"))
      screen->CreateAtlasImageset("Icons", c.textureWidth, c.textureHeight, c.iconWidth, c.iconHeight, *format,
                                  c.defaultIcon.c_str());
    screen->GetDynamicImageset("Dynamics");
  }
}

void GeUIModuleImpl::SetDefaultFont(const char* name) {
  GeScreenModule* screen = GeScreenModuleImpl::Peek();
  if (!screen || !name) return;
  // A name the screen does not know leaves the previous default font in place.
  if (GeFont* font = screen->GetFont(name)) m_pkDefaultFont = font;
}

void GeUIModuleImpl::ApplyCursor() {
  if (m_pkCursor && m_pkCursor->GetCurrentCursor()) m_pkCursor->Apply();
}

void GeUIModuleImpl::SetCursor(const char* name) {
  if (!name || !*name) return;
  // Remembered even when there is no cursor object yet.
  m_kCursorName = name;
  if (!m_pkCursor) return;
  // A locked cursor or one showing dragged goods stays on screen and is only applied again; the
  // new name must not replace it now.
  if (m_pkCursor->IsLocked() || m_pkCursor->IsGoodsActive()) {
    m_pkCursor->Apply();
  } else {
    // Without loading: the class cursor below is what the system shows by default.
    m_pkCursor->SetCursorByName(name, false);
  }
  // The window class cursor is updated in either case, so the system default follows the requested
  // name even while the visible cursor is locked.
  HCURSOR cursor = m_pkCursor->LoadCursorByName(name);
  GeInputModuleImpl* input = GeInputModuleImpl::Peek();
  if (cursor && input && input->GetWindowHandle())
    SetClassLongPtrA(input->GetWindowHandle(), GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(cursor));
}

bool GeUIModuleImpl::AddMouseImage(const char* imageName, const GeSize* size, const GePoint* offset) {
  if (!m_pkCursor || !imageName) return false;
  GeCountedPtr<GeImage> image = GeImageFromName(imageName);
  if (!image) return false;
  // A null size means the image's own size and a null offset means (0, 0).
  m_pkCursor->AddMouseImage(image, size ? *size : image->GetSize(), offset ? *offset : GePoint{});
  return true;
}

void GeUIModuleImpl::ClearMouseImages() {
  if (m_pkCursor) m_pkCursor->ClearMouseImages();
}

// ---- input routing

bool GeUIModuleImpl::OnInputEvent(GeInputEvent* event) {
  if (!event || !m_ucEnabled) return false;
  // Without a root there is nothing to route to, but mouse moves are still recorded, so the cursor
  // position is right once windows appear.
  if (!m_pkRootWindow) {
    if (event->kind == GE_INPUT_MOUSE_MOVE && m_pkCursor)
      m_pkCursor->SetMousePosition(GePoint{float(event->body.move.x), float(event->body.move.y)});
    return false;
  }
  // A missing cursor object counts as shown. Mouse buttons, moves and the wheel are ignored while
  // the cursor is hidden; keys are still routed.
  const bool cursorShown = !m_pkCursor || m_pkCursor->IsVisible();
  bool handled = false;
  switch (event->kind) {
    case GE_INPUT_MOUSE_BUTTON: {
      const int32_t button = event->body.button.button;
      if (button != GE_BUTTON_LEFT && button != GE_BUTTON_RIGHT) return false;
      if (!cursorShown) return false;
      // Any left or right button event, press or release, ends the goods hover and a running form
      // drag before the windows see it.
      ClearHoveredGoods();
      if (m_uiDraggedForm) SetDraggedForm(nullptr);
      if (!m_pkRootWindow) return false;
      m_pkRootWindow->PushTooltip();
      handled = m_pkRootWindow->OnMouseButtonEvent(*event);
      // Read again: a handler may have cleared the windows.
      if (m_pkRootWindow) m_pkRootWindow->RemoveTooltip();
      break;
    }
    case GE_INPUT_MOUSE_MOVE: {
      if (!cursorShown) return false;
      const GeMouseMoveBody& m = event->body.move;
      if (m_pkCursor) m_pkCursor->SetMousePosition(GePoint{float(m.x), float(m.y)});
      // While a form is dragged, moves go straight to it and not through the root, so a fast mouse
      // that leaves the form's area does not lose it.
      if (GeWindow* form = GetDraggedForm()) {
        if (GetKeyDown(VK_LBUTTON)) {
          GeMouseArgs args;
          args.window = form;
          args.kMousePosition = m_pkCursor ? m_pkCursor->GetMousePosition() : GePoint{float(m.x), float(m.y)};
          args.kDelta = GePoint{float(m.dx), float(m.dy)};
          args.bControlKeyDown = (m.modifiers & GE_MOD_CTRL) != 0;
          args.bShiftKeyDown = (m.modifiers & GE_MOD_SHIFT) != 0;
          form->OnMouseMove(args);
          handled = true;
        } else {
          // The button is up although the drag is still on, so its release never ended the drag.
          // It is ended here, and the root drops its pressed form as well.
          SetDraggedForm(nullptr);
          if (m_pkRootWindow) m_pkRootWindow->ReleasePressedForm();
          handled = false;
        }
        break;
      }
      // The root's tooltip calls bracket the event; the second is skipped if a handler destroyed
      // the root in between.
      m_pkRootWindow->PushTooltip();
      handled = m_pkRootWindow->OnMouseMoveEvent(*event);
      if (m_pkRootWindow) m_pkRootWindow->RemoveTooltip();
      break;
    }
    case GE_INPUT_WHEEL:
      if (!cursorShown) return false;
      m_pkRootWindow->PushTooltip();
      handled = m_pkRootWindow->OnMouseWheelEvent(*event);
      if (m_pkRootWindow) m_pkRootWindow->RemoveTooltip();
      break;
    case GE_INPUT_KEY: handled = RouteKeyEvent(event); break;
    default: handled = false; break;
  }
  // Reached only by events that were routed. The early returns above leave the event's own handled
  // field untouched.
  event->handled = handled ? 1 : 0;
  return handled;
}

bool GeUIModuleImpl::RouteKeyEvent(GeInputEvent* event) {
  if (!event) return false;
  const GeKeyBody& k = event->body.key;
  const bool ctrl = (k.modifiers & GE_MOD_CTRL) != 0;
  const bool shift = (k.modifiers & GE_MOD_SHIFT) != 0;
  GeWindow* w = GetWindow(m_uiFocusHandle);
  // A usable focus window takes the key alone: if it does not handle it, the key is not offered to
  // the message handler. Only a missing, disabled or hidden focus window leads to the messages
  // below.
  if (w && w->IsEnabled(true) && w->IsVisible(true)) {
    GeKeyArgs args;
    args.window = w;
    args.eKey = k.key;
    // The window gets only the low byte of the character, while the message path below passes the
    // whole value.
    args.ucChar = static_cast<uint8_t>(k.character);
    args.bControlKeyDown = ctrl;
    args.bShiftKeyDown = shift;
    switch (k.action) {
      case GE_ACTION_DOWN: w->OnKeyDown(args); break;
      case GE_ACTION_UP: w->OnKeyUp(args); break;
      case GE_ACTION_CHAR: w->OnChar(args); break;
      default: return false;
    }
    // args lives on this stack frame, so the result can be read even if the handler destroyed the
    // window.
    return args.handled;
  }
  uint32_t msg = 0;
  uint32_t data = static_cast<uint32_t>(k.key);
  switch (k.action) {
    case GE_ACTION_DOWN: msg = 201; break;
    case GE_ACTION_UP: msg = 202; break;
    case GE_ACTION_CHAR:
      msg = 203;
      data = static_cast<uint32_t>(k.character);
      break;
    default: return false;
  }
  // Sent with destination 0, which resolves to no window, so the answer comes from the message
  // handler alone. Only an answer of exactly 1 counts as handled.
  return SendUIMessage(msg, 0, 0, data, ctrl ? 1 : 0, shift ? 1 : 0, 0) == 1;
}

// Starts a drag with a form and ends it with null. The form is kept as a handle, so one destroyed
// during the drag is never reached through a stale pointer.
void GeUIModuleImpl::SetDraggedForm(GeWindow* form) {
  if (GeInputModuleImpl* input = GeInputModuleImpl::Peek()) {
    input->SetClipCursor(form != nullptr);
    if (!form) {
      // Lifts the system's confinement of the mouse, which would otherwise outlast the drag.
      ClipCursor(nullptr);
    } else if (GetKeyDown(VK_LBUTTON) || GetKeyDown(VK_RBUTTON)) {
      input->ClipCursorToClient();
    }
  }
  m_uiDraggedForm = form ? form->GetHandle() : 0;
}

namespace {

void ShowGoodsIcon(GeWindow* button, const std::string& file) {
  auto* goods = dynamic_cast<GeGoodsButtonAccess*>(button);
  if (!goods) return;
  GeCountedPtr<GeImage> image = GeImageFromName(GeMakeIconImageName(file, true));
  // An image that cannot be found leaves the button's present icon as it is.
  if (image) goods->SetIcon(image.Get());
}

GeContainer* AsContainer(GeWindow* w) {
  return GeWindowIsOfType(&GeContainer::ms_kClass, w) ? static_cast<GeContainer*>(w) : nullptr;
}

}  // namespace

void GeUIModuleImpl::SetDraggedGoods(GeWindow* window) {
  if (window) {
    if (!window->GetWindowClass()) return;
    // Recorded before the container test, so a window outside any container still counts as
    // dragged, only without a goods cursor or a changed icon.
    m_uiDraggedGoods = window->GetHandle();
    GeContainer* container = AsContainer(window->GetParent());
    if (!container) return;
    const std::string icon = container->GetIconName();
    if (m_pkCursor) m_pkCursor->SetGoodsCursor(icon.c_str());
    // The source button shows the "@" variant during the drag: with the icon name "sword" it shows
    // "@sword.tga", and "sword.tga" again when the drag ends.
    ShowGoodsIcon(window, "@" + icon + ".tga");
    return;
  }
  if (!m_uiDraggedGoods) return;
  // Resolved by handle, as the source may have been destroyed since the drag began; in that case
  // only the handle and the cursor are reset.
  GeWindow* source = GetWindow(m_uiDraggedGoods);
  if (source && dynamic_cast<GeGoodsButtonAccess*>(source)) {
    if (GeContainer* container = AsContainer(source->GetParent()))
      ShowGoodsIcon(source, container->GetIconName() + ".tga");
  }
  m_uiDraggedGoods = 0;
  if (m_pkCursor) m_pkCursor->ClearGoodsCursor();
}

void GeUIModuleImpl::SetHoveredGoods(uint32_t handle) {
  if (handle == 0) {
    ClearHoveredGoods();
    return;
  }
  // A repeated call for the same container does nothing, so it is not switched off and on again
  // while the mouse rests on it.
  if (handle == m_uiHoveredGoods) return;
  if (m_uiHoveredGoods) ClearHoveredGoods();
  // At most one container is hovered. If the handle names no container, the old hover has already
  // been cleared and none replaces it.
  if (GeContainer* container = AsContainer(GetWindow(handle))) {
    container->SetHover(true);
    m_uiHoveredGoods = handle;
  }
}

void GeUIModuleImpl::ClearHoveredGoods() {
  if (m_uiHoveredGoods) {
    GeContainer* container = AsContainer(GetWindow(m_uiHoveredGoods));
    if (container && container->GetHover()) {
      container->SetHover(false);
      container->InvalidateCanvas();
    }
  }
  m_uiHoveredGoods = 0;
}

bool SOnIMEChangedProcessor::HandleMessage(UINT message, WPARAM, LPARAM lParam) {
  if (message != WM_INPUTLANGCHANGE) return false;
  char description[256] = {};
  ImmGetDescriptionA(reinterpret_cast<HKL>(lParam), description, sizeof description);
  description[sizeof description - 1] = '\0';
  // Posted, not sent, so the handler runs from a later Update and not inside the system's message
  // processing. The data is 1 when the new input language has an input method with a description,
  // else 0.
  if (GeUIModuleImpl* module = GeUIModuleImpl::Peek())
    module->PostUIMessage(10001, 0, 0, description[0] != '\0' ? 1 : 0, 0, 0, 0);
  return false;
}

// ---- registry

GeWindow* GeUIModuleImpl::GetWindow(uint32_t handle) {
  // Handles count from 1, so handle 3 is slot 2 and 0 always means no window. A released handle
  // gives null until it is used again.
  if (handle == 0 || handle > m_kRegistry.size()) return nullptr;
  return m_kRegistry[handle - 1];
}

GeWindow* GeUIModuleImpl::FindWindow(const char* name, const char* group) {
  if (!name) return nullptr;
  // With a group only that group is searched; there is no fall-back to the global names.
  if (group && *group) {
    auto g = m_kGroups.find(group);
    if (g == m_kGroups.end()) return nullptr;
    auto w = g->second.find(name);
    return w == g->second.end() ? nullptr : w->second;
  }
  auto w = m_kNames.find(name);
  return w == m_kNames.end() ? nullptr : w->second;
}

GeWindow* GeUIModuleImpl::CreateWindow(const char* typeName, const char* name) {
  if (!typeName || !m_pkFactoryRegistry) return nullptr;
  // The type name may be that of a look-and-feel. Its own window type is then built and the look
  // attached, while the requested name is kept as the creation type. A look without a window type
  // leaves the name to the factory as it stands.
  GeLookNFeel* look = FindLookNFeel(typeName);
  const std::string type = look && !look->GetWindowType().empty() ? look->GetWindowType() : std::string(typeName);
  GeWindow* window = m_pkFactoryRegistry->CreateWidget(type.c_str(), name);
  if (window && look) {
    window->SetLookNFeel(look);
    window->SetCreationTypeName(typeName);
  }
  return window;
}

void GeUIModuleImpl::RegisterWindow(GeWindow* window, const char* group) {
  if (!window) return;
  window->SetGroupName(group);
  // Without a group only the window's group name is set. In a group a later window of the same
  // name takes over the entry.
  if (!group || !*group) return;
  m_kGroups[group][window->GetName()] = window;
}

GeWindow* GeUIModuleImpl::CreateAndRegisterWindow(const char* typeName, const char* name, const char* group) {
  GeWindow* window = CreateWindow(typeName, name);
  if (window) RegisterWindow(window, group);
  return window;
}

void GeUIModuleImpl::AssignHandle(GeWindow* window, bool) {
  if (!window) return;
  uint32_t handle;
  // The handle released longest ago is reused first. With three slots and handle 2 free, the new
  // window gets 2; with none free it gets 4.
  if (!m_kFreeHandles.empty()) {
    handle = m_kFreeHandles.front();
    m_kFreeHandles.pop_front();
    m_kRegistry[handle - 1] = window;
  } else {
    m_kRegistry.push_back(window);
    handle = uint32_t(m_kRegistry.size());
  }
  window->SetHandle(handle);
  // A fresh serial for every registration: a reused handle never names the released window.
  if (++m_uiNextSerial == 0) ++m_uiNextSerial;
  window->SetSerial(m_uiNextSerial);
  // The window has to carry the flag by now to enter the list here. Slots zeroed by ReleaseWindow
  // are filled first, so the list does not grow as windows come and go.
  if (window->HasFlag(GeWindowFlag::ModuleUpdated)) {
    auto slot = std::find(m_kAlwaysUpdate.begin(), m_kAlwaysUpdate.end(), 0u);
    if (slot != m_kAlwaysUpdate.end()) {
      *slot = handle;
    } else {
      m_kAlwaysUpdate.push_back(handle);
    }
  }
  // emplace does not overwrite: among windows of the same name the first registered one keeps the
  // global entry, unlike the group index.
  m_kNames.emplace(window->GetName(), window);
}

void GeUIModuleImpl::ReleaseWindow(GeWindow* window) {
  if (!window) return;
  const uint32_t handle = window->GetHandle();
  // Only a window that still holds its own slot is released, so a second call for a handle already
  // given to another window cannot take that one down.
  if (handle == 0 || handle > m_kRegistry.size() || m_kRegistry[handle - 1] != window) return;
  if (m_pkEffectPlayer) m_pkEffectPlayer->Detach(window);
  // Done while the slot is still filled, because SetDraggedGoods looks the source up by its handle
  // to restore the icon.
  if (handle == m_uiDraggedGoods) SetDraggedGoods(nullptr);
  if (m_pkDefaultTooltip && m_pkDefaultTooltip != window && !m_pkDefaultTooltip->IsIdle()) {
    // Climbs from the tooltip's owner to the top. The tip is hidden if the window being released
    // is the owner or one of its ancestors.
    for (GeWindow* w = GetWindow(m_pkDefaultTooltip->GetOwner()); w; w = w->GetParent()) {
      if (w == window) {
        HideTooltip();
        break;
      }
    }
  }
  // Both indexes erase by name; a user-control copy is indexed under its control's name too.
  auto unindex = [this, window](const std::string& name) {
    m_kNames.erase(name);
    if (window->GetGroupName().empty()) return;
    auto g = m_kGroups.find(window->GetGroupName());
    if (g != m_kGroups.end()) g->second.erase(name);
  };
  unindex(window->GetName());
  if (GeWindowIsOfType(&GeUserControl::ms_kClass, window)) {
    const std::string& indexName = static_cast<GeUserControl*>(window)->GetIndexName();
    if (indexName != window->GetName()) unindex(indexName);
  }
  if (window->HasFlag(GeWindowFlag::ModuleUpdated)) {
    for (uint32_t& slot : m_kAlwaysUpdate) {
      // Zeroed, not erased; handle 0 resolves to null, so the update loop passes over the slot.
      if (slot == handle) slot = 0;
    }
  }
  // Cleared before the root is used below, so a root being released is not told to forget itself.
  if (window == m_pkRootWindow) m_pkRootWindow = nullptr;
  if (window == m_pkDefaultTooltip) m_pkDefaultTooltip = nullptr;
  if (handle == m_uiDraggedForm) m_uiDraggedForm = 0;
  if (handle == m_uiPopupMenu) m_uiPopupMenu = 0;
  // Handles kept from one input event to the next forget the window: a later window given the
  // same handle must not receive what was meant for this one.
  if (handle == m_uiFocusHandle) m_uiFocusHandle = 0;
  if (handle == m_uiHoveredGoods) m_uiHoveredGoods = 0;
  if (m_pkRootWindow && window != m_pkRootWindow) m_pkRootWindow->ForgetWindow(handle);
  m_kFreeHandles.push_back(handle);
  // Emptied before the delete, so nothing called from the destructor can resolve the handle to
  // this window.
  m_kRegistry[handle - 1] = nullptr;
  delete window;
}

void GeUIModuleImpl::GatherDescendants(GeWindow* window, std::vector<uint32_t>& handles,
                                       std::vector<GeWindow*>& unregistered) {
  // Collects the whole subtree up front. Registered windows are returned as handles, which can be
  // tested again later, as pointers cannot.
  std::vector<GeWindow*> list;
  window->CollectDescendants(list);
  for (GeWindow* w : list) {
    // Released windows must not be reached through a parent released before them.
    w->SetParent(nullptr);
    if (w->GetHandle()) {
      handles.push_back(w->GetHandle());
    } else {
      unregistered.push_back(w);
    }
  }
}

void GeUIModuleImpl::ReleaseHandles(const std::vector<uint32_t>& handles) {
  // Re-resolved one by one: a release may take others with it.
  for (uint32_t h : handles) {
    if (GeWindow* w = GetWindow(h)) ReleaseWindow(w);
  }
}

void GeUIModuleImpl::DestroyWindow(GeWindow* window) {
  if (!window) return;
  // The parent lets go first, so it never holds a pointer to a deleted child. Descendants are
  // released next and the window itself last.
  if (GeWindow* parent = window->GetParent()) parent->RemoveChild(window);
  std::vector<uint32_t> handles;
  std::vector<GeWindow*> unregistered;
  GatherDescendants(window, handles, unregistered);
  // Read now, because releasing the descendants may delete the window as well.
  const uint32_t own = window->GetHandle();
  ReleaseHandles(handles);
  if (own) {
    // The pointer is only compared, not followed: if the slot no longer holds this window, it has
    // already gone.
    if (GeWindow* w = GetWindow(own); w == window) ReleaseWindow(window);
  }
}

void GeUIModuleImpl::DestroyWindowByHandle(uint32_t handle) {
  if (GeWindow* w = GetWindow(handle)) DestroyWindow(w);
}

// Empties the window but keeps it and its handle, in contrast to DestroyWindow.
void GeUIModuleImpl::DestroyChildWindows(GeWindow* window) {
  if (!window) return;
  std::vector<uint32_t> handles;
  std::vector<GeWindow*> unregistered;
  GatherDescendants(window, handles, unregistered);
  // The lists go first: nothing may reach a released child through them. Last first: each
  // removal then finds its window at the lists' ends instead of moving the rest down.
  while (window->GetChildCount() > 0) window->RemoveChild(window->GetChild(window->GetChildCount() - 1));
  while (window->GetDrawListCount() > 0) window->RemoveFromDrawList(window->GetDrawListChild(window->GetDrawListCount() - 1));
  ReleaseHandles(handles);
}

void GeUIModuleImpl::AddTopWindow(GeWindow* window) {
  if (m_pkRootWindow) m_pkRootWindow->AddChild(window);
}

void GeUIModuleImpl::AddLookNFeel(std::unique_ptr<GeLookNFeel> look) {
  // A look-and-feel of the same name is replaced.
  if (look) m_kLookNFeels[look->GetName()] = std::move(look);
}

GeLookNFeel* GeUIModuleImpl::FindLookNFeel(const char* name) {
  return GeUILayoutBuilder::GetLookNFeel(m_kLookNFeels, name);
}

void GeUIModuleImpl::ClearWindows() {
  // Raised while the windows still exist, so listeners can let go of them; m_kClearedEvent follows
  // when all state is reset. The default tooltip survives and is only hidden.
  m_kClearingEvent.Raise();
  DestroyWindow(m_pkRootWindow);
  // A menu popped up without a root hangs in no tree.
  if (GeWindow* menu = GetPopupMenuWindow()) DestroyWindow(menu);
  m_uiPopupMenu = 0;
  m_pkRootWindow = nullptr;
  m_uiFocusHandle = 0;
  HideTooltip();
  // Ends a goods drag whose source lay outside the destroyed tree and gives the cursor back its
  // normal form.
  SetDraggedGoods(nullptr);
  m_uiDraggedForm = 0;
  m_uiFocusHandle = 0;
  m_kClearedEvent.Raise();
}

GeRootWindow* GeUIModuleImpl::CreateRootWindow() {
  // An existing root is returned untouched, so callers such as LoadLayout can call this every
  // time.
  if (m_pkRootWindow) return m_pkRootWindow;
  GeWindow* root = CreateWindow("GeRootWindow", "RootWindow");
  if (root && !GeWindowIsOfType(&GeRootWindow::ms_kClass, root)) {
    DestroyWindow(root);
    root = nullptr;
  }
  if (root) {
    RegisterWindow(root, "");
    // The root covers the whole screen; OnScreenResized keeps it so.
    root->SetRect(GetScreenRect());
    m_pkRootWindow = static_cast<GeRootWindow*>(root);
  }
  // A menu popped up while there was no root hangs in no tree: the next pop-up makes one under it.
  if (GeWindow* menu = GetPopupMenuWindow()) DestroyWindow(menu);
  m_uiPopupMenu = 0;
  m_uiFocusHandle = 0;
  return m_pkRootWindow;
}

std::vector<uint32_t>& GeUIModuleImpl::LoadLayout(std::vector<uint32_t>& handles, const char* fileName) {
  CreateRootWindow();
  const std::string path = std::string(PathManager::Instance()->GetFolder("Layout")) + (fileName ? fileName : "");
  if (m_pkLayoutBuilder) m_pkLayoutBuilder->LoadLayoutFile(m_pkRootWindow, path.c_str(), handles);
  // A copy, because the handlers run below could change the caller's list. It holds every handle
  // in the list, including those the caller had put there before.
  const std::vector<uint32_t> made = handles;
  for (uint32_t h : made) {
    GeWindow* w = GetWindow(h);
    if (!w) continue;
    if (m_pkRootWindow && (GeWindowIsOfType(&GeForm::ms_kClass, w) || GeWindowIsOfType(&GeUserControl::ms_kClass, w))) {
      m_pkRootWindow->AddChild(w);
      // A "FormMove" handler run by the placement may close the window.
      const GeWindowRef ref = w->GetRef();
      w->Relayout(true);
      if (GeWindow::IsStillRegistered(w, ref)) w->OnLoaded();
    } else {
      // The handle stays in the returned list, so callers must resolve it and expect null.
      DestroyWindow(w);
    }
  }
  return handles;
}

// ---- focus

void GeUIModuleImpl::SetFocusWindow(uint32_t handle) {
  // Setting the same focus again calls no handlers.
  if (handle == m_uiFocusHandle) return;
  if (GeWindow* old = GetWindow(m_uiFocusHandle)) old->OnKillFocus();
  m_uiFocusHandle = handle;
  // Resolved again: the old window's handler may have destroyed it.
  if (GeWindow* now = GetWindow(handle)) {
    now->OnSetFocus();
    // Resolved once more, as OnSetFocus may destroy the window. The input method is on only while
    // a text-input window has the focus.
    if (GeWindow* still = GetWindow(handle)) SwitchInputMethod(still->HasFlag(GeWindowFlag::TextInput));
  } else {
    // Nothing took the focus, whether the handle was 0 or no longer valid: the root is told and
    // the input method goes off.
    if (m_pkRootWindow) m_pkRootWindow->OnKillFocus();
    SwitchInputMethod(false);
  }
}

// ---- messages

bool GeUIModuleImpl::PostUIMessage(uint32_t msg, uint32_t src, uint32_t dest, uint32_t data, uint32_t wParam,
                                   uint32_t lParam, uint32_t srcForm) {
  GeUIMSG r;
  r.Msg = msg;
  r.SrcWindowId = src;
  r.DestWindowId = dest;
  r.MsgData = data;
  r.wParam = wParam;
  r.lParam = lParam;
  r.SrcFormId = srcForm;
  // Goes to the write array, while delivery drains the other one. A record posted between
  // deliveries 1 and 2 is handled in delivery 3; one posted by a handler during delivery 1 is
  // handled in delivery 2. False means the record was lost for lack of memory.
  return m_kPump.Post(r);
}

int32_t GeUIModuleImpl::SendUIMessage(uint32_t msg, uint32_t src, uint32_t dest, uint32_t data, uint32_t wParam,
                                      uint32_t lParam, uint32_t srcForm) {
  if (!m_pfnMessageHandler) return 0;
  GeUIMSG r;  // one per call: a nested send cannot overwrite the outer record
  r.Msg = msg;
  r.SrcWindowId = src;
  r.DestWindowId = dest;
  r.MsgData = data;
  r.wParam = wParam;
  r.lParam = lParam;
  r.SrcFormId = srcForm;
  // The handler comes first, and any non-zero answer keeps the message from the window. Posted
  // messages run the other way round.
  if (const int32_t handled = m_pfnMessageHandler(r)) return handled;
  if (GeWindow* w = GetWindow(dest)) return w->OnCommand(r) ? 1 : 0;
  return 0;
}

void GeUIModuleImpl::DeliverMessages() {
  // Without a handler the arrays are neither drained nor swapped, so posted records gather until
  // one is set.
  if (!m_pfnMessageHandler) return;
  GeUIMsgPump::Array& read = m_kPump.ReadArray();
  for (int32_t i = 0; i < read.count; ++i) {
    const GeUIMSG r = read.records[i];
    if (r.DestWindowId != 0) {
      GeWindow* w = GetWindow(r.DestWindowId);
      // A message to a window that has gone is dropped; the handler does not see it either.
      if (!w) continue;
      if (w->OnCommand(r)) continue;
    }
    // Reached by messages without a destination and by those the window did not handle. The
    // handler is tested again because an earlier message may have removed it.
    if (m_pfnMessageHandler) m_pfnMessageHandler(r);
  }
  m_kPump.Swap();
}

uint32_t GeUIModuleImpl::AddMessageText(const char* text) {
  // Message records carry only numbers, so a text travels as a token. 0 is skipped when the
  // counter wraps and can therefore stand for no text.
  if (++m_uiNextTextToken == 0) ++m_uiNextTextToken;
  const uint32_t token = m_uiNextTextToken;
  m_kMessageTexts[token] = text ? text : "";
  m_kMessageTextOrder.push_back(token);
  // Only the latest 256 texts are kept: adding the 257th drops the first. A receiver has to look
  // its text up before that many more are added.
  while (m_kMessageTextOrder.size() > kMessageTextLimit) {
    m_kMessageTexts.erase(m_kMessageTextOrder.front());
    m_kMessageTextOrder.pop_front();
  }
  return token;
}

const std::string* GeUIModuleImpl::FindMessageText(uint32_t token) const {
  auto it = m_kMessageTexts.find(token);
  // The pointer is good only until the text is dropped, so copy the string if it is needed longer.
  return it == m_kMessageTexts.end() ? nullptr : &it->second;
}

// ---- frame

void GeUIModuleImpl::UpdateAlwaysWindows(float seconds) {
  // Works on a copy, since an Update may register or release windows and so change the list. Each
  // handle is resolved just before use.
  const std::vector<uint32_t> handles = m_kAlwaysUpdate;
  for (uint32_t h : handles) {
    // The default tooltip has its own step after the root's windows: once a frame.
    GeWindow* w = GetWindow(h);
    if (w && w != m_pkDefaultTooltip) w->Update(seconds);
  }
}

void GeUIModuleImpl::Update(float seconds) {
  if (m_pkAssetFactory) m_pkAssetFactory->SweepCaches();
  if (g_richTextLayer.update) g_richTextLayer.update();
  if (m_pkEffectPlayer) m_pkEffectPlayer->Update(seconds);
  // Comes before the window updates, so the windows take their step with this frame's messages
  // already applied. The root is tested only afterwards, as a message may have cleared it.
  DeliverMessages();
  UpdateAlwaysWindows(seconds);
  if (m_pkRootWindow) m_pkRootWindow->UpdateWindows(seconds);
  if (m_pkDefaultTooltip) m_pkDefaultTooltip->Update(seconds);
  m_fPurgeTimer += seconds;
  // The timer restarts from 0 and drops the excess: 7.99 plus 0.02 triggers the collection and
  // begins again at 0, not 0.01.
  if (m_fPurgeTimer >= 8.0f) {
    m_fPurgeTimer = 0.0f;
    if (GeScreenModuleImpl* screen = GeScreenModuleImpl::Peek()) screen->CollectUnusedImagesets();
  }
  if (m_pkCursor) m_pkCursor->Animate(seconds);
}

void GeUIModuleImpl::Render() {
  // The switch stops drawing and input but not Update, so messages and timers go on while the
  // interface is disabled.
  if (!m_ucEnabled) return;
  if (GeScreenModule* screen = GeScreenModuleImpl::Peek()) screen->FlushScreenQuads();
  if (m_pkRootWindow) m_pkRootWindow->Draw();
  if (m_pkDefaultTooltip) m_pkDefaultTooltip->Draw();
  // Drawn last, so dragged images lie above the windows and the tooltip.
  if (m_pkCursor) m_pkCursor->DrawMouseImages();
}

// ---- popup menu, screen, tooltip

GeWindow* GeUIModuleImpl::GetPopupMenuWindow() const {
  GeWindow* menu = GetWindowConst(m_uiPopupMenu);
  // A released menu's handle may have gone to another window.
  return dynamic_cast<GePopupMenuAccess*>(menu) ? menu : nullptr;
}

std::string GeUIModuleImpl::GetPopupMenuItemText(int32_t index) const {
  auto* menu = dynamic_cast<GePopupMenuAccess*>(GetPopupMenuWindow());
  return menu ? menu->GetMenuItemText(index) : std::string();
}

bool GeUIModuleImpl::IsPopupMenuVisible() const {
  GeWindow* menu = GetPopupMenuWindow();
  return menu && menu->IsVisible(true);
}

void GeUIModuleImpl::HidePopupMenu() {
  if (GeWindow* menu = GetPopupMenuWindow()) menu->SetVisible(false);
}

int32_t GeUIModuleImpl::GetPopupMenuSerial() const {
  auto* menu = dynamic_cast<GePopupMenuAccess*>(GetPopupMenuWindow());
  // 0 means no menu; otherwise this is the number PopupMenu returned for the latest showing, so a
  // caller can tell whether its own menu is still the current one.
  return menu ? menu->GetPopupSerial() : 0;
}

uint32_t GeUIModuleImpl::PopupMenu(const std::vector<std::string>& items, uint32_t form, int32_t x, int32_t y,
                                   int32_t width, GeWindow* owner, const char* style, int32_t maxLines, bool upwards) {
  const float lineHeight = GeLuaCall("AxGetMenuAttrib").ReturnFloatOfString("DefaultLineHight") * GetScreenScale();
  const std::string defaultStyle = GeLuaCall("AxGetMenuAttrib").ReturnStringOfString("DefaultStyle");
  // The owner is kept by its handle: the script calls below may destroy it.
  const uint32_t ownerHandle = owner ? owner->GetHandle() : 0;
  // One menu window serves all pop-ups. It is made on first use, or again after it was destroyed,
  // and otherwise refilled.
  if (!GetPopupMenuWindow()) {
    m_uiPopupMenu = 0;
    GeWindow* made = CreateAndRegisterWindow("GeUIMenu", "__Menu__", "");
    if (made && !dynamic_cast<GePopupMenuAccess*>(made)) {
      DestroyWindow(made);
      made = nullptr;
    }
    if (!made) return 0;
    m_uiPopupMenu = made->GetHandle();
    // The script's look is read only when there is a root to hang the menu under.
    if (m_pkRootWindow) {
      GeLuaCall attributes("AxGetMenuAttrib");
      const float lineSpace = attributes.ReturnFloatOfString("LineSpace");
      const int32_t margin = attributes.ReturnNumberOfString("Margin");
      const int32_t order = SaturateToInt32(attributes.ReturnFloatOfString("Order"));
      const std::string select = attributes.ReturnStringOfString("SelectImage");
      const std::string hover = attributes.ReturnStringOfString("HoverImage");
      const std::string background = attributes.ReturnStringOfString("Background");
      // The attribute calls run script code, which may have destroyed the new menu, so it is
      // looked up again; the same holds after OnLoaded.
      GeWindow* menu = GetPopupMenuWindow();
      if (!menu) return 0;
      menu->SetOrder(order);
      dynamic_cast<GePopupMenuAccess*>(menu)->SetMenuLook(margin, lineSpace, true);
      menu->OnLoaded();
      if ((menu = GetPopupMenuWindow()) == nullptr) return 0;
      if (m_pkRootWindow) m_pkRootWindow->AddChild(menu);
      dynamic_cast<GePopupMenuAccess*>(menu)->SetMenuImages(select.c_str(), hover.c_str(), background.c_str());
    }
  }
  GeWindow* menu = GetPopupMenuWindow();
  if (!menu) return 0;
  auto* access = dynamic_cast<GePopupMenuAccess*>(menu);
  access->SetMaxLines(maxLines);
  // Raised for every showing, even when the window is reused, so each pop-up has its own number. A
  // return of 0 means that no menu came up.
  ++m_iPopupSerial;
  access->SetPopupSerial(m_iPopupSerial);
  // Vertical placement in 64 bits: the numbers come from scripts.
  const int64_t count = int64_t(items.size());
  const int64_t itemHeight = access->GetItemHeight();
  const int64_t margin = access->GetMenuMargin();
  const double screenHeight = GetScreenRect().h;
  double top = y;
  double left = x;
  // With a line limit the height counts at most that many items: 8 items of 20, a limit of 5 and a
  // margin of 4 give 108. At y 700 on a screen 768 high that does not fit, so with a line height
  // of 18 the menu moves up to 700 - 126 = 574.
  if (maxLines > 0) {
    const double height = double(std::min<int64_t>(maxLines, count) * itemHeight + 2 * margin);
    if (top + height > screenHeight) top = std::trunc(top - (height + lineHeight));
  } else if (maxLines == 0) {
    // The position (0, 0) stands for the mouse position when the menu has no line limit. A
    // negative limit skips all placement and uses x and y as given.
    if (x == 0 && y == 0 && m_pkCursor) {
      left = std::trunc(m_pkCursor->GetMousePosition().x);
      top = std::trunc(m_pkCursor->GetMousePosition().y);
    }
    double height = double(count * itemHeight + 2 * margin);
    if (upwards) {
      top = std::trunc(top - height);
    } else if (top + height > screenHeight) {
      // Moving up past an owner clears one more line, so the menu does not cover it. In the
      // example all 8 items take 168: from y 700 the top becomes 514 with an owner and 532
      // without.
      if (ownerHandle) height += lineHeight;
      top = std::trunc(top - height);
    }
  }
  // Extreme script numbers are limited to the int32_t range before they become floats.
  menu->SetPosition(GePoint{float(SaturateToInt32(left)), float(SaturateToInt32(top))});
  menu->SetSize(width > 0 ? GeSize{float(width), 1.0f} : GeSize{1.0f, 1.0f});
  access->SetMenuFormHandle(form);
  access->SetMenuItems(items);
  menu->SetVisible(true);
  // Showing runs the script's "UIVisible": look the menu up again.
  if ((menu = GetPopupMenuWindow()) == nullptr) return 0;
  menu->SetActive(true);
  menu->SetStyle(style && *style ? style : defaultStyle.c_str());
  // The owner may have been destroyed by the script calls above; the menu then reports to no
  // window.
  menu->SetMessageTarget(GetWindow(ownerHandle) ? ownerHandle : 0);
  SetFocusWindow(menu->GetHandle());
  return uint32_t(m_iPopupSerial);
}

void GeUIModuleImpl::OnScreenResized() {
  m_uiDraggedForm = 0;
  // The menu was placed for the old screen size; the next PopupMenu makes a new one.
  if (GeWindow* menu = GetPopupMenuWindow()) DestroyWindow(menu);
  m_uiPopupMenu = 0;
  if (m_pkRootWindow) {
    const GeRect r = GetScreenRect();
    m_pkRootWindow->SetSize(GeSize{r.w, r.h});
  }
}

float GeUIModuleImpl::GetScreenScale() const {
  GeScreenModule* screen = GeScreenModuleImpl::Peek();
  return screen ? screen->GetScreenScale() : 1.0f;
}

GeRect GeUIModuleImpl::GetScreenRect() const {
  GeScreenModule* screen = GeScreenModuleImpl::Peek();
  // Without a screen module a 1024 by 768 area stands in, so placement still has a usable size.
  return screen ? screen->GetScreenRect() : GeRect{0.0f, 0.0f, 1024.0f, 768.0f};
}

bool GeUIModuleImpl::HideTooltip() {
  if (!m_pkDefaultTooltip) return false;
  // Read before StartHide, which may change it. The result tells whether a tip was up when the
  // call came.
  const bool wasHidden = m_pkDefaultTooltip->IsIdle();
  m_pkDefaultTooltip->StartHide(0.0f);
  return !wasHidden;
}

void GeUIModuleImpl::ShowTooltipText(const char* text) {
  if (!m_pkDefaultTooltip || !m_ucTooltipsEnabled) return;
  // The text is set before Show, so the tip does not appear with the previous one.
  m_pkDefaultTooltip->SetTipText(text ? text : "");
  m_pkDefaultTooltip->Show();
}


void GeUIModuleImpl::DrawCaret(const GeRect& rect) {
  GeCountedPtr<GeImage> image = GetUIGlobeResImage(91);
  if (!image) return;
  // The bar is 2 wide and centred on the rectangle's left edge, whatever that rectangle's width: x
  // 100 gives 99 to 101.
  const GeRect bar{rect.x - 1.0f, rect.y, 2.0f, rect.h};
  image->Draw(bar, bar, GeColor{1.0f, 1.0f, 1.0f, 1.0f}, GE_ALIGN_STRETCHED, GE_ALIGN_STRETCHED, 0.0f, GeSize{0.0f, 0.0f}, nullptr);
}

int32_t GeUIModuleImpl::DrawMarkerImage(const GeRect&) { return 0; }

NiPointer<NiAVObject> GeUIModuleImpl::RequestAsset(const char* key) {
  // Without an asset factory or a key the result is a null pointer, so callers have to test it.
  if (!m_pkAssetFactory || !key) return NiPointer<NiAVObject>();
  return m_pkAssetFactory->GetNifNodeClone(key);
}

void GeUIModuleImpl::PurgeAssets() {
  if (m_pkAssetFactory) m_pkAssetFactory->PurgeCaches();
}
