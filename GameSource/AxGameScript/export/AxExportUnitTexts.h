// The scripts' texts drawn onto units' models, in least form: the description goes to the
// attachment registry under the key styleKey + fontSizeKey at the model's "Root". The keys are
// taken as they are (the "Entity" macros that resolve them, and the facing offset of the drawn-text
// model, come with the bindings).
#pragma once
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "base/GeTypes.h"
#include "engine/entity/GeEntity.h"

// A drawn-text model: the NIF file with the strings drawn into it, placed by the transform.
void AxAttachNifDrawTextToUnit(AxIdType id, const std::string& nifFile, const std::vector<AxNifAttachString>& strings,
                               const std::string& styleKey, const std::string& fontSizeKey, const GeTransform& transform,
                               bool clientCharacter = false, bool drawWithOwner = true, bool drawLate = true,
                               bool sharedModel = true);
// The strings drawn into the unit's own text texture.
void AxDrawTextToUnit(AxIdType id, const std::vector<AxNifAttachString>& strings, const std::string& styleKey,
                      const std::string& fontSizeKey, bool clientCharacter = false);
