// Effects hung on characters' models by name: one process-wide registry remembers, per model,
// which named effect hangs where, so that a name can be replaced or removed and everything on a
// model can go with the model.
#pragma once
#include <map>
#include <string>

#include "engine/entity/GeEntity.h"

class NifAttachRegistry {
public:
  struct Attachment {
    std::string name;
    std::string file;  // empty for drawn texts
    std::string node;
    bool flag1 = false;
    bool flag2 = false;
    GeEntityPtr parent;  // a model part holding the effect instead of the model (a hand model)
    GeEntityPtr effect;
  };
  struct AttachmentSet {
    GeActor* model = nullptr;
    std::map<std::string, Attachment> byName;
  };

  static NifAttachRegistry& Instance();

  // Creates the effect of the file (scale from "GetEquipSetLightScale") and hangs it at the node
  // of the parent, or of the model without one. An unchanged attachment of the name stays; a
  // changed one is replaced. False without a model or when no effect results.
  bool AttachEffect(GeActor* model, const std::string& name, const std::string& file, const std::string& node,
                    GeEffect* parent, bool flag1, bool flag2);
  // Takes the named effect off its place and forgets it; false when there is none.
  bool Detach(GeActor* model, const std::string& name);
  // Everything on the model goes.
  void RemoveActor(GeActor* model);
  // Everything on every model goes.
  void Clear();

  const AttachmentSet* FindSet(const GeActor* model) const;
  const Attachment* Find(const GeActor* model, const std::string& name) const;
  AttachmentSet& GetOrCreateSet(GeActor* model);
  size_t Count() const { return m_sets.size(); }

private:
  friend bool AttachNifTextToUnit(GeActor* model, const std::string& name, const GeEffect::Desc& desc,
                                  const std::string& node, GeEffect* parent, int32_t createFlag);
  static void Hang(GeActor* model, const Attachment& attachment);
  static void Unhang(GeActor* model, const Attachment& attachment);

  std::map<const GeActor*, AttachmentSet> m_sets;
};

// Creates the entity of the description (a drawn text) with the creation flag and hangs it under
// the name at the node of the parent, or of the model without one, replacing what the name held.
// False without a model or when nothing results.
bool AttachNifTextToUnit(GeActor* model, const std::string& name, const GeEffect::Desc& desc, const std::string& node,
                         GeEffect* parent, int32_t createFlag);
