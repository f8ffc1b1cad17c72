/*
 * Runs a fixed pool of popups, each taking one achievement through showing, waiting, fading and
 * hiding. The panel passes messages to all popups and time to the visible ones; a popup picks out
 * its own messages by form handle. Show starts the halo, whose stop callback brings up the NIF
 * window, while Update counts the display time down and then starts the alpha tween. The tween's
 * finished message hides the form, which frees the popup. OnInit must have linked the windows
 * first, as Show does nothing without a form.
 */
#include "GameSource/ZQGameLib/panels/AxUIPanelAchievementComplete.h"

#include <cstdio>
#include <string>

#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "GameSource/ZQGameLib/quests/AxAchievements.h"
#include "engine/modules/GeAudioModule.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeLog.h"
#include "platform/win32/winuser.h"
#include "ui/framework/GeContainer.h"
#include "ui/framework/GeGoodsAccess.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/framework/GeUIWindowTimeInterpolator.h"
#include "ui/widgets/GeUINif.h"

namespace {
constexpr uint32_t kAchLButtonDown = 101, kAchRButtonDown = 104, kAchTweenFinished = 2500;
constexpr char kAchShowSound[] = "Morvath_Sound/Ui/ui_renwu2";
constexpr char kAchEffectSound[] = "Morvath_Sound/Ui/ui_gz";

// Both name tables must keep the order of SetWindow, because OnInit stores entry i under index i.
// Group 2 turns the first entry into AchievementLowCompleteGroup2.
const char* const kLowSetNames[AxUIAchCompletePanel::kSetWindows] = {
    "AchievementLowCompleteGroup%d", "AcheLowComplete_Title%d",      "AcheLowCompletePoint%d",
    "AcheLowComplete_Icon%d",        "AcheLowEffectImage%d",         "AcheLowCompleteMurmurBroad%d",
    "AcheLowCompleteMurmurBtn%d"};
const char* const kHighSetNames[AxUIAchCompletePanel::kSetWindows] = {
    "AchievementHighCompleteGroup%d", "AcheHighComplete_Title%d",      "AcheHighCompletePoint%d",
    "AcheHighComplete_Icon%d",        "AcheHighEffectImage%d",         "AcheHighCompleteMurmurBroad%d",
    "AcheHighCompleteMurmurBtn%d"};

// The window of the formatted name; a missing one is reported in a message box.
GeWindowLink FindAchWindow(const char* format, int32_t group) {
  char name[64];
  std::snprintf(name, sizeof name, format, group);
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  GeWindow* window = ui ? ui->FindWindow(name, "") : nullptr;
  if (!window) AxShowLayoutWindowMissing(name);
  return GeWindowLink(window);
}

// Played and logged with the event's instance (-1 when it did not start).
void PlayAchSound(const char* event) {
  GeAudioModule* audio = GeAudioModuleImpl::Peek();
  const int32_t id = audio ? audio->PlayEvent(event, 0) : -1;
  WriteLog("AxUIPanelAchievementComplete", 100, (std::string("sound ") + event + " " + std::to_string(id)).c_str());
}
}  // namespace

// The effect image was given a pointer to this popup as its listener, which must not outlive the
// popup.
AxUIAchCompletePanel::~AxUIAchCompletePanel() { DetachEffect(); }

void AxUIAchCompletePanel::OnInit() {
  for (int32_t i = 0; i < kSetWindows; ++i) {
    m_low[size_t(i)] = FindAchWindow(kLowSetNames[i], m_group);
    m_high[size_t(i)] = FindAchWindow(kHighSetNames[i], m_group);
  }
  m_form = FindAchWindow("AchievementCompleteForm%d", m_group);
  m_nif = FindAchWindow("AchievementCompleteGroup%dNIF", m_group);
  m_alpha = FindAchWindow("AchievementCompleteGroup%dAlpha", m_group);
  m_current = &m_low;
}

uint32_t AxUIAchCompletePanel::GetFormHandle() const {
  GeWindow* form = m_form.Get();
  return form ? form->GetHandle() : 0;
}

bool AxUIAchCompletePanel::IsShown() {
  GeWindow* form = m_form.Get();
  return form && form->IsVisible(false);
}

GeEffectImage* AxUIAchCompletePanel::CurrentEffect() const { return dynamic_cast<GeEffectImage*>(Current(kEffect)); }

GeUIWindowTimeInterpolator* AxUIAchCompletePanel::Tween() const {
  return dynamic_cast<GeUIWindowTimeInterpolator*>(m_alpha.Get());
}

void AxUIAchCompletePanel::DetachEffect() {
  // The image listened to may have gone with its layout; only a live one is touched.
  if (GeEffectImage* effect = CurrentEffect()) {
    // The listener goes first, so nothing that Stop reports can reach OnEffectImageStopped and
    // bring up the NIF window.
    effect->ClearStopListener();
    effect->Stop();
  }
  // m_listenedEffect may point to an image that is gone, so it is only compared by address with
  // the images both sets still link to, never dereferenced.
  if (m_listenedEffect && m_listenedEffect != CurrentEffect()) {
    for (const Set* set : {&m_low, &m_high})
      if (GeEffectImage* live = dynamic_cast<GeEffectImage*>((*set)[kEffect].Get()); live == m_listenedEffect)
        live->ClearStopListener();
  }
  m_listenedEffect = nullptr;
}

void AxUIAchCompletePanel::Show(const AxAchModelRef& achievement) {
  GeWindow* form = m_form.Get();
  if (!form) return;
  // A reused popup may still be showing or fading, so the old group, NIF window, tween and halo
  // are reset before anything new is set. Hiding the group and DetachEffect work through m_current
  // and must run before it changes.
  if (GeWindow* group = Current(kGroup); group && group->IsVisible(false)) group->SetVisible(false);
  if (GeUINif* nif = dynamic_cast<GeUINif*>(m_nif.Get())) {
    nif->Pause();
    nif->SetVisible(false);
  }
  if (GeUIWindowTimeInterpolator* tween = Tween()) tween->Rewind(false);
  DetachEffect();
  PlayAchSound(kAchShowSound);

  m_current = &m_high;
  m_remaining = kDisplaySeconds;
  if (GeWindow* group = Current(kGroup)) group->SetVisible(true);
  if (GeWindow* title = Current(kTitle)) title->SetText(achievement.GetName());
  if (GeWindow* point = Current(kPoint)) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", achievement.GetPoints());
    point->SetText(text);
  }
  if (GeContainer* icon = dynamic_cast<GeContainer*>(Current(kIcon))) {
    icon->SetGoods(1, achievement.GetIcon(), 0, 0);
    if (auto* button = dynamic_cast<GeGoodsButtonAccess*>(icon->GetGoodsButton())) button->SetDraggable(false);
  }
  if (GeEffectImage* effect = CurrentEffect()) {
    effect->SetStopListener(this);
    m_listenedEffect = effect;
    effect->Restart();
  }
  if (GeWindow* banner = Current(kMurmurBroad)) banner->SetVisible(false);
  if (GeWindow* share = Current(kMurmurBtn)) {
    share->SetVisible(false);
    share->SetEnable(true);
  }
  // Undoes any transparency left by an earlier fade.
  form->SetAlpha(1.0f);
  m_owner.ShowForm(GUPSS_SHOW, form->GetHandle());
  m_shownId = achievement.GetId();
}

void AxUIAchCompletePanel::Update(float seconds) {
  if (m_remaining > 0.0f) {
    // The step that crosses zero still returns: with 0.02 s left and a step of 0.05 s the value
    // becomes -0.03, and the tween starts at the next update.
    m_remaining -= seconds;
    return;
  }
  GeUIWindowTimeInterpolator* tween = Tween();
  // Without the IsPlaying test each update would rewind the running tween and the fade could not
  // finish.
  if (tween && !tween->IsPlaying()) tween->Rewind(true);
}

void AxUIAchCompletePanel::OnEffectImageStopped() {
  if (GeUINif* nif = dynamic_cast<GeUINif*>(m_nif.Get())) {
    nif->SetVisible(true);
    nif->Replay(true);
  }
  PlayAchSound(kAchEffectSound);
}

void AxUIAchCompletePanel::Hide() {
  DetachEffect();
  if (GeWindow* form = m_form.Get()) m_owner.ShowForm(GUPSS_HIDE, form->GetHandle());
}

void AxUIAchCompletePanel::OnMessage(const GeUIMSG& msg) {
  // A popup without a form has handle 0, which is ruled out first so that it cannot match a
  // message whose source form is 0.
  if (!GetFormHandle() || msg.SrcFormId != GetFormHandle() || !IsShown()) return;
  if (msg.Msg == kAchTweenFinished) {
    Hide();
    return;
  }
  if (msg.Msg != kAchLButtonDown && msg.Msg != kAchRButtonDown) return;
  GeWindow* share = Current(kMurmurBtn);
  if (msg.Msg == kAchLButtonDown && share && msg.SrcWindowId == share->GetHandle()) {
    // The scripts get the low 32 bits of the id, unsigned, which a double holds exactly. The
    // button then stays disabled until Show or ShowMurmurButton enables it again.
    GeFireScriptEvent("AchvMurmurBtnClick", double(uint32_t(uint64_t(m_shownId))));
    share->SetEnable(false);
    return;
  }
  // Either mouse button on the body ends the wait: with m_remaining at 0 the next Update can start
  // the fade.
  AxAchModelRef(m_shownId).OpenLatestInSeries();
  m_remaining = 0.0f;
}

bool AxUIAchCompletePanel::ShowMurmurButton(int32_t id) {
  // Both ids are compared by their low 32 bits, so a script's -1 matches a shown 4294967295. The
  // visibility test is needed because m_shownId keeps its value after Hide.
  if (uint32_t(uint64_t(m_shownId)) != uint32_t(id) || !IsShown()) return false;
  if (GeWindow* banner = Current(kMurmurBroad)) banner->SetVisible(true);
  if (GeWindow* share = Current(kMurmurBtn)) {
    share->SetVisible(true);
    share->SetEnable(true);
  }
  return true;
}

AxUIPanelAchievementComplete::AxUIPanelAchievementComplete() : AxNamedPanel("AxUIPanelAchievementComplete", 0.05f) {
  // Groups count from 1, as in the layout's window names, while the array counts from 0.
  for (int32_t i = 0; i < kPopups; ++i) m_popups[size_t(i)] = new AxUIAchCompletePanel(*this, i + 1);
}

AxUIPanelAchievementComplete::~AxUIPanelAchievementComplete() {
  for (AxUIAchCompletePanel* popup : m_popups) delete popup;
}

void AxUIPanelAchievementComplete::OnInit() {
  for (AxUIAchCompletePanel* popup : m_popups) popup->OnInit();
}

void AxUIPanelAchievementComplete::Update(float seconds) {
  for (AxUIAchCompletePanel* popup : m_popups)
    if (popup->IsShown()) popup->Update(seconds);
}

int32_t AxUIPanelAchievementComplete::OnMessage(const GeUIMSG& msg) {
  for (AxUIAchCompletePanel* popup : m_popups) popup->OnMessage(msg);
  return UMR_PASS;
}

void AxUIPanelAchievementComplete::ShowAchievement(const AxAchModelRef& achievement) {
  // A popup is free as soon as its form is hidden. When none is free, popup 0 loses its
  // achievement even if its display time is not over.
  for (AxUIAchCompletePanel* popup : m_popups)
    if (!popup->IsShown()) return popup->Show(achievement);
  m_popups[0]->Show(achievement);
}

int32_t AxUIPanelAchievementComplete::ShowMurmurButton(int32_t id) {
  for (int32_t i = 0; i < kPopups; ++i)
    if (m_popups[size_t(i)]->ShowMurmurButton(id)) return i;
  return -1;
}

int32_t AxAchvShowMurmurBtnImpl(AxUIPanelAchievementComplete* panel, int32_t id) {
  return panel ? panel->ShowMurmurButton(id) : -1;
}
