// A character's status effects from its buffs: "status%d.cmt" / "status%d_%d.cmt" cinematics on
// four display layers (0 always shown; of 1..3 only the newest of the highest occupied layer),
// and for the local player the cool-down sweep on the spell icon of the buff's hint group.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "GameSource/ZQGameLib/spells/UCinematicInstance.h"

struct AxBuffInfo;

// What the visuals ask of the character that owns them.
class BuffVisualOwner {
public:
  virtual ~BuffVisualOwner() = default;
  // Plays a cinematic file on the character; null when it did not load.
  virtual UCinematicDataInstance* PlayStatusEffect(const char* file) = 0;
  // The character chooses its idle animation again.
  virtual void RefreshIdleAnimation(bool force) = 0;
  virtual bool IsStatusOwnerLocalPlayer() const = 0;
};

class BuffStatusVisuals {
public:
  static constexpr int kLayers = 4;
  static constexpr int32_t kEffectTag = 12;

  BuffStatusVisuals() = default;
  ~BuffStatusVisuals();
  BuffStatusVisuals(const BuffStatusVisuals&) = delete;
  BuffStatusVisuals& operator=(const BuffStatusVisuals&) = delete;

  void SetOwner(BuffVisualOwner* owner) { m_owner = owner; }
  // Kinds 0 and 1 start, 2 and 3 stop, 5 changes to state; nothing without an owner or for a
  // priority of 4 and more, nor for an entry without a resource.
  void OnBuffChange(const AxBuffInfo& entry, int32_t kind, int32_t state);
  void StartEffect(const AxBuffInfo& entry);
  void StopEffect(const AxBuffInfo& entry);
  void ChangeState(const AxBuffInfo& entry, int32_t state);
  // When dirty: of layers 3, 2, 1 the first occupied one shows its newest effect.
  void Refresh();
  // Stops and drops every effect.
  void Clear();

  struct Node {
    uint64_t instanceId = 0;
    int32_t state = 0;
    NiPointer<UCinematicDataInstance> effect;
  };
  const std::vector<Node>& GetLayer(int layer) const { return m_layers[layer]; }
  UCinematicDataInstance* GetShown() const { return m_shown; }

private:
  static int LayerOf(const AxBuffInfo& entry);
  // The spell of the buff's hint group and its icon, for the local player's sweep; 0 when none.
  int32_t SweepSpell(const AxBuffInfo& entry, const char** icon) const;

  BuffVisualOwner* m_owner = nullptr;
  std::vector<Node> m_layers[kLayers];
  NiPointer<UCinematicDataInstance> m_shown;
  bool m_dirty = false;
  // Cleared when the visuals die: a script may remove the character while it runs.
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
