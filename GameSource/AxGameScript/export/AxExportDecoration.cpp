/*
 * Hangs effect models and drawn text on a unit's actor, and passes marks on to the world map
 * panel. Names are laid out by GBK character, not by byte, and combined with models, styles and
 * font sizes read from the script macros. Text reaches the actor on two paths: either the model is
 * hung here and its textures are drawn through a hook, or a descriptor is filled and handed to
 * AttachNifTextToUnit. Client ids are first turned into unit ids, and a missing unit, actor or
 * panel ends the call without an error. The map functions keep no state of their own.
 */
#include "GameSource/AxGameScript/export/AxExportDecoration.h"

#include <cmath>
#include <cstdlib>

#include "GameSource/ZQGameLib/items/NifAttachRegistry.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelWorldMap.h"
#include "GameSource/ZQGameLib/session/GameScriptCalls.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/ui/ZQUILayer_Main.h"
#include "GameSource/ZQGameLib/ui/ZQUIManager.h"
#include "GameSource/ZQGameLib/units/AxObjectManager.h"
#include "GameSource/ZQGameLib/units/ManPlayer.h"
#include "GameSource/ZQGameLib/units/Unit.h"
#include "base/GeGbkRule.h"
#include "engine/entity/GeEffectText.h"
#include "engine/entity/GeEntityModule.h"
#include "engine/modules/GeLuaCall.h"
#include "scenegraph/core/scene/NiNode.h"

namespace {

constexpr const char* kEntitySection = "Entity";

GeTransform IdentityTransform() {
  GeTransform t;
  t.MakeIdentity();
  return t;
}

// The flag picks the table that the id is looked up in, so the same number can give a different
// unit or none. A unit that has no actor at the moment also gives null, which callers treat like
// an unknown id.
GeActor* DecoratedActor(uint64_t id, bool clientCharacter) {
  const Unit* unit = clientCharacter ? FindClientManById(id) : FindAnyUnitById(id);
  return unit ? unit->GetActor() : nullptr;
}

// The unit that the logic object of the client id is, or null.
const Unit* UnitOfClientId(client_id_type clientId) {
  const AxObjectManager* objects = GetObjectManager();
  // Id 0 is never looked up, and the cast turns an object that is not a unit into null.
  return objects && clientId ? dynamic_cast<const Unit*>(objects->Find(clientId)) : nullptr;
}

void PlaceEffect(GeEffect& effect, const GeTransform& transform, bool followPosition, bool followRotation, bool followScale) {
  effect.SetFollowFlags(followPosition ? 1 : 0, followRotation ? 1 : 0, followScale ? 1 : 0);
  effect.SetPosition(transform.translate);
  effect.SetRotation(transform.rotation);
  effect.SetScale(transform.scale);
}

// A plain effect model of the file hung at the actor's "Root"; null without module or effect.
GeEntityPtr HangNif(GeActor* actor, const char* nifFile, uint8_t createFlag, const GeTransform& transform,
                    bool followPosition, bool followRotation, bool followScale) {
  // All inputs are checked before anything is created, so a failed call leaves the actor
  // untouched. The returned pointer lets the caller go on working with the effect, and it is empty
  // on failure.
  GeEntityModule* module = GetGeEntityModule();
  if (!actor || !nifFile || !*nifFile || !module) return {};
  GeEffect::NifDesc desc;
  desc.modelFile = nifFile;
  GeEntityPtr effect = module->CreateEffect(desc, createFlag);
  if (!effect) return {};
  actor->AttachEffectAt("Root", effect.Get(), 0);
  PlaceEffect(*effect.Get(), transform, followPosition, followRotation, followScale);
  return effect;
}

}  // namespace

// Steps over whole characters, so a two-byte character counts once: two Chinese characters
// followed by "ab" are 6 bytes but 4 characters. The loop ends only because each step moves
// forward by at least one byte.
size_t CountGbkChars(const std::string& text) {
  size_t count = 0;
  for (size_t i = 0; i < text.size(); i += GbkCharLength(text, i)) ++count;
  return count;
}

namespace {

// The byte offset of the character `index` (the end when the text has fewer).
size_t GbkCharOffset(const std::string& text, size_t index) {
  size_t at = 0;
  for (; index > 0 && at < text.size(); --index) at += GbkCharLength(text, at);
  return at;
}

}  // namespace

// Fits the text to `width` characters. Format 0 returns it unchanged, even when it is too long;
// format 1 centres it; any other format aligns it to the right. A negative width counts as 0,
// which leaves an empty text in the formats other than 0.
std::string LayoutAttachText(const std::string& text, int32_t format, int32_t width) {
  const int64_t length = int64_t(CountGbkChars(text));
  const int64_t target = width < 0 ? 0 : width;
  if (length == target || format == 0) return text;
  const size_t d = size_t(std::llabs(target - length));
  if (format == 1) {
    // An odd difference puts the extra character at the back. 5 characters in width 8 give d = 3,
    // so 1 space in front and 2 behind; 7 characters in width 4 lose 1 in front and 2 behind.
    const size_t front = d / 2, back = d - d / 2;
    if (length < target) return std::string(front, ' ') + text + std::string(back, ' ');
    // Cut points are turned into byte offsets first, because cutting at a character count used as
    // a byte index could split a two-byte character.
    const size_t from = GbkCharOffset(text, front);
    return text.substr(from, GbkCharOffset(text, size_t(length) - back) - from);
  }
  // Right alignment works on the front only: short texts get all spaces there, and long ones lose
  // their first characters. 7 characters in width 4 keep the last 4.
  if (length < target) return std::string(d, ' ') + text;
  return text.substr(GbkCharOffset(text, d));
}

// These three readers differ only in the result type they ask the script for: whole number, text
// or float. Each call goes to the script again, so nothing is cached between calls.
int32_t EntityMacroInt(const char* key) { return CallLuaMacro(kEntitySection, key); }
std::string EntityMacroText(const char* key) { return CallLuaMacroText2(kEntitySection, key); }
float EntityMacroNumber(const char* key) { return GeLuaCall("macro").ReturnFloatOfStringString(kEntitySection, key); }

void AxAttachNifToUnit(AxIdType id, const char* nifFile, const GeTransform& transform, bool followPosition,
                       bool followRotation, bool followScale) {
  const GeEntityPtr effect =
      HangNif(DecoratedActor(id.ToValue(), false), nifFile, 1, transform, followPosition, followRotation, followScale);
  // A scene target at this unit keeps the effect as its marker (detached with the target).
  const ManPlayer* player = effect ? GetMainPlayer() : nullptr;
  // Only the main player's own scene target is considered, and only when its id equals the
  // decorated unit's id.
  SceneTarget* target = player ? player->GetSceneTarget() : nullptr;
  if (target && target->GetTargetId() == id.ToValue()) target->SetMarker(effect.Get());
}

void AxAttachNifToUnitEx(AxIdType id, const char* nifFile, const GeTransform& transform,
                         const std::vector<AxNifAttachString>& strings, const char* prefixKey, const char* fontSizeKey,
                         bool clientCharacter, bool followPosition, bool followRotation, bool followScale) {
  const GeEntityPtr effect = HangNif(DecoratedActor(id.ToValue(), clientCharacter), nifFile, 0, transform, followPosition,
                                     followRotation, followScale);
  // From here on the model is already hung. If the hook, the root or a usable text size is
  // missing, the unit keeps the model without any text.
  if (!effect) return;
  const int32_t fontSize = EntityMacroInt(fontSizeKey ? fontSizeKey : "");
  // A null key is passed on as an empty macro name, since a std::string must not be built from
  // null.
  const std::string prefix = EntityMacroText(prefixKey ? prefixKey : "");
  float size[2] = {0.0f, 0.0f};
  float font = 0.0f;
  const GeEffectTextTextureHook draw = GetEffectTextTextureHook();
  NiNode* root = effect->GetRoot();
  if (!root || !draw || !TextTextureSize(fontSize, size, font)) return;
  for (const AxNifAttachString& item : strings) {
    // The prefix is added after the layout, so it does not count towards iTextMaxNum and is never
    // cut.
    const std::string text = prefix + LayoutAttachText(item.strAttachString, item.iTextFormat, item.iTextMaxNum);
    if (!item.strOddAttachNodeName.empty()) {
      NiAVObject* geometry = root->GetObjectByName(NiInternedString(item.strGeometryName.c_str()));
      auto* node = NiDynamicCast<NiNode>(root->GetObjectByName(NiInternedString(item.strOddAttachNodeName.c_str())));
      // Moves the geometry below the named node before drawing. A set node name is enough to
      // trigger this; bOdd is not read here. The comparison keeps a node from becoming its own
      // child when both names are equal.
      if (geometry && node && geometry != node) node->AttachChild(geometry);
    }
    // The geometry is found by name from the root, and it still lies below the root after the move
    // above.
    draw(root, text.c_str(), size, font, item.strGeometryName.c_str());
  }
}

void AxAttachNifDrawTextToUnit(AxIdType id, const std::string& nifFile, const std::vector<AxNifAttachString>& strings,
                               const std::string& styleKey, const std::string& fontSizeKey, const GeTransform& transform,
                               bool clientCharacter, bool followPosition, bool followRotation, bool followScale) {
  // A missing model name (a failed macro) attaches nothing.
  GeActor* actor = DecoratedActor(id.ToValue(), clientCharacter);
  if (!actor || nifFile.empty()) return;
  GePoint facing = actor->GetFacing();
  const float length = std::sqrt(facing.x * facing.x + facing.y * facing.y);
  // Only the direction in the ground plane is wanted. A zero, infinite or NaN length would spoil
  // the position, so it falls back to no shift; NaN already fails the first test.
  if (length > 0.0f && std::isfinite(length)) facing = {facing.x / length, facing.y / length};
  else facing = {0.0f, 0.0f};
  const float shift = float(EntityMacroInt("CustomTranslateLength"));
  GeEffect::NifDrawTextDesc desc;
  desc.modelFile = nifFile;
  desc.text = EntityMacroText(styleKey.c_str());
  desc.fontSize = EntityMacroInt(fontSizeKey.c_str());
  desc.items = strings;
  // The shift along the facing is added to the caller's offset, and the height stays as given.
  // Facing (3, 4) becomes (0.6, 0.8), so a length of 10 moves the effect by 6 in x and 8 in y. The
  // facing is read once, at this call.
  desc.position = {transform.translate.x + facing.x * shift, transform.translate.y + facing.y * shift,
                   transform.translate.z};
  desc.rotation = transform.rotation;
  desc.scale = transform.scale;
  desc.followPosition = followPosition ? 1 : 0;
  desc.followRotation = followRotation ? 1 : 0;
  desc.followScale = followScale ? 1 : 0;
  // The key joins both macro names, for example "CustomTitleStyleCustomFontSize". AxDrawTextToUnit
  // builds it the same way, so the two agree for the same pair of names.
  AttachNifTextToUnit(actor, styleKey + fontSizeKey, desc, "Root", nullptr, 1);
}

void AxDrawTextToUnit(AxIdType id, const std::vector<AxNifAttachString>& strings, const std::string& styleKey,
                      const std::string& fontSizeKey, bool clientCharacter) {
  GeActor* actor = DecoratedActor(id.ToValue(), clientCharacter);
  if (!actor) return;
  // This descriptor carries no model, position or follow flags, only the style text, the font size
  // and the strings.
  GeEffect::ReplaceTextTextureDesc desc;
  desc.text = EntityMacroText(styleKey.c_str());
  desc.fontSize = EntityMacroInt(fontSizeKey.c_str());
  desc.items = strings;
  AttachNifTextToUnit(actor, styleKey + fontSizeKey, desc, "Root", nullptr, 1);
}

void AttachTeleportNameToEntity(client_id_type clientId, const std::string& name) {
  const std::string nif = EntityMacroText("TeleportTitleNifName");
  AxNifAttachString item;
  item.strGeometryName = EntityMacroText("TextTextureGeometryName");
  const int64_t width = EntityMacroInt("MaxTeleportTitleSize");
  const int64_t length = int64_t(CountGbkChars(name));
  // Pads on the left up to the macro's width: width 10 and a name of 4 characters give 6 spaces. A
  // name that is as long or longer is kept whole, and the signed 64-bit values keep the
  // subtraction from wrapping.
  item.strAttachString = length < width ? std::string(size_t(width - length), ' ') + name : name;
  const Unit* unit = UnitOfClientId(clientId);
  if (!unit) return;
  AxAttachNifToUnitEx(AxIdType::FromValue(unit->GetId()), nif.c_str(), IdentityTransform(), {item},
                      "TeleportStyle", "TeleportFontSize", false, true, true, true);
}

// Builds the one string entry shared by attaching and redrawing a custom title, so both use the
// same geometry, alignment and nodes.
AxNifAttachString BuildCustomTitleString(const std::string& name, int32_t maxChars) {
  AxNifAttachString item;
  item.strAttachString = name;
  item.strGeometryName = EntityMacroText("TextTextureGeometryName");
  item.iTextFormat = EntityMacroInt("CustomTitleAlignment");
  item.iTextMaxNum = maxChars;
  item.strEvenAttachNodeName = "FX_01";
  item.strOddAttachNodeName = "FX_02";
  // Parity is taken from the characters of the raw name, before any padding or cutting to
  // maxChars. Three Chinese characters are 6 bytes but still count as odd.
  item.bOdd = CountGbkChars(name) % 2 == 1 ? 1 : 0;
  return item;
}

namespace {

void AttachCustomTitle(uint64_t id, const std::string& name, int32_t maxChars, bool clientCharacter) {
  const std::string nif = EntityMacroText("CustomTitleNifName");
  const AxNifAttachString item = BuildCustomTitleString(name, maxChars);
  GeTransform transform = IdentityTransform();
  // The scale may be a fraction, while the offsets are read as whole numbers.
  // AxAttachNifDrawTextToUnit adds its shift along the facing to these offsets.
  transform.scale = EntityMacroNumber("CustomScale");
  transform.translate = {float(EntityMacroInt("CustomTranslateX")), float(EntityMacroInt("CustomTranslateY")),
                         float(EntityMacroInt("CustomTranslateZ"))};
  AxAttachNifDrawTextToUnit(AxIdType::FromValue(id), nif, {item}, "CustomTitleStyle", "CustomFontSize", transform,
                            clientCharacter, true, true, true);
}

}  // namespace

void AttachCustomNameToEntity(client_id_type clientId, const std::string& name, int32_t maxChars,
                              bool clientCharacter) {
  // The client id only serves to find the unit; its own id is then looked up again, in the table
  // that clientCharacter selects.
  if (const Unit* unit = UnitOfClientId(clientId)) AttachCustomTitle(unit->GetId(), name, maxChars, clientCharacter);
}

// Skips the object manager, so the id must already be a unit id and not a client id.
void AttachCustomNameToEntityByServerId(AxIdType id, const std::string& name, int32_t maxChars, bool clientCharacter) {
  AttachCustomTitle(id.ToValue(), name, maxChars, clientCharacter);
}

void DrawCustomNameToEntity(client_id_type clientId, const std::string& name, int32_t maxChars, bool clientCharacter) {
  const Unit* unit = UnitOfClientId(clientId);
  if (!unit) return;
  AxDrawTextToUnit(AxIdType::FromValue(unit->GetId()), {BuildCustomTitleString(name, maxChars)}, "CustomTitleStyle",
                   "CustomFontSize", clientCharacter);
}

// ---- world-map marks

namespace {

// Panel 10 of the main layer, or null when the layer is missing or the panel is of another type.
// Looking it up for every call avoids holding a pointer to a panel that may be gone. Without it
// the functions below drop the request; nothing is stored for later.
ZQUIPanelWorldMap* WorldMapPanel() {
  ZQUILayer_Main* layer = ZQUIManager::GetMainLayer();
  return layer ? dynamic_cast<ZQUIPanelWorldMap*>(layer->GetPanel(10)) : nullptr;
}

}  // namespace

void AxSetWorldmapInfernoRelive(int32_t x, int32_t y, int32_t index, const std::string& image,
                                const std::string& tooltip) {
  if (ZQUIPanelWorldMap* map = WorldMapPanel()) map->SetInfernoRelive(x, y, index, image.c_str(), tooltip.c_str());
}
void AxClearWorldmapInfernoRelive() {
  if (ZQUIPanelWorldMap* map = WorldMapPanel()) map->ClearInfernoRelive();
}
void AxClearOneWorldmapInfernoRelive(int32_t index) {
  if (ZQUIPanelWorldMap* map = WorldMapPanel()) map->ClearOneInfernoRelive(index);
}
void AxSetWorldmapInfernoTower(int32_t x, int32_t y, int32_t index, const std::string& image,
                               const std::string& tooltip) {
  if (ZQUIPanelWorldMap* map = WorldMapPanel()) map->SetInfernoTower(x, y, index, image.c_str(), tooltip.c_str());
}
void AxClearAllWorldmapInfernoTower() {
  if (ZQUIPanelWorldMap* map = WorldMapPanel()) map->ClearAllInfernoTower();
}
void AxClearOneWorldMapInfernoTower(int32_t index) {
  if (ZQUIPanelWorldMap* map = WorldMapPanel()) map->ClearOneInfernoTower(index);
}
void AxSetWorldmapInfernoBase(int32_t x, int32_t y, int32_t index, const std::string& image,
                              const std::string& familyName, const std::string& tooltip) {
  if (ZQUIPanelWorldMap* map = WorldMapPanel())
    map->SetInfernoBase(x, y, index, image.c_str(), familyName.c_str(), tooltip.c_str());
}
void AxSetWorldmapInfernoBaseFamilyName(int32_t x, int32_t y, int32_t index, const std::string& familyName) {
  // The panel takes the index first here, unlike SetInfernoBase, which takes it after x and y. All
  // three are int32_t, so the compiler would not notice a swap.
  if (ZQUIPanelWorldMap* map = WorldMapPanel()) map->SetInfernoBaseFamilyName(index, x, y, familyName.c_str());
}
void AxClearAllWorldmapinfernoBase() {
  if (ZQUIPanelWorldMap* map = WorldMapPanel()) map->ClearAllInfernoBase();
}
void AxClearOneWorldmapInfernoBase(int32_t index) {
  if (ZQUIPanelWorldMap* map = WorldMapPanel()) map->ClearOneInfernoBase(index);
}
// The position stays packed in one number and is passed on without being split into x and y.
void AxSetWorldmapInfernoFlag(int32_t packedPosition, const std::string& image, const std::string& ownerName,
                              const std::string& tooltip) {
  if (ZQUIPanelWorldMap* map = WorldMapPanel())
    map->SetInfernoFlag(packedPosition, image.c_str(), ownerName.c_str(), tooltip.c_str());
}
void AxClearWorldmapInfernoFlag() {
  if (ZQUIPanelWorldMap* map = WorldMapPanel()) map->ClearInfernoFlag();
}
void AxSetWorldmapInfernoEmptyBlock(int32_t x, int32_t y, int32_t index, int32_t width, int32_t height,
                                    const std::string& image) {
  if (ZQUIPanelWorldMap* map = WorldMapPanel()) map->SetInfernoEmptyBlock(x, y, index, width, height, image.c_str());
}
void AxClearAllWorldmapInfernoEmptyBlock() {
  if (ZQUIPanelWorldMap* map = WorldMapPanel()) map->ClearAllInfernoEmptyBlock();
}
void AxClearOneWorldmapInfernoEmptyBlock(int32_t index) {
  if (ZQUIPanelWorldMap* map = WorldMapPanel()) map->ClearOneInfernoEmptyBlock(index);
}
void AxSetWorldBossInfo(int32_t x, int32_t y, const std::string& image) {
  if (ZQUIPanelWorldMap* map = WorldMapPanel()) map->SetWorldBossInfo(x, y, image.c_str());
}
void AxClearWorldBossInfo() {
  if (ZQUIPanelWorldMap* map = WorldMapPanel()) map->ClearWorldBossInfo();
}
void AxSetWorldmapFamilymate(const std::vector<WorldMapFamilymateInfo>& mates) {
  if (ZQUIPanelWorldMap* map = WorldMapPanel()) map->SetFamilymate(mates);
}
