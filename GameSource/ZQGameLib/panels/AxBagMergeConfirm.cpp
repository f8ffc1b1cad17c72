/*
 * Guards a bag move that would merge stacks of different binding. BeginMove either sends the move
 * at once or opens a yes/no box and remembers both slots and item ids; OnAnswer sends the move
 * later if the same items are still there. Init has to run first, because without a bag both do
 * nothing.
 */
#include "GameSource/ZQGameLib/panels/AxBagMergeConfirm.h"

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/items/ZQItem.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelMsgBox.h"
#include "GameSource/ZQGameLib/systems/AxItemRequests.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "net/NetSystem.h"
#include "zqproto.h"
#include "ui/framework/GeUIMSG.h"

namespace {

uint32_t DefaultOpener(int32_t index, int32_t kind, uint32_t requester) {
  return GetGameInterface().ShowMessageBoxByIdFor(index, kind, requester);
}

// Shared by all instances and never null: SetBoxOpener puts the default back when given null.
AxBagMergeConfirm::BoxOpener g_opener = &DefaultOpener;

}  // namespace

void AxBagMergeConfirm::SetBoxOpener(BoxOpener opener) { g_opener = opener ? opener : &DefaultOpener; }

void AxBagMergeConfirm::Init(uint32_t requester) {
  m_requester = requester;
  m_pendingBox = 0;
  // The container is looked up once and kept as a plain pointer, so Init must run again when the
  // main player's container changes.
  m_bag = FindContainerData(GetMainPlayerId());
}

bool AxBagMergeConfirm::ShouldAsk(const ZQItem& source, const ZQItem& target) {
  // A full target takes nothing more, so that move goes out without a question, as do moves
  // between different items or equal bindings.
  return source.GetTableId() == target.GetTableId() && source.GetKind() == target.GetKind() &&
         source.IsBound() != target.IsBound() && target.GetCount() < target.GetMaxAddNum();
}

void AxBagMergeConfirm::BeginMove(int32_t sourceSlot, int32_t targetSlot) {
  // Forgets an earlier question first, so its late answer cannot send this new move.
  m_pendingBox = 0;
  if (!m_bag) return;
  const ZQItem* source = m_bag->GetItemAt(sourceSlot);
  const ZQItem* target = m_bag->GetItemAt(targetSlot);
  if (!source || !target) return;
  m_sourceSlot = sourceSlot;
  m_targetSlot = targetSlot;
  m_sourceId = source->GetId();
  m_targetId = target->GetId();
  if (ShouldAsk(*source, *target))
    m_pendingBox = g_opener(kQuestionText, MBT_YESNO, m_requester);
  else
    AxRequestMoveItem(source->GetHandle(), targetSlot, 0, 0);
}

int32_t AxBagMergeConfirm::OnAnswer(const GeUIMSG& answer) {
  if (!m_bag || m_pendingBox == 0 || answer.wParam != m_pendingBox) return 0;
  // Any answer closes the box: its handle may be handed to the next one.
  m_pendingBox = 0;
  if (answer.MsgData != 1) return 0;
  const ZQItem* source = m_bag->GetItemAt(m_sourceSlot);
  const ZQItem* target = m_bag->GetItemAt(m_targetSlot);
  // Slots can change while the box is open. Comparing ids rather than slots alone stops a "yes"
  // from moving an item that arrived there later.
  if (!source || !target || source->GetId() != m_sourceId || target->GetId() != m_targetId) return 0;
  AxRequestMoveItem(source->GetHandle(), m_targetSlot, 0, 0);
  return 1;
}
