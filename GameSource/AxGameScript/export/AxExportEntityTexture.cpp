#include "GameSource/AxGameScript/export/AxExportEntityTexture.h"

#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/units/AxLogicObjects.h"
#include "engine/entity/GeEntity.h"
#include "engine/screen/GeImage.h"
#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/geometry/NiGeometryData.h"
#include "scenegraph/core/render/NiTexturingProperty.h"

namespace {

// The geometry data's texture coordinates changed (its texture bit of the dirty flags).
constexpr uint16_t kTexturesChanged = 0x0008;

}  // namespace

bool SetEntityGeometryTexture(AxIdType id, std::string geometry, std::string image) {
  const Unit* unit = FindAnyUnitById(id.ToValue());
  GeActor* actor = unit ? unit->GetActor() : nullptr;
  if (!actor || !actor->IsModelReady() || !actor->GetModelRoot() || geometry.empty()) return false;
  auto* shape = NiDynamicCast<NiGeometry>(actor->FindNode(geometry.c_str()));
  NiGeometryData* data = shape ? shape->GetModelData() : nullptr;
  auto* texturing = shape ? static_cast<NiTexturingProperty*>(shape->GetProperty(NiProperty::TEXTURING)) : nullptr;
  NiTexturingProperty::Map* base = texturing ? texturing->GetBaseMap() : nullptr;
  NiTexCoord* uv = data && data->GetTextureSets() > 0 && data->GetVertexCount() >= 4 ? data->GetTextureSet(0) : nullptr;
  if (!base || !uv) return false;
  GeCountedPtr<GeImage> picture = GeImageFromName(image);
  if (!picture) return false;
  const GeRect rect = picture->GetUVRect();
  NiTexturePtr texture = picture->GetTexture();
  if (!texture) return false;
  base->SetTexture(texture);
  // Each corner keeps its side: a coordinate left of (above) the middle takes the rectangle's
  // left (top) edge, the others its right (bottom) edge.
  for (int i = 0; i < 4; ++i) {
    uv[i].u = uv[i].u < 0.5f ? rect.x : rect.x + rect.w;
    uv[i].v = uv[i].v < 0.5f ? rect.y : rect.y + rect.h;
  }
  data->MarkAsChanged(kTexturesChanged);
  picture->AddUse();
  return true;
}
