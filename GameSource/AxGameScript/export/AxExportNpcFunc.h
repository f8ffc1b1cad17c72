// The scripts' view of the NPC function menus (which functions the talking NPC offers, their
// titles and parameters, firing one) and the help tips that point at a window, a link, an item
// or a unit. Missing managers, rows or panels give 0, "", false or nothing. Main thread only.
#pragma once
#include <cstdint>

#include "GameSource/ZQGameLib/panels/ZQUIPanelHelpTip.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"

AxIdType AxGetTalkNPCId();
// "" without the row.
const char* AxGetNPCFuncTitle(int funcId);
// Parameter 0..3 of the row; 0 for another index or without the row.
int AxGetNPCFuncParam(int funcId, int index);
bool AxGetCurrentNpcFuncValid(int kind);
void AxFireNPCEntryFunc(int funcId);

// Where a unit help tip looks for its unit: the characters (the main player, other players,
// NPCs) or the entities the main player can use. The point on the unit is the popup's height.
enum AxHelpTipUnitTarget : int32_t { AHTUT_CHARACTER = 0, AHTUT_ENTITY = 1 };

// The help-tip panel's popups besides the window's (with HelpTipCloseTip, beside the panel): the
// tip id, 0 without the main layer or the panel.
unsigned int HelpTipPopupAndPointAtLink(const char* window, const char* text, int linkB, int linkA, bool flag1,
                                        bool flag2, int layer, unsigned int styleValue, bool pointer);
unsigned int HelpTipPopupAndPointAtItem(int goodsId, bool equipment, const char* text, bool flag1, bool flag2,
                                        int layer, unsigned int styleValue, bool pointer);
// The tip points at the unit's position raised by the height; with style flag 1 its rectangle is
// the half width to either side.
unsigned int HelpTipPopupAndPointAtUnit(AxIdType unit, AxHelpTipUnitTarget source, const char* text, float height,
                                        float halfWidth, bool flag1, bool flag2, int layer, unsigned int styleValue,
                                        bool pointer);
