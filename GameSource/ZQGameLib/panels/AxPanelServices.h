// Small services the panels share: the template list view's selected line and cell changes as
// the scripts name them, and durations as display text.
#pragma once
#include <cstdint>
#include <string>

class GeWindow;
class GuiListview;
class AxLocalEquip;
class ZQItem;

// Marks the page line selected (the others not) and redraws the rows; nothing for a null list or
// a line outside the page.
void AxGuiListviewSetSelectLine(GuiListview* list, int32_t line);
// The first selected line of the page, -1 for none or a null list.
int32_t AxGuiListviewGetSelectLine(GuiListview* list);
// One property of one cell; nothing outside the page.
void AxGuiListviewChangeData(GuiListview* list, int32_t line, int32_t column, const char* name, const char* value);

// "%d天" for whole days, "%d小时" for hours (or always when asked), "%d分" always, "%d秒" when asked.
// Without seconds a duration under one minute shows 1 minute; a negative one counts as 0.
std::string AxFormatDurationText(int64_t seconds, bool showSeconds, bool alwaysHours);

// The tooltip text of an item in a tips context (AX_TIPS_CONTAINER_*); empty for a null item.
std::string AxBuildItemTipText(const ZQItem* item, int32_t tipsKind);
// Completes an item's display in a container: equipment with a god attribute shows the animation
// "GodEquipAni" through the overlay "EquipGod" at the attribute's god level (table 91; 0 without
// it); anything else stops the overlay (never creating it). Returns the item as equipment, else
// null.
const AxLocalEquip* AxContainerSetItemExImpl(const ZQItem* item, GeWindow* container);
