/*
 * Keeps the local player's title record in step with server messages and sends title and event
 * requests. A full record replaces m_data; later notices set or clear one bit of the owned set, or
 * change the title id on the player's base record. A title change goes out as a request, and the
 * base record follows when a selection notice or a full record arrives. The SubmitUpComment
 * overloads share one packer and touch no title state.
 */
#include "GameSource/ZQGameLib/social/TitleSystem.h"

#include <cstdio>
#include <cstring>

#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/social/RelationSystem.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/util/GeLittleEndian.h"
#include "net/NetMsgBody.h"
#include "net/NetSystem.h"
#include "platform/win32/winkernel.h"

namespace {
constexpr int kChangeTitleMessage = 1101, kUpCommonEventMessage = 2230;

void RefreshTitlePage() {
  if (const auto refresh = GetSocialWorldHooks().refreshTitlePage) refresh();
}
}  // namespace

bool TitleSystem::HasAnyTitle() const {
  // The set holds one bit per title id, so a non-zero byte is enough to prove an owned title.
  for (uint8_t byte : m_data.titles)
    if (byte) return true;
  return false;
}

void TitleSystem::RequestChangeTitle(uint8_t id) {
  NetSystem* net = GetNetSystem();
  if (!net || !net->SendMessage(kChangeTitleMessage, &id, 1)) OutputDebugStringA("改变称号请求失败!\n");
}

void TitleSystem::OnActorTitleData(const NetMsgBody& body) {
  // The socket hands over its whole decoded record: longer bodies carry the record first.
  if (body.Size() < sizeof(TitleDataRecord)) return;
  // The struct is packed to the wire layout, so a single copy can fill it without reading field by
  // field.
  body.Copy(0, &m_data, sizeof(m_data));
  if (GeBaseInfoData* self = FindBaseInfoData(GetMainPlayerId())) self->SetTitleId(m_data.sel_title);
  RefreshTitlePage();
}

void TitleSystem::OnNotifyActorAcquireTitle(const NetMsgBody& body) {
  if (body.Size() < 1) return;
  const uint8_t id = body.U8(0);
  // Id 10 sets bit 2 of byte 1. A uint8_t id cannot pass the 32 bytes or the 256 timestamps, so
  // there is no range check.
  m_data.titles[id / 8] |= uint8_t(1u << (id % 8));
  m_data.timestamp[id] = 1;
  const AxTitleTable* table = FindStoredTable<AxTitleTable>();
  const tagTITLE_CONFIG* row = table ? table->FindRow(id) : nullptr;
  if (row) {
    char idText[256], nameText[256];
    std::snprintf(idText, sizeof(idText), "%d", int(id));
    std::snprintf(nameText, sizeof(nameText), "%s", row->name.Get());
    // These pointers refer to the two stack buffers and die with this block.
    const char* args[2] = {idText, nameText};
    if (const auto show = GetSocialWorldHooks().showTextByKey) {
      show(-1, "HAVE_NEW_TITLE1", args, 2);
      show(-1, "HAVE_NEW_TITLE2", args, 2);
    }
    // Titles of kind 1 are put on at once. Without a table row there is no announcement and no
    // request, but the owned bit stays set.
    if (row->kind == 1) RequestChangeTitle(id);
  }
  RefreshTitlePage();
}

void TitleSystem::OnNotifyActorDeleteTitle(const NetMsgBody& body) {
  if (body.Size() < 1) return;
  const uint8_t id = body.U8(0);
  // The inverted mask keeps the other seven bits; for id 10 it is 0xFB on byte 1.
  m_data.titles[id / 8] &= uint8_t(~(1u << (id % 8)));
  RefreshTitlePage();
}

void TitleSystem::OnNotifyActorSelectTitle(const NetMsgBody& body) {
  if (body.Size() < 1) return;
  const uint64_t selfId = GetMainPlayerId();
  GeBaseInfoData* self = FindBaseInfoData(selfId);
  if (!self) return;
  self->SetTitleId(body.U8(0));
  if (const auto update = GetSocialWorldHooks().updateCharacterName) update(selfId);
}

namespace {
void SendUpComment(int32_t type, int32_t p1, int32_t p2, int32_t p3, int32_t p4, uint64_t big1, uint64_t big2) {
  NetSystem* net = GetNetSystem();
  if (!net) return;
  // Five 32-bit fields fill bytes 0 to 19, and the 64-bit ones follow at 20 and 28 without
  // padding. A naturally aligned struct would take 40 bytes, hence the packing by offset.
  uint8_t record[36] = {};
  PutLeU32(record, 0, uint32_t(type));
  PutLeU32(record, 4, uint32_t(p1));
  PutLeU32(record, 8, uint32_t(p2));
  PutLeU32(record, 12, uint32_t(p3));
  PutLeU32(record, 16, uint32_t(p4));
  PutLeU64(record, 20, big1);
  PutLeU64(record, 28, big2);
  net->SendMessage(kUpCommonEventMessage, record, int(sizeof(record)));
}
}  // namespace

void SubmitUpComment(int32_t type) { SendUpComment(type, 0, 0, 0, 0, 0, 0); }
void SubmitUpComment(int32_t type, int32_t p1) { SendUpComment(type, p1, 0, 0, 0, 0, 0); }
void SubmitUpComment(int32_t type, int32_t p1, int32_t p2) { SendUpComment(type, p1, p2, 0, 0, 0, 0); }
void SubmitUpComment(int32_t type, int32_t p1, int32_t p2, int32_t p3) { SendUpComment(type, p1, p2, p3, 0, 0, 0); }
void SubmitUpComment(int32_t type, int32_t p1, int32_t p2, int32_t p3, int32_t p4) {
  SendUpComment(type, p1, p2, p3, p4, 0, 0);
}
void SubmitUpComment(int32_t type, int32_t p1, int32_t p2, int32_t p3, int32_t p4, uint64_t big1) {
  SendUpComment(type, p1, p2, p3, p4, big1, 0);
}
void SubmitUpComment(int32_t type, int32_t p1, int32_t p2, int32_t p3, int32_t p4, uint64_t big1, uint64_t big2) {
  SendUpComment(type, p1, p2, p3, p4, big1, big2);
}
