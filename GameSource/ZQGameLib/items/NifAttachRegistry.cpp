/*
 * Creates effects through the entity module, hangs each on a model or on a parent part, and
 * remembers it per model and name. Both attach paths run in the same order: drop what the name
 * held, create, hang, store. Removal takes the record out of the shared map first and undoes the
 * hanging after that.
 */
#include "GameSource/ZQGameLib/items/NifAttachRegistry.h"

#include "engine/entity/GeEntityModule.h"
#include "engine/modules/GeLuaCall.h"

NifAttachRegistry& NifAttachRegistry::Instance() {
  static NifAttachRegistry registry;
  return registry;
}

void NifAttachRegistry::Hang(GeActor* model, const Attachment& a) {
  if (!a.effect) return;
  if (a.parent) {
    // The parent binds the effect to itself; the node is named once it has its target.
    a.parent->AttachEffect(a.effect);
    a.effect->SetTargetNodeName(a.node.c_str());
  } else {
    model->AttachEffectAt(a.node.c_str(), a.effect.Get(), 0);
  }
}

// Mirrors Hang: the stored parent alone tells which side holds the effect, so both must branch on
// the same test.
void NifAttachRegistry::Unhang(GeActor* model, const Attachment& a) {
  if (!a.effect) return;
  if (a.parent) a.parent->DetachEffect(a.effect);
  else model->DetachEffect(a.effect.Get());
}

bool NifAttachRegistry::AttachEffect(GeActor* model, const std::string& name, const std::string& file,
                                     const std::string& node, GeEffect* parent, bool flag1, bool flag2) {
  if (!model) return false;
  if (const Attachment* old = Find(model, name)) {
    // All five values must agree for the present effect to stay. The same file at another node,
    // for example, falls through and is built anew.
    if (old->file == file && old->node == node && old->flag1 == flag1 && old->flag2 == flag2 &&
        old->parent.Get() == parent)
      return true;
  }
  // The old effect goes before the new one exists, so a failure below leaves the name unused.
  Detach(model, name);
  GeEntityModule* module = GetGeEntityModule();
  if (!module) return false;
  GeEffect::NifDesc desc;
  desc.modelFile = file;
  desc.drawWithOwner = flag1 ? 1 : 0;
  desc.drawLate = flag2 ? 1 : 0;
  Attachment a;
  a.effect = module->CreateEffect(desc, 1);
  if (!a.effect) return false;
  a.name = name, a.file = file, a.node = node, a.flag1 = flag1, a.flag2 = flag2;
  a.parent = parent;
  Hang(model, a);
  a.effect->SetScale(GeLuaCall("GetEquipSetLightScale").CallForNumber());
  AttachmentSet& set = GetOrCreateSet(model);
  set.byName[name] = std::move(a);
  return true;
}

bool AttachNifTextToUnit(GeActor* model, const std::string& name, const GeEffect::Desc& desc, const std::string& node,
                         GeEffect* parent, int32_t createFlag) {
  if (!model) return false;
  NifAttachRegistry& registry = NifAttachRegistry::Instance();
  registry.Detach(model, name);
  GeEntityModule* module = GetGeEntityModule();
  if (!module) return false;
  NifAttachRegistry::Attachment a;
  // Any nonzero flag becomes 1; a bare narrowing cast would turn 256 into 0.
  a.effect = module->CreateEffect(desc, uint8_t(createFlag != 0));
  if (!a.effect) return false;
  a.name = name, a.node = node, a.parent = parent;
  NifAttachRegistry::Hang(model, a);
  registry.GetOrCreateSet(model).byName[name] = std::move(a);
  return true;
}

bool NifAttachRegistry::Detach(GeActor* model, const std::string& name) {
  auto set = m_sets.find(model);
  if (!model || set == m_sets.end()) return false;
  auto it = set->second.byName.find(name);
  if (it == set->second.byName.end()) return false;
  // Moved out first because the erase destroys the map's record, which Unhang still needs. The
  // model's set remains even when it becomes empty, and Count still includes it.
  const Attachment gone = std::move(it->second);
  set->second.byName.erase(it);
  Unhang(model, gone);
  return true;
}

void NifAttachRegistry::RemoveActor(GeActor* model) {
  auto set = m_sets.find(model);
  if (set == m_sets.end()) return;
  AttachmentSet gone = std::move(set->second);
  m_sets.erase(set);
  for (const auto& [name, a] : gone.byName) Unhang(gone.model, a);
}

void NifAttachRegistry::Clear() {
  std::map<const GeActor*, AttachmentSet> gone;
  // The swap empties the registry before the first effect is taken off. The map's key is a const
  // pointer, so Unhang gets the set's own model pointer.
  gone.swap(m_sets);
  for (const auto& [model, set] : gone)
    for (const auto& [name, a] : set.byName) Unhang(set.model, a);
}

const NifAttachRegistry::AttachmentSet* NifAttachRegistry::FindSet(const GeActor* model) const {
  auto it = m_sets.find(model);
  return it == m_sets.end() ? nullptr : &it->second;
}

const NifAttachRegistry::Attachment* NifAttachRegistry::Find(const GeActor* model, const std::string& name) const {
  const AttachmentSet* set = FindSet(model);
  if (!set) return nullptr;
  auto it = set->byName.find(name);
  return it == set->byName.end() ? nullptr : &it->second;
}

NifAttachRegistry::AttachmentSet& NifAttachRegistry::GetOrCreateSet(GeActor* model) {
  AttachmentSet& set = m_sets[model];
  set.model = model;
  return set;
}
