/*
 * Builds the bodies of four scene messages as zero-filled byte buffers of fixed size, writing just
 * the fields that matter at their offsets. Numbers go in low byte first, and whatever a builder
 * leaves out reads as zero. The builders share no state, so they can be called in any order;
 * sending is left to the caller.
 */
#include "tests/support/sampleserver/SampleSceneTexts.h"

#include <algorithm>
#include <cstring>

#include "GameSource/ZQGameLib/handlers/QuestTeamHandlers.h"
#include "GameSource/ZQGameLib/handlers/SceneTextHandlers.h"
#include "tools/rbin/SampleTables.h"

namespace samplescene {

const char kGreeting[] = "客官，今日渡口风平浪静，上船吧！";
const char kBroadcastBoats[] = "3";
const char kBroadcastName[] = "老周";

namespace {

void PutU32(serverpkt::Bytes& b, size_t at, uint32_t v) {
  for (size_t i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}
void PutU64(serverpkt::Bytes& b, size_t at, uint64_t v) {
  for (size_t i = 0; i < 8; ++i) b[at + i] = uint8_t(v >> (8 * i));
}
// Copies at most size - 1 bytes, so the buffer's zero fill ends the text; size must be at least 1.
void PutText(serverpkt::Bytes& b, size_t at, size_t size, const char* text) {
  std::memcpy(b.data() + at, text, std::min(std::strlen(text), size - 1));
}

}  // namespace

serverpkt::Bytes GreetingLine(uint64_t npcId, const char* npcName) {
  serverpkt::Bytes b(chat_line::kSize, 0);
  PutText(b, chat_line::kSourceName, chat_line::kNameSize, npcName);
  PutU64(b, chat_line::kSourceId, npcId);
  PutText(b, chat_line::kDialogStr, chat_line::kDialogSize, kGreeting);
  return b;
}

serverpkt::Bytes BroadcastText() {
  serverpkt::Bytes b(text_message::kSize, 0);
  PutU32(b, text_message::kId, uint32_t(rbin::kSampleBroadcastId));
  b[text_message::kNum] = 2;
  PutText(b, text_message::kStrings, text_message::kStringSize, kBroadcastBoats);
  PutText(b, text_message::kStrings + text_message::kStringSize, text_message::kStringSize, kBroadcastName);
  return b;
}

serverpkt::Bytes ShareOffer(uint64_t fromId, int32_t questId) {
  serverpkt::Bytes b(quest_team::kShareOpenSize, 0);
  PutU64(b, 0, fromId);
  PutU32(b, quest_team::kShareOpenQuest, uint32_t(questId));
  return b;
}

serverpkt::Bytes AcceptAnswer(int32_t questId) {
  // req_id, req_type 1 (the player's own), quest_id, result_count 0, 20 results, ret 0.
  serverpkt::Bytes b(10 + 20 * 167 + 4, 0);
  b[4] = 1;
  // The fields are packed, so the quest id starts at the odd offset 5, right after the one-byte
  // type.
  PutU32(b, 5, uint32_t(questId));
  return b;
}

}  // namespace samplescene
