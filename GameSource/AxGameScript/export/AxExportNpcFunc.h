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

// The part of a unit a help tip points at: it selects the unit's source (0: the character
// manager, 1: the entity manager).
enum AxHelpTipUnitTarget : int32_t { AHTUT_HEAD = 0, AHTUT_CENTER = 1, AHTUT_FOOT = 2 };

// The help-tip panel's popups besides the window's (with HelpTipCloseTip, beside the panel): the
// tip id, 0 without the main layer or the panel.
unsigned int HelpTipPopupAndPointAtLink(const char* link, const char* text, int a, int b, bool flag1, bool flag2,
                                        int number, unsigned int seconds, bool flag3);
unsigned int HelpTipPopupAndPointAtItem(int item, bool itemFlag, const char* text, bool flag1, bool flag2, int number,
                                        unsigned int seconds, bool flag3);
unsigned int HelpTipPopupAndPointAtUnit(AxIdType unit, AxHelpTipUnitTarget part, const char* text, float x, float y,
                                        bool flag1, bool flag2, int number, unsigned int seconds, bool flag3);
