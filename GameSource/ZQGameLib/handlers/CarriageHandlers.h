// Handlers of the escort carriage ("COC"): its status (7351) and where it stands (5111), bound in
// the in-game handler table; the quest instance manager keeps both and speaks to the player.
#pragma once
#include <cstdint>

class NetSystem;

inline constexpr uint16_t kCarriageStatusMessage = 7351;  // QMI_NOTIFY_COC_HORSE_STATUS
inline constexpr uint16_t kCarriageInfoMessage = 5111;    // SC_MSGID_COC_INFO

// NOTIFY_COC_HORSE_STATUS (48 bytes; a short body is refused): the instance manager takes the
// status; a killed monster fires "HorseStateChange" with the load mod 7, a full load
// "COCCountFinish".
void On_QMI_NOTIFY_COC_HORSE_STATUS(const void* body, int length);
// COC_DATA_INFO_SYNC: type 1 (COC_ENTER_INFO: pos_x, pos_y, radius) becomes the carriage point;
// other types and short bodies do nothing.
void On_SC_MSGID_COC_INFO(const void* body, int length);

void BindCarriageHandlers(NetSystem& net);
