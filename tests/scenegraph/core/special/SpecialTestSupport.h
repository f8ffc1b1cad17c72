// Special-node tests: a culler that takes every object and records the geometry it finds,
// cameras placed by eye, view and up vectors, small shapes, and NIF node-part bytes.
#pragma once
#include <string>
#include <vector>

#include "scenegraph/core/scene/NiCamera.h"
#include "scenegraph/core/scene/NiMath.h"
#include "scenegraph/core/scene/NiSceneServices.h"
#include "tests/scenegraph/core/effects/EffectsTestSupport.h"

namespace specialtest {

using effectstest::NodePart;
using niftest::BuildNif;
using niftest::NifBlockWriter;
using niftest::NifFileLayout;
using niftest::Version;

// Culls without a frustum: every object not app-culled is visible.
class RecordingCuller : public NiCullingProcess {
public:
  explicit RecordingCuller(const NiCamera* camera = nullptr) : NiCullingProcess(&m_kVisible) { SetCamera(camera); }
  void Process(NiAVObject* object) override { object->OnVisible(*this); }
  std::vector<NiGeometry*> Visible() const {
    std::vector<NiGeometry*> out;
    for (uint32_t i = 0; i < m_kVisible.GetSize(); ++i) out.push_back(m_kVisible.GetAt(i));
    return out;
  }
  void Clear() { m_kVisible.RemoveAll(); }

private:
  NiVisibleArray m_kVisible{8, 8};
};

// A camera at the eye looking along view, up as given (right = view x up).
inline NiCamera* PlaceCamera(const GePoint3& eye, GePoint3 view, GePoint3 up) {
  NiUnitize(view);
  NiUnitize(up);
  auto* camera = new NiCamera;
  camera->SetRotate(GeMatrix3(view, up, NiCross(view, up)));
  camera->SetTranslate(eye);
  camera->Update(0.0f);
  return camera;
}

inline NiTriShape* Triangle(NiNode* parent = nullptr, const GePoint3& at = {0, 0, 0}) {
  auto* shape = new NiTriShape(geomtest::ShapeData({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2}));
  shape->GetModelData()->GetBound().SetCenterAndRadius({0.5f, 0.5f, 0}, 1.0f);
  shape->SetTranslate(at);
  if (parent) parent->AttachChild(shape);
  return shape;
}

}  // namespace specialtest
