#include "scenegraph/core/render/NiRenderRegisterClasses.h"

#include <cstring>

#include "scenegraph/core/object/NiMainRegisterClasses.h"
#include "scenegraph/core/render/NiImageFileReader.h"
#include "scenegraph/core/render/NiRenderStateProperties.h"
#include "scenegraph/core/render/NiRenderer.h"
#include "scenegraph/core/render/NiSimpleProperties.h"
#include "scenegraph/core/render/NiTexture.h"
#include "scenegraph/core/render/NiTexturingProperty.h"
#include "scenegraph/core/scene/NiSceneRegisterClasses.h"
#include "scenegraph/core/scene/NiSceneServices.h"
#include "scenegraph/core/stream/NiNifStream.h"

namespace {

struct RenderClass {
  const char* name;
  NiCreateFunction create;
};

const RenderClass kRenderClasses[] = {
    {"NiAlphaProperty", &NiAlphaProperty::CreateObject},
    {"NiDitherProperty", &NiDitherProperty::CreateObject},
    {"NiFogProperty", &NiFogProperty::CreateObject},
    {"NiMaterialProperty", &NiMaterialProperty::CreateObject},
    {"NiPalette", &NiPalette::CreateObject},
    {"NiPersistentSrcTextureRendererData", &NiPersistentSrcTextureRendererData::CreateObject},
    {"NiPixelData", &NiPixelData::CreateObject},
    {"NiRendererSpecificProperty", &NiRendererSpecificProperty::CreateObject},
    {"NiShadeProperty", &NiShadeProperty::CreateObject},
    {"NiSourceTexture", &NiSourceTexture::CreateObject},
    {"NiSourceCubeMap", &NiSourceCubeMap::CreateObject},
    {"NiSpecularProperty", &NiSpecularProperty::CreateObject},
    {"NiStencilProperty", &NiStencilProperty::CreateObject},
    {"NiTexturingProperty", &NiTexturingProperty::CreateObject},
    {"NiVertexColorProperty", &NiVertexColorProperty::CreateObject},
    {"NiWireframeProperty", &NiWireframeProperty::CreateObject},
    {"NiZBufferProperty", &NiZBufferProperty::CreateObject},
};

template <class T>
void MakeDefault() {
  T* property = new T;
  NiPropertyState::SetDefaultProperty(property->GetType(), property);
}

NiRenderer* CurrentRenderer() { return NiRenderer::GetCurrent(); }

void PurgeMaterial(NiRenderer* renderer, NiProperty* property) {
  if (auto* material = NiDynamicCast<NiMaterialProperty>(property)) renderer->PurgeMaterial(material);
}

void PurgeEffectData(NiRenderer* renderer, NiDynamicEffect* effect) { renderer->PurgeEffectData(effect); }

bool ConvertPixel(NiRenderer* renderer, uint32_t x, uint32_t y, float& u, float& v, const NiRenderTargetGroup* group) {
  return renderer->ConvertPixelToNormalized(x, y, u, v, group);
}

}  // namespace

NiCreateFunction NiRenderFindCreateFunction(const char* name) {
  if (!name) return nullptr;
  for (const RenderClass& c : kRenderClasses) {
    if (std::strcmp(c.name, name) == 0) return c.create;
  }
  return nullptr;
}

void NiRenderCreateDefaults() {
  MakeDefault<NiAlphaProperty>();
  MakeDefault<NiDitherProperty>();
  MakeDefault<NiFogProperty>();
  MakeDefault<NiMaterialProperty>();
  MakeDefault<NiRendererSpecificProperty>();
  MakeDefault<NiShadeProperty>();
  MakeDefault<NiSpecularProperty>();
  MakeDefault<NiStencilProperty>();
  MakeDefault<NiTexturingProperty>();
  NiTexturingProperty::CreateMapNames();
  MakeDefault<NiVertexColorProperty>();
  MakeDefault<NiWireframeProperty>();
  MakeDefault<NiZBufferProperty>();
  NiImageFileReader::SetInstance(new NiImageFileReader);
}

void NiRenderInstallTextureDefaults() {
  NiTexture::ResetTextureDefaults();
  NiDefaultTexturePalette::SetSearchFunction(&NiSourceTexture::FindLiveTexture);
  NiSceneRendererHooks hooks;
  hooks.getRenderer = &CurrentRenderer;
  hooks.purgeMaterial = &PurgeMaterial;
  hooks.purgeEffectData = &PurgeEffectData;
  hooks.convertPixelToNormalized = &ConvertPixel;
  NiSetSceneRendererHooks(hooks);
}

void NiRenderReleaseDefaults() {
  NiPropertyState::ReleaseDefaultProperties();
  NiTexturingProperty::ReleaseMapNames();
  NiImageFileReader::SetInstance(nullptr);
  NiRenderer::ClearCurrent();
  NiTexture::ReleaseErrorImages();
}

void NiRenderInstallStartupHooks() {
  NiMainLibraryParts parts;
  parts.findCreate = &NiRenderFindCreateFunction;
  parts.createDefaults = &NiRenderCreateDefaults;
  parts.installTextureDefaults = &NiRenderInstallTextureDefaults;
  parts.releaseDefaults = &NiRenderReleaseDefaults;
  NiMainSetLibraryParts(parts);
  NiSceneInstallStartupHooks();
}
