/*
 * Lets scripts drive model, effect, image, tween and art-font windows by numeric handle. A call
 * resolves its handle anew, checks the window's class at run time and forwards to the widget; a
 * handle that is 0, unknown or of another class changes nothing and gives getters a fallback
 * value. No window pointer is kept between calls, so the handle is the only link a script holds.
 * Several setters replace floats that are no finite numbers before the widget stores them. Text
 * measuring stands apart: it goes by style name and needs no window.
 */
#include "GameSource/AxGameScript/export/AxModelWindowFunctions.h"

#include <cmath>

#include "engine/screen/GeFont.h"
#include "engine/screen/GeImage.h"
#include "ui/framework/GeStyleManager.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/framework/GeUIWindowTimeInterpolator.h"
#include "ui/framework/ScreenAnimationCtrl.h"
#include "ui/widgets/GeAniImage.h"
#include "ui/widgets/GeEffectImage.h"
#include "ui/widgets/GeStaticImage.h"
#include "ui/widgets/GeUINif.h"
#include "ui/widgets/GeUINifArtFont.h"

namespace {

// The window of the handle when it is of the class T names (or derives from it).
template <class T>
T* As(uint32_t handle) {
  // A missing module and handle 0 both end in a null window, which goes on to the class test, so
  // that test has to accept null.
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  GeWindow* w = module && handle ? module->GetWindow(handle) : nullptr;
  // static_cast checks nothing at run time; the class test before it is what justifies the cast. A
  // new T needs a ms_kClass of its own, or the test would run against the class it inherits from.
  return GeWindowIsOfType(&T::ms_kClass, w) ? static_cast<T*>(w) : nullptr;
}

// NaN and both infinities become 0. A stored NaN would stay NaN through every addition and fail
// every comparison, so a time holding it could never reach an end.
float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }

}  // namespace

void AxSetNifCanvasContent(uint32_t window, const char* nif) {
  GeUINif* w = nif ? As<GeUINif>(window) : nullptr;
  if (!w) return;
  w->SetNifName(nif);
  // The old position belongs to the previous content, so it is reset after the new name is set.
  w->player.time = 0.0f;
}

void AxSetFullScreenNifContent(uint32_t window, const char* nif) { AxSetNifCanvasContent(window, nif); }

void AxPlayNifWnd(uint32_t window) {
  if (GeUINif* w = As<GeUINif>(window)) w->Play();
}

void AxPauseNifWnd(uint32_t window) {
  if (GeUINif* w = As<GeUINif>(window)) w->Pause();
}

void AxResetArtFontEffect(uint32_t window, bool play) {
  if (GeUINif* w = As<GeUINif>(window)) w->Replay(play);
}

float AxGetNifPlayPosition(uint32_t window) {
  GeUINif* w = As<GeUINif>(window);
  // 0 stands both for the start and for a handle that is no model window; the result cannot tell
  // them apart.
  return w ? w->player.time : 0.0f;
}

void AxSetNifPlayPosition(uint32_t window, float position) {
  // Writes the player's time directly and neither starts nor pauses it. The position is not held
  // to any length here: negative or large values are stored as given.
  if (GeUINif* w = As<GeUINif>(window)) w->player.time = Finite(position);
}

void AxSetFreeUpdateNifWnd(uint32_t window, bool on) {
  if (GeUINif* w = As<GeUINif>(window)) w->SetFreeUpdate(on);
}

void AxSetFreeTimeNifWnd(uint32_t window, float time) {
  if (GeUINif* w = As<GeUINif>(window)) w->SetFreeTime(Finite(time));
}

void AxSetNifNodeVisible(uint32_t window, const char* node, bool visible) {
  if (GeUINif* w = node ? As<GeUINif>(window) : nullptr) w->SetNodeVisible(node, visible);
}

void AxSetNifBaseMap(uint32_t window, const char* node, const char* texture) {
  // The condition groups as (node && texture) ? ... : nullptr, so with either text null the window
  // is not even looked up.
  if (GeUINif* w = node && texture ? As<GeUINif>(window) : nullptr) w->SetBaseMap(node, texture);
}

void AxSetNifBaseMapByImage(uint32_t window, const char* node, const char* image) {
  if (GeUINif* w = node && image ? As<GeUINif>(window) : nullptr) w->SetImage(node, image);
}

void AxSetNifImage(uint32_t window, const char* node, const char* image) { AxSetNifBaseMapByImage(window, node, image); }

void AxPlayEffectImage(uint32_t window) {
  if (GeEffectImage* w = As<GeEffectImage>(window)) w->Play();
}

void AxStopEffectImage(uint32_t window) {
  if (GeEffectImage* w = As<GeEffectImage>(window)) w->Stop();
}

void AxSetEffectImageLoopPlay(uint32_t window, bool on) {
  if (GeEffectImage* w = As<GeEffectImage>(window)) w->SetLoopPlay(on);
}

bool AxGetEffectImageLoopPlay(uint32_t window) {
  GeEffectImage* w = As<GeEffectImage>(window);
  return w && w->GetLoopPlay();
}

void AxPlayAniImage(uint32_t window, int32_t mode, int32_t count) {
  // Modes 0 to 4 go on. Any other returns before Play, so an animation already running is left as
  // it was; count is passed on unchecked.
  if (mode < 0 || mode > 4) return;
  if (GeAniImage* w = As<GeAniImage>(window)) w->Play(mode, count);
}

void AxStopAniImage(uint32_t window) {
  if (GeAniImage* w = As<GeAniImage>(window)) w->Stop();
}

void AxRotateImage(uint32_t window, float angle) {
  if (GeStaticImage* w = As<GeStaticImage>(window)) {
    w->SetRotate(Finite(angle));
    // Comes after the new angle is set, so the redraw it asks for finds that angle in place.
    w->InvalidateCanvas();
  }
}

GeSize AxGetImageSize(uint32_t window) {
  GeStaticImage* w = As<GeStaticImage>(window);
  // The counted pointer keeps the image alive while its size is read. Both arms of the conditional
  // need one type, hence the explicit empty pointer. A window without an image gives 0 by 0.
  GeCountedPtr<GeImage> image = w ? w->GetImageObject() : GeCountedPtr<GeImage>();
  return image ? image->GetSize() : GeSize{0.0f, 0.0f};
}

void AxResetTween(uint32_t window, bool flag) {
  if (GeUITranslateTween* w = As<GeUITranslateTween>(window)) w->Rewind(flag);
}

bool AxIsPlayTween(uint32_t window) {
  GeUITranslateTween* w = As<GeUITranslateTween>(window);
  return w && w->IsPlaying();
}

void AxCreateScreenAnimation(uint32_t window, int32_t templateWindow, const GePoint& start, const GePoint& end,
                             float startTime, float endTime, float rise) {
  ScreenAnimationCtrl* w = As<ScreenAnimationCtrl>(window);
  if (!w) return;
  // No time to fly (or times that are no numbers): the copy lands on its first update.
  if (!(endTime > startTime)) startTime = endTime = 0.0f;
  // Here the end is later than the start, or both are 0: times 1 and 3 pass unchanged, 2 and 2
  // become 0 and 0. The test above is written negated because a comparison with NaN is false, so
  // NaN times take the zero branch too.
  w->CreateScreenAnimation(templateWindow, start, end, startTime, endTime, rise);
}

float AxGetTextWidth(const char* style, const char* text) {
  if (!style || !text) return 0.0f;
  // An unknown style and a style without a font both end in width 0, so a caller that divides by
  // the width has to test it first.
  GeStyle* found = GeStyleManager::GetInstance().FindStyle(style);
  GeFont* font = found ? found->GetFont() : nullptr;
  return font ? font->GetTextWidth(text, 0) : 0.0f;
}

// The group is passed on by non-const reference, so the caller's object is open to change.
void AxInitArtFontResource(uint32_t window, CArtFontLayerGroup& group) {
  if (GeUINifArtFont* w = As<GeUINifArtFont>(window)) w->InitResource(group);
}

void AxPlayArtFontEffect(uint32_t window, int32_t effect) {
  if (GeUINifArtFont* w = As<GeUINifArtFont>(window)) w->PlayEffect(effect);
}

void AxMoveArtFontOffset(uint32_t window, const char* text, float x, float y, float z) {
  // Each offset is replaced on its own: (NaN, 4, 2) is passed on as (0, 4, 2).
  if (GeUINifArtFont* w = As<GeUINifArtFont>(window)) w->MoveOffset(text, Finite(x), Finite(y), Finite(z));
}

// The stopped flag: 1 stopped, 0 playing.
int32_t AxGetArtFontEffectState(uint32_t window) {
  GeUINifArtFont* w = As<GeUINifArtFont>(window);
  // -1 means no such window. A script waiting for the end should compare with 1, as a test for
  // non-zero would take -1 for stopped.
  return w ? (w->player.stopped ? 1 : 0) : -1;
}

float AxGetArtFontEffectTime(uint32_t window) {
  GeUINifArtFont* w = As<GeUINifArtFont>(window);
  return w ? w->player.time : 0.0f;
}

void AxInitGroupArtFontResource(uint32_t window) {
  if (GeUINifArtFontPool* w = As<GeUINifArtFontPool>(window)) w->InitResource();
}

void AxAddGroupArtFontResource(uint32_t window, CArtFontLayerGroup& group) {
  if (GeUINifArtFontPool* w = As<GeUINifArtFontPool>(window)) w->AddGroup(group);
}

// Member and effect go on unchecked; no range is applied to them here.
void AxPlayGroupArtFontEffect(uint32_t window, int32_t member, int32_t effect) {
  if (GeUINifArtFontPool* w = As<GeUINifArtFontPool>(window)) w->PlayGroup(member, effect);
}

void AxModifyGroupArtFontEffect(uint32_t window, int32_t member, int32_t effect) {
  if (GeUINifArtFontPool* w = As<GeUINifArtFontPool>(window)) w->QueueNumber(member, effect);
}

void AxModifyGroupArtFontTextureEffect(uint32_t window, int32_t member, const char* texture) {
  if (GeUINifArtFontPool* w = texture ? As<GeUINifArtFontPool>(window) : nullptr) w->QueueImage(member, texture);
}

// Despite its name this calls QueuePlay, not PlayGroup, so it belongs with the two modify calls
// above, which use the pool's Queue methods as well.
void AxPlayGroupArtFontEffectDirectly(uint32_t window) {
  if (GeUINifArtFontPool* w = As<GeUINifArtFontPool>(window)) w->QueuePlay();
}

void AxClearGroupArtFontEffect(uint32_t window) {
  if (GeUINifArtFontPool* w = As<GeUINifArtFontPool>(window)) w->ClearGroups();
}
