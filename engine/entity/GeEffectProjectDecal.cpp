/*
 * Prepares a texture's render state and draws the terrain a second time through it, seen from
 * straight above. Load builds the property state; each visible Draw calls Project, which refreshes
 * the camera and two shader constants, and then hands state and camera to the scene's terrain
 * hook. The texture setters store their value and pass through ApplyTextureTransform, which
 * changes the transform of the shader map and publishes its matrix. The constants are global and
 * shared by name, so Project must run directly before the terrain is drawn.
 */
#include "engine/entity/GeEffectProjectDecal.h"

#include <d3dx9math.h>

#include "engine/entity/GeEffectDecal.h"
#include "engine/entity/GeEntityModule.h"
#include "scenegraph/core/render/NiRenderStateProperties.h"
#include "scenegraph/core/render/NiShaderFactory.h"
#include "scenegraph/core/render/NiTexturingProperty.h"

void TexTransformToMatrix4(NiTextureTransform* transform, float out[4][4]) {
  // The identity is written first, so the early return for a null transform leaves a usable
  // matrix.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) out[r][c] = r == c ? 1.0f : 0.0f;
  if (!transform) return;
  const float(&m)[3][3] = transform->GetMatrix();
  // The upper 2 x 2 part is transposed and the translation moves to the last row, as row vectors
  // need. A translation of (0.25, 0.5) gives the last row (0.25, 0.5, 0, 0), which the 1 in (u, v,
  // 0, 1) adds to the result.
  const float rows[4][4] = {{m[0][0], m[1][0], 0.0f, 0.0f},
                            {m[0][1], m[1][1], 0.0f, 0.0f},
                            {0.0f, 0.0f, 0.0f, 0.0f},
                            {m[0][2], m[1][2], 0.0f, 0.0f}};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) out[r][c] = rows[r][c];
}

// The texture is fetched before any member changes, so a failed load leaves the decal as it was.
bool GeEffectProjectTextureDecalImpl::Load(const Desc& desc, bool) {
  if (desc.GetKind() != 2) return false;
  const auto& decal = static_cast<const DecalDesc&>(desc);
  NiPointer<NiTexture> texture = LoadEffectTexture(decal.textureFile);
  if (!texture) return false;
  m_texture = texture;
  m_scale = decal.scale;
  m_propertyState = new NiPropertyState;
  // The state holds a material of its own, so SetAlpha can fade this decal without touching the
  // terrain's material.
  auto* material = new NiMaterialProperty;
  material->SetAmbientColor(NiColor{1.0f, 1.0f, 1.0f});
  material->SetDiffuseColor(NiColor{1.0f, 1.0f, 1.0f});
  material->SetEmittance(NiColor{1.0f, 1.0f, 1.0f});
  material->SetAlpha(1.0f);
  m_propertyState->SetProperty(material);
  auto* texturing = new NiTexturingProperty;
  auto* map = new NiTexturingProperty::ShaderMap(m_texture, 0);
  // The texture-coordinate set has the same number as the slot, so both come from one constant.
  map->SetTextureIndex(kMapIndex);
  map->SetClampMode(NiTexturingProperty::WRAP_S_WRAP_T);
  map->SetFilterMode(NiTexturingProperty::FILTER_BILERP);
  texturing->SetShaderMap(kMapIndex, map);
  m_propertyState->SetProperty(texturing);
  // Laid over the ground already drawn: blended, tested against its depth, not writing it.
  auto* alpha = new NiAlphaProperty;
  alpha->SetAlphaBlending(true);
  alpha->SetSrcBlendMode(NiAlphaProperty::ALPHA_SRCALPHA);
  alpha->SetDestBlendMode(NiAlphaProperty::ALPHA_INVSRCALPHA);
  m_propertyState->SetProperty(alpha);
  auto* depth = new NiZBufferProperty;
  depth->SetZBufferTest(true);
  depth->SetZBufferWrite(false);
  // The same terrain is drawn again and yields equal depths; a strict less-than would reject the
  // decal.
  depth->SetTestFunction(NiZBufferProperty::TEST_LESSEQUAL);
  m_propertyState->SetProperty(depth);
  return true;
}

// Reads the binding's position anew on every call, so a moved decal needs no separate notice.
void GeEffectProjectTextureDecalImpl::Project() {
  const GePoint3 p = m_binding.GetPosition();
  const float w = m_scale * kCoverFactor;
  const GePoint3 eye{p.x, p.y, p.z + kEyeHeight};
  // An orthographic projection does not divide by distance, so the near plane may be negative. At
  // height 50 the planes are -9950 and 10050, and the ground 200 below the eye lies between them.
  const float nearPlane = p.z - kDepthReach, farPlane = p.z + kDepthReach;
  if (!m_camera) {
    m_camera = new NiCamera;
    m_camera->SetViewPort(NiViewport{0.0f, 1.0f, 1.0f, 0.0f});
  }
  // The columns are viewing direction, up and right: down along z, then +y, then +x.
  m_camera->SetRotate(GeMatrix3(GePoint3{0.0f, 0.0f, -1.0f}, GePoint3{0.0f, 1.0f, 0.0f}, GePoint3{1.0f, 0.0f, 0.0f}));
  m_camera->SetTranslate(eye);
  // The frustum takes half widths, while D3DXMatrixOrthoRH below takes full ones. At scale 200, w
  // is 160: culling covers 320 units across and the texture projection 160, so chunks at the
  // decal's edge are kept.
  m_camera->SetViewFrustum(NiFrustum(-w, w, w, -w, nearPlane, farPlane, true));
  m_camera->Update(0.0f, true);

  // Up is +y because the view runs along z; a z axis as up would be parallel to it and give no
  // valid view matrix.
  const D3DXVECTOR3 from{eye.x, eye.y, eye.z}, at{p.x, p.y, p.z}, up{0.0f, 1.0f, 0.0f};
  D3DXMATRIX view, projection, product;
  D3DXMatrixLookAtRH(&view, &from, &at, &up);
  D3DXMatrixOrthoRH(&projection, w, w, nearPlane, farPlane);
  D3DXMatrixMultiply(&product, &view, &projection);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m_viewProjection[r][c] = product.m[r][c];
  NiShaderFactory::UpdateGlobalConstant(m_projectionName, sizeof m_viewProjection, m_viewProjection);
  // The texture's transform again: the constant is shared by name, and the shader that
  // declares it may only have been loaded since it was last set.
  NiTexturingProperty::ShaderMap* map = ProjectedMap();
  float transform[4][4];
  TexTransformToMatrix4(map ? map->GetTextureTransform() : nullptr, transform);
  NiShaderFactory::UpdateGlobalConstant(m_transformName, sizeof transform, transform);
}

void GeEffectProjectTextureDecalImpl::Draw() {
  // The property state is null until Load has succeeded.
  if (!IsVisible() || !m_propertyState) return;
  Project();
  if (const auto draw = GetEntitySceneHooks().drawTerrainDecal) draw(m_propertyState, m_camera);
}

void GeEffectProjectTextureDecalImpl::SetTextureTranslate(float u, float v) {
  // An unchanged value skips the matrix rebuild and the constant update, so callers may set it
  // every frame.
  if (u == m_textureTranslate[0] && v == m_textureTranslate[1]) return;
  m_textureTranslate[0] = u;
  m_textureTranslate[1] = v;
  ApplyTextureTransform(0);
}

void GeEffectProjectTextureDecalImpl::SetTextureRotation(float angle) {
  if (angle == m_textureRotation) return;
  m_textureRotation = angle;
  ApplyTextureTransform(1);
}

void GeEffectProjectTextureDecalImpl::SetTextureScale(float u, float v) {
  if (u == m_textureScale[0] && v == m_textureScale[1]) return;
  m_textureScale[0] = u;
  m_textureScale[1] = v;
  ApplyTextureTransform(2);
}

NiTexturingProperty::ShaderMap* GeEffectProjectTextureDecalImpl::ProjectedMap() const {
  auto* texturing =
      m_propertyState ? static_cast<NiTexturingProperty*>(m_propertyState->GetProperty(NiProperty::TEXTURING)) : nullptr;
  // The shader map array may be shorter than the slot, so its size is tested before the slot is
  // read.
  if (!texturing || texturing->GetShaderArraySize() <= kMapIndex) return nullptr;
  return texturing->GetShaderMap(kMapIndex);
}

// Kind 0 applies the translation, 1 the rotation, 2 the scale. Other kinds change nothing but
// still publish the matrix. Without a shader map the call does nothing.
void GeEffectProjectTextureDecalImpl::ApplyTextureTransform(int32_t kind) {
  NiTexturingProperty::ShaderMap* map = ProjectedMap();
  if (!map) return;
  NiTextureTransform* transform = map->GetTextureTransform();
  if (!transform) {
    transform = new NiTextureTransform;
    transform->SetTranslate(0.0f, 0.0f);
    transform->SetRotate(0.0f);
    transform->SetScale(1.0f, 1.0f);
    // The centre lies in the middle of the texture, so rotation and scale act about it and not
    // about a corner.
    transform->SetCenter(0.5f, 0.5f);
    transform->SetMethod(NiTextureTransform::MAX_TRANSFORM);
    map->SetTextureTransform(transform);
  }
  switch (kind) {
    case 0: transform->SetTranslate(m_textureTranslate[0], m_textureTranslate[1]); break;
    case 1: transform->SetRotate(m_textureRotation); break;
    case 2: transform->SetScale(m_textureScale[0], m_textureScale[1]); break;
    default: break;
  }
  float matrix[4][4];
  TexTransformToMatrix4(transform, matrix);  // rebuilds a changed transform's matrix
  NiShaderFactory::UpdateGlobalConstant(m_transformName, sizeof matrix, matrix);
}

void GeEffectProjectTextureDecalImpl::SetAlpha(float alpha) {
  auto* material =
      m_propertyState ? static_cast<NiMaterialProperty*>(m_propertyState->GetProperty(NiProperty::MATERIAL)) : nullptr;
  // Before a successful Load there is no material, and the alpha is not stored for later.
  if (material) material->SetAlpha(alpha);
}
