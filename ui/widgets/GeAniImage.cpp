/*
 * Steps a frame counter by elapsed time and shows the image whose name is built from the base name
 * and that counter. Play and Restart put the window into state 1, Update advances it while in that
 * state, and the play mode decides what happens after the last frame. Both drawing paths look the
 * image up by name on every call, so changing the base name or counter is enough to change the
 * picture. The property setters write the same public fields and restart the animation when
 * AutoPlay is on.
 */
#include "ui/widgets/GeAniImage.h"

#include "engine/screen/GeCanvas.h"
#include "engine/util/GeValueText.h"

const GeWindowClass GeAniImage::ms_kClass = {"GeAniImage", &GeWindow::ms_kClass};
GE_DEFINE_WINDOW_FACTORY(GeAniImage)

namespace {

constexpr size_t kFrameNameLimit = 255;

}  // namespace

GeAniImage::GeAniImage(const char* name) : GeWindow(name) {
  m_uiFlags |= GeWindowFlag::ModuleUpdated;
  m_pkPropertySet = GeAniImagePropertySet::Instance();
}

std::string GeAniImage::MakeFrameName(const std::string& base, int32_t frame) {
  std::string digits = std::to_string(frame);
  // Pads single digits only: 7 becomes "07", while 12 and 123 stay as they are.
  if (frame >= 0 && frame < 10) digits.insert(digits.begin(), '0');
  // A 253-byte base fits with frame 5 (253 + 2 = 255) but not with frame 100 (256), which yields
  // the empty name callers treat as no image.
  if (base.size() + digits.size() > kFrameNameLimit) return std::string();
  return base + digits;
}

std::string GeAniImage::GetFrameName() const {
  // State 2 still yields a name, which lets a finished animation keep its resting frame on screen.
  if (PlayState == 0) return std::string();
  return MakeFrameName(AniImage, CurrentFrame);
}

GeCountedPtr<GeImage> GeAniImage::FirstFrame() const {
  const std::string name = MakeFrameName(AniImage, 0);
  return name.empty() ? GeCountedPtr<GeImage>() : GeImageFromName(name);
}

void GeAniImage::ReadDefaults() {
  if (DefaultsRead) return;
  // Set before the lookups and whatever they return, so a count that is still 0 is not looked up
  // again on the next Play.
  DefaultsRead = true;
  if (FrameCount == 0) FrameCount = ParsePropertyInt(GetUserPropertyValue("FrameCount").c_str());
  if (Interval < 0.00001f) Interval = ParsePropertyFloat(GetUserPropertyValue("Interval").c_str());
}

void GeAniImage::Play(int32_t mode, int32_t times) {
  ReadDefaults();
  AniPlayMode = mode;
  RemainingTimes = times;
  Elapsed = 0.0f;
  CurrentFrame = 0;
  PlayState = 1;
}

void GeAniImage::Stop() {
  PlayState = 0;
  InvalidateCanvas();
}

void GeAniImage::Restart() {
  ReadDefaults();
  Elapsed = 0.0f;
  CurrentFrame = 0;
  PlayState = 1;
}

void GeAniImage::SetFrames(const char* name, float interval, int32_t count) {
  SetAniImage(name);
  Interval = interval;
  FrameCount = count;
  DefaultsRead = true;
}

void GeAniImage::RequestResource() {
  if (GeCountedPtr<GeImage> image = FirstFrame()) image->RequestTexture();
}

bool GeAniImage::IsFirstFrameReady() {
  GeCountedPtr<GeImage> image = FirstFrame();
  return !image || image->IsReady();
}

void GeAniImage::AutoSize() {
  if (AniImage.empty()) return;
  GeCountedPtr<GeImage> image = FirstFrame();
  if (!image) return;
  SetSize(image->GetSize());
  InvalidateCanvas();
}

void GeAniImage::Finish() {
  // The state changes before the message goes out, and Update writes nothing after Finish. A
  // receiver that calls Play therefore keeps its new state.
  PlayState = 2;
  PostUIMessage(2801, 0, 0, 0, 0);
}

void GeAniImage::Update(float seconds) {
  if (PlayState != 1) return;
  Elapsed += seconds;
  // Elapsed runs over the whole cycle, not per frame. With an Interval of 0.1, frame 2 gives way
  // once Elapsed reaches 0.3. One call steps one frame at most, so a long delay is caught up over
  // the following calls.
  if (float(CurrentFrame + 1) * Interval > Elapsed) return;
  InvalidateCanvas();
  ++CurrentFrame;
  if (CurrentFrame < FrameCount) return;
  Elapsed = 0.0f;
  // Modes 0 and 2 both end on frame 0 after one cycle, mode 1 loops without a message, mode 3
  // rests on the last frame and mode 4 counts cycles.
  switch (AniPlayMode) {
    case 0:
      CurrentFrame = 0;
      RemainingTimes = 0;
      Finish();
      break;
    case 1: CurrentFrame = 0; break;
    case 2:
      CurrentFrame = 0;
      Finish();
      break;
    case 3:
      // With a FrameCount of 0 the first step already ends the cycle, and the guard keeps the
      // index from becoming -1.
      CurrentFrame = FrameCount > 0 ? FrameCount - 1 : 0;
      Finish();
      break;
    case 4:
      // Three cycles count 2, 1, 0 and finish at 0. Starting from 0 or less still plays one full
      // cycle before finishing.
      --RemainingTimes;
      CurrentFrame = 0;
      if (RemainingTimes <= 0) Finish();
      break;
    default: break;
  }
}

void GeAniImage::Draw() {
  if (!m_bVisible) return;
  // Mode 0 shows its image only while playing. The other modes keep drawing after the end, until
  // Stop makes the frame name empty.
  if (AniPlayMode != 0 || PlayState == 1) {
    const std::string frame = GetFrameName();
    GeCountedPtr<GeImage> image = frame.empty() ? GeCountedPtr<GeImage>() : GeImageFromName(frame);
    if (image) {
      const float a = GetAlpha(true);
      // The window's alpha scales all four channels, so 0.5 halves the colour as well as the
      // opacity.
      GeQuadTransform store;
      image->Draw(m_kScreenRect, m_kClippedScreenRect, GeColor{a, a, a, a}, 3, 3, 0.0f, GeSize{},
                  GeWidgetTransform(this, store));
    }
  }
  GeWindow::Draw();
}

bool GeAniImage::IsSelfDrawn() {
  if (!m_bVisible) return false;
  const std::string frame = GetFrameName();
  GeCountedPtr<GeImage> image = frame.empty() ? GeCountedPtr<GeImage>() : GeImageFromName(frame);
  if (!image) return false;
  GeCanvas* canvas = GetCanvas();
  if (!canvas) return false;
  const float a = GetAlpha(true);
  canvas->DrawImage(image.Get(), m_kCanvasRect, m_kClippedCanvasRect, GeColor{a, a, a, a}, 3, 3, GeSize{});
  return true;
}

// ---- properties

GeAniImagePropertySet* GeAniImagePropertySet::Instance() {
  static GeAniImagePropertySet set;
  return &set;
}

GeAniImagePropertySet::GeAniImagePropertySet() {
  using W = GeAniImage;
  Add(GeMakeWidgetProperty<W>(
      "AniImage",
      [](W* w, const char* t) {
        w->SetAniImage(t);
        if (w->AutoPlay) w->Restart();
      },
      [](W* w) { return w->GetFrameName(); }));
  Add(GeMakeWidgetProperty<W>(
      "FrameCount",
      [](W* w, const char* t) {
        w->FrameCount = ParsePropertyInt(t);
        if (w->AutoPlay) w->Restart();
      },
      [](W* w) { return IntToText(w->FrameCount); }));
  Add(GeMakeWidgetProperty<W>(
      "Interval",
      [](W* w, const char* t) {
        w->Interval = ParsePropertyFloat(t);
        if (w->AutoPlay) w->Restart();
      },
      [](W* w) { return FloatToText(w->Interval); }));
  Add(GeMakeWidgetProperty<W>(
      "AniPlayTimes",
      [](W* w, const char* t) {
        // Both fields change, so a restart counts the new number. Play replaces RemainingTimes
        // alone.
        w->AniPlayTimes = w->RemainingTimes = ParsePropertyInt(t);
        if (w->AutoPlay) w->Restart();
      },
      [](W* w) { return IntToText(w->AniPlayTimes); }));
  Add(GeMakeWidgetProperty<W>(
      "AniPlayMode",
      [](W* w, const char* t) {
        const int32_t mode = ParsePropertyInt(t);
        // An out-of-range mode is ignored completely: the old mode stays and nothing restarts.
        if (mode < 0 || mode > 4) return;
        w->AniPlayMode = mode;
        if (w->AutoPlay) w->Restart();
      },
      [](W* w) { return IntToText(w->AniPlayMode); }));
  Add(GeMakeWidgetProperty<W>(
      "AutoPlay",
      [](W* w, const char* t) {
        w->AutoPlay = TextToBool(t);
        if (w->AutoPlay) w->Restart();
      },
      [](W* w) { return BoolToText(w->AutoPlay); }));
}
