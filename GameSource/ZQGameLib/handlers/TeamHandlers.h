// The team messages (9025-9261) and the team-mates' quest messages (7231, 7241, 7251): each
// reaches its team or quest operation with the body, bound in the in-game handler table; and the
// team's view of the world (texts, characters, quest lists) installed for the team system.
#pragma once
#include <cstdint>

class NetSystem;

inline constexpr uint16_t kTeamMateQuestsMessage = 7231;     // QMI_RSP_ACTOR_QUESTS
inline constexpr uint16_t kTeamMateQuestAddMessage = 7241;   // QMI_RSP_ACTOR_QUEST_ADD
inline constexpr uint16_t kTeamMateQuestDelMessage = 7251;   // QMI_RSP_ACTOR_QUEST_DEL

void On_QMI_RSP_ACTOR_QUESTS(const void* body, int length);
// A refused add or removal asks for the team's quest lists again while in a team.
void On_QMI_RSP_ACTOR_QUEST_ADD(const void* body, int length);
void On_QMI_RSP_ACTOR_QUEST_DEL(const void* body, int length);

// The texts, characters and quest lists the team system reaches (the panels are the interface's:
// ui/AxGamePanels.h, InstallTeamPanelHooks); the other hooks stay as they are.
void InstallTeamWorldHooks();
// Installs the hooks and binds the team handlers and the team-finding platform's (14661-14741).
void BindTeamHandlers(NetSystem& net);
