/*
 * Changes the ambient, diffuse and alpha values of materials below an object and remembers the
 * original values as named extra data. ApplyMaterialTint walks the tree and lets TintGeometry save
 * first and change afterwards, so a later call can restore or multiply from the untouched base.
 * The alpha kinds end in SetGeometryTransparent, which keeps blending in step with the new
 * opacity. AttachModelMaterialTint works differently: it leaves the materials alone and hangs one
 * shared colour triple on the geometry, so a later change is a write to a single object.
 */
#include "engine/scene/GeModelTint.h"

#include "engine/entity/GeModelShading.h"
#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/object/NiExtraData.h"
#include "scenegraph/core/object/NiExtraDataKinds.h"
#include "scenegraph/core/render/NiRenderStateProperties.h"
#include "scenegraph/core/scene/NiNode.h"

namespace {

// Below this a geometry is blended: 0.5 turns blending on, 0.995 still counts as opaque.
constexpr float kOpaqueAlpha = 0.99f;

// Geometry first; a node named with "effect_" is left out with everything below it.
template <typename Visit>
void WalkTinted(NiAVObject* object, Visit&& visit) {
  if (!object) return;
  if (NiGeometry* geometry = NiDynamicCast<NiGeometry>(object)) {
    visit(geometry);
    return;
  }
  NiNode* node = NiDynamicCast<NiNode>(object);
  if (!node || IsEffectPartName(node->GetName().c_str())) return;
  for (uint32_t i = 0; i < node->GetArrayCount(); ++i) WalkTinted(node->GetAt(i), visit);
}

// Null when nothing is saved under the name or the entry is not a colour, so callers can take null
// as "no base".
const float* SavedColour(NiGeometry* geometry, const NiInternedString& name) {
  auto* saved = NiDynamicCast<NiColorExtraData>(geometry->GetExtraData(name));
  return saved ? saved->GetValue() : nullptr;
}

// The first saved value stays. A second save would otherwise record an already tinted colour as
// the base.
void SaveColour(NiGeometry* geometry, const NiInternedString& name, const NiColor& colour) {
  if (geometry->GetExtraData(name)) return;
  geometry->AddExtraData(name, new NiColorExtraData(colour.r, colour.g, colour.b));
}

NiColor Multiplied(const float* base, const NiColor& current, const float* colour) {
  const NiColor from = base ? NiColor{base[0], base[1], base[2]} : current;
  return NiColor{from.r * colour[0], from.g * colour[1], from.b * colour[2]};
}

void TintGeometry(int32_t kind, NiGeometry* geometry, const float* colour, const float* alpha, bool save) {
  const NiInternedString ambientName("AmbientColor"), diffuseName("DiffuseColor"), alphaName("Alpha");
  auto* material = static_cast<NiMaterialProperty*>(geometry->GetProperty(NiProperty::MATERIAL));
  if (!material) return;
  // Has to come before the switch, which overwrites the values saved here. Only the channel that
  // the kind changes is recorded.
  if (save) {
    if (kind == 0 || kind == 1) SaveColour(geometry, ambientName, material->GetAmbientColor());
    if (kind == 2 || kind == 3) SaveColour(geometry, diffuseName, material->GetDiffuseColor());
    if ((kind == 4 || kind == 5) && !geometry->GetExtraData(alphaName))
      geometry->AddExtraData(alphaName, new NiFloatExtraData(material->GetAlpha()));
  }
  // Read after the save step, so a value saved in this same call already serves as the base.
  auto* savedAlpha = NiDynamicCast<NiFloatExtraData>(geometry->GetExtraData(alphaName));
  switch (kind) {
    case 0:
      if (colour) {
        material->SetAmbientColor(NiColor{colour[0], colour[1], colour[2]});
      } else if (const float* saved = SavedColour(geometry, ambientName)) {
        material->SetAmbientColor(NiColor{saved[0], saved[1], saved[2]});
      }
      return;
    // Multiplying has no restore form: without a colour the material stays as it is. Kind 3 does
    // the same for diffuse.
    case 1:
      if (colour)
        material->SetAmbientColor(Multiplied(SavedColour(geometry, ambientName), material->GetAmbientColor(), colour));
      return;
    case 2:
      if (colour) {
        material->SetDiffuseColor(NiColor{colour[0], colour[1], colour[2]});
      } else if (const float* saved = SavedColour(geometry, diffuseName)) {
        material->SetDiffuseColor(NiColor{saved[0], saved[1], saved[2]});
      }
      return;
    case 3:
      if (colour)
        material->SetDiffuseColor(Multiplied(SavedColour(geometry, diffuseName), material->GetDiffuseColor(), colour));
      return;
    case 4:
      if (alpha) {
        material->SetAlpha(*alpha);
      } else if (savedAlpha) {
        material->SetAlpha(savedAlpha->GetValue());
      } else {
        // Nothing to set and nothing to restore, so the blending is left alone too.
        return;
      }
      SetGeometryTransparent(geometry, material->GetAlpha() < kOpaqueAlpha);
      return;
    case 5:
      if (!alpha) return;
      // A saved alpha of 0.8 with a factor of 0.5 gives 0.4, which is below the opaque limit and
      // turns blending on.
      material->SetAlpha((savedAlpha ? savedAlpha->GetValue() : material->GetAlpha()) * *alpha);
      SetGeometryTransparent(geometry, material->GetAlpha() < kOpaqueAlpha);
      return;
    default:
      return;
  }
}

// Puts the very same object on each geometry reached, so one SetValue is seen by all of them. An
// entry of that name from elsewhere is removed first; geometry that already has the shared one is
// skipped.
void ShareTint(NiAVObject* object, NiExtraData* shared, const NiInternedString& name) {
  WalkTinted(object, [&](NiGeometry* geometry) {
    NiExtraData* own = geometry->GetExtraData(name);
    if (own == shared) return;
    if (own) geometry->RemoveExtraData(name);
    geometry->AddExtraData(name, shared);
  });
}

}  // namespace

void ApplyMaterialTint(int32_t kind, NiAVObject* object, const float* colour, const float* alpha, bool save) {
  if (kind < 0 || kind > 5) return;
  WalkTinted(object, [&](NiGeometry* geometry) { TintGeometry(kind, geometry, colour, alpha, save); });
}

void SetGeometryTransparent(NiGeometry* geometry, bool transparent) {
  if (!geometry) return;
  const NiInternedString blendingName("AlphaBlending");
  auto* property = static_cast<NiAlphaProperty*>(geometry->GetProperty(NiProperty::ALPHA));
  if (!property) {
    property = new NiAlphaProperty;
    // With the greater test and reference 1, pixels of alpha 0 or 1 out of 255 are dropped.
    property->SetAlphaTesting(true);
    property->SetTestMode(NiAlphaProperty::TEST_GREATER);
    property->SetTestRef(1);
    geometry->AddProperty(property);
    // The geometry draws with its collected property state, which has to be rebuilt to include the
    // new property.
    geometry->UpdateProperties();
  }
  auto* saved = NiDynamicCast<NiBooleanExtraData>(property->GetExtraData(blendingName));
  if (!saved) {
    // Clears an entry of another type that may hold the name. The blend bit is then saved once,
    // before its first change below, and is kept on the alpha property instead of the geometry.
    property->RemoveExtraData(blendingName);
    saved = new NiBooleanExtraData(property->GetAlphaBlending());
    property->AddExtraData(blendingName, saved);
  }
  if (transparent) {
    property->SetAlphaBlending(true);
    property->SetSrcBlendMode(NiAlphaProperty::ALPHA_SRCALPHA);
    property->SetDestBlendMode(NiAlphaProperty::ALPHA_INVSRCALPHA);
  } else {
    // Only the blend bit goes back; the source and destination factors are left as they are.
    property->SetAlphaBlending(saved->GetValue());
  }
}

void AttachModelMaterialTint(NiAVObject* object, const float colour[3], NiExtraData* shared) {
  if (!object || !colour) return;
  const NiInternedString name("ModelMaterial");
  if (!shared) {
    auto* existing = NiDynamicCast<NiFloatsExtraData>(object->GetExtraData(name));
    // The triple is already shared, so writing its values is enough and no walk is made. A shorter
    // array cannot hold the colour and is replaced.
    if (existing && existing->GetSize() >= 3) {
      for (uint32_t i = 0; i < 3; ++i) existing->SetValue(i, colour[i]);
      return;
    }
    object->RemoveExtraData(name);
    shared = new NiFloatsExtraData(3, colour);
    object->AddExtraData(name, shared);
  }
  ShareTint(object, shared, name);
}
