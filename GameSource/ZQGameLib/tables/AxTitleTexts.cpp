/*
 * Builds the texts shown for a title. The variants taking a player id look the player up and pass
 * the result on, and the wording itself is decided in GetTitleText, which GetTitleDisplayInfo also
 * uses. Each function writes into the caller's object and returns that same object, so the
 * reference lives only as long as the caller's variable.
 */
#include "GameSource/ZQGameLib/tables/AxTitleTexts.h"

#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "base/GeGbk.h"
#include "engine/modules/GeLuaCall.h"

namespace {

constexpr int32_t kMarriageTitle = 1;
constexpr int32_t kMarried = 1;

}  // namespace

std::string& GetTitleText(std::string& out, const tagTITLE_CONFIG* title, const GeBaseInfoData* player) {
  out = "无";
  if (!title) return out;
  out = title->name.Get();
  // A null player, or one who is not married, leaves a marriage title with its own configured
  // name.
  if (player && title->kind == kMarriageTitle && player->GetMarriageState() == kMarried) {
    // A name cut mid-character by its field must not swallow the first byte of the suffix.
    const std::string spouse = player->GetSpouseName();
    out = std::string(GbkWithoutBrokenTail(spouse));
    out += player->GetGender() == 0 ? "的老公" : "的老婆";
  }
  return out;
}

std::string& GetTitleTextOfPlayer(std::string& out, const tagTITLE_CONFIG* title, uint64_t playerId) {
  return GetTitleText(out, title, FindBaseInfoData(playerId));
}

std::string& GetMainPlayerTitleText(std::string& out, const tagTITLE_CONFIG* title) {
  return GetTitleTextOfPlayer(out, title, GetMainPlayerId());
}

TitleDisplayInfo& GetTitleDisplayInfo(TitleDisplayInfo& out, int32_t titleId, const GeBaseInfoData* player) {
  // All three fields are set before the lookup, so a reused object keeps nothing from an earlier
  // title when the table or row is absent.
  out.text = "无";
  out.desc.clear();
  out.style = "PlayerPanelFightAttributeText";
  const AxTitleTable* table = FindStoredTable<AxTitleTable>();
  const tagTITLE_CONFIG* row = table ? table->FindRow(titleId) : nullptr;
  if (!row) return out;
  GetTitleText(out.text, row, player);
  out.desc = row->desc.Get();
  // The style number is turned into a name by script, so this replaces the default only for a row
  // that was found.
  out.style = GeLuaCall("GetTitleStyle").ReturnStringOfInt(row->style);
  return out;
}

TitleDisplayInfo& GetTitleDisplayInfoOfPlayer(TitleDisplayInfo& out, int32_t titleId, uint64_t playerId) {
  return GetTitleDisplayInfo(out, titleId, FindBaseInfoData(playerId));
}
