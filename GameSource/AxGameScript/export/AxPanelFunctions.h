// The script functions that flash buttons and open, switch or ask about the built-in panels of the
// main layer (character sheet, bag, skills, quests, world map, instance information, transfer
// countdown), the panels of the game systems behind "CheckUseableInGTS", and the actor canvases of
// the current layer. Without the layer, the panel or the window each does nothing and answers its
// empty result. The script forms, script panels and message boxes are those of ZQUILayer.h,
// GeScriptPanel.h and ZQUIManager.h. Main thread only.
#pragma once
#include <cstdint>
#include <vector>

#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"

struct AxAppearanceDesc;

// ---- flashing: a form by name, or a window by handle (forms are not flashed this way)
void LuaAxSetButtonFlashState(const char* formName, bool on);
void LuaAxSetButtonFlashState(uint32_t window, bool on);

// ---- the character sheet (panel 1) at its pages: opened and shown, or switched
void AxShowPlayerAttrPanel();
void AxSwitchPlayerAttrPanel();
void AxSwitchMountPage();
void AxSwitchTitlePage();
void AxSwitchPrestigePage();

// Whether the window's form is the main form of the character sheet (panel 1) or the bag (panel 5).
bool IsPlayerPanel(int32_t window);
bool IsGoodsPanel(int32_t window);

// ---- the bag: the item windows of these item handles get the state, or one item's bag entry
void AxSetGoodsState(const std::vector<uint32_t>& items, bool on);
void AxSetGoodState(uint32_t item, bool on);

// ---- skills, quests, instance, map, transfer countdown
// Slots 0..29 of the skill panel's bar: true unmarks, false marks; other slots nothing.
void AxTroggleShortcut(int32_t slot, bool on);
void AxSwitchQuestTracePanel(bool on);
void AxSwitchQuestTraceVisible(bool on);
void AxSwitchInstancePanel(bool show);
void AxShowMapPage(int32_t mapId, bool bossLoop);
bool ShowTransCountPanel();
// Hides every shown closable form of the main layer; the number hidden (0 without the layer).
int32_t AxCloseAllNonstaticPanel();
bool AxIsShowLoading();

// ---- game system panels, each only when "CheckUseableInGTS" allows its key
void AxShowTeamPanel();
void AxShowRelationPanel();
void AxShowSocialityPanel();
void AxShowMallPanel();
void AxShowMailPanel();
void AxShowBossIndicatorPanel();
// The secondary-password panel and the to-do list's exit page, unchecked.
void AxShowPassportPanel();
void AxShowSystemPanel();

// ---- avatar canvases of the current layer, by window name: without a layer or a canvas of that
// name (or of the kind the call acts on) nothing happens and getters answer 0 or false.
// A player canvas (player true) or a model canvas, replacing one of that name; it starts hidden.
// The second text is not used.
void AxActorCanvasCreate(const char* canvas, const char* unused, const char* distanceProperty,
                         const char* heightProperty, const char* rotateProperty, int32_t windowId,
                         int32_t sequence = 0, bool player = true);
void AxActorCanvasDestroy(const char* canvas);
// A player canvas shows that unit.
void AxActorCanvasInit(const char* canvas, AxIdType roleId);
// A character canvas shows the description with the figure (may be null).
void AxActorCanvasInit(const char* canvas, const AxAppearanceDesc& frame, GeFigureInfoData* figure);
// A model canvas shows the appearance at that size, facing its initial rotation or the one given.
void AxActorCanvasInit(const char* canvas, int32_t appearance, float size);
void AxActorCanvasInit(const char* canvas, int32_t appearance, float size, int32_t rotation);
// A player canvas shows its unit's look again, without a horse.
void AxActorCanvasReset(const char* canvas);
void AxActorCanvasSetVisible(const char* canvas, bool on);
// Made visible, with its window shown.
bool AxActorCanvasGetVisible(const char* canvas);
void AxActorCanvasTurnLeft(const char* canvas, bool on);
void AxActorCanvasTurnRight(const char* canvas, bool on);
// A player canvas changes the part of that equipment type; false when nothing changed.
bool AxActorCanvasChangePart(const char* canvas, int32_t part);
// Item handle 0: no mount. False without the canvas, the item manager or the item.
bool AxActorCanvasChangeHorse(const char* canvas, int32_t item);
void AxActorCanvasSetDistance(const char* canvas, int32_t distance);
void AxActorCanvasSetHeight(const char* canvas, int32_t height);
void AxActorCanvasSetCameraPitch(const char* canvas, int32_t degrees);
int32_t AxActorCanvasGetRotate(const char* canvas);
void AxActorCanvasSetShowShadow(const char* canvas, bool on);
