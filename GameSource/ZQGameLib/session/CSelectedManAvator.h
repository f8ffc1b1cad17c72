// A posed character of the selection and creation scene: a model holder whose actor runs the
// pose cycle (idle 2000, entering the selected pose 2100, the selected loop 2200, leaving it
// 2300; 2400 unselected in selection) and, in creation, the three cinematics tied to it.
#pragma once
#include <cstdint>
#include <string>

#include "GameSource/ZQGameLib/spells/AxSpellManagers.h"
#include "GameSource/ZQGameLib/units/AvatarModelHolder.h"
#include "base/GeTypes.h"

struct GeEventRecord;

// Pose sequences.
inline constexpr int32_t kPoseIdle = 2000;
inline constexpr int32_t kPoseEnterSelected = 2100;
inline constexpr int32_t kPoseSelectedLoop = 2200;
inline constexpr int32_t kPoseLeaveSelected = 2300;
inline constexpr int32_t kPoseSelectionUnselected = 2400;
inline constexpr int32_t kPoseWeaponReset = 100;

// The three cinematic slots: entering the selected pose (0), the loop (1), leaving it (2).
struct AvatarCinematicSet {
  static constexpr int kSlots = 3;
  AvatarCinematicSet();
  std::string names[kSlots];
  NiPointer<UCinematicDataInstance> running[kSlots];
  NiPointer<CinematicPlayer> player;
};

class CSelectedManAvator : public AvatarModelHolder {
public:
  CSelectedManAvator() = default;
  // Destroy.
  ~CSelectedManAvator();

  // With an actor: unregistered from the scene's cinematics and destroyed. Then the slots'
  // instances stop and go, and the player goes.
  void Destroy();
  void SetCinematicNames(const char* name0, const char* name1, const char* name2);
  // Registers the actor with the scene's cinematics, keeps its id in the player and hands both
  // to the holder. Nothing for null.
  void AttachActor(GeActor* actor);
  // Starts slot k's cinematic on the actor; the result (maybe null) replaces the slot's instance.
  void PlayCinematic(int slot);
  // Every held instance is asked to stop and let go.
  void StopCinematics();
  void OnSelected();
  // quick: the first weapon plays its reset (100); leave: a character in its selected loop in the
  // creation scene leaves it (2300 with cinematic 2).
  void OnUnselected(bool quick, bool leave);
  // The end of a sequence: 2100 -> 2200 with cinematic 1; 2300 -> 2000. False without an actor.
  bool OnAnimationEnd(const GeEventRecord& event);

  const std::string& GetCinematicName(int slot) const;
  UCinematicDataInstance* GetRunning(int slot) const;
  const AvatarCinematicSet& GetCinematics() const { return m_cinematics; }

  GePoint3 lookAt{};
  GePoint3 cameraPos{};

private:
  void Play(int32_t sequence);
  void WeaponsPlay(int32_t first, int32_t second);

  AvatarCinematicSet m_cinematics;
  bool m_destroyed = false;
};
