/*
 * Prepares a loaded model for drawing by walking its tree and changing the geometries found there:
 * their grey material levels, their shader material, and the extra data holding lighting mode,
 * model colour and fade. The longest path is AssignModelShaders, which reads a geometry's
 * texturing and vertex-colour properties, writes the lighting constants, composes a shader name
 * and applies the material found under it. Composing a name is not a pure query, because it may
 * attach a gloss texture to the model on the way. UpdateFade stands apart: it takes elapsed time
 * and a geometry list from its caller instead of walking a tree.
 */
#include "engine/entity/GeModelShading.h"

#include <charconv>
#include <cstring>

#include "base/GeGbk.h"
#include "engine/entity/GeEntity.h"
#include "engine/graphics/GeDisplaySettings.h"
#include "engine/graphics/GeGraphicsModule.h"
#include "engine/loader/GeAssetFactory.h"
#include "engine/config/PathManager.h"
#include "scenegraph/core/effects/NiTextureEffect.h"
#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/geometry/NiGeometryData.h"
#include "scenegraph/core/memory/NiRecursiveLock.h"
#include "scenegraph/core/object/NiExtraDataKinds.h"
#include "scenegraph/core/render/NiRenderStateProperties.h"
#include "scenegraph/core/render/NiTexture.h"
#include "scenegraph/core/render/NiTexturingProperty.h"
#include "scenegraph/core/scene/NiDynamicEffect.h"
#include "scenegraph/core/scene/NiNode.h"
#include "scenegraph/core/skin/NiSkinInstance.h"
#include "scenegraph/material/NiMaterial.h"
#include "scenegraph/material/NiSingleShaderMaterial.h"

bool PlainShaderSwitch = false;

namespace {
// Holds a reference, so the texture stays alive while it is set here. While null,
// DefaultGlossTexture falls back to a file from the avatar folder.
NiPointer<NiTexture> g_environmentTexture;
}  // namespace

GeActorMaterialColours& ActorMaterialColours() {
  static GeActorMaterialColours colours;
  return colours;
}

NiTexture* GetEnvironmentTexture() { return g_environmentTexture; }
void SetEnvironmentTexture(NiTexture* texture) { g_environmentTexture = texture; }

namespace {

// The shader-map slot that ComposeName tests, and fills if empty, on gloss-mapped avatar geometry.
constexpr uint32_t kAvatarGlossShaderMap = 11;

// The walks also run on the loader thread: they hold this while they touch the shader and
// material registries and the shared texture effects.
NiRecursiveLock& WalkLock() {
  // Recursive, so a thread that already holds it can enter another walk without blocking itself.
  static NiRecursiveLock lock;
  return lock;
}

const char* NameOf(const NiAVObject* object) { return object ? object->GetName().c_str() : nullptr; }

// The property state is asked first; the geometry's own property list answers when there is no
// state or it lacks the type. Callers cast the result statically, so the type passed must belong
// to the class they cast to.
NiProperty* StateProperty(const NiGeometry* geometry, int32_t type) {
  NiPropertyState* state = geometry ? geometry->GetPropertyState() : nullptr;
  NiProperty* property = state ? state->GetProperty(type) : nullptr;
  if (!property && geometry) property = geometry->GetProperty(type);
  return property;
}

NiTexturingProperty* Texturing(const NiGeometry* geometry) {
  return static_cast<NiTexturingProperty*>(StateProperty(geometry, NiProperty::TEXTURING));
}

bool HasMap(const NiTexturingProperty* texturing, uint32_t index) {
  return texturing && texturing->GetMap(index) != nullptr;
}

// Null without a graphics module as well as for an unknown name; both end in ApplyNamed leaving
// the geometry's material alone.
NiShader* FindEffectShader(const char* name) {
  GeGraphicsModuleImpl* graphics = GeGraphicsModuleImpl::Peek();
  return graphics ? graphics->GetEffectShader(name) : nullptr;
}

// The texture set by the scene wins over the file. Null when there is no asset factory or no
// "Avatar" folder, and ComposeName then leaves "Gs" out of the name.
NiPointer<NiTexture> DefaultGlossTexture() {
  if (NiTexture* env = GetEnvironmentTexture()) return env;
  auto sceneFactory = GetEntitySceneHooks().assetFactory;
  GeAssetFactory* factory = sceneFactory ? sceneFactory() : nullptr;
  PathManager* paths = PathManager::Instance();
  const char* folder = paths ? paths->GetFolder("Avatar") : nullptr;
  if (!factory || !folder) return nullptr;
  // The folder is joined as it stands; no separator is added here.
  const std::string name = std::string(folder) + "EvnG.DDS";
  return factory->GetTexture(name.c_str(), true);
}

// Calls visit for every geometry outside "effect_" parts, children in index order.
template <class Visit>
void WalkGeometry(NiAVObject* object, Visit&& visit) {
  // The name test comes before the descent, so an "effect_" node hides its whole subtree. Empty
  // child slots end here too.
  if (!object || IsEffectPartName(NameOf(object))) return;
  if (NiGeometry* geometry = NiDynamicCast<NiGeometry>(object)) {
    visit(geometry);
    return;
  }
  if (NiNode* node = NiDynamicCast<NiNode>(object)) {
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) WalkGeometry(node->GetAt(i), visit);
  }
}

// The names of the lighting constants, interned once for a walk over a model (not kept in a
// static: the engine's string table does not outlive one).
struct LightingNames {
  NiInternedString mode{"nLightingMode"};
  NiInternedString material{"ModelMaterial"};
};

// Geometry without a vertex-colour property gets neither constant.
void WriteLightingConstants(NiGeometry* geometry, NiVertexColorProperty* vc, const LightingNames& names) {
  if (!vc) return;
  const NiInternedString& kLightingMode = names.mode;
  const NiInternedString& kModelMaterial = names.material;
  auto* mode = NiDynamicCast<NiIntegerExtraData>(geometry->GetExtraData(kLightingMode));
  if (!mode) {
    // The cast also fails for an entry of another type under this name; it is removed so that the
    // new integer takes its place.
    geometry->RemoveExtraData(kLightingMode);
    mode = new NiIntegerExtraData;
    geometry->AddExtraData(kLightingMode, mode);
  }
  // Bit 3 of the flags: 0x28 gives 5 & 1 = 1, 0x10 gives 2 & 1 = 0. Rewritten on each walk, so it
  // follows later changes of the property.
  mode->SetValue(int32_t((vc->GetFlags() >> 3) & 1));
  // An existing entry is kept, so a colour from SetModelMaterial survives a later shader walk;
  // white is just the starting value.
  if (!geometry->GetExtraData(kModelMaterial)) {
    const float ones[3] = {1.0f, 1.0f, 1.0f};
    geometry->AddExtraData(kModelMaterial, new NiFloatsExtraData(3, ones));
  }
}

}  // namespace

bool IsEffectPartName(const char* name) {
  // The second byte of a GBK character can equal an ASCII letter, so a plain byte search could
  // match from the middle of a character. The text may stand anywhere: "arm_effect_1" counts.
  return name && *name && GbkFind(name, "effect_") != std::string_view::npos;
}

uint32_t LargestPartitionBones(const NiGeometry* geometry) {
  NiSkinInstance* skin = geometry ? geometry->GetSkinInstance() : nullptr;
  return skin ? MaxPartitionBoneCount(skin->GetSkinPartition()) : 0;
}

void ApplyActorDefaultMaterial(NiAVObject* root, const float values[3]) {
  if (!root || !values) return;
  NiRecursiveLockGuard hold(WalkLock());
  NiProperty* shared = NiPropertyState::GetDefaultProperty(NiProperty::MATERIAL);
  const float* gloss = ActorMaterialColours().avatarGloss;
  WalkGeometry(root, [&](NiGeometry* geometry) {
    auto* material = static_cast<NiMaterialProperty*>(StateProperty(geometry, NiProperty::MATERIAL));
    // The process-wide default material is shared by every model: never recoloured.
    if (!material || material == shared) return;
    // With the default colours, a plain geometry given the actor levels gets 0.35 emissive, 0.3
    // diffuse and 0.2 ambient; a gloss-mapped one gets 0.25, 0.2 and 0.2.
    const float* v = HasMap(Texturing(geometry), NiTexturingProperty::GLOSS_INDEX) ? gloss : values;
    material->SetEmittance(NiColor{v[0], v[0], v[0]});
    material->SetDiffuseColor(NiColor{v[1], v[1], v[1]});
    material->SetAmbientColor(NiColor{v[2], v[2], v[2]});
  });
}

namespace {
NiVertexColorProperty* VertexColours(const NiGeometry* geometry) {
  return static_cast<NiVertexColorProperty*>(StateProperty(geometry, NiProperty::VERTEX_COLOR));
}

// The walk has looked up the texturing and vertex-colour properties already.
std::string ComposeName(NiGeometry* geometry, NiTexturingProperty* texturing, NiVertexColorProperty* vc,
                        int32_t lights, int32_t uvKind, int32_t shadowFlag, int32_t simple) {
  // The name is built in a fixed order: base, vertex-colour source, gloss, glow, UV kind or light
  // count, shadow. Shaders are looked up by the whole string, so reordering the parts would make
  // the look-up miss. A skinned geometry with 30 bones in a partition, ambient-diffuse vertex
  // colours, gloss and glow maps, two lights and shadows on becomes "AvatarSadGsGwP2Sm".
  std::string name;
  bool avatar = false;
  // The skin is tested first because LargestPartitionBones returns 0 for unskinned geometry, which
  // would otherwise pass as "ModelSk".
  if (!geometry->GetSkinInstance()) {
    name = "Model";
  } else if (LargestPartitionBones(geometry) > 4) {
    name = "Avatar";
    avatar = true;
  } else {
    name = "ModelSk";
  }
  // Leaves before the gloss step, so plain mode also attaches nothing to the model.
  if (PlainShaderSwitch) return name;

  if (vc) {
    if (vc->GetSourceMode() == NiVertexColorProperty::SOURCE_EMISSIVE) name += "Se";
    else if (vc->GetSourceMode() == NiVertexColorProperty::SOURCE_AMB_DIFF) name += "Sad";
  }
  NiGeometryData* data = geometry->GetModelData();
  // Avatars never count as two-set geometry; they carry the light count even with two UV sets.
  const bool twoSets = data && data->GetTextureSets() == 2 && !avatar;
  // The simple form ignores light count, gloss, glow and shadow, and likewise attaches nothing.
  if (simple == 1) {
    name += twoSets ? "Sa" : "P0";
    return name;
  }

  if (HasMap(texturing, NiTexturingProperty::GLOSS_INDEX) && GeGraphicsModuleImpl::GetGlossRender()) {
    if (avatar) {
      // A map already in the slot is kept. Otherwise the default is stored in the texturing
      // property, so the next composition finds it there.
      if (texturing->GetShaderMap(kAvatarGlossShaderMap)) {
        name += "Gs";
      } else if (NiPointer<NiTexture> gloss = DefaultGlossTexture()) {
        name += "Gs";
        texturing->SetShaderMap(kAvatarGlossShaderMap, new NiTexturingProperty::ShaderMap(gloss, 0));
      }
    } else {
      // Other geometry takes its gloss from an environment-map effect in its effect state rather
      // than from a shader map.
      NiDynamicEffectState* effects = geometry->GetEffectState();
      if (effects && effects->GetEnvironmentMap()) {
        name += "Gs";
      } else if (NiNode* parent = geometry->GetParent()) {
        if (NiPointer<NiTexture> gloss = DefaultGlossTexture()) {
          name += "Gs";
          // The effect is attached to the parent, so it reaches the siblings as well.
          // UpdateEffects must follow the attachment: it refreshes the effect states below, where
          // the next gloss-mapped sibling then finds the map instead of creating a second effect.
          // Geometry without a parent gets no "Gs".
          NiPointer<NiTextureEffect> env = new NiTextureEffect(NiTextureEffect::ENVIRONMENT_MAP);
          env->SetEffectTexture(gloss);
          env->AttachAffectedNode(parent);
          env->Update(0.0f);
          parent->UpdateEffects();
        }
      }
    }
  }
  if (HasMap(texturing, NiTexturingProperty::GLOW_INDEX) && GeGraphicsModuleImpl::GetGlowRender()) name += "Gw";

  if (twoSets) {
    // Any other kind adds nothing, and the light count is not part of a two-set name.
    if (uvKind == 1) name += "Sa";
    else if (uvKind == 2) name += "Ps";
  } else {
    // Digits are written after the 'P', so 3 lights give "P3"; 16 bytes hold any 32-bit value. The
    // limit of 0 to 4 is applied in AssignModelShaders, not here.
    char buffer[16] = {'P'};
    const auto end = std::to_chars(buffer + 1, buffer + sizeof buffer, lights).ptr;
    name.append(buffer, size_t(end - buffer));
  }
  if (shadowFlag && GetDisplaySettings().scene.shadowLevel != 0) name += "Sm";
  return name;
}
}  // namespace

std::string ComposeShaderName(NiGeometry* geometry, int32_t lights, int32_t uvKind, int32_t shadowFlag,
                              int32_t simple) {
  // An empty name for null geometry. Otherwise this has the same side effects as the walk: a
  // missing gloss map or environment effect may be attached.
  if (!geometry) return {};
  return ComposeName(geometry, Texturing(geometry), VertexColours(geometry), lights, uvKind, shadowFlag, simple);
}

namespace {

// The shader materials of the names one walk has looked up: a model repeats a few names over
// many geometries.
class ShaderMaterialCache {
public:
  NiMaterial* Find(const std::string& name) {
    for (const Entry& entry : m_entries)
      if (entry.name == name) return entry.material;
    NiShader* shader = FindEffectShader(name.c_str());
    NiMaterial* material = shader ? NiSingleShaderMaterial::GetOrCreate(shader, false) : nullptr;
    // Misses are stored too, as null, so an unknown name is looked up once per walk however many
    // geometries share it.
    m_entries.push_back({name, material});
    return material;
  }

private:
  struct Entry {
    std::string name;
    // Counted, so a material just created stays alive until the walk ends even if no geometry has
    // taken it yet. The raw pointer from Find relies on this.
    NiPointer<NiMaterial> material;
  };
  std::vector<Entry> m_entries;
};

// Unknown names leave the geometry as it is.
void ApplyNamed(NiGeometry* geometry, ShaderMaterialCache& cache, const std::string& name) {
  NiMaterial* material = cache.Find(name);
  // Geometry already using the material is skipped, so repeating a walk does not apply it again.
  if (material && geometry->GetActiveMaterial() != material) geometry->ApplyMaterial(material);
}

}  // namespace

void AssignModelShaders(NiAVObject* root, int32_t lights, int32_t uvKind, int32_t shadowFlag, int32_t simple) {
  if (lights > 4) lights = 4;
  if (lights < 0) lights = 0;
  NiRecursiveLockGuard hold(WalkLock());
  ShaderMaterialCache cache;
  const LightingNames names;
  WalkGeometry(root, [&](NiGeometry* geometry) {
    // Particles keep whatever material they have and get no lighting constants.
    if (NiDynamicCast<NiParticles>(geometry)) return;
    NiTexturingProperty* texturing = Texturing(geometry);
    // Without a base map no name is composed: the shader is cleared and the lighting constants are
    // left unwritten.
    if (!texturing || !texturing->GetBaseMap()) {
      geometry->ApplyShaderAsMaterial(nullptr);
      return;
    }
    NiVertexColorProperty* vc = VertexColours(geometry);
    WriteLightingConstants(geometry, vc, names);
    ApplyNamed(geometry, cache, ComposeName(geometry, texturing, vc, lights, uvKind, shadowFlag, simple));
  });
}

void AssignSkinnedShader(NiAVObject* root, const char* baseName) {
  if (!baseName) return;
  NiRecursiveLockGuard hold(WalkLock());
  ShaderMaterialCache cache;
  WalkGeometry(root, [&](NiGeometry* geometry) {
    std::string name = baseName;
    // With base name "Rim", 4 bones give "Rim_ModelSkin", 5 give "Rim_Skin", and unskinned
    // geometry looks up "Rim" itself.
    if (geometry->GetSkinInstance()) name += LargestPartitionBones(geometry) <= 4 ? "_ModelSkin" : "_Skin";
    ApplyNamed(geometry, cache, name);
  });
}

namespace {
// Puts the same extra-data object, not a copy, on the geometries below; nodes on the way receive
// none. A geometry's own entry, such as the white default, is replaced.
void ShareModelMaterial(NiAVObject* object, NiExtraData* shared, const NiInternedString& key) {
  if (!object) return;
  if (NiGeometry* geometry = NiDynamicCast<NiGeometry>(object)) {
    NiExtraData* own = geometry->GetExtraData(key);
    if (own == shared) return;
    if (own) geometry->RemoveExtraData(key);
    geometry->AddExtraData(key, shared);
    return;
  }
  if (NiNode* node = NiDynamicCast<NiNode>(object)) {
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) ShareModelMaterial(node->GetAt(i), shared, key);
  }
}
}  // namespace

void SetModelMaterial(NiAVObject* object, float x, float y, float z) {
  if (!object) return;
  const NiInternedString kModelMaterial("ModelMaterial");
  NiRecursiveLockGuard hold(WalkLock());
  auto* existing = NiDynamicCast<NiFloatsExtraData>(object->GetExtraData(kModelMaterial));
  // Later calls end here: the geometries hold this same object, so changing its three floats
  // recolours them without another walk.
  if (existing && existing->GetSize() >= 3) {
    existing->SetValue(0, x);
    existing->SetValue(1, y);
    existing->SetValue(2, z);
    return;
  }
  object->RemoveExtraData(kModelMaterial);
  const float values[3] = {x, y, z};
  // The local reference keeps the value alive while it is handed from geometry to geometry.
  NiPointer<NiExtraData> shared = new NiFloatsExtraData(3, values);
  object->AddExtraData(kModelMaterial, shared);
  if (NiNode* node = NiDynamicCast<NiNode>(object)) {
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) ShareModelMaterial(node->GetAt(i), shared, kModelMaterial);
  }
}

void InitFade(GeModelFade& fade, uint8_t kind) {
  fade.kind = kind;
  fade.changed = 0;
  fade.fading = 1;
  fade.fadeIn = 1;
  // Starts a 1.2 second fade-in. The alpha of 1 set below stands until the first UpdateFade
  // computes the real value.
  fade.remaining = 1.2f;
  fade.reserved = 0.0f;
  fade.alpha = 1.0f;
}

void UpdateFade(GeModelFade& fade, float seconds, const std::vector<NiGeometry*>& geometries) {
  bool active = false;
  if (fade.remaining > 0.0f) {
    fade.remaining -= seconds;
    // Clamped to exactly 0, so the last step ends on alpha 1 or 0 despite an overshoot; the
    // negated test also catches a NaN.
    if (!(fade.remaining > 0.0f)) fade.remaining = 0.0f;
    // After InitFade, a step of 0.3 s leaves 0.9, so progress is 1 - 0.75 = 0.25: alpha 0.25
    // fading in, 0.75 fading out. A remaining time above 1.2 would give negative progress, which
    // is held at 0.
    float progress = 1.0f - fade.remaining / 1.2f;
    if (progress < 0.0f) progress = 0.0f;
    fade.alpha = fade.fadeIn ? progress : 1.0f - progress;
    for (NiGeometry* geometry : geometries) {
      if (!geometry) continue;
      auto* value = NiDynamicCast<NiFloatExtraData>(geometry->GetExtraData(fade.name));
      if (!value) {
        geometry->RemoveExtraData(fade.name);
        value = new NiFloatExtraData;
        geometry->AddExtraData(fade.name, value);
      }
      value->SetValue(fade.alpha);
    }
    // Still active in the step that reaches 0, since the final alpha was written in it; fading
    // drops to 0 on the following call.
    active = true;
  }
  if (uint8_t(active) != fade.fading) {
    fade.fading = uint8_t(active);
    // Raised when fading starts or stops. It is not lowered here, only in InitFade, so a reader
    // has to clear it to notice the next change.
    fade.changed = 1;
  }
}
