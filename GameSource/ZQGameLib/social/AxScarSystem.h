// Family war scars on name plates: the scar line's style, the scripts' scar states (icon and
// offsets by state number) and the refresh of a character's scar line and icon.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/common/AxGameSystem.h"
#include "base/GeTypes.h"
#include "zqproto.h"

// One scar state of the scripts: it applies to state numbers below nMaxState.
struct ScarInfo {
  int32_t nMaxState = -1;
  std::string szImage;
  GePoint imagePos{0.0f, 0.0f};
  GePoint textPos{0.0f, 0.0f};
};

// The font style of the scar line (the interface's name-plate group 13).
struct ScarLineStyle {
  std::string font;
  GeColor colour{1.0f, 1.0f, 1.0f, 1.0f};
  int32_t effect = 0;
  GeColor effectColour{0.0f, 0.0f, 0.0f, 0.0f};
};

// What the scar system asks of the floors above it (characters, the interface); the world
// installs it, tests give their own. The plate calls reach the character of the id and do
// nothing without one.
struct ScarWorldHooks {
  bool (*hasCharacter)(uint64_t id) = nullptr;
  // The interface's style of group 13 "Scar"; false leaves the style as it is.
  bool (*lineStyle)(ScarLineStyle& out) = nullptr;
  void (*setLineStyle)(uint64_t id, int32_t line, const ScarLineStyle& style) = nullptr;
  void (*setLineText)(uint64_t id, int32_t line, const char* text) = nullptr;
  void (*setLineOffset)(uint64_t id, int32_t line, float x, float y) = nullptr;
  void (*setIconImage)(uint64_t id, int32_t slot, const char* image) = nullptr;
  void (*setIconOffset)(uint64_t id, int32_t slot, float x, float y) = nullptr;
  void (*setScarShown)(uint64_t id, bool shown) = nullptr;
};
void SetScarWorldHooks(const ScarWorldHooks& hooks);
const ScarWorldHooks& GetScarWorldHooks();

class AxScarSystem : public AxGameSystem {
public:
  // The scripts' state count is cut to this many.
  static constexpr int32_t kMaxStates = 1024;

  // Copies the scar line style and rebuilds the state list from "GetActorScarStateNum" and
  // "GetActorScarInfo"; a failed state call adds a default state.
  void OnEnterWorld() override;
  void LoadStates();

  // The first state whose nMaxState is above the number, or null.
  const ScarInfo* FindState(int32_t stateNumber) const;
  // Stores the number in the character's record, then refreshes its display.
  void SetScarState(uint64_t id, int32_t stateNumber);
  // Copies the record into the character's record (one change), then refreshes its display.
  void SetScarRecord(uint64_t id, const ACTOR_SCAR_INFO& info);
  // The scar line and icon of the character from its record's scar text and state number.
  void RefreshScar(uint64_t id);

  // Reads a scar record from 31 bytes; false for a short one (out untouched).
  static bool ReadScarInfo(const uint8_t* bytes, size_t length, ACTOR_SCAR_INFO& out);
  // Reads the scar record a static NPC's state block (kind 2, 71 bytes) carries from its byte 56:
  // the family id, the three flag characters and the time (no family name); false for a short one.
  static bool ReadNpcScarInfo(const uint8_t* state, size_t length, ACTOR_SCAR_INFO& out);

  const ScarLineStyle& GetLineStyle() const { return m_lineStyle; }
  const std::vector<ScarInfo>& GetStates() const { return m_states; }
  void SetStates(std::vector<ScarInfo> states) { m_states = std::move(states); }

private:
  ScarLineStyle m_lineStyle;
  std::vector<ScarInfo> m_states;
};

// The process-wide instance (AxSocialSystems.cpp).
AxScarSystem* GetScarSystem();
