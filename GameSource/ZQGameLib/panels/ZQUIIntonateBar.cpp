/*
 * Runs the cast bar as a small state machine that Update advances by elapsed time. Start enters
 * the casting state; Complete, Interrupt or the run-out duration lead to the result, which is held
 * for a second, faded for another and then hidden. The states share one timer, set back to zero at
 * each change.
 */
#include "GameSource/ZQGameLib/panels/ZQUIIntonateBar.h"

#include "GameSource/ZQGameLib/tables/AxSpellTables.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "engine/modules/GeLuaCall.h"
#include "ui/widgets/GeProgress.h"

namespace {
constexpr const char* kExecuting = "执行中";
}  // namespace

void ZQUIIntonateBar::SetProgress(float fraction) {
  // The cast also covers a missing window: null stays null and nothing happens.
  if (auto* bar = dynamic_cast<GeProgress*>(Window())) bar->SetProgress(fraction);
}

void ZQUIIntonateBar::SetImages(const char* background, const char* image) {
  GeWindow* w = Window();
  if (!w) return;
  m_background = background, m_image = image;
  w->SetProperty("Background", background);
  w->SetProperty("Image", image);
}

void ZQUIIntonateBar::Start(float seconds, int32_t spellId, uint32_t keyLow, uint32_t keyHigh) {
  m_keyLow = keyLow, m_keyHigh = keyHigh;
  m_elapsed = 0.0f;
  // Zero is kept: the first Update with a non-negative step then finds the duration reached and
  // finishes the cast without dividing by it.
  m_duration = seconds < 0.0f ? 1.0f : seconds;
  m_state = kCasting;
  // Cleared first, so spell id 0 or a spell without a row doesn't show the previous cast's name.
  m_caption.clear();
  if (spellId != 0) {
    const auto* spells = FindStoredTable<AxDataResSpellTable>();
    const tagres_spell* row = spells ? spells->FindRow(spellId) : nullptr;
    if (row && row->castCaption.Get()[0] != '\0') {
      m_caption = row->name.Get();
      if (m_caption == kExecuting && !m_executing.empty()) m_caption = m_executing;
    }
  }
  if (GeWindow* w = Window()) {
    const GeWindowRef self = m_window;
    w->SetVisible(true);
    GeLuaCall("AxMoveBubbleBG").CallInt(1);
    // The script may have taken the window away.
    if ((w = GeWindow::Resolve(self))) {
      // A new cast can begin during or after a fade, which leaves the alpha below 1.
      w->SetAlpha(1.0f);
      w->SetText(m_caption.c_str());
      SetImages(kBgNormal, kBarBlue);
    }
  }
  SetProgress(0.0f);
}

void ZQUIIntonateBar::Interrupt(uint32_t keyLow, uint32_t keyHigh) {
  // A message with the key of an earlier cast, or one arriving after the result is shown, changes
  // nothing.
  if (!IsRunning(keyLow, keyHigh)) return;
  if (GeWindow* w = Window()) {
    SetImages(kBgNormal, kBarRed);
    w->SetText("被打断");
  }
  SetProgress(1.0f);
  m_elapsed = 0.0f;
  m_duration = 0.0f;
  m_state = kResult;
}

void ZQUIIntonateBar::ShowDone() {
  if (GeWindow* w = Window()) {
    SetImages(kBgLight, kBarGreen);
    w->SetText(m_caption.c_str());
  }
}

void ZQUIIntonateBar::Complete(uint32_t keyLow, uint32_t keyHigh) {
  if (!IsRunning(keyLow, keyHigh)) return;
  m_elapsed = 0.0f;
  SetProgress(1.0f);
  m_state = kResult;
  ShowDone();
}

void ZQUIIntonateBar::Update(float elapsed) {
  switch (m_state) {
    case kCasting:
      m_elapsed += elapsed;
      if (m_elapsed < m_duration) {
        // With a duration of 2 s and 0.5 s elapsed the bar stands at 0.25.
        SetProgress(m_elapsed / m_duration);
        return;
      }
      m_elapsed = 0.0f;
      SetProgress(1.0f);
      // Leaving kCasting here makes a later Complete or Interrupt for the same key a no-op.
      m_state = kResult;
      ShowDone();
      return;
    case kResult:
      m_elapsed += elapsed;
      // Time beyond the second is dropped: two steps of 0.6 s reach 1.2, and the fade still starts
      // from 0.
      if (m_elapsed >= 1.0f) m_elapsed = 0.0f, m_state = kFading;
      return;
    case kFading:
      m_elapsed += elapsed;
      if (m_elapsed < 1.0f) {
        if (GeWindow* w = Window()) w->SetAlpha(1.0f - m_elapsed);
        return;
      }
      m_elapsed = 0.0f;
      m_state = kHidden;
      // The state is already hidden here, so without a window the cycle ends all the same, just
      // without the script call that answers Start's.
      if (GeWindow* w = Window()) {
        w->SetVisible(false);
        GeLuaCall("AxMoveBubbleBG").CallInt(0);
      }
      return;
    default: return;
  }
}
