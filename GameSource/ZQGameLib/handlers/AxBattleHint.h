// A record of the combat and system log: its kind, the finished text of the text kinds, an item
// superlink's data and style, and the values of its kind. A sender fills it by one setter and
// shows it through AddBattleHint. Names and texts of the values hold at most 31 bytes, cut on a
// character boundary; display texts are built in owned strings.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

struct AxBattleHint {
  static constexpr size_t kNameSize = 32;
  // Kinds 6 and 8 link goods, 7 and 9 equipment.
  static constexpr int32_t kLinkTypeEquip = 2;
  static constexpr int32_t kLinkTypeGoods = 3;
  static constexpr int32_t kLinkTypeName = 6;

  int32_t kind = 0;
  std::string text;       // kinds 10, 11 and 14
  std::string linkData;   // kinds 6 to 9; empty: no link
  std::string linkStyle;  // kinds 6 to 9

  struct Damage {  // kind 1
    char attacker[kNameSize];
    char target[kNameSize];
    int32_t damage;
  };
  struct Experience {  // kind 2: 64-bit values as low and high halves
    uint32_t expLow, expHigh, bonusLow, bonusHigh;
  };
  struct Gain {  // kinds 6 and 7
    int32_t key;
    char item[kNameSize];
    int32_t count;
  };
  struct OtherGain {  // kinds 8 and 9
    int32_t key;
    char player[kNameSize];
    char item[kNameSize];
    int32_t count;
  };
  struct Names {  // kinds 12 and 13
    char first[kNameSize];
    char second[kNameSize];
  };
  struct Reputation {  // kinds 15 (value: the flag) and 16 (value: the amount)
    char faction[kNameSize];
    int32_t value;
  };
  struct Rank {  // kind 17
    char faction[kNameSize];
    char rank[kNameSize];
  };
  union Values {
    Damage damage;
    Experience experience;
    int32_t money;  // kind 4
    Gain gain;
    OtherGain otherGain;
    Names names;
    Reputation reputation;
    Rank rank;
  } values{};

  void SetExp(uint32_t expLow, uint32_t expHigh, uint32_t bonusLow, uint32_t bonusHigh);
  // Link data and style are kept only when both are given (not null).
  void SetGoodsGain(int32_t key, const char* name, int32_t count, const char* data, const char* style);
  void SetEquipGain(int32_t key, const char* name, int32_t count, const char* data, const char* style);
  void SetOtherGoodsGain(int32_t key, const char* player, const char* item, int32_t count, const char* data,
                         const char* style);
  void SetOtherEquipGain(int32_t key, const char* player, const char* item, int32_t count, const char* data,
                         const char* style);
  void SetKill(const char* first, const char* second);
  void SetText(const char* text);
  void SetHintText(const char* text) { SetText(text); }
  // Nothing for a null or empty name; else the name as a link of type 6, ":" and the text.
  void SetChatText(const char* name, const char* text);
  // Nothing for a null faction (or rank).
  void SetReputationSwitch(const char* faction, int32_t on);
  void SetReputationChange(const char* faction, int32_t amount);
  void SetReputationRank(const char* faction, const char* rank);

  // The display text of the record; nothing when it shows nothing.
  std::optional<std::string> FormatText() const;

private:
  void SetGain(int32_t kind, int32_t key, const char* player, const char* item, int32_t count, const char* data,
               const char* style);
};

// Formats the hint and calls the script function "AxAddBattleHint"(kind, text); a record that
// shows nothing is not passed on.
void AddBattleHint(const AxBattleHint& hint);
