// Handlers of the list answers: the blacklist (2262) closes gameplays (type 11) or withdraws mall
// commodities (type 12); the count limits' syncs (2263, 2264) go to AxCountLimitManager (the gold
// exchange's lists are StoreHandlers').
#pragma once

class NetSystem;

void On_SCENE_MSGID_BLACKLIST(const void* body, int length);
void On_SCENE_MSGID_COUNT_LIMIT_CHANGE_SYNC(const void* body, int length);
void On_SCENE_MSGID_COUNT_LIMIT_FULL_SYNC(const void* body, int length);

void BindListSyncHandlers(NetSystem& net);
