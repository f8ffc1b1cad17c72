// The farm answers of the in-game handler table (16602-16652): each record is read into the farm
// records the scripts know and one script event fires with the answer's ret (unchanged, also for
// a failure), its ids and numbers and a script-owned copy of each record. A body that does not
// hold the fields before its records is dropped with a log line.
#pragma once

class NetSystem;

void On_FARM_CSMSGID_FARM_DATA_RSP(const void* body, int length);
void On_FARM_CSMSGID_ONE_LAND_PLANT_RSP(const void* body, int length);
void On_FARM_CSMSGID_ONE_LAND_HARVEST_RSP(const void* body, int length);
void On_FARM_CSMSGID_ONE_LAND_PLOW_RSP(const void* body, int length);
void On_FARM_CSMSGID_ALL_LAND_HARVEST_RSP(const void* body, int length);
void On_FARM_CSMSGID_SPECIALCROP_FEED_RSP(const void* body, int length);
void On_FARM_CSMSGID_SPECIALCROP_HARVEST_RSP(const void* body, int length);
void On_FARM_CSMSGID_STOLEN_ONE_LAND_RSP(const void* body, int length);
void On_FARM_CSMSGID_STOLEN_ALL_LAND_RSP(const void* body, int length);
void On_FARM_CSMSGID_ROLELIST_STATUS_RSP(const void* body, int length);
void On_FARM_CSMSGID_LOG_RSP(const void* body, int length);

void BindFarmHandlers(NetSystem& net);
