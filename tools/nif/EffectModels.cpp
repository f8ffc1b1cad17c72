#include "tools/nif/EffectModels.h"

#include <cmath>
#include <fstream>
#include <vector>

#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/geometry/NiTriShapeData.h"
#include "scenegraph/core/memory/NiMemObject.h"
#include "scenegraph/core/render/NiRenderStateProperties.h"
#include "scenegraph/core/stream/NiNifStream.h"

namespace {

NiTriShape* Shape(const char* name, const std::vector<GePoint3>& points, const std::vector<GePoint3>& normals,
                  const std::vector<uint16_t>& triangles) {
  auto* data = new NiTriShapeData(uint16_t(points.size()), EngineArray(points), EngineArray(normals), nullptr,
                                  nullptr, 0, 0, uint16_t(triangles.size() / 3), EngineArray(triangles));
  auto* shape = new NiTriShape(data);
  shape->SetName(name);
  return shape;
}

void AddLook(NiAVObject* object, const NiColor& colour, float alpha) {
  auto* material = new NiMaterialProperty;
  material->SetAmbientColor(colour);
  material->SetDiffuseColor(colour);
  material->SetSpecularColor(NiColor{0, 0, 0});
  material->SetEmittance(colour);
  material->SetAlpha(alpha);
  object->AddProperty(material);
  auto* blend = new NiAlphaProperty;
  blend->SetAlphaBlending(true);
  blend->SetSrcBlendMode(NiAlphaProperty::ALPHA_SRCALPHA);
  blend->SetDestBlendMode(NiAlphaProperty::ALPHA_INVSRCALPHA);
  object->AddProperty(blend);
}

}  // namespace

NiPointer<NiNode> BuildShadowModel() {
  constexpr int kSegments = 24;
  constexpr float kRadius = 30.0f;
  std::vector<GePoint3> points{{0, 0, 0}};
  for (int i = 0; i < kSegments; ++i) {
    const float a = 6.2831853f * float(i) / float(kSegments);
    points.push_back(GePoint3{kRadius * std::cos(a), kRadius * std::sin(a), 0.0f});
  }
  const std::vector<GePoint3> normals(points.size(), GePoint3{0, 0, 1});
  std::vector<uint16_t> triangles;
  for (int i = 0; i < kSegments; ++i) {
    triangles.push_back(0);
    triangles.push_back(uint16_t(1 + i));
    triangles.push_back(uint16_t(1 + (i + 1) % kSegments));
  }
  NiPointer<NiNode> root = new NiNode;
  root->SetName("Shadow");
  NiTriShape* disc = Shape("ShadowDisc", points, normals, triangles);
  AddLook(disc, NiColor{0.0f, 0.0f, 0.0f}, 0.5f);
  root->AttachChild(disc);
  root->Update(0.0f, false);
  return root;
}

NiPointer<NiNode> BuildSprayModel() {
  NiPointer<NiNode> root = new NiNode;
  root->SetName("Spray");
  for (int q = 0; q < 3; ++q) {
    const float a = 3.1415927f * float(q) / 3.0f;
    const float cx = 10.0f * std::cos(a), cy = 10.0f * std::sin(a);
    const std::vector<GePoint3> points = {{-cx, -cy, 0}, {cx, cy, 0}, {cx, cy, 15}, {-cx, -cy, 15}};
    const std::vector<GePoint3> normals(4, GePoint3{-std::sin(a), std::cos(a), 0});
    const std::vector<uint16_t> triangles = {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2};
    NiTriShape* quad = Shape("SprayQuad", points, normals, triangles);
    AddLook(quad, NiColor{0.85f, 0.92f, 1.0f}, 0.6f);
    root->AttachChild(quad);
  }
  root->Update(0.0f, false);
  return root;
}

bool WriteNifFile(NiObject* root, const std::string& path) {
  NiNifStream stream;
  stream.InsertObject(root);
  char* buffer = nullptr;
  uint32_t size = 0;
  if (!stream.SaveToBuffer(buffer, size)) return false;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(buffer, std::streamsize(size));
  NiMemFree(buffer);
  return bool(out);
}
