// An avatar's armour: the load task that merges the parts of `GeActor::SetArmor` into one
// "ArmorTriShape" with its atlases on the loader thread (GeArmorMerge.h, GeArmorAtlas.h) and hangs
// it and the parts' effect nodes ("FX" entries: a "BN:" bone whose first child "FN:" names an
// effect file) on the avatar on the main thread, as "ArmorFxNode".
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/entity/GeActorLoadProcedures.h"
#include "engine/entity/GeArmorMerge.h"

// The "Avatar" folder's path, ending in its separator; empty when it is not registered.
std::string GetAvatarFolder();

// The parts by slot (names and model paths, empty for none) and the effect nodes they carry.
struct ArmorPartTable {
  std::string slots[kArmorSlotCount];
  std::string models[kArmorSlotCount];
  std::vector<NiPointer<NiAVObject>> effectNodes;
};

// The effect nodes of every named slot's model, slots in order, into the table: each well-formed
// "FX" entry's effect (a fresh copy from the "Effect" folder, named as the bone, placed as the
// "FN:" child with its scale's absolute value). A childless entry is skipped; a misnamed one, a
// file name that leaves its folder or a missing effect ends that slot's scan. Nothing is loaded
// when a slot's model does not open. The count loaded.
uint32_t LoadArmorEffectNodes(ArmorPartTable& table);
// Every "ArmorFxNode" below the root leaves its parent, which is updated at time 0.
void DetachArmorEffectNodes(NiAVObject* root);
// Each effect node goes under the root's object of its name (a node), renamed "ArmorFxNode" and
// started; the bone is updated. The count attached.
uint32_t AttachArmorEffectNodes(NiAVObject* root, const ArmorPartTable& table);

// The armour build of `GeActor::SetArmor` (armorSetId is its layout): asks for every named part's
// model, texture and glow texture, waits for the avatar's model, merges on the loader thread and
// applies the result only while the avatar still wears this list.
class GeActorCreateArmorTriShapeProcedure : public GeActorKfmProcedure {
public:
  static constexpr int32_t kPriorityIndex = 8;

  GeActorCreateArmorTriShapeProcedure(GeActorKFMImpl* actor, std::vector<ArmorPartEntry> parts, uint32_t layout);
  ~GeActorCreateArmorTriShapeProcedure() override;
  // Ready once the avatar's model is built: its animated root is taken then, and its objects by
  // name for the merge.
  bool CanStart() override;
  // Waits while a part's file downloads; only a model that fails drops the task (a texture that
  // fails leaves its region black, as a missing one does).
  int32_t GetDownloadState() override;
  void Run() override;
  void Finish() override;

  const std::vector<ArmorPartEntry>& GetParts() const { return m_parts; }
  uint32_t GetLayout() const { return m_layout; }
  // 0 after a background step that made the geometry, -1 otherwise.
  int32_t GetRunResult() const { return m_runResult; }
  NiGeometry* GetResult() const { return m_result; }
  const ArmorPartTable& GetPartTable() const { return m_table; }
  bool HasGloss() const { return m_gloss != 0; }
  bool HasGlow() const { return m_glow != 0; }

private:
  NiPointer<NiAVObject> m_actorRoot;
  ArmorBoneIndex m_bones;
  uint32_t m_layout;
  std::vector<ArmorPartEntry> m_parts;
  NiPointer<NiGeometry> m_result;
  uint8_t m_gloss = 0;
  uint8_t m_glow = 0;
  ArmorPartTable m_table;
  int32_t m_runResult = -1;
  std::string m_folder;
  // The files asked for, and whether the task needs each (models) or can do without (textures).
  std::vector<std::pair<std::string, bool>> m_requested;
};
