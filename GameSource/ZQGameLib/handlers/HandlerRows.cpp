/*
 * Carries out the three row shapes on a received body and holds the game's own row tables.
 * BindHandlerRows passes each table with its Run function to BindRows, which registers one
 * generated handler per row. When a message arrives, that handler wraps the bytes in a NetMsgBody
 * and calls the Run function with its row. Only the forward table has rows at present, so the
 * other two bind nothing.
 */
#include "GameSource/ZQGameLib/handlers/HandlerRows.h"

#include <array>
#include <string>

#include "GameSource/ZQGameLib/handlers/GameErrorTexts.h"
#include "GameSource/ZQGameLib/handlers/NpcFuncHandlers.h"
#include "GameSource/ZQGameLib/handlers/RankArenaHandlers.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "engine/modules/GeLuaCall.h"
#include "zqproto.h"

// A row without an operation swallows its message silently.
void RunForwardRow(const ForwardRow& row, const NetMsgBody& body) {
  if (row.operation) row.operation(body);
}

// Zero and positive codes count as success and show nothing. The generated handler ignores the
// returned value; it serves direct callers.
bool RunResultCodeRow(const ResultCodeRow& row, const NetMsgBody& body) {
  const int32_t code = body.I32(row.offset);
  if (code >= 0) return false;
  ShowGameErrorInfoNoArgs(row.category, code);
  return true;
}

void RunEventRow(const EventRow& row, const NetMsgBody& body) {
  // The arrays below have fixed sizes, so a row that claims 9 fields is cut to the first 6.
  const size_t count = row.fieldCount < EventRow::kMaxFields ? row.fieldCount : EventRow::kMaxFields;
  // Texts and ids are stored outside the loop, one slot per field, so that they live until the
  // script call at the end, whatever the values built from them refer to.
  std::string texts[EventRow::kMaxFields];
  AxIdType ids[EventRow::kMaxFields];
  GeLuaValue values[EventRow::kMaxFields + 1];
  // Slot 0 is the event name, which is why field i goes to slot i + 1 and the array has one
  // element more than the field limit.
  values[0] = ge_lua_detail::ToValue(row.event ? row.event : "");
  for (size_t i = 0; i < count; ++i) {
    const EventField& f = row.fields[i];
    GeLuaValue& v = values[i + 1];
    switch (f.kind) {
      case EventField::kI32: v = ge_lua_detail::ToValue(body.I32(f.offset)); break;
      case EventField::kU32: v = ge_lua_detail::ToValue(body.U32(f.offset)); break;
      case EventField::kI16: v = ge_lua_detail::ToValue(body.I16(f.offset)); break;
      case EventField::kU16: v = ge_lua_detail::ToValue(body.U16(f.offset)); break;
      case EventField::kU8: v = ge_lua_detail::ToValue(body.U8(f.offset)); break;
      case EventField::kText:
        texts[i] = body.Text(f.offset, f.size);
        v = ge_lua_detail::ToValue(texts[i]);
        break;
      case EventField::kId:
        // An id takes 8 bytes of the body, as two 32-bit parts.
        ids[i] = AxIdType(body.U32(f.offset), body.U32(f.offset + 4));
        v = ge_lua_detail::ToValue(GeLuaCopy<AxIdType>{ids[i], "struct AxIdType *"});
        break;
    }
  }
  // The name counts as an argument too: a row with 3 fields passes 4 values.
  GeLuaCall("FireEvent").InvokeValues(values, int(count + 1), nullptr, nullptr);
}

namespace {

// The rows of later handlers go into these tables.
constexpr std::array<ForwardRow, 18> kForwardRows{{
    {NetSystem::kGameTable, NPC_MSGID_NPC_FUNC_RSP, &On_NPC_MSGID_NPC_FUNC_RSP},
    {NetSystem::kGameTable, RANKING_MSGID_RANKING_KEY_RSP, &On_RANKING_MSGID_RANKING_KEY_RSP},
    {NetSystem::kGameTable, RANKING_MSGID_RANKING_DATA_RSP, &On_RANKING_MSGID_RANKING_DATA_RSP},
    {NetSystem::kGameTable, RANKING_MSGID_RANKING_COUNT_RSP, &On_RANKING_MSGID_RANKING_COUNT_RSP},
    {NetSystem::kGameTable, ARES_MSGID_ACTOR_INFO_SYNC, &On_ARES_MSGID_ACTOR_INFO_SYNC},
    {NetSystem::kGameTable, ARES_MSGID_LEVEL_INFO_RSP, &On_ARES_MSGID_LEVEL_INFO_RSP},
    {NetSystem::kGameTable, ARES_MSGID_LEVEL_SIGN_RSP, &On_ARES_MSGID_LEVEL_SIGN_RSP},
    {NetSystem::kGameTable, ARES_MSGID_ACTOR_SIGN_RSP, &On_ARES_MSGID_ACTOR_SIGN_RSP},
    {NetSystem::kGameTable, ARES_MSGID_ACTOR_ENTER_RSP, &On_ARES_MSGID_ACTOR_ENTER_RSP},
    {NetSystem::kGameTable, ARES_MSGID_ACTOR_REFUSE_RSP, &On_ARES_MSGID_ACTOR_ENTER_RSP},
    {NetSystem::kGameTable, ARES_MSGID_SYNC_LEAVE_SIGN, &On_ARES_MSGID_SYNC_LEAVE_SIGN},
    {NetSystem::kGameTable, ARES_MSGID_ACTOR_ARRANGE_SYNC, &On_ARES_MSGID_ACTOR_ARRANGE_SYNC},
    {NetSystem::kGameTable, ARES_MSGID_OPPO_STATE_SYNC, &On_ARES_MSGID_OPPO_STATE_SYNC},
    {NetSystem::kGameTable, ARES_MSGID_ACTOR_ENTER_TIMEOUT, &On_ARES_MSGID_ACTOR_ENTER_TIMEOUT},
    {NetSystem::kGameTable, ARES_MSGID_RESIGN_SYNC, &On_ARES_MSGID_RESIGN_SYNC},
    {NetSystem::kGameTable, ARES_MSGID_LEVEL_CHANGE_NOTIFY, &On_ARES_MSGID_LEVEL_CHANGE_NOTIFY},
    {NetSystem::kGameTable, ARES_MSGID_SELF_SIGN_INFO_SYNC, &On_ARES_MSGID_SELF_SIGN_INFO_SYNC},
    {NetSystem::kGameTable, SC_MSGID_ACTOR_ARES, &On_SC_MSGID_ACTOR_ARES},
}};
// A std::array may have zero elements, which a plain array may not; BindRows then expands to no
// calls. Adding a row also means raising the size in the type.
constexpr std::array<ResultCodeRow, 0> kResultCodeRows{};
constexpr std::array<EventRow, 0> kEventRows{};

}  // namespace

void BindHandlerRows(NetSystem& net) {
  BindRows<kForwardRows, RunForwardRow>(net);
  BindRows<kResultCodeRows, RunResultCodeRow>(net);
  BindRows<kEventRows, RunEventRow>(net);
}
