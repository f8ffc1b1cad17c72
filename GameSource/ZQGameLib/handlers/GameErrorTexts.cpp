#include "GameSource/ZQGameLib/handlers/GameErrorTexts.h"

#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/modules/GeLuaCall.h"

void ShowGameErrorInfoNoArgs(int32_t category, int32_t code) {
  const AxGameErrorTable* table = FindStoredTable<AxGameErrorTable>();
  const tagGAME_ERROR_INFO* record = table ? table->FindByCode(category, code) : nullptr;
  if (!record || !*record->text.Get() || (record->channel1 <= 0 && record->channel2 <= 0)) return;
  GeLuaCall show("AxUIShowGameInfo");
  show.Invoke(nullptr, nullptr, record->text.Get(), record->channel1);
  show.Invoke(nullptr, nullptr, record->text.Get(), record->channel2);
}
