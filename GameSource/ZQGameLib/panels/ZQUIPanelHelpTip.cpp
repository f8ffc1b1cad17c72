/*
 * Pops up help tips beside a window, a link inside a window, a bag item or a unit, and keeps them
 * there while the target moves. A popup call only queues a tip; its form appears during Update,
 * once the target is available and its rectangle has changed. Lua picks the style and places the
 * form, which comes from a pool kept per style. Closing is a fade-out, after which the form
 * returns to the pool and the tip is deleted. Lua can add or close tips during its calls, so tips
 * are found again by id afterwards.
 */
#include "GameSource/ZQGameLib/panels/ZQUIPanelHelpTip.h"

#include <algorithm>
#include <cmath>

#include "GameSource/ZQGameLib/panels/ZQUIPanelGoods.h"
#include "GameSource/ZQGameLib/panels/ZQUILayer.h"
#include "engine/modules/GeLuaCall.h"
#include "ui/framework/GeForm.h"
#include "ui/framework/GeRootWindow.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/hypertext/GeLinkText.h"
#include "ui/hypertext/GuiRichText.h"

namespace {

constexpr uint32_t kTipButtonClick = 401, kTipLinkId = 601, kTipLinkCakeClick = 2001;

// Ids start at 1, and a wrap-around skips 0, because the script API returns 0 when there is no
// panel.
uint32_t g_nextTipId = 0;
// One locator serves all unit targets. Being a function-local static, it is constructed on first
// use, whatever the start-up order.
ZQHelpTipUnitTarget::Locator& UnitLocator() {
  static ZQHelpTipUnitTarget::Locator locator;
  return locator;
}
// Null until SetHelpTipPanelFinder is called; until then the script functions answer 0 or false.
ZQUIPanelHelpTip* (*g_findPanel)() = nullptr;

GeWindow* TipFindNamed(const std::string& name) {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  return ui && !name.empty() ? ui->FindWindow(name.c_str(), "") : nullptr;
}

// Lua's fade speed: a number, 0 for anything else, non-finite or negative.
float FadeFactor(bool fadingOut) {
  // Stays 0 when Lua writes nothing. A factor of 0 leaves the alpha of fading forms where it is.
  double factor = 0;
  GeLuaCall("GetHelpTipFadeFactor").Invoke(GeLuaReadNumber, &factor, fadingOut);
  return std::isfinite(factor) && factor > 0 ? float(factor) : 0.0f;
}

}  // namespace

// ---- targets

ZQHelpTipTarget::ZQHelpTipTarget(const char* text, const Style& style)
    : m_id(++g_nextTipId == 0 ? ++g_nextTipId : g_nextTipId), m_text(text ? text : ""), m_style(style) {}

ZQHelpTipTarget::~ZQHelpTipTarget() = default;

ZQHelpTipUITarget::ZQHelpTipUITarget(const char* window, const char* text, const Style& style)
    : ZQHelpTipTarget(text, style), m_name(window ? window : "") {
  // The window may not exist yet. The name is kept so that Window() can look again later.
  if (GeWindow* w = TipFindNamed(m_name)) m_window = w->GetRef();
}

// Looks the window up by name again once the stored reference no longer resolves, so a tip finds a
// window that was closed and rebuilt under the same name.
GeWindow* ZQHelpTipUITarget::Window() {
  GeWindow* w = GeWindow::Resolve(m_window);
  if (!w && (w = TipFindNamed(m_name)) != nullptr) m_window = w->GetRef();
  return w;
}

// Resolves the stored reference only and never searches by name; callers that need the search go
// through Window() first.
GeWindow* ZQHelpTipUITarget::FoundWindow() const { return GeWindow::Resolve(m_window); }

bool ZQHelpTipUITarget::UpdateRect() {
  GeWindow* w = FoundWindow();
  return w && StoreRect(w->GetScreenRect());
}

bool ZQHelpTipUITarget::IsAvailable() {
  GeWindow* w = Window();
  return w && w->IsVisible(true);
}

// Answers availability and refreshes the rectangle in one call. On false, `changed` is left
// untouched, so the caller must have set it beforehand.
bool ZQHelpTipUITarget::Check(bool& changed) {
  GeWindow* w = GeWindow::Resolve(m_window);
  if (!w) w = Window();
  if (!w || !w->IsVisible(true)) return false;
  changed = StoreRect(w->GetScreenRect());
  return true;
}

ZQHelpTipLinkTarget::ZQHelpTipLinkTarget(const char* window, const char* text, uint32_t linkA, uint32_t linkB,
                                         const Style& style)
    : ZQHelpTipUITarget(window, text, style), m_a(linkA), m_b(linkB) {}

// Gives the link's rectangle in screen coordinates. False means the window is gone, is neither
// kind of text, or the link has no area; `out` may have been written even then.
bool ZQHelpTipLinkTarget::LinkRect(GeRect& out) {
  GeWindow* w = FoundWindow();
  if (auto* rich = dynamic_cast<GuiRichText*>(w)) {
    out = rich->GetElementRect(m_a, m_b);
  } else if (auto* text = dynamic_cast<GeLinkText*>(w)) {
    // GeLinkText answers relative to its window, so the window's position is added: a link at (10,
    // 4) in a window at (100, 50) ends up at (110, 54).
    const GeRect inside = text->GetLinkRect(int32_t(m_a), m_b);
    const GeRect screen = text->GetScreenRect();
    out = GeRect{screen.x + inside.x, screen.y + inside.y, inside.w, inside.h};
  } else {
    return false;
  }
  return out.w != 0.0f && out.h != 0.0f;
}

bool ZQHelpTipLinkTarget::UpdateRect() {
  GeRect rect;
  return LinkRect(rect) && StoreRect(rect);
}

// The base check must come first: it searches for a lost window by name, while LinkRect uses only
// the reference already stored.
bool ZQHelpTipLinkTarget::IsAvailable() {
  GeRect rect;
  return ZQHelpTipUITarget::IsAvailable() && LinkRect(rect);
}

ZQHelpTipItemTarget::ZQHelpTipItemTarget(int32_t goodsId, bool equipment, const char* text, const Style& style)
    : ZQHelpTipTarget(text, style), m_goodsId(goodsId), m_equipment(equipment) {}

// Searched on every call rather than stored, so the tip follows the item to whichever slot holds
// it now.
GeWindow* ZQHelpTipItemTarget::SlotWindow() const {
  ZQUIPanelGoods* bag = ZQUIPanelGoods::Get();
  return bag ? bag->GetSlotGroup().FindWindowOfGoods(m_goodsId, m_equipment) : nullptr;
}

bool ZQHelpTipItemTarget::UpdateRect() {
  GeWindow* slot = SlotWindow();
  return slot && StoreRect(slot->GetScreenRect());
}

// Bridges short gaps in which no slot holds the item. Each find rearms the counter; with
// kGraceUpdates at 3, the next two misses still answer true and the third false. After that the
// grace stays off until the item is found again. UpdateRect stores nothing during the gap, so the
// last rectangle stands.
bool ZQHelpTipItemTarget::IsAvailable() {
  if (GeWindow* slot = SlotWindow()) {
    m_grace = true;
    m_counter = kGraceUpdates;
    return slot->IsVisible(true);
  }
  if (m_grace && m_counter > 0) {
    --m_counter;
    if (m_counter > 0) return true;
  }
  m_grace = false;
  return false;
}

void ZQHelpTipUnitTarget::SetLocator(Locator locator) { UnitLocator() = std::move(locator); }

ZQHelpTipUnitTarget::ZQHelpTipUnitTarget(uint64_t unitId, int32_t source, float height, float halfWidth,
                                         const char* text, const Style& style)
    : ZQHelpTipTarget(text, style), m_unitId(unitId), m_source(source), m_height(height), m_halfWidth(halfWidth) {}

// Non-finite coordinates count as not found, which keeps NaN out of the stored rectangle, where it
// would compare unequal on every check.
bool ZQHelpTipUnitTarget::Locate(float& x, float& y) const {
  const Locator& locate = UnitLocator();
  if (m_unitId == 0 || !locate) return false;
  return locate(m_unitId, m_source, m_height, x, y) && std::isfinite(x) && std::isfinite(y);
}

bool ZQHelpTipUnitTarget::UpdateRect() {
  float x = 0, y = 0;
  if (!Locate(x, y)) return false;
  // With flag1 the rectangle is a flat line centred on x: x = 400 and a half width of 30 give left
  // 370 and width 60. Otherwise it is a single point.
  if (GetStyle().flag1) return StoreRect(GeRect{x - m_halfWidth, y, 2.0f * m_halfWidth, 0.0f});
  return StoreRect(GeRect{x, y, 0.0f, 0.0f});
}

bool ZQHelpTipUnitTarget::IsAvailable() {
  float x = 0, y = 0;
  return Locate(x, y);
}

// ---- the panel

ZQUIPanelHelpTip::~ZQUIPanelHelpTip() { DropAll(); }

// Hides the panel's forms and registers the first of each name as that style's template. The
// template is also the first form in its pool, so it is itself shown, and clones are made only
// when the pool is empty. Later forms with the same name are hidden but not pooled.
void ZQUIPanelHelpTip::OnInit() {
  for (const GeWindowRef& ref : GetFormRefs()) {
    auto* form = dynamic_cast<GeForm*>(GeWindow::Resolve(ref));
    if (!form) continue;
    form->SetVisible(false);
    const std::string& name = form->GetName();
    if (m_templates.count(name)) continue;
    m_templates[name] = form->GetRef();
    m_pool[name].push_back(form->GetRef());
    m_formStyles[form->GetHandle()] = name;
  }
}

void ZQUIPanelHelpTip::DropAll() {
  // Every fading form closes at once, without a word to the scripts.
  for (const Fading& f : std::vector<Fading>(m_fadingOut))
    if (GeWindow* form = GeWindow::Resolve(f.form)) GiveBack(form);
  // Walks a copy, because GiveBack erases from m_shown.
  for (const GeWindowRef& ref : std::vector<GeWindowRef>(m_shown))
    if (GeWindow* form = GeWindow::Resolve(ref)) GiveBack(form);
  m_tips.clear();
  m_fadingOut.clear();
  m_fadingIn.clear();
  m_shown.clear();
}

// DropAll has to run before the maps are cleared: GiveBack looks up each form's style in
// m_formStyles to choose its pool.
void ZQUIPanelHelpTip::OnBeginReload() {
  DropAll();
  m_templates.clear();
  m_pool.clear();
  m_formStyles.clear();
}

// Takes ownership of the target. The tip starts without a form; RestyleTip attaches one later.
uint32_t ZQUIPanelHelpTip::AddTip(ZQHelpTipTarget* target) {
  m_tips.push_back(Tip{std::unique_ptr<ZQHelpTipTarget>(target), GeWindowRef{}});
  return target->GetId();
}

uint32_t ZQUIPanelHelpTip::PopupAtUIWindow(const char* window, const char* text, const ZQHelpTipTarget::Style& style) {
  return AddTip(new ZQHelpTipUITarget(window, text, style));
}

// linkB comes before linkA here, the reverse of the target's constructor. Both are uint32_t, so a
// mix-up would compile silently.
uint32_t ZQUIPanelHelpTip::PopupAtLink(const char* window, const char* text, uint32_t linkB, uint32_t linkA,
                                       const ZQHelpTipTarget::Style& style) {
  return AddTip(new ZQHelpTipLinkTarget(window, text, linkA, linkB, style));
}

uint32_t ZQUIPanelHelpTip::PopupAtItem(int32_t goodsId, bool equipment, const char* text,
                                       const ZQHelpTipTarget::Style& style) {
  return AddTip(new ZQHelpTipItemTarget(goodsId, equipment, text, style));
}

uint32_t ZQUIPanelHelpTip::PopupAtUnit(uint32_t idLow, uint32_t idHigh, int32_t source, const char* text, float height,
                                       float halfWidth, const ZQHelpTipTarget::Style& style) {
  // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
  // High 1 and low 5 give 0x100000005.
  return AddTip(new ZQHelpTipUnitTarget(uint64_t(idHigh) << 32 | idLow, source, height, halfWidth, text, style));
}

// The pointer is into m_tips and is good only until a tip is added or removed, which any Lua call
// may do.
ZQUIPanelHelpTip::Tip* ZQUIPanelHelpTip::FindTip(uint32_t tipId) {
  for (Tip& t : m_tips)
    if (t.target && t.target->GetId() == tipId) return &t;
  return nullptr;
}

// The handle comparison is the quick filter; resolving then confirms that the tip's reference
// still leads to this very window.
ZQUIPanelHelpTip::Tip* ZQUIPanelHelpTip::FindTipOfForm(const GeWindow* form) {
  if (!form) return nullptr;
  for (Tip& t : m_tips)
    if (t.form.handle == form->GetHandle() && GeWindow::Resolve(t.form) == form) return &t;
  return nullptr;
}

GeWindow* ZQUIPanelHelpTip::GetTipForm(uint32_t tipId) const {
  for (const Tip& t : m_tips)
    if (t.target && t.target->GetId() == tipId) return GeWindow::Resolve(t.form);
  return nullptr;
}

size_t ZQUIPanelHelpTip::GetPoolSize(const std::string& style) const {
  const auto it = m_pool.find(style);
  return it == m_pool.end() ? 0 : it->second.size();
}

bool ZQUIPanelHelpTip::IsFadingOut(const GeWindow* form) const {
  return form && std::any_of(m_fadingOut.begin(), m_fadingOut.end(),
                             [form](const Fading& f) { return f.form.handle == form->GetHandle(); });
}

bool ZQUIPanelHelpTip::IsFadingIn(const GeWindow* form) const {
  return form && std::any_of(m_fadingIn.begin(), m_fadingIn.end(),
                             [form](const GeWindowRef& r) { return r.handle == form->GetHandle(); });
}

// Returns a hidden form of the style, or null for an unknown style or a failed clone. The form is
// not yet in m_shown; the caller must add it, or GiveBack will refuse it later.
GeWindow* ZQUIPanelHelpTip::TakeForm(const std::string& style) {
  auto pool = m_pool.find(style);
  if (pool == m_pool.end()) return nullptr;
  std::vector<GeWindowRef>& idle = pool->second;
  // References to windows destroyed while idle are discarded along the way.
  while (!idle.empty()) {
    GeWindow* form = GeWindow::Resolve(idle.back());
    idle.pop_back();
    if (!form) continue;
    form->SetVisible(false);
    return form;
  }
  GeWindow* model = GeWindow::Resolve(m_templates[style]);
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  // A clone goes beside its template, or under the root window if the template has no parent.
  GeWindow* root = model ? model->GetParent() : nullptr;
  if (!root && ui) root = ui->GetRootWindow();
  GeWindow* copy = model && root ? model->CloneInto(root, style.c_str()) : nullptr;
  if (!copy) return nullptr;
  copy->SetVisible(false);
  if (ZQUILayer* layer = GetCurrentUILayer()) layer->AttachForm(copy->GetHandle(), this);
  AddForm(copy->GetHandle());
  // Without this entry GiveBack could not tell which pool the clone belongs to.
  m_formStyles[copy->GetHandle()] = style;
  return copy;
}

// Membership in m_shown is the guard: a second call for the same form returns false, so a form
// cannot enter its pool twice. The fading lists and the tip's own reference are left for the
// callers to tidy.
bool ZQUIPanelHelpTip::GiveBack(GeWindow* form) {
  const auto shown = std::find_if(m_shown.begin(), m_shown.end(),
                                  [form](const GeWindowRef& r) { return form && r.handle == form->GetHandle(); });
  if (shown == m_shown.end()) return false;
  m_shown.erase(shown);
  form->SetVisible(false);
  m_pool[m_formStyles[form->GetHandle()]].push_back(form->GetRef());
  return true;
}

// Only marks the form; Update lowers its alpha and closes it at 0. It leaves the fade-in list so
// that the two fades don't pull against each other. If it is already fading out, the first call's
// `notify` stands.
bool ZQUIPanelHelpTip::StartFadeOut(GeWindow* form, bool notify) {
  if (!form || IsFadingOut(form)) return false;
  m_fadingOut.push_back(Fading{form->GetRef(), notify});
  m_fadingIn.erase(std::remove_if(m_fadingIn.begin(), m_fadingIn.end(),
                                  [form](const GeWindowRef& r) { return r.handle == form->GetHandle(); }),
                   m_fadingIn.end());
  return true;
}

void ZQUIPanelHelpTip::RemoveTip(uint32_t tipId) {
  m_tips.erase(std::remove_if(m_tips.begin(), m_tips.end(),
                              [tipId](const Tip& t) { return !t.target || t.target->GetId() == tipId; }),
               m_tips.end());
}

// GiveBack leaves the tip's reference in place, so the tip can still be found by its form here.
// The id is copied because RemoveTip destroys the target.
void ZQUIPanelHelpTip::CloseForm(GeWindow* form, bool notify) {
  if (!GiveBack(form)) return;
  Tip* tip = FindTipOfForm(form);
  if (!tip || !tip->target) return;
  const uint32_t id = tip->target->GetId();
  // The tip goes before the scripts hear of it: they may open another.
  RemoveTip(id);
  if (notify) GeLuaCall("OnAppCloseTip").Invoke(nullptr, nullptr, id);
}

// True only when this call starts a fade. A tip with no form is deleted at once and answers false,
// as do an unknown id and a form already fading.
bool ZQUIPanelHelpTip::CloseTip(uint32_t tipId) {
  Tip* tip = FindTip(tipId);
  if (!tip || !tip->target) return false;
  if (GeWindow* form = GeWindow::Resolve(tip->form)) return StartFadeOut(form, false);
  RemoveTip(tipId);
  return false;
}

// Only queues the form, and Update starts the fades after its walks. A tip without a visible form
// is left alone and keeps waiting for its target.
void ZQUIPanelHelpTip::NoteUnavailable(const Tip& tip) {
  GeWindow* form = GeWindow::Resolve(tip.form);
  if (form && form->IsVisible(true)) m_hide.push_back(form->GetRef());
}

// Asks Lua for the style, swaps the form if the style differs, then has Lua fill and place it. The
// rectangle and style are copied first because the tip may not survive the first call.
void ZQUIPanelHelpTip::RestyleTip(uint32_t tipId) {
  Tip* tip = FindTip(tipId);
  if (!tip) return;
  ZQHelpTipTarget* target = tip->target.get();
  const GeRect rect = target->GetRect();
  const ZQHelpTipTarget::Style style = target->GetStyle();
  std::string name;
  GeLuaCall("GetHelpTipStyle")
      .Invoke(GeLuaReadText, &name, GeLuaCopy<GeRect>{rect, "struct GeRect *"}, style.flag1, style.value, style.flag2);
  // Lua may have closed tips: the tip is looked up again.
  if (!(tip = FindTip(tipId))) return;
  GeWindow* form = GeWindow::Resolve(tip->form);
  const bool sameStyle = form && m_formStyles[form->GetHandle()] == name;
  if (!sameStyle) {
    // A form on its way out is not swapped; it finishes its fade in the old style.
    if (form && IsFadingOut(form)) return;
    // A new tip starts from 0, while a swapped one takes over the old form's alpha: at 0.6 the
    // replacement carries on from 0.6 instead of blinking out.
    float alpha = 0.0f;
    if (form) {
      alpha = form->GetAlpha(false);
      m_fadingIn.erase(std::remove_if(m_fadingIn.begin(), m_fadingIn.end(),
                                      [form](const GeWindowRef& r) { return r.handle == form->GetHandle(); }),
                       m_fadingIn.end());
      GiveBack(form);
      tip->form = GeWindowRef{};
    }
    form = TakeForm(name);
    if (form) {
      form->SetOrder(tip->target->GetOrder());
      form->SortParentDrawList();
      // Set before the form is shown, since a pooled form still has the alpha it was returned
      // with.
      form->SetAlpha(alpha);
      form->SetVisible(true);
      m_shown.push_back(form->GetRef());
      m_fadingIn.push_back(form->GetRef());
      tip->form = form->GetRef();
    }
  }
  if (form) {
    const std::string text = tip->target->GetText();
    // This runs for an unchanged style too, which is how a form follows its moving target. Nothing
    // may use `tip` after it.
    GeLuaCall("HelpTipPopupAndPointAt")
        .Invoke(nullptr, nullptr, GeLuaCopy<GeRect>{rect, "struct GeRect *"}, text, form->GetHandle(), tipId, style.pointer);
  }
}

void ZQUIPanelHelpTip::Update(float elapsed) {
  // Tips whose rectangle is unchanged are walked in place; Lua runs when one changed, and from
  // there on the tips left are walked by a copy of their ids and looked up again.
  m_ids.clear();
  m_hide.clear();
  bool changed = false;
  for (size_t i = 0; i < m_tips.size(); ++i) {
    Tip& tip = m_tips[i];
    if (!tip.target) continue;
    changed = false;
    if (!tip.target->Check(changed)) {
      NoteUnavailable(tip);
      continue;
    }
    if (!changed) continue;
    // The remaining ids are gathered before Lua runs, as m_tips may change under the index. With
    // tips 7, 8 and 9, a change at 8 collects 9, restyles 8 and leaves this loop; 9 is then
    // handled by id. Tips that Lua adds meanwhile wait for the next Update.
    for (size_t j = i + 1; j < m_tips.size(); ++j)
      if (m_tips[j].target) m_ids.push_back(m_tips[j].target->GetId());
    RestyleTip(m_tips[i].target->GetId());
    break;
  }
  for (size_t k = 0; k < m_ids.size(); ++k) {
    const uint32_t id = m_ids[k];
    Tip* tip = FindTip(id);
    if (!tip) continue;
    changed = false;
    if (!tip->target->Check(changed)) NoteUnavailable(*tip);
    else if (changed) RestyleTip(id);
  }
  for (const GeWindowRef& ref : m_hide) StartFadeOut(GeWindow::Resolve(ref), false);

  if (!m_fadingIn.empty()) {
    // A copy, because forms that reach full alpha are erased from the list inside the loop.
    const std::vector<GeWindowRef> fadingIn = m_fadingIn;
    const float speed = FadeFactor(false);
    for (const GeWindowRef& ref : fadingIn) {
      GeWindow* form = GeWindow::Resolve(ref);
      if (!form) continue;
      float alpha = std::clamp(form->GetAlpha(false), 0.0f, 1.0f);
      if (alpha >= 1.0f) continue;
      // The step scales with time: speed 4 over 0.05 s adds 0.2, taking 0.5 to 0.7.
      alpha += speed * elapsed;
      if (!(alpha < 1.0f)) {
        alpha = 1.0f;
        m_fadingIn.erase(std::remove_if(m_fadingIn.begin(), m_fadingIn.end(),
                                        [&](const GeWindowRef& r) { return r.handle == ref.handle; }),
                         m_fadingIn.end());
      }
      form->SetAlpha(alpha);
    }
  }
  if (m_fadingOut.empty()) return;
  const std::vector<Fading> fadingOut = m_fadingOut;
  const float speed = FadeFactor(true);
  // Closing is put off until the walk is done, because CloseForm can call Lua.
  std::vector<Fading> finished;
  for (const Fading& f : fadingOut) {
    GeWindow* form = GeWindow::Resolve(f.form);
    if (!form) {
      finished.push_back(f);
      continue;
    }
    float alpha = std::clamp(form->GetAlpha(false), 0.0f, 1.0f);
    if (alpha > 0.0f) {
      alpha -= speed * elapsed;
      if (!(alpha > 0.0f)) alpha = 0.0f;
      form->SetAlpha(alpha);
    }
    if (alpha <= 0.0f) finished.push_back(f);
  }
  for (const Fading& f : finished) {
    // The entry goes before CloseForm, so if a script reopens a tip from OnAppCloseTip and gets
    // this form back from the pool, it no longer counts as fading out.
    m_fadingOut.erase(std::remove_if(m_fadingOut.begin(), m_fadingOut.end(),
                                     [&](const Fading& e) { return e.form.handle == f.form.handle; }),
                      m_fadingOut.end());
    if (GeWindow* form = GeWindow::Resolve(f.form)) CloseForm(form, f.notify);
  }
}

int32_t ZQUIPanelHelpTip::OnMessage(const GeUIMSG& msg) {
  switch (msg.Msg) {
    // The click comes from a control inside the tip, so the parents are climbed to the enclosing
    // form. This fade passes `notify` as true, so the scripts hear of the close once it ends.
    case kTipButtonClick: {
      GeWindow* w = GetUIWindowByHandle(msg.SrcWindowId);
      while (w && !dynamic_cast<GeForm*>(w)) w = w->GetParent();
      if (!w) return UMR_PASS;
      StartFadeOut(w, true);
      return UMR_HANDLE;
    }
    case kTipLinkId: GeLuaCall("SwitchScriptPanel").Invoke(nullptr, nullptr, "AxGameOption", 0); return UMR_HANDLE;
    case kTipLinkCakeClick: CallLuaOnSuperLinkClick(msg); return UMR_HANDLE;
    default: return UMR_PASS;
  }
}

// ---- script API

void SetHelpTipPanelFinder(ZQUIPanelHelpTip* (*finder)()) { g_findPanel = finder; }

// Returns the new tip's id, or 0 without a panel. An id does not mean the tip is visible yet, or
// that the window exists.
uint32_t HelpTipPopupAndPointAtUIWindow(const char* window, const char* text, bool flag1, bool flag2, int32_t layer,
                                        uint32_t styleValue, bool pointer) {
  ZQUIPanelHelpTip* panel = g_findPanel ? g_findPanel() : nullptr;
  if (!panel) return 0;
  ZQHelpTipTarget::Style style;
  style.flag1 = flag1, style.flag2 = flag2, style.layer = layer, style.value = styleValue, style.pointer = pointer;
  return panel->PopupAtUIWindow(window, text, style);
}

bool HelpTipCloseTip(uint32_t tipId) {
  ZQUIPanelHelpTip* panel = g_findPanel ? g_findPanel() : nullptr;
  return panel && panel->CloseTip(tipId);
}
