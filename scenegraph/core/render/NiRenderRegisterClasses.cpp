/*
 * Gives the core library what it needs to bring the render classes up and down: a lookup from
 * class name to create function, and routines that create, install and release shared defaults.
 * NiRenderInstallStartupHooks is the entry point; it packs pointers to the other routines into an
 * NiMainLibraryParts and hands that over, so they run when the core library calls them. The
 * install routine in turn gives the scene code callbacks that reach the current renderer through
 * small adapters in the unnamed namespace. NiRenderReleaseDefaults undoes work of both the create
 * and the install routine, so a new shared default usually needs an entry there too.
 */
#include "scenegraph/core/render/NiRenderRegisterClasses.h"

#include <cstring>

#include "scenegraph/core/effects/NiLight.h"
#include "scenegraph/core/effects/NiTextureEffect.h"
#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/geometry/NiPointsData.h"
#include "scenegraph/core/geometry/NiTriShapeData.h"
#include "scenegraph/core/geometry/NiTriStripsData.h"
#include "scenegraph/core/object/NiMainRegisterClasses.h"
#include "scenegraph/core/object/NiTimeController.h"
#include "scenegraph/core/render/NiAccumulator.h"
#include "scenegraph/core/render/NiSingleShaderMaterialLibrary.h"
#include "scenegraph/core/render/NiImageFileReader.h"
#include "scenegraph/core/render/NiNamedTextureTransform.h"
#include "scenegraph/core/render/NiRenderStateProperties.h"
#include "scenegraph/core/render/NiRenderer.h"
#include "scenegraph/core/render/NiShaderDeclaration.h"
#include "scenegraph/core/render/NiSimpleProperties.h"
#include "scenegraph/core/render/NiTexture.h"
#include "scenegraph/core/render/NiTexturingProperty.h"
#include "scenegraph/core/scene/NiSceneRegisterClasses.h"
#include "scenegraph/core/scene/NiSceneServices.h"
#include "scenegraph/core/skin/NiSkinInstance.h"
#include "scenegraph/core/special/NiBSPNode.h"
#include "scenegraph/core/special/NiBillboardNode.h"
#include "scenegraph/core/special/NiScreenElements.h"
#include "scenegraph/core/special/NiScreenGeometry.h"
#include "scenegraph/core/special/NiSwitchNode.h"
#include "scenegraph/core/stream/NiNifStream.h"
#include "scenegraph/material/NiShaderConstantNames.h"

namespace {

// Pairs a class name as it stands in files with the function that builds the object. The two need
// not agree, which lets an older or special name produce a more general class.
struct RenderClass {
  const char* name;
  NiCreateFunction create;
};

// NiClusterAccumulator makes the alpha accumulator; the auto-normal particle names make
// plain particles.
const RenderClass kRenderClasses[] = {
    {"NiAdditionalGeometryData", &NiAdditionalGeometryData::CreateObject},
    {"NiAlphaAccumulator", &NiAlphaAccumulator::CreateObject},
    {"NiAutoNormalParticles", &NiParticles::CreateObject},
    {"NiAutoNormalParticlesData", &NiParticlesData::CreateObject},
    {"NiClusterAccumulator", &NiAlphaAccumulator::CreateObject},
    {"NiLines", &NiLines::CreateObject},
    {"NiLinesData", &NiLinesData::CreateObject},
    {"NiParticles", &NiParticles::CreateObject},
    {"NiParticlesData", &NiParticlesData::CreateObject},
    {"NiTriShape", &NiTriShape::CreateObject},
    {"NiTriShapeData", &NiTriShapeData::CreateObject},
    {"NiTriShapeDynamicData", &NiTriShapeDynamicData::CreateObject},
    {"NiTriStrips", &NiTriStrips::CreateObject},
    {"NiTriStripsData", &NiTriStripsData::CreateObject},
    {"NiSkinData", &NiSkinData::CreateObject},
    {"NiSkinInstance", &NiSkinInstance::CreateObject},
    {"NiSkinPartition", &NiSkinPartition::CreateObject},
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
    {"NiAmbientLight", &NiAmbientLight::CreateObject},
    {"NiDirectionalLight", &NiDirectionalLight::CreateObject},
    {"NiPointLight", &NiPointLight::CreateObject},
    {"NiSpotLight", &NiSpotLight::CreateObject},
    {"NiTextureEffect", &NiTextureEffect::CreateObject},
    {"NiBillboardNode", &NiBillboardNode::CreateObject},
    {"NiBSPNode", &NiBSPNode::CreateObject},
    {"NiLODNode", &NiLODNode::CreateObject},
    {"NiRangeLODData", &NiRangeLODData::CreateObject},
    {"NiScreenLODData", &NiScreenLODData::CreateObject},
    {"NiSortAdjustNode", &NiSortAdjustNode::CreateObject},
    {"NiSwitchNode", &NiSwitchNode::CreateObject},
    {"NiScreenElements", &NiScreenElements::CreateObject},
    {"NiScreenElementsData", &NiScreenElementsData::CreateObject},
    {"NiScreenGeometry", &NiScreenGeometry::CreateObject},
    {"NiScreenGeometryData", &NiScreenGeometryData::CreateObject},
    {"NiScreenPolygon", &NiScreenPolygon::CreateObject},
    {"NiScreenSpaceCamera", &NiScreenSpaceCamera::CreateObject},
    {"NiScreenTexture", &NiScreenTexture::CreateObject},
};

// Builds one default property and files it under the type the object itself reports through
// GetType(), so a property cannot land in another type's slot by a typing slip here. The caller
// keeps no pointer; NiRenderReleaseDefaults drops the defaults through NiPropertyState.
template <class T>
void MakeDefault() {
  T* property = new T;
  NiPropertyState::SetDefaultProperty(property->GetType(), property);
}

// Asked anew on each call, so the scene code follows a change of the current renderer instead of
// holding on to an old pointer.
NiRenderer* CurrentRenderer() { return NiRenderer::GetCurrent(); }

// The hook passes a plain NiProperty, so the cast picks out materials; for a property of another
// class nothing happens.
void PurgeMaterial(NiRenderer* renderer, NiProperty* property) {
  if (auto* material = NiDynamicCast<NiMaterialProperty>(property)) renderer->PurgeMaterial(material);
}

void PurgeEffectData(NiRenderer* renderer, NiDynamicEffect* effect) { renderer->PurgeEffectData(effect); }

void PurgeScreenTextureData(NiRenderer* renderer, NiScreenTexture* texture) {
  renderer->PurgeScreenTextureData(texture);
}

// The position in this table is the index NiGetRenderPassName takes, so entries must not be
// reordered. The size 4 is repeated in the array below, in the install loop and in the range
// check, and all have to change together.
const char* const kRenderPassNames[] = {"Render Click", "Render Frame", "Render Step", "Render View"};
// Filled by NiRenderInstallTextureDefaults and emptied by NiRenderReleaseDefaults; between program
// start and the install the strings are default-constructed.
NiInternedString g_renderPassNames[4];

// A controller that changes vertices makes its target's data VOLATILE.
void MarkVertexTargetVolatile(NiObjectNET* target) {
  NiGeometry* geometry = NiDynamicCast<NiGeometry>(target);
  // Targets that are not geometry, and geometry that has no model data yet, are left alone. The
  // flag goes on the data object, so it holds for whatever else uses the same data.
  if (geometry && geometry->GetModelData()) geometry->GetModelData()->SetConsistency(NiGeometryData::VOLATILE);
}

bool ConvertPixel(NiRenderer* renderer, uint32_t x, uint32_t y, float& u, float& v, const NiRenderTargetGroup* group) {
  return renderer->ConvertPixelToNormalized(x, y, u, v, group);
}

}  // namespace

// Compares the whole name with case, walking the table from the top, and returns the first match.
// For example "NiClusterAccumulator" yields the create function of NiAlphaAccumulator, while
// "nitrishape" yields null.
NiCreateFunction NiRenderFindCreateFunction(const char* name) {
  if (!name) return nullptr;
  for (const RenderClass& c : kRenderClasses) {
    if (std::strcmp(c.name, name) == 0) return c.create;
  }
  return nullptr;
}

// Fills one default slot per property type and sets up the name tables, the image reader, the
// screen-element pool and the material registry. A property type without a MakeDefault line here
// gets no default from this routine.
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
  NiShaderDeclaration::CreateSemanticNames();
  MakeDefault<NiVertexColorProperty>();
  MakeDefault<NiWireframeProperty>();
  MakeDefault<NiZBufferProperty>();
  NiImageFileReader::SetInstance(new NiImageFileReader);
  NiScreenElementPool::Create();
  NiShaderConstantNames::Init();
  NiTextureEffect::InitTypeNames();
  NiMaterial::CreateRegistry();
}

// Does more than its name says: besides the texture defaults it creates the default shader library
// and list processor, interns the pass names and connects the time controllers and the scene code
// to the render classes.
void NiRenderInstallTextureDefaults() {
  NiSingleShaderMaterialLibrary::CreateDefault();
  for (uint32_t i = 0; i < 4; ++i) g_renderPassNames[i] = kRenderPassNames[i];
  NiRenderListProcessor::CreateDefault();
  // Lets the controller code mark vertex data without knowing the geometry classes; the release
  // routine sets the hook back to null.
  NiTimeController::SetVertexTargetHook(&MarkVertexTargetVolatile);
  NiTexture::ResetTextureDefaults();
  NiDefaultTexturePalette::SetSearchFunction(&NiSourceTexture::FindLiveTexture);
  NiSceneRendererHooks hooks;
  // The function is stored, not its result, so no renderer has to exist when the hooks are
  // installed.
  hooks.getRenderer = &CurrentRenderer;
  hooks.purgeMaterial = &PurgeMaterial;
  hooks.purgeEffectData = &PurgeEffectData;
  hooks.purgeScreenTextureData = &PurgeScreenTextureData;
  hooks.convertPixelToNormalized = &ConvertPixel;
  NiSetSceneRendererHooks(hooks);
}

// Takes down the shared objects of the create and install routines. The steps are not a plain
// reversal of the set-up, so check what a step still uses before moving it.
void NiRenderReleaseDefaults() {
  // Comes before NiRenderer::ClearCurrent because the destructor of a material, the default one
  // included, asks the current renderer to purge its device data.
  NiPropertyState::ReleaseDefaultProperties();
  NiTexturingProperty::ReleaseMapNames();
  NiShaderDeclaration::ReleaseSemanticNames();
  NiNamedTextureTransform::RemoveAll();
  NiImageFileReader::SetInstance(nullptr);
  NiRenderer::ClearCurrent();
  NiTexture::ReleaseErrorImages();
  NiSingleShaderMaterialLibrary::DestroyDefault();
  NiTimeController::SetVertexTargetHook(nullptr);
  // Assigning empty strings lets go of the interned names now rather than at static destruction,
  // when the string table may no longer be there.
  for (NiInternedString& name : g_renderPassNames) name = NiInternedString();
  NiRenderListProcessor::DestroyDefault();
  NiScreenElementPool::Destroy();
  NiShaderConstantNames::Shutdown();
  NiTextureEffect::ShutdownTypeNames();
  NiMaterial::DestroyRegistry();
}

// Returns a reference into the shared array, so a caller that keeps it sees the name turn empty
// after the release. Copy the string if it has to last.
const NiInternedString& NiGetRenderPassName(uint32_t index) {
  // Gives an index of 4 or more something to refer to, since a reference to a temporary would
  // dangle.
  static const NiInternedString none;
  return index < 4 ? g_renderPassNames[index] : none;
}

// Only stores function pointers; no render default is created at this point. The scene classes add
// their own hooks after the library parts are set.
void NiRenderInstallStartupHooks() {
  NiMainLibraryParts parts;
  parts.findCreate = &NiRenderFindCreateFunction;
  parts.createDefaults = &NiRenderCreateDefaults;
  parts.installTextureDefaults = &NiRenderInstallTextureDefaults;
  parts.releaseDefaults = &NiRenderReleaseDefaults;
  NiMainSetLibraryParts(parts);
  NiSceneInstallStartupHooks();
}
