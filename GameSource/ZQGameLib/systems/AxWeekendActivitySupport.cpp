/*
 * Looks up a date's activity ids in the stored calendar table and sends the two activity requests
 * as small little-endian bodies. Both go through SendOrAssert, so a failed send is logged as well
 * as returned to the caller.
 */
#include "GameSource/ZQGameLib/systems/AxWeekendActivitySupport.h"

#include <string>

#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/util/DateTime.h"
#include "engine/util/GeLittleEndian.h"
#include "engine/util/GeLog.h"
#include "net/NetSystem.h"
#include "zqproto.h"

namespace {

// The lines the failed requests name, as the scripts' export reports them.
constexpr int kTimeQueryLine = 48, kRewardClaimLine = 56;

// The line argument is just a number for the log text: a failed time query is reported as
// AxWeekendActivityExport(48), whatever the position of the call here.
bool SendOrAssert(int id, const uint8_t* body, int length, int line) {
  if (SendNetMessage(id, body, length)) return true;
  WriteLog("Assert", 300, ("AxWeekendActivityExport(" + std::to_string(line) + "): the request is not sent").c_str());
  return false;
}

}  // namespace

std::vector<int32_t> AxGetWeekendActivityIds(const DateTime& date) {
  const AxWeekendActivityConfigTable* table = FindStoredTable<AxWeekendActivityConfigTable>();
  return table ? table->GetActivityIds(uint32_t(date.GetValue())) : std::vector<int32_t>();
}

bool AxWeekendActivityOnlineTimeQuery(int32_t activityId) {
  uint8_t body[8] = {};
  PutLeU32(body, 0, uint32_t(activityId));
  // The clock value is narrowed to its low 32 bits to fit bytes 4 to 7.
  PutLeU32(body, 4, uint32_t(DateTime::Now().GetValue()));
  return SendOrAssert(SCENE_MSGID_WEEKEND_ACT_TIME_QUERY_REQ, body, int(sizeof body), kTimeQueryLine);
}

bool AxWeekendActivityCompleteReq(int32_t rewardIndex) {
  uint8_t body[4] = {};
  PutLeU32(body, 0, uint32_t(rewardIndex));
  return SendOrAssert(SCENE_MSGID_WEEKEND_ACT_GET_REWARD_REQ, body, int(sizeof body), kRewardClaimLine);
}
