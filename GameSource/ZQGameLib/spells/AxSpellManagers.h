// The spell side of the world in least form: cinematics, spells and their pack, relation tests,
// the cast controller, the spell book and inner-power data, and the region-spell placement.
// Steps that later work fills name themselves in the call-order trace.
#pragma once
#include <cstdint>

#include "GameSource/ZQGameLib/session/AxGameSystem.h"
#include "scenegraph/core/object/NiRefObject.h"

class UBinaryReader;

class UCinematicManager : public NiRefObject {
public:
  // Reads the cinematic part of the spell pack; false on a short part (the manager stays empty).
  bool LoadCinematics(UBinaryReader& reader);
  void Update(float seconds);
  int32_t GetCount() const { return m_count; }

private:
  int32_t m_count = 0;
};

// The process-wide current cinematic manager (not counted): set by its owner after loading the
// spell data, cleared when the owner releases it.
UCinematicManager* GetCurrentCinematicManager();
void SetCurrentCinematicManager(UCinematicManager* manager);

class USpellManager : public NiRefObject {
public:
  void LoadKFMPreMap();
  // Reads the spell part of the spell pack; false on a short part (the manager stays empty).
  bool LoadSpellPack(UBinaryReader& reader);
  void Update(float seconds);
  int32_t GetCount() const { return m_count; }

private:
  int32_t m_count = 0;
};

class GameSkillTest : public NiRefObject {};

class CastSpellController {
public:
  void Reset();
};
CastSpellController* GetCastSpellController();

class AxSpellBookData : public AxGameSystem {};
AxSpellBookData* GetSpellBookData();
class AxPlayerXinfaData : public AxGameSystem {};
AxPlayerXinfaData* GetPlayerXinfaData();

// A region spell's placement in progress.
class SpellProxyRotateRegional {
public:
  virtual ~SpellProxyRotateRegional() = default;
  virtual void Update(float seconds);
};
