// The script functions over model windows (NIF scenes in a window), effect, frame and static
// images, tweens, flying screen animations and art fonts. Windows by handle; a missing window or
// one of another class does nothing or gives the neutral result (0, -1, false, a zero size).
#pragma once
#include <cstdint>

#include "base/GeTypes.h"

class CArtFontLayerGroup;

// ---- model windows
// Loads the scene with the drawing flags of the nearest enclosing window that sets them and
// restarts the scene time.
void AxSetNifCanvasContent(uint32_t window, const char* nif);
void AxSetFullScreenNifContent(uint32_t window, const char* nif);
void AxPlayNifWnd(uint32_t window);
void AxPauseNifWnd(uint32_t window);
// The scene from its start: play true plays, false stays paused there.
void AxResetArtFontEffect(uint32_t window, bool play);
float AxGetNifPlayPosition(uint32_t window);
void AxSetNifPlayPosition(uint32_t window, float position);
void AxSetFreeUpdateNifWnd(uint32_t window, bool on);
void AxSetFreeTimeNifWnd(uint32_t window, float time);
void AxSetNifNodeVisible(uint32_t window, const char* node, bool visible);
void AxSetNifBaseMap(uint32_t window, const char* node, const char* texture);
void AxSetNifBaseMapByImage(uint32_t window, const char* node, const char* image);
void AxSetNifImage(uint32_t window, const char* node, const char* image);

// ---- images
void AxPlayEffectImage(uint32_t window);
void AxStopEffectImage(uint32_t window);
void AxSetEffectImageLoopPlay(uint32_t window, bool on);
bool AxGetEffectImageLoopPlay(uint32_t window);
// Modes 0..4; others do nothing.
void AxPlayAniImage(uint32_t window, int32_t mode, int32_t count);
void AxStopAniImage(uint32_t window);
void AxRotateImage(uint32_t window, float angle);
GeSize AxGetImageSize(uint32_t window);

// ---- tweens and screen animations
void AxResetTween(uint32_t window, bool flag);
bool AxIsPlayTween(uint32_t window);
// A flight whose end time is not after its start time lands on the end point at once.
void AxCreateScreenAnimation(uint32_t window, int32_t templateWindow, const GePoint& start, const GePoint& end,
                             float startTime, float endTime, float rise);
// The text's width in the style's font; 0 for null texts, an unknown style or one without font.
float AxGetTextWidth(const char* style, const char* text);

// ---- art fonts
void AxInitArtFontResource(uint32_t window, CArtFontLayerGroup& group);
void AxPlayArtFontEffect(uint32_t window, int32_t effect);
void AxMoveArtFontOffset(uint32_t window, const char* text, float x, float y, float z);
// 1 stopped, 0 playing; -1 (and time 0) when the window is no art font.
int32_t AxGetArtFontEffectState(uint32_t window);
float AxGetArtFontEffectTime(uint32_t window);
void AxInitGroupArtFontResource(uint32_t window);
void AxAddGroupArtFontResource(uint32_t window, CArtFontLayerGroup& group);
void AxPlayGroupArtFontEffect(uint32_t window, int32_t member, int32_t effect);
// These queue their command; the pool works the queue off in its updates.
void AxModifyGroupArtFontEffect(uint32_t window, int32_t member, int32_t effect);
void AxModifyGroupArtFontTextureEffect(uint32_t window, int32_t member, const char* texture);
void AxPlayGroupArtFontEffectDirectly(uint32_t window);
void AxClearGroupArtFontEffect(uint32_t window);
