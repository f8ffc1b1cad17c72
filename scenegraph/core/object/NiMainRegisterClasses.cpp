/*
 * Brings the library's global tables up and down and tells the object factory how to create each
 * class named in a file. Constructing the first NiMainStartupObject installs NiMainRegisterClasses
 * and NiMainUnregisterClasses as start and shutdown hooks. Registration walks kClasses, taking
 * create functions from the table or, where it has none, from the optional findCreate callback in
 * g_parts. Those callbacks must therefore be set before registration runs.
 */
#include "scenegraph/core/object/NiMainRegisterClasses.h"

#include "scenegraph/core/object/NiCoreNames.h"
#include "scenegraph/core/object/NiExtraDataKinds.h"
#include "scenegraph/core/stream/NiNifStream.h"
#include "scenegraph/core/system/NiGlobalStringTable.h"
#include "scenegraph/core/system/NiSystem.h"
#include "scenegraph/core/system/NiTPointerAllocator.h"

namespace {

// Names in files -> create functions, in registration order. A class joins by filling in
// its create function on its line.
const NiMainClassRegistration kClasses[] = {
    {"NiAdditionalGeometryData", nullptr},
    {"NiAlphaAccumulator", nullptr},
    {"NiAlphaProperty", nullptr},
    {"NiAmbientLight", nullptr},
    {"NiAutoNormalParticles", nullptr},      // creates NiParticles
    {"NiAutoNormalParticlesData", nullptr},  // creates NiParticlesData
    {"NiBillboardNode", nullptr},
    {"NiBinaryExtraData", &NiBinaryExtraData::CreateObject},
    {"NiBooleanExtraData", &NiBooleanExtraData::CreateObject},
    {"NiBSPNode", nullptr},
    {"NiCamera", nullptr},
    {"NiClusterAccumulator", nullptr},  // creates the alpha accumulator
    {"NiCollisionSwitch", nullptr},     // creates NiNode
    {"NiColorExtraData", &NiColorExtraData::CreateObject},
    {"NiDefaultAVObjectPalette", nullptr},
    {"NiDirectionalLight", nullptr},
    {"NiDitherProperty", nullptr},
    {"NiExtraData", &NiExtraData::CreateObject},
    {"NiFloatExtraData", &NiFloatExtraData::CreateObject},
    {"NiFloatsExtraData", &NiFloatsExtraData::CreateObject},
    {"NiFogProperty", nullptr},
    {"NiIntegerExtraData", &NiIntegerExtraData::CreateObject},
    {"NiIntegersExtraData", &NiIntegersExtraData::CreateObject},
    {"NiLODNode", nullptr},
    {"NiLines", nullptr},
    {"NiLinesData", nullptr},
    {"NiMaterialProperty", nullptr},
    {"NiNode", nullptr},
    {"NiPalette", nullptr},
    {"NiParticles", nullptr},
    {"NiParticlesData", nullptr},
    {"NiPersistentSrcTextureRendererData", nullptr},
    {"NiPixelData", nullptr},
    {"NiPointLight", nullptr},
    {"NiRangeLODData", nullptr},
    {"NiRendererSpecificProperty", nullptr},
    {"NiScreenLODData", nullptr},
    {"NiScreenElements", nullptr},
    {"NiScreenElementsData", nullptr},
    {"NiScreenTexture", nullptr},
    {"NiShadeProperty", nullptr},
    {"NiSkinData", nullptr},
    {"NiSkinInstance", nullptr},
    {"NiSkinPartition", nullptr},
    {"NiSortAdjustNode", nullptr},
    {"NiSourceTexture", nullptr},
    {"NiSourceCubeMap", nullptr},
    {"NiSpecularProperty", nullptr},
    {"NiSpotLight", nullptr},
    {"NiStencilProperty", nullptr},
    {"NiStringExtraData", &NiStringExtraData::CreateObject},
    {"NiStringsExtraData", &NiStringsExtraData::CreateObject},
    {"NiSwitchNode", nullptr},
    {"NiSwitchStringExtraData", &NiSwitchStringExtraData::CreateObject},
    {"NiTextureEffect", nullptr},
    {"NiTexturingProperty", nullptr},
    {"NiTriShape", nullptr},
    {"NiTriShapeData", nullptr},
    {"NiTriShapeDynamicData", nullptr},
    {"NiTriStrips", nullptr},
    {"NiTriStripsData", nullptr},
    {"NiVectorExtraData", &NiVectorExtraData::CreateObject},
    {"NiVertexColorProperty", nullptr},
    {"NiVertWeightsExtraData", &NiVertWeightsExtraData::CreateObject},
    {"NiWireframeProperty", nullptr},
    {"NiZBufferProperty", nullptr},
    {"NiScreenSpaceCamera", nullptr},
    {"NiScreenGeometry", nullptr},
    {"NiScreenGeometryData", nullptr},
    {"NiScreenPolygon", nullptr},
};

// True between registration and unregistration; it turns a repeated call of either into a no-op.
bool g_registered = false;
NiMainLibraryParts g_parts;
uint32_t* g_fastSqrtTable = nullptr;
// Constant initialisation sets this to 0 before any constructor runs, so startup objects in other
// source files can count on it during static initialisation.
uint32_t g_startupObjects = 0;

// Exists for its constructor, which runs during static initialisation and installs the hooks if no
// other startup object came first.
NiMainStartupObject g_startupObject;

}  // namespace

const NiMainClassRegistration* NiMainGetClassRegistrations(uint32_t& count) {
  // Derived from the array itself, so adding a line to kClasses needs no separate count.
  count = uint32_t(sizeof kClasses / sizeof kClasses[0]);
  return kClasses;
}

void NiMainRegisterClasses() {
  if (g_registered) return;
  // Set before the work starts, so a nested call from one of the callbacks returns at once.
  g_registered = true;
  // The string table is created first and destroyed last, so it exists throughout the setup and
  // teardown of the other tables.
  NiGlobalStringTable::Create();
  EffectKindNames::Create();
  if (g_parts.createDefaults) g_parts.createDefaults();
  NiObjectFactory::Create();
  NiNifStream::CreatePostLoadCallbacks();
  for (const NiMainClassRegistration& entry : kClasses) {
    NiCreateFunction create = entry.create;
    // The table's own function wins. "NiExtraData" has one, so findCreate is not asked; "NiNode"
    // has null and is looked up by name. A class found in neither place is left unregistered.
    if (!create && g_parts.findCreate) create = g_parts.findCreate(entry.name);
    if (create) NiObjectFactory::RegisterCreateFunction(entry.name, create);
  }
  g_fastSqrtTable = NiBuildFastSqrtTable();
  NiRenderPassNames::Create();
  NiShadowTechniqueNames::Create();
  if (g_parts.installTextureDefaults) g_parts.installTextureDefaults();
}

void NiMainUnregisterClasses() {
  if (!g_registered) return;
  g_registered = false;
  // Covers every name, including those that got no create function, and has to run before the
  // factory is destroyed below.
  for (const NiMainClassRegistration& entry : kClasses) NiObjectFactory::UnregisterCreateFunction(entry.name);
  EffectKindNames::Release();
  if (g_parts.releaseDefaults) g_parts.releaseDefaults();
  NiObjectFactory::Destroy();
  NiNifStream::DestroyPostLoadCallbacks();
  // The table is released with the engine allocator, and clearing the pointer makes
  // NiGetFastSqrtTable return null again.
  NiMemFree(g_fastSqrtTable);
  g_fastSqrtTable = nullptr;
  NiRenderPassNames::Release();
  NiShadowTechniqueNames::Release();
  NiTPointerAllocator::FreeBlocks();
  NiGlobalStringTable::Destroy();
}

bool NiMainClassesRegistered() { return g_registered; }

// Replaces the whole set of callbacks. After registration, a new set affects only the
// releaseDefaults call at shutdown.
void NiMainSetLibraryParts(const NiMainLibraryParts& parts) { g_parts = parts; }

// Null before registration and after unregistration; a pointer kept past unregistration refers to
// freed memory.
const uint32_t* NiGetFastSqrtTable() { return g_fastSqrtTable; }

void NiMainInstallStartupHooks() { NiSetStartShutdownHooks(&NiMainRegisterClasses, &NiMainUnregisterClasses); }

NiMainStartupObject::NiMainStartupObject() {
  // The post-increment compares the old count, so only the first object, which sees 0, installs
  // the hooks.
  if (g_startupObjects++ == 0) NiMainInstallStartupHooks();
}

uint32_t NiMainStartupObject::GetInstanceCount() { return g_startupObjects; }
