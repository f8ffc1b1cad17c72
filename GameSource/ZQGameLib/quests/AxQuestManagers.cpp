/*
 * Creates the four quest managers and steps three of them per Update: instances first, then the
 * trigger manager's container changes, then the interface.
 */
#include "GameSource/ZQGameLib/quests/AxQuestManagers.h"

#include "engine/modules/GeLuaCall.h"
#include "GameSource/ZQGameLib/quests/AxQuestDescNode.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "GameSource/ZQGameLib/tables/AxQuestTables.h"

#include "GameSource/ZQGameLib/common/GameCallTrace.h"
#include "GameSource/ZQGameLib/items/ZQItemLinks.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/social/AxScarSystem.h"

ZQQuestGlobalManager::ZQQuestGlobalManager() {
  m_instances = new ZQQuestInstanceManager();
  m_trig = new ZQQuestTrigManager();
  m_ui = new ZQQuestUIManager();
  m_teamMates = new AxTeamMateQuestInfoManager();
}

ZQQuestGlobalManager::~ZQQuestGlobalManager() {
  // Each assignment drops only this object's reference, so a manager obtained through an accessor
  // lives on while its holder keeps it.
  m_teamMates = nullptr;
  m_ui = nullptr;
  m_trig = nullptr;
  m_instances = nullptr;
}

void ZQQuestGlobalManager::Update(float seconds) {
  TraceGameCall("ZQQuestGlobalManager::Update");
  if (m_instances) m_instances->Update(seconds);
  if (m_trig) m_trig->FlushContainerChanges();
  if (m_ui) m_ui->Update(seconds);
}


