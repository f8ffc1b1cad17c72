/*
 * Draws the buffs of one target into sixteen fixed frames and hides the frames left over. A target
 * message stores the id through SetTarget; Update then calls Refresh, which redraws only for a new
 * target or a changed counter in its base record. The two meet in m_drawn: SetTarget clears it to
 * force a redraw, and Refresh sets it together with the counter it saw.
 */
#include "GameSource/ZQGameLib/panels/ZQUIPanelBuff.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "GameSource/ZQGameLib/tables/AxBuffData.h"
#include "GameSource/ZQGameLib/tables/AxBuffTables.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "engine/modules/GeLuaCall.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/widgets/GeBuffGegion.h"

namespace {

constexpr uint32_t kBuffButtonClick = 401;

GeWindow* BuffFind(const char* name) {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  return ui ? ui->FindWindow(name, "") : nullptr;
}

}  // namespace

GeBuffGegion* ZQUIPanelBuff::GetRegion(int32_t index) const {
  // Null has three causes: an index out of range, a frame window that is not there, or a window of
  // another class.
  return index >= 0 && index < kRegions ? dynamic_cast<GeBuffGegion*>(m_regions[index].Get()) : nullptr;
}

void ZQUIPanelBuff::OnInit() {
  m_drawn = false;
  m_form = BuffFind("TargetBuffForm");
  GeWindow* one = BuffFind("CDEffectButton1");
  GeWindow* two = BuffFind("CDEffectButton2");
  m_cdButton1 = one ? one->GetHandle() : 0;
  m_cdButton2 = two ? two->GetHandle() : 0;
  for (int32_t i = 0; i < kRegions; ++i) {
    char name[32];
    // Index 0 gives BufferFrame1, 7 gives BufferFrame8, 8 gives DebufferFrame1 and 15 gives
    // DebufferFrame8.
    std::snprintf(name, sizeof name, i < 8 ? "BufferFrame%d" : "DebufferFrame%d", i % 8 + 1);
    GeWindow* window = BuffFind(name);
    if (!window) continue;
    m_regions[i] = window;
    if (GeBuffGegion* region = GetRegion(i)) region->SetDebuff(i >= 8);
    window->SetVisible(false);
  }
}

int32_t ZQUIPanelBuff::OnMessage(const GeUIMSG& msg) {
  if (msg.Msg == kTargetMessage) {
    SetTarget(msg.lParam, msg.wParam);
    return UMR_HANDLE;
  }
  if (msg.Msg == kBuffButtonClick) {
    // A missing button has handle 0, so the test against 0 keeps a message without a source from
    // counting as its click.
    if (msg.SrcWindowId != 0 && msg.SrcWindowId == m_cdButton1)
      GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "OnCDEffectButtionClick", 1);
    else if (msg.SrcWindowId != 0 && msg.SrcWindowId == m_cdButton2)
      GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "OnCDEffectButtionClick", 2);
    return UMR_HANDLE;
  }
  return UMR_PASS;
}

void ZQUIPanelBuff::SetTarget(uint32_t lo, uint32_t hi) {
  // The high half is widened before the shift, as a 32-bit value cannot be shifted by 32. Halves 1
  // and 2 give 4294967298.
  const uint64_t id = uint64_t(hi) << 32 | lo;
  if (id == m_targetId) return;
  m_targetId = id;
  if (id != 0) {
    if (!FindBaseInfoData(id)) return;
  } else {
    for (GeWindowLink& region : m_regions)
      if (GeWindow* w = region.Get()) w->SetVisible(false);
  }
  m_drawn = false;
}

void ZQUIPanelBuff::Refresh() {
  if (m_targetId == 0) return;
  const GeBaseInfoData* base = FindBaseInfoData(m_targetId);
  if (!base) return;
  if (m_drawn && base->GetChangeCount() == m_lastCounter) return;
  m_drawn = true;
  m_lastCounter = base->GetChangeCount();
  GeDataStorage* store = GetDataStorage();
  if (!store || !store->Get(0, uint64_t(AxDataBuffTable::kTableId))) return;
  const AxBuffData& buffs = base->GetBuffs();
  const size_t count = std::min(buffs.GetCount(), AxBuffData::kMaxEntries);
  bool anyBuff = false, anyDebuff = false;
  // A first pass only finds out which kinds occur, because the placement below depends on whether
  // both do.
  for (size_t i = 0; i < count; ++i) {
    const AxBuffInfo& e = buffs.GetEntry(i);
    if (!e.IsValid() || !e.IsCanShow()) continue;
    (e.IsDebuff() ? anyDebuff : anyBuff) = true;
  }
  bool used[kRegions] = {};
  int32_t placed[2] = {0, 0};  // buffs from 0, debuffs from 8
  // Two buffs and three debuffs take frames 0, 1 and 8, 9, 10; three debuffs alone take 0, 1, 2.
  const bool split = anyBuff && anyDebuff;
  for (size_t i = 0; i < count; ++i) {
    const AxBuffInfo& e = buffs.GetEntry(i);
    if (!e.IsValid() || !e.IsCanShow()) continue;
    const int32_t side = split && e.IsDebuff() ? 1 : 0;
    // A ninth entry on one side is dropped, while the other side can still fill.
    if (placed[side] >= 8) continue;
    const int32_t index = side * 8 + placed[side];
    GeBuffGegion* region = GetRegion(index);
    if (!region) continue;
    const std::string icon = std::string(e.GetIcon()) + ".tga";
    // On the answer 2 the frame is not counted, so the next entry of that side tries the same one.
    if (region->SetBuff(icon.c_str(), uint32_t(e.GetInstanceID()), uint32_t(e.GetInstanceID() >> 32),
                        uint32_t(e.GetID())) == 2)
      continue;
    // Set for each entry, since debuffs shown alone sit in frames that OnInit marked as buff
    // frames.
    region->SetDebuff(e.IsDebuff());
    region->SetVisible(true);
    used[index] = true;
    ++placed[side];
    std::string tip;
    if (*e.GetName()) tip = std::string("<fixwidth|value=220><color|value=FFFFFF00>") + e.GetName() + "<br>";
    if (*e.GetDesc()) tip += std::string("<color|value=FFFFFFFF>") + e.GetDesc();
    if (!tip.empty()) region->SetTooltipText(tip.c_str());
  }
  bool any = false;
  for (int32_t i = 0; i < kRegions; ++i) {
    any = any || used[i];
    if (!used[i])
      if (GeWindow* w = m_regions[i].Get()) w->SetVisible(false);
  }
  // The form goes away with its last used frame.
  if (GeWindow* form = m_form.Get()) form->SetVisible(any);
}
