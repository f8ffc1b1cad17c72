#include "GameSource/AxGameScript/export/AxExportInstance.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

NiPointer<AxInstanceManager> HeldManager() { return NiPointer<AxInstanceManager>(GetInstanceManager()); }

// The entries a QSZ record names and holds.
size_t QszEntries(const TEAM_QSZ_RSP& info) { return std::min<size_t>(info.num, std::size(info.team_info)); }

}  // namespace

void AxEnterInstance() {
  if (NiPointer<AxInstanceManager> m = HeldManager()) m->EnterInstance();
}
void AxLeaveInstance() {
  if (NiPointer<AxInstanceManager> m = HeldManager()) m->LeaveInstance();
}
void AxSendEnterInstanceByNpcReq() {
  if (NiPointer<AxInstanceManager> m = HeldManager()) m->SendEnterInstanceByNpcReq();
}
void AxSendInstanceEnterInfoReq(int mapId) {
  if (NiPointer<AxInstanceManager> m = HeldManager()) m->SendInstanceEnterInfoReq(mapId);
}
void AxSetEnterInstanceLevel(int level) {
  if (NiPointer<AxInstanceManager> m = HeldManager()) m->SetEnterInstanceLevel(level);
}
void AxSetEnterInstanceTime(float seconds) {
  if (NiPointer<AxInstanceManager> m = HeldManager()) m->SetEnterInstanceTime(seconds);
}
const char* AxGetInstanceName(int mapId) {
  NiPointer<AxInstanceManager> m = HeldManager();
  return m ? m->GetInstanceName(mapId) : nullptr;
}
const char* AxGetInstanceDesc(int mapId) {
  NiPointer<AxInstanceManager> m = HeldManager();
  return m ? m->GetInstanceDesc(mapId) : nullptr;
}
const char* AxGetInstanceSuccessText(int mapId) {
  NiPointer<AxInstanceManager> m = HeldManager();
  return m ? m->GetInstanceSuccessText(mapId) : nullptr;
}
const char* AxGetInstanceFailText(int mapId) {
  NiPointer<AxInstanceManager> m = HeldManager();
  return m ? m->GetInstanceFailText(mapId) : nullptr;
}
int GetInstanceMapID() {
  NiPointer<AxInstanceManager> m = HeldManager();
  return m ? m->GetInstanceMapID() : 0;
}
InstanceAwardInfo AxGetInstanceAwardInfo() {
  NiPointer<AxInstanceManager> m = HeldManager();
  return m ? m->GetAward() : InstanceAwardInfo();
}
bool AxIsQSZInfoForAllTeam() {
  NiPointer<AxInstanceManager> m = HeldManager();
  return m && m->GetTeamQszInfo().for_all_team != 0;
}
int AxGetQSZEnterInfoNum() {
  NiPointer<AxInstanceManager> m = HeldManager();
  return m ? int(QszEntries(m->GetTeamQszInfo())) : 0;
}
const char* AxGetQSZEnterInfoName(int index) {
  static thread_local std::string name;
  name.clear();
  NiPointer<AxInstanceManager> m = HeldManager();
  if (!m || index < 0 || size_t(index) >= QszEntries(m->GetTeamQszInfo())) return "";
  const TEAM_QSZ_INFO& entry = m->GetTeamQszInfo().team_info[index];
  name.assign(entry.name, strnlen(entry.name, sizeof entry.name));
  return name.c_str();
}
int AxGetQSZEnterInfoLevelNum(int index) {
  NiPointer<AxInstanceManager> m = HeldManager();
  if (!m || index < 0 || size_t(index) >= QszEntries(m->GetTeamQszInfo())) return 0;
  return m->GetTeamQszInfo().team_info[index].max_qsz_level;
}
