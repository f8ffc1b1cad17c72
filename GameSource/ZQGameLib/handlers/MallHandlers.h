// Handlers of the mall store's answers (the archive's digest 14951, the archive 14953, the
// purchase history 14955 and one of its records 14960) and of the treasure-box drops (2177):
// thin handlers over the mall system and the reward box. Bodies come as (bytes, length).
#pragma once

class NetSystem;

void On_SCENE_STORE_MSGID_RES_VERSION_RSP(const void* body, int length);
// The archive: the body, its file_size and the bytes behind it (cut to what the body holds).
void On_SCENE_STORE_MSGID_RES_PULL_RSP(const void* body, int length);
void On_SCENE_STORE_MSGID_BUY_LIMIT_RSP(const void* body, int length);
void On_SCENE_STORE_MSGID_SINGLE_BUY_LIMIT_SYNC(const void* body, int length);
void On_SCENE_MSGID_BOX_DROP_SYNC(const void* body, int length);

// Binds the five handlers above in the in-game handler table.
void BindMallHandlers(NetSystem& net);
