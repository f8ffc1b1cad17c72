/*
 * Hangs strings supplied by scripts on a unit's model. Both exported functions look up the unit's
 * actor, fill a description and hand it to AttachNifTextToUnit; one describes a NIF model placed
 * by a transform, the other a replacement text texture. When the unit or its actor is missing they
 * return without a report.
 */
#include "GameSource/AxGameScript/export/AxExportUnitTexts.h"

#include "GameSource/ZQGameLib/items/NifAttachRegistry.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/units/Unit.h"

namespace {

// The flag picks the lookup that the id is meant for. A unit without an actor gives null just as a
// missing unit does, so callers test one result.
GeActor* ActorOf(AxIdType id, bool clientCharacter) {
  const Unit* unit = clientCharacter ? FindClientManById(id.ToValue()) : FindAnyUnitById(id.ToValue());
  return unit ? unit->GetActor() : nullptr;
}

}  // namespace

void AxAttachNifDrawTextToUnit(AxIdType id, const std::string& nifFile, const std::vector<AxNifAttachString>& strings,
                               const std::string& styleKey, const std::string& fontSizeKey, const GeTransform& transform,
                               bool clientCharacter, bool drawWithOwner, bool drawLate, bool sharedModel) {
  GeActor* actor = ActorOf(id, clientCharacter);
  if (!actor) return;
  GeEffect::NifDrawTextDesc desc;
  desc.modelFile = nifFile;
  desc.text = styleKey;
  desc.items = strings;
  desc.position = transform.translate;
  desc.rotation = transform.rotation;
  desc.scale = transform.scale;
  desc.drawWithOwner = drawWithOwner ? 1 : 0;
  desc.drawLate = drawLate ? 1 : 0;
  desc.sharedModel = sharedModel ? 1 : 0;
  // desc.text holds the style key alone; the font size key counts only in this joined key, so
  // "title" and "24" register as "title24".
  AttachNifTextToUnit(actor, styleKey + fontSizeKey, desc, "Root", nullptr, 1);
}

void AxDrawTextToUnit(AxIdType id, const std::vector<AxNifAttachString>& strings, const std::string& styleKey,
                      const std::string& fontSizeKey, bool clientCharacter) {
  GeActor* actor = ActorOf(id, clientCharacter);
  if (!actor) return;
  GeEffect::ReplaceTextTextureDesc desc;
  desc.text = styleKey;
  desc.items = strings;
  AttachNifTextToUnit(actor, styleKey + fontSizeKey, desc, "Root", nullptr, 1);
}
