// The interface's records as scripts build and read them: window event arguments, input events
// and their modifier keys, the key-state queries, list-view data pages and art-font layers (their
// point and size types: GameScriptValueBindings.cpp).
#include <cstdint>
#include <stdexcept>
#include <string>

#include "GameSource/AxGameScript/GameScriptModule.h"
#include "base/GeTypes.h"
#include "engine/modules/GeInputModule.h"
#include "engine/modules/GeInputRecords.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"
#include "ui/framework/GeWindowArgs.h"
#include "ui/hypertext/GuiLVData.h"
#include "ui/widgets/GeUINifArtFont.h"

class GeWindow;

namespace {

ScriptBindOwned<GeSizeArgs> NewSizeArgs(GeWindow* window) {
  auto* args = new GeSizeArgs();
  args->window = window;
  return {args};
}

bool IsKeyPress(int32_t key) { return GetKeyDown(key); }
bool IsAsyncKeyPress(int32_t key) { return GetAsyncKeyDown(key); }

// ---- list-view data
using LVPage = GuiLVDataPage;
using LVLine = GuiLVDataLine;
constexpr auto kPageAddLine = static_cast<void (LVPage::*)(const LVLine&)>(&LVPage::AddLine);
constexpr auto kPageChangeCell =
    static_cast<bool (LVPage::*)(uint32_t, uint32_t, const std::string&, const std::string&)>(&LVPage::ChangeData);
constexpr auto kPageChangePage = static_cast<bool (LVPage::*)(const LVPage&)>(&LVPage::ChangeData);

// A row past the end fails the call, as the list's own subscript does.
LVLine PageGetRow(const LVPage* page, uint32_t row) {
  if (row >= page->m_LineArray.size()) throw std::out_of_range("invalid vector<T> subscript");
  return page->m_LineArray[row];
}

// ---- art fonts: lists handed out as borrowed views that keep their record alive
ScriptBindArrayView<const int32_t> LayerIndexData(const CArtFontLayer* layer) {
  return {layer->GetIndexData(), uint32_t(layer->indexData.size())};
}
ScriptBindArrayView<const int32_t> GroupUv1Data(const CArtFontLayerGroup* group) {
  return {group->GetUv1MapData(), uint32_t(group->uv1Map.size())};
}
ScriptBindArrayView<const int32_t> GroupUv2Data(const CArtFontLayerGroup* group) {
  return {group->GetUv2MapData(), uint32_t(group->uv2Map.size())};
}
// The stored layer itself; the group stays alive while a script holds it.
ScriptBindArrayView<const CArtFontLayer> GroupGetLayer(const CArtFontLayerGroup* group, int32_t position) {
  return {group->GetLayer(position), 1};
}

}  // namespace

void DeclareGameScriptUIClasses(ScriptBindModuleDecl& m) {
  m.PointerType<GeWindow>("_p_GeWindow", "GeWindow *");
  m.PointerType<int32_t>("_p_int", "BOOL *|INT32 *|int *|INT *|INT_PTR *|LONG32 *");

  // Window event arguments: native code hands them over; scripts build only size changes.
  m.Class<GeWindowArgs>("GeWindowArgs", "_p_GeWindowArgs", "GeWindowArgs *");
  m.Class<GeSizeArgs>("GeSizeArgs", "_p_GeSizeArgs", "GeSizeArgs *")
      .Base<GeWindowArgs>()
      .ConstructorFn<&NewSizeArgs>("GeSizeArgs(GeWindow *)")
      .Attr<&GeSizeArgs::kDeltaSize>("kDeltaSize", "GeSize const &");
  m.Class<GeMouseArgs>("GeMouseArgs", "_p_GeMouseArgs", "GeMouseArgs *")
      .Base<GeWindowArgs>()
      .Attr<&GeMouseArgs::kMousePosition>("kMousePosition", "GePoint const &")
      .Attr<&GeMouseArgs::kDelta>("kDelta", "GePoint const &")
      .Attr<&GeMouseArgs::fWheelChange>("fWheelChange", "float")
      .Attr<&GeMouseArgs::eButton>("eButton", "int")
      .Attr<&GeMouseArgs::bControlKeyDown>("bControlKeyDown", "bool")
      .Attr<&GeMouseArgs::bShiftKeyDown>("bShiftKeyDown", "bool");
  m.Class<GeKeyArgs>("GeKeyArgs", "_p_GeKeyArgs", "GeKeyArgs *")
      .Base<GeWindowArgs>()
      .Attr<&GeKeyArgs::eKey>("eKey", "int")
      .Attr<&GeKeyArgs::ucChar>("ucChar", "unsigned char")
      .Attr<&GeKeyArgs::bControlKeyDown>("bControlKeyDown", "bool")
      .Attr<&GeKeyArgs::bShiftKeyDown>("bShiftKeyDown", "bool");

  // Input events.
  using Combination = GeCombinationKeyInputEvent;
  m.Class<Combination>("GeCombinationKeyInputEvent", "_p_GeCombinationKeyInputEvent", "GeCombinationKeyInputEvent *")
      .Constructor<>("GeCombinationKeyInputEvent::GeCombinationKeyInputEvent()")
      .Attr<&Combination::ucModifier>("ucModifier", "unsigned char")
      .Method<&Combination::IsShiftDown>("IsShiftDown", "IsShiftDown(GeCombinationKeyInputEvent const *)")
      .Method<&Combination::SetShiftDown>("SetShiftDown", "SetShiftDown(GeCombinationKeyInputEvent *,bool)")
      .Method<&Combination::IsControlDown>("IsControlDown", "IsControlDown(GeCombinationKeyInputEvent const *)")
      .Method<&Combination::SetControlDown>("SetControlDown", "SetControlDown(GeCombinationKeyInputEvent *,bool)")
      .Method<&Combination::IsAltDown>("IsAltDown", "IsAltDown(GeCombinationKeyInputEvent const *)")
      .Method<&Combination::SetAltDown>("SetAltDown", "SetAltDown(GeCombinationKeyInputEvent *,bool)");
  m.Class<GeKeyboardEvent>("GeKeyboardEvent", "_p_GeKeyboardEvent", "GeKeyboardEvent *")
      .Base<Combination>()
      .Constructor<>("GeKeyboardEvent::GeKeyboardEvent()")
      .Attr<&GeKeyboardEvent::eKeyboardEventType>("eKeyboardEventType", "GeKeyboardEventType")
      .Attr<&GeKeyboardEvent::eKey>("eKey", "GeKey")
      .Attr<&GeKeyboardEvent::ucChar>("ucChar", "unsigned char");
  m.Class<GeMouseButtonEvent>("GeMouseButtonEvent", "_p_GeMouseButtonEvent", "GeMouseButtonEvent *")
      .Base<Combination>()
      .Constructor<>("GeMouseButtonEvent::GeMouseButtonEvent()")
      .Attr<&GeMouseButtonEvent::eMouseButtonEventType>("eMouseButtonEventType", "GeMouseButtonEventType")
      .Attr<&GeMouseButtonEvent::eKey>("eKey", "GeKey")
      .Attr<&GeMouseButtonEvent::sMousePosX>("sMousePosX", "short")
      .Attr<&GeMouseButtonEvent::sMousePosY>("sMousePosY", "short");
  m.Class<GeMouseMoveEvent>("GeMouseMoveEvent", "_p_GeMouseMoveEvent", "GeMouseMoveEvent *")
      .Base<Combination>()
      .Constructor<>("GeMouseMoveEvent::GeMouseMoveEvent()")
      .Attr<&GeMouseMoveEvent::sMousePosX>("sMousePosX", "short")
      .Attr<&GeMouseMoveEvent::sMousePosY>("sMousePosY", "short")
      .Attr<&GeMouseMoveEvent::sDeltaX>("sDeltaX", "short")
      .Attr<&GeMouseMoveEvent::sDeltaY>("sDeltaY", "short");
  m.Class<GeMouseWheelEvent>("GeMouseWheelEvent", "_p_GeMouseWheelEvent", "GeMouseWheelEvent *")
      .Base<Combination>()
      .Constructor<>("GeMouseWheelEvent::GeMouseWheelEvent()")
      .Attr<&GeMouseWheelEvent::sMousePosX>("sMousePosX", "short")
      .Attr<&GeMouseWheelEvent::sMousePosY>("sMousePosY", "short")
      .Attr<&GeMouseWheelEvent::sDelta>("sDelta", "short");
  m.Class<GeMouseEnterLeaveEvent>("GeMouseEnterLeaveEvent", "_p_GeMouseEnterLeaveEvent", "GeMouseEnterLeaveEvent *")
      .Constructor<>("GeMouseEnterLeaveEvent::GeMouseEnterLeaveEvent()")
      .Attr<&GeMouseEnterLeaveEvent::eMouseEnterLeaveEventType>("eMouseEnterLeaveEventType",
                                                                "GeMouseEnterLeaveEventType");
  m.Class<GeActiveEvent>("GeActiveEvent", "_p_GeActiveEvent", "GeActiveEvent *")
      .Constructor<>("GeActiveEvent::GeActiveEvent()")
      .Attr<&GeActiveEvent::bActive>("bActive", "bool");
  m.Class<GeQuitEvent>("GeQuitEvent", "_p_GeQuitEvent", "GeQuitEvent *")
      .Constructor<>("GeQuitEvent::GeQuitEvent()")
      .Attr<&GeQuitEvent::uiUnused>("uiUnused", "unsigned int");
  m.Class<GeShowHideEvent>("GeShowHideEvent", "_p_GeShowHideEvent", "GeShowHideEvent *")
      .Constructor<>("GeShowHideEvent::GeShowHideEvent()")
      .Attr<&GeShowHideEvent::bShow>("bShow", "bool");
  m.Function<&IsKeyPress>("IsKeyPress(int)");
  m.Function<&IsAsyncKeyPress>("IsAsyncKeyPress(int)");

  // List-view data. Cells, sizes and the row list have no class: scripts hold and pass them on.
  m.PointerType<GuiLVDataCell>("_p_GuiLVDataCell", "GuiLVDataCell *");
  m.PointerType<GuiUintSize>("_p_GuiUintSize", "GuiUintSize *");
  m.PointerType<LVPage::GuiLVDataLines>("_p_std__vectorT_GuiLVDataLine_std__allocatorT_GuiLVDataLine_t_t",
                                      "GuiLVDataPage::GuiLVDataLines *");
  m.Class<LVLine>("GuiLVDataLine", "_p_GuiLVDataLine", "GuiLVDataLine *")
      .Constructor<>("GuiLVDataLine()")
      .Attr<&LVLine::Data>("Data", "DWORD")
      .Attr<&LVLine::WParam>("WParam", "DWORD")
      .Attr<&LVLine::LParam>("LParam", "DWORD")
      .Method<&LVLine::GetColumnNum>("GetColumnNum", "GetColumnNum(GuiLVDataLine const *)")
      .Method<&LVLine::AddCell>("AddCell", "AddCell(GuiLVDataLine *,std::string const &)")
      .Method<&LVLine::AddCellProp>("AddCellProp",
                                  "AddCellProp(GuiLVDataLine *,unsigned int,std::string const &,std::string const &)")
      .Method<&LVLine::RemoveCellProp>("RemoveCellProp", "RemoveCellProp(GuiLVDataLine *,unsigned int,std::string const &)")
      .Method<&LVLine::Clear>("Clear", "Clear(GuiLVDataLine *)")
      .Method<&LVLine::ChangeData>("ChangeData", "ChangeData(GuiLVDataLine *,GuiLVDataLine const &)");
  m.Class<LVPage>("GuiLVDataPage", "_p_GuiLVDataPage", "GuiLVDataPage *")
      .Constructor<>("GuiLVDataPage::GuiLVDataPage()")
      .Attr<&LVPage::m_LineArray>("m_LineArray", "GuiLVDataPage::GuiLVDataLines const &")
      .Method<&PageGetRow>("GetRow", "GetRow(GuiLVDataPage const *,unsigned int)")
      .Method<&LVPage::GetCell>("GetCell", "GetCell(GuiLVDataPage const *,unsigned int,unsigned int)")
      .Overloads("ChangeData",
                 {ScriptBindMember<kPageChangeCell>("ChangeData(GuiLVDataPage *,unsigned int const,unsigned int const,"
                                                    "std::string const &,std::string const &)"),
                  ScriptBindMember<kPageChangePage>("ChangeData(GuiLVDataPage *,GuiLVDataPage const &)")})
      .Method<kPageAddLine>("AddLine", "AddLine(GuiLVDataPage *,GuiLVDataLine const &)")
      .Method<&LVPage::GetCount>("GetCount", "GetCount(GuiLVDataPage const *)")
      .Method<&LVPage::GetSize>("GetSize", "GetSize(GuiLVDataPage const *)")
      .Method<&LVPage::ClearSelected>("ClearSelected", "ClearSelected(GuiLVDataPage *)")
      .Method<&LVPage::SetSelected>("SetSelected", "SetSelected(GuiLVDataPage *,int)")
      .Method<&LVPage::GetFirstSelected>("GetFirstSelected", "GetFirstSelected(GuiLVDataPage *)")
      .Method<&LVPage::ClearHover>("ClearHover", "ClearHover(GuiLVDataPage *)")
      .Method<&LVPage::SetHover>("SetHover", "SetHover(GuiLVDataPage *,int)");

  // Art fonts.
  using Layer = CArtFontLayer;
  using Group = CArtFontLayerGroup;
  m.Class<Layer>("CArtFontLayer", "_p_CArtFontLayer", "CArtFontLayer *")
      .Constructor<>("CArtFontLayer()")
      .Method<&Layer::SetLayerName>("SetLayerName", "SetLayerName(CArtFontLayer *,char const *)")
      .Method<&Layer::GetLayerName>("GetLayerName", "GetLayerName(CArtFontLayer const *)")
      .Method<&Layer::SetLayerIndex>("SetLayerIndex", "SetLayerIndex(CArtFontLayer *,int)")
      .Method<&Layer::GetLayerIndex>("GetLayerIndex", "GetLayerIndex(CArtFontLayer const *)")
      .Method<&Layer::AddIndex>("AddIndex", "AddIndex(CArtFontLayer *,int)")
      .Method<&Layer::GetIndexCount>("GetIndexCount", "GetIndexCount(CArtFontLayer const *)")
      .Method<&LayerIndexData>("GetIndexData", "GetIndexData(CArtFontLayer const *)");
  m.Class<Group>("CArtFontLayerGroup", "_p_CArtFontLayerGroup", "CArtFontLayerGroup *")
      .Constructor<>("CArtFontLayerGroup()")
      .Method<&Group::SetRootName>("SetRootName", "SetRootName(CArtFontLayerGroup *,char const *)")
      .Method<&Group::GetRootName>("GetRootName", "GetRootName(CArtFontLayerGroup const *)")
      .Method<&Group::AddLayer>("AddLayer", "AddLayer(CArtFontLayerGroup *,CArtFontLayer const &)")
      .Method<&GroupGetLayer>("GetLayer", "GetLayer(CArtFontLayerGroup const *,int)")
      .Method<&Group::GetLayerCount>("GetLayerCount", "GetLayerCount(CArtFontLayerGroup const *)")
      .Method<&Group::GetTextureSize>("GetTextureSize", "GetTextureSize(CArtFontLayerGroup const *)")
      .Method<&Group::SetTextureSize>("SetTextureSize", "SetTextureSize(CArtFontLayerGroup *,int)")
      .Method<&Group::AddUv1Map>("AddUv1Map", "AddUv1Map(CArtFontLayerGroup *,int)")
      .Method<&Group::GetUv1Count>("GetUv1Count", "GetUv1Count(CArtFontLayerGroup const *)")
      .Method<&GroupUv1Data>("GetUv1MapData", "GetUv1MapData(CArtFontLayerGroup const *)")
      .Method<&Group::AddUv2Map>("AddUv2Map", "AddUv2Map(CArtFontLayerGroup *,int)")
      .Method<&Group::GetUv2Count>("GetUv2Count", "GetUv2Count(CArtFontLayerGroup const *)")
      .Method<&GroupUv2Data>("GetUv2MapData", "GetUv2MapData(CArtFontLayerGroup const *)")
      .Method<&Group::SetAlignRight>("SetAlignRight", "SetAlignRight(CArtFontLayerGroup *,bool)")
      .Method<&Group::IsAlignRight>("IsAlignRight", "IsAlignRight(CArtFontLayerGroup const *)");
}
