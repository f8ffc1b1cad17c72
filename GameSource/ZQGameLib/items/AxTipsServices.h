// What the item tooltips read beside items and tables: money and quality colour texts, and the
// parts of the world that live in higher layers (the client string list, the game's operate mode,
// the portal system's endurance and the equipment of the other player last looked at). Each
// higher part installs its source; until it does the tooltips see "none".
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class GeInfoDataBase;

// Money mark-up: the optional style tag (bag look or red text), the amount grouped by threes, an
// extra gold-coin icon for gold tickets when asked, then the kind's icon. "(ErrorType)" for a kind
// outside 0..3.
std::string AxFormatMoneyText(int64_t amount, int32_t kind, bool styled, bool bagStyle, bool goldWithTicket);
// The amount in decimal with a "," before every group of three digits.
std::string AxFormatGroupedNumber(uint64_t amount);
// Client string 13 + quality for 0..8, client string 13 otherwise; "(null)" when the list is
// missing or too short.
std::string AxGetQualityText(int32_t quality);

using AxClientStringSource = const std::vector<std::string>* (*)();
void SetClientStringSource(AxClientStringSource source);
// The game's operate mode (0 when none is installed).
using AxOperateModeSource = int32_t (*)();
void SetOperateModeSource(AxOperateModeSource source);
int32_t GetGameOperateMode();
// The portal system's endurance {current, maximum}; false when the portal system does not exist.
using AxPortalEndureSource = bool (*)(int32_t& current, int32_t& maximum);
void SetPortalEndureSource(AxPortalEndureSource source);
bool GetPortalEndure(int32_t& current, int32_t& maximum);
// The container of the other player last looked at (its equipment), null when none.
using AxOtherPlayerEquipSource = GeInfoDataBase* (*)();
void SetOtherPlayerEquipSource(AxOtherPlayerEquipSource source);
GeInfoDataBase* GetOtherPlayerEquipContainer();
