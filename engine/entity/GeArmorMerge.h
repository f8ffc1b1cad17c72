// Avatar armour merge: up to eight skinned part models (one per armour slot) become one skinned
// "ArmorTriShape" whose texture coordinates point into the slots' regions of the texture atlas
// (GeArmorAtlas.h). The merged record is cached in the asset factory's object cache under the part
// files, and each avatar gets its own clone bound to its own bones by name.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/entity/GeArmorLayouts.h"
#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/object/NiRefObject.h"
#include "scenegraph/core/scene/NiNode.h"
#include "scenegraph/core/system/NiGlobalStringTable.h"

class NiSkinInstance;

// The armour slots' names in slot order (GeArmorLayouts.h); a slot's index is its position.
constexpr uint16_t kNoArmorSlot = 0xFFFF;
extern const char* const kArmorSlotNames[kArmorSlotCount];
// The slot of a name compared exactly ("Head" … "Feet"); kNoArmorSlot for any other.
uint16_t ArmorSlotIndex(const std::string& name);

// An object's name, "" for none.
const char* ArmorObjectName(const NiObjectNET* object);
// Whether the file system opens the path (the file is closed at once).
bool ArmorFileOpens(const std::string& path);
// A cache key field: its length, ':' and the text, so that fields never run together.
void AppendArmorKeyField(std::string& key, const std::string& field);

// The merged geometry keeps 16-bit vertex counts and indices.
constexpr uint32_t kArmorMaxVertices = 65535;
// Skin partitions of the merged mesh: bones per partition and per vertex.
constexpr uint32_t kArmorPartitionBones = 40;
constexpr uint32_t kArmorBonesPerVertex = 4;

// The objects of an avatar's scene graph by name, taken on the main thread while the graph is
// still, so that the loader thread binds skins without walking the live graph. Keeps the root
// (and so every object below it) alive. The first object of a name in depth-first order wins,
// as a look-up by name would find it.
class ArmorBoneIndex {
public:
  void Snapshot(NiAVObject* root);
  NiAVObject* Find(const char* name) const;
  NiAVObject* Find(const NiInternedString& name) const { return Find(name.c_str()); }
  NiAVObject* GetRoot() const { return m_root; }
  size_t GetCount() const { return m_objects.size(); }

private:
  void Add(NiAVObject* object);

  NiPointer<NiAVObject> m_root;
  std::unordered_map<std::string, NiAVObject*> m_objects;
};

// The cached merged armour: the geometry, the name of its skin's root parent, its bones' names in
// bone order and the map flags of the parts. The geometry's skin instance binds a placeholder
// root parent the record holds and no bones; clones are bound to an avatar.
class NiSkinTriShape : public NiRefObject {
public:
  NiPointer<NiTriShape> geometry;
  NiInternedString rootParentName;
  std::vector<NiInternedString> boneNames;
  uint8_t glow = 0;
  uint8_t gloss = 0;
  NiPointer<NiNode> placeholder;
};

// The work record of one merge: the avatar (its root and the snapshot of its objects), the layout,
// the named part models by slot and what the merge made of them.
struct ArmorMerge {
  const ArmorBoneIndex* bones = nullptr;
  uint32_t layout = 0;
  std::string slots[kArmorSlotCount];
  std::string models[kArmorSlotCount];  // full paths ("Avatar" folder + model file)
  NiPointer<NiTriShape> parts[kArmorSlotCount];
  // The name each part's skin root parent had in its own file.
  NiInternedString partRootNames[kArmorSlotCount];
  // Kept alive while the parts' skins still name the part files' own bones.
  NiPointer<NiAVObject> partModels[kArmorSlotCount];
  NiPointer<NiGeometry> result;
  uint8_t gloss = 0;
  uint8_t glow = 0;
  uint8_t unknownSlot = 0;

  // Sets the pair of a named slot (a later pair of the same slot replaces an earlier one); an
  // empty name is ignored; false for a name that is none of the eight (the merge then fails).
  bool SetPart(const std::string& slot, const std::string& modelPath);
  // The avatar's own copy of the merged armour, from the cache or built now; null when a named
  // slot is unknown, a part model does not open, or the parts give no skinned geometry.
  NiPointer<NiGeometry> Run();
};

// The cache key of a merge: the layout and each slot's name and model path, each field
// length-prefixed so that no two lists share a key.
std::string ArmorMergeKey(const ArmorMerge& merge);

// A fresh copy of the slot's model, shaded, with its part geometry (the object named as the slot
// when it is a tri-shape, else that node's first tri-shape child) bound to the avatar by name.
// False when the slot contributes nothing (no model, no such object, no skin, normals or texture
// coordinates, or indices and weights outside the part).
bool LoadArmorPart(ArmorMerge& merge, uint32_t slot);
// The skin's root parent becomes the avatar's object of its name (null without one) and each bone
// the avatar has by name is replaced by the avatar's.
void RebindSkinByName(NiSkinInstance* skin, const ArmorBoneIndex& bones);
// The parts' positions, normals, atlas coordinates and indices in one "ArmorTriShape"; null when
// the parts have no vertices or triangles, or more than 65,535 of either.
NiPointer<NiTriShape> MergeArmorGeometry(const ArmorMerge& merge);
// Bones of all parts (shared bones taking both parts' weights) on the merged geometry, their names
// and the root parent's name in the record; false when the merged weights do not fit.
bool MergeArmorSkin(const ArmorMerge& merge, NiTriShape* merged, NiSkinTriShape& record);
// Partitions of at most 40 bones and 4 bones a vertex, palette forced; none when they cannot be made.
void PartitionArmorSkin(NiTriShape* merged);
// The flags, the first part's properties, alpha test, material, texturing, vertex colours and the
// "ModelMaterial" value of the merged geometry.
void SetupArmorProperties(const ArmorMerge& merge, NiTriShape* merged, NiSkinTriShape& record);
// The avatar's clone of a record: skin bound to the snapshot's objects by the record's names (a
// bone the avatar lacks hangs on the root parent), partition shared, properties rebuilt.
NiPointer<NiGeometry> CloneArmorForAvatar(const NiSkinTriShape& record, const ArmorBoneIndex& bones);
