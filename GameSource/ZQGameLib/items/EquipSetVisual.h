// The lights of a character's active equipment sets: a kind-0 set lights both hand models, a
// kind-1 set points of the body, and a changed set plays its cinematic on the character. The
// scripts name the lights per career, level and kind; the effects hang through the attachment
// registry and are replaced whenever the active sets change.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/tables/EquipSlotSummary.h"

class GeActor;
class GeEffect;

// What carries the lights: the body model and the two hand models (either may be absent).
class EquipSetModelHolder {
public:
  virtual ~EquipSetModelHolder() = default;
  virtual GeActor* GetBodyModel() const = 0;
  virtual GeEffect* GetHandModel(bool left) const = 0;
};

class EquipSetVisual {
public:
  // Plays a set's cinematic on the character of the id (the units' floor installs it).
  using CinematicPlayer = void (*)(uint64_t unitId, const char* file);
  static void SetCinematicPlayer(CinematicPlayer player);

  EquipSetVisual() = default;
  ~EquipSetVisual() { Clear(); }
  EquipSetVisual(const EquipSetVisual&) = delete;
  EquipSetVisual& operator=(const EquipSetVisual&) = delete;

  void SetOwnerInfo(int32_t career, int32_t bodyKind, uint64_t id) {
    m_career = career, m_bodyKind = bodyKind, m_id = id;
  }
  // A different holder forgets the state and the names (nothing is detached from the old one).
  void SetActor(const EquipSetModelHolder* holder);
  // Hangs the lights of the state's sets unless it equals the last one applied.
  void ApplyActiveSets(const EquipSetVisualState& state);
  // Takes every remembered light off the body model.
  void DetachAll();
  void Reset();
  void Clear();

  const std::vector<std::string>& GetNames() const { return m_names; }

private:
  void AttachHandLights(GeActor* body, const EquipSetVisualState::Bonus& bonus);
  void AttachBodyLights(GeActor* body, const EquipSetVisualState::Bonus& bonus);
  void PlaySetCinematic(const EquipSetVisualState::Bonus& bonus) const;

  EquipSetVisualState m_state;
  std::vector<std::string> m_names;
  const EquipSetModelHolder* m_holder = nullptr;
  int32_t m_career = 0;
  int32_t m_bodyKind = 0;
  uint64_t m_id = 0;
};
