// Effect scenes for the UI effect player, written by the NIF writer: the engine with the
// animation classes and file hooks, an "Effect" folder served from memory, the factory module
// and the player's maker; and a scene of a camera, a moving node and two geometries.
#pragma once
#include <string>

#include "engine/config/FcfDocument.h"
#include "engine/config/PathManager.h"
#include "engine/graphics/GeNiFile.h"
#include "engine/loader/GeFactoryModule.h"
#include "scenegraph/animation/NiAnimationData.h"
#include "scenegraph/animation/NiAnimationRegisterClasses.h"
#include "scenegraph/animation/NiInterpController.h"
#include "scenegraph/animation/NiKeyBasedInterpolators.h"
#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/geometry/NiTriShapeData.h"
#include "scenegraph/core/object/NiMainRegisterClasses.h"
#include "scenegraph/core/render/NiRenderRegisterClasses.h"
#include "scenegraph/core/render/NiRenderStateProperties.h"
#include "scenegraph/core/scene/NiCamera.h"
#include "scenegraph/core/scene/NiNode.h"
#include "scenegraph/core/system/NiSystem.h"
#include "tests/support/MemoryFileSource.h"
#include "tests/support/NifTestObjects.h"
#include "ui/widgets/GeUIEffectPlayer.h"

namespace effecttest {

// The engine, the file hooks, the "Effect" folder and the factory module, before the interface.
struct EffectEngine {
  EffectEngine() {
    NiMainInstallStartupHooks();
    NiRenderInstallStartupHooks();
    NiEngineStartup(nullptr);
    NiAnimationRegisterClasses();
    oldCreate = NiFile::GetCreateHook();
    oldAccess = NiFile::GetAccessHook();
    GeNiFile::InstallHooks();
    FcfDocument folders;
    const std::string text = "Effect = UI\\Effect\\\n";
    folders.ParseText(text.data(), text.size());
    PathManager::Instance()->AddFolders(folders);
    GeFactoryModuleImpl::Instance();
    SetUIEffectPlayerMaker(&GeUIEffectPlayer::Create);
  }
  ~EffectEngine() {
    SetUIEffectPlayerMaker(nullptr);
    GeFactoryModuleImpl::DestroyInstance();
    NiFile::SetCreateHook(oldCreate);
    NiFile::SetAccessHook(oldAccess);
    NiAnimationUnregisterClasses();
    NiEngineShutdown();
  }
  NiFile::CreateFunction oldCreate;
  NiFile::AccessFunction oldAccess;
};

// A transform controller moving its target from 0 to `to` along z over [0, end], and scaling it
// from s0 to s1.
inline NiPointer<NiTransformController> MoveController(NiAVObject* target, float end, float to, float s0, float s1,
                                                NiTimeController::CycleType cycle) {
  auto* pos = static_cast<Point3Key*>(
      NiKeyKindTable::Get(AnimKey::POINT3CONTENT, AnimKey::LINKEY).CreateKeyArray(2));
  pos[0].m_fTime = 0.0f;
  pos[0].m_kValue = GePoint3{0, 0, 0};
  pos[1].m_fTime = end;
  pos[1].m_kValue = GePoint3{0, 0, to};
  auto* scale = static_cast<FloatKey*>(NiKeyKindTable::Get(AnimKey::FLOATCONTENT, AnimKey::LINKEY).CreateKeyArray(2));
  scale[0].m_fTime = 0.0f;
  scale[0].m_fValue = s0;
  scale[1].m_fTime = end;
  scale[1].m_fValue = s1;
  NiPointer<NiTransformData> data = new NiTransformData;
  data->ReplacePositionKeys(pos, 2, AnimKey::LINKEY);
  data->ReplaceScaleKeys(scale, 2, AnimKey::LINKEY);
  NiPointer<NiTransformController> c = new NiTransformController;
  c->SetInterpolator(new NiTransformInterpolator(data));
  c->SetBeginKeyTime(0.0f);
  c->SetEndKeyTime(end);
  c->SetCycleType(cycle);
  c->SetTarget(target);
  return c;
}

struct SceneRecipe {
  bool camera = true;
  NiTimeController::CycleType cycle = NiTimeController::CLAMP;
  float end = 2.0f;
};

// Root: a camera one world unit per pixel of the 1024 x 768 frame, a node "Panel" moving 100
// along z (screen x) and scaling 10 -> 20 with a geometry child that has a material, and a
// geometry "Glow" with its own material.
inline std::string SceneBytes(const SceneRecipe& recipe) {
  NiPointer<NiNode> root = new NiNode;
  root->SetName("Scene Root");
  if (recipe.camera) {
    NiPointer<NiCamera> camera = new NiCamera;
    camera->SetName("Camera01 Camera");
    camera->SetViewFrustum(NiFrustum(-300, 300, 384, -384, 1, 1000, true));  // widened to 4:3 on attach
    root->AttachChild(camera);
  }
  NiPointer<NiNode> panel = new NiNode;
  panel->SetName("Panel");
  panel->SetScale(10.0f);
  MoveController(panel, recipe.end, 100.0f, 10.0f, 20.0f, recipe.cycle);
  NiPointer<NiTriShape> face = new NiTriShape(new NiTriShapeData());
  face->SetName("Face");
  face->AddProperty(new NiMaterialProperty());
  panel->AttachChild(face);
  root->AttachChild(panel);
  NiPointer<NiTriShape> glow = new NiTriShape(new NiTriShapeData());
  glow->SetName("Glow");
  glow->AddProperty(new NiMaterialProperty());
  root->AttachChild(glow);
  root->Update(0.0f);
  return niftest::NifBytes(root);
}

// The scene written into the "Effect" folder under that name.
inline void PutEffectScene(const char* name, const SceneRecipe& recipe) {
  MemoryFileSource::Mounted()->Put(std::string("UI\\Effect\\") + name, SceneBytes(recipe));
  GeFileSystem::Instance()->ClearCache();
}

}  // namespace effecttest
