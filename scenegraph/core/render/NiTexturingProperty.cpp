/*
 * Reads, links, saves, compares, clones and lists the texture maps of a property, together with
 * the coordinate transforms attached to them. Loading runs in two passes: LoadBinary builds the
 * map records and queues one texture link per record, then LinkObject takes those links in the
 * same order, moves the decals of old files and counts them. The property owns its map records and
 * each record owns its transform, while textures are held through shared pointers. The interned
 * slot names are process-wide and have to be created before a lookup by name can succeed.
 */
#include "scenegraph/core/render/NiTexturingProperty.h"

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "scenegraph/core/object/NiCloningProcess.h"
#include "scenegraph/core/render/NiRenderViewerStrings.h"
#include "base/GeGbk.h"
#include "scenegraph/core/stream/NiNifStream.h"

NiImplementRTTI(NiTexturingProperty, NiProperty);
NiImplementCreate(NiTexturingProperty)

namespace {

// Maps in files older than this carry two extra 16-bit values, which are read and dropped.
constexpr uint32_t V_OLD_IGNORED = NiNifVersion(10, 3, 0, 4);
// From this version on, the property and its maps each store one packed flag word instead of
// separate fields.
constexpr uint32_t V_MAP_FLAGS = NiNifVersion(20, 1, 0, 2);
// From this version on, slots 6 and 7 hold the normal and parallax maps; in older files they hold
// decals.
constexpr uint32_t V_PARALLAX = NiNifVersion(20, 2, 0, 5);

// The order must follow MapIndex, since the position in this table is the index GetMapIndex
// returns.
const char* const kMapNameTexts[NiTexturingProperty::MAP_NAME_COUNT] = {
    "Base", "Dark", "Detail", "Gloss", "Glow", "Bump", "Normal", "Parallax", "Decal", "Shader"};
const char* const kMapTitles[NiTexturingProperty::DECAL_BASE] = {
    "MultiTexture Base Map", "MultiTexture Dark Map", "MultiTexture Detail Map",
    "MultiTexture Gloss Map", "MultiTexture Glow Map", "MultiTexture Bump Map",
    "MultiTexture Normal Map", "MultiTexture Parallax Map"};
// Indexed by ClampMode, as the next table is by FilterMode; Map::AddViewerStrings passes their
// lengths as the literals 4 and 6, so a new entry needs a change there too.
const char* const kClampNames[] = {"CLAMP_S_CLAMP_T", "CLAMP_S_WRAP_T", "WRAP_S_CLAMP_T", "WRAP_S_WRAP_T"};
const char* const kFilterNames[] = {"FILTER_NEAREST",           "FILTER_BILERP",          "FILTER_TRILERP",
                                    "FILTER_NEAREST_MIPNEAREST", "FILTER_NEAREST_MIPLERP", "FILTER_BILERP_MIPNEAREST"};

NiInternedString g_mapNames[NiTexturingProperty::MAP_NAME_COUNT];

// Two missing textures match, a missing and a present one do not; otherwise the texture's own
// IsEqual decides, so distinct objects can still match.
bool SameTextures(NiTexture* a, NiTexture* b) {
  if (!a || !b) return a == b;
  return a->IsEqual(b);
}

// Must be called once for each link ID read, in reading order, or later maps receive the wrong
// textures. A null link is accepted; an object that is not a texture marks the stream corrupt.
NiTexture* LinkTexture(NiNifStream& stream) {
  NiObject* linked = stream.ResolveNextLink();
  NiTexture* texture = NiDynamicCast<NiTexture>(linked);
  if (linked && !texture) stream.SetCorrupt();
  return texture;
}


}  // namespace

// ---- NiTextureTransform ----------------------------------------------------------------------------

const float (&NiTextureTransform::GetMatrix())[3][3] {
  // The setters and Load mark the matrix dirty, and it is rebuilt here on the next request. The
  // input fields are public, so code that writes them directly gets the old matrix until something
  // sets the flag. The returned reference is to the cached member, whose contents change with the
  // next rebuild.
  if (!m_bMatrixDirty) return m_afMatrix;
  const float c = std::cos(m_fRotate);
  const float s = std::sin(m_fRotate);
  const float su = m_afScale[0];
  const float sv = m_afScale[1];
  const float tu = m_afTranslate[0];
  const float tv = m_afTranslate[1];
  const float cu = m_afCenter[0];
  const float cv = m_afCenter[1];
  float(&m)[3][3] = m_afMatrix;
  bool known = true;
  switch (m_eMethod) {
    // Scales about the origin, translates, then rotates about the centre. With scale 2, centre 0.5
    // and nothing else, u = 0.5 becomes 1.0.
    case MAYA_DEPRECATED_TRANSFORM:
      m[0][0] = c * su;
      m[0][1] = -s * sv;
      m[1][0] = s * su;
      m[1][1] = c * sv;
      m[0][2] = c * (tu - cu) - s * (tv - cv) + cu;
      m[1][2] = c * (tv - cv) + s * (tu - cu) + cv;
      break;
    // Translates, rotates about the centre, then scales about it, with the u translation
    // subtracted. With scale 2 and centre 0.5, u = 0.5 stays 0.5.
    case MAX_TRANSFORM:
      m[0][0] = c * su;
      m[0][1] = s * su;
      m[1][0] = -s * sv;
      m[1][1] = c * sv;
      m[0][2] = su * (c * (-tu - cu) + s * (tv - cv)) + cu;
      m[1][2] = sv * (c * (tv - cv) - s * (-tu - cu)) + cv;
      break;
    // Scales and translates, flips v to 1 - v, then rotates about the centre. This is the default
    // method, so an untouched transform is not the identity: m[1][1] is -1 and m[1][2] is 1, which
    // takes (0.25, 0.2) to (0.25, 0.8).
    case MAYA_TRANSFORM:
      m[0][0] = c * su;
      m[0][1] = -s * sv;
      m[1][0] = -s * su;
      m[1][1] = -c * sv;
      m[0][2] = c * (tu - cu) + s * (1.0f - tv - cv) + cu;
      m[1][2] = s * (cu - tu) + c * (1.0f - tv - cv) + cv;
      break;
    default:
      // The method number may come straight from a file. An unknown one keeps the matrix built
      // last, or the initial identity, and the dirty flag is still cleared below.
      known = false;
      break;
  }
  if (known) {
    m[2][0] = 0.0f;
    m[2][1] = 0.0f;
    m[2][2] = 1.0f;
  }
  m_bMatrixDirty = false;
  return m_afMatrix;
}

// Compares the inputs exactly and leaves out the cached matrix and its flag, so a transform whose
// matrix has been built equals one whose matrix has not.
bool NiTextureTransform::operator==(const NiTextureTransform& o) const {
  return m_afTranslate[0] == o.m_afTranslate[0] && m_afTranslate[1] == o.m_afTranslate[1] &&
         m_fRotate == o.m_fRotate && m_afScale[0] == o.m_afScale[0] && m_afScale[1] == o.m_afScale[1] &&
         m_afCenter[0] == o.m_afCenter[0] && m_afCenter[1] == o.m_afCenter[1] && m_eMethod == o.m_eMethod;
}

// The order of the reads is the file layout and differs from the member order: scale comes before
// rotation, and the method before the centre.
void NiTextureTransform::Load(NiNifStream& stream) {
  stream.ReadValues(m_afTranslate, 2);
  stream.ReadValues(m_afScale, 2);
  stream.ReadValue(m_fRotate);
  stream.ReadValue(m_eMethod);
  stream.ReadValues(m_afCenter, 2);
  // The fields were filled without the setters, so the flag has to be raised by hand.
  m_bMatrixDirty = true;
}

// Must mirror Load field by field; the matrix is not stored because it can be rebuilt.
void NiTextureTransform::Save(NiNifStream& stream) const {
  stream.WriteValues(m_afTranslate, 2);
  stream.WriteValues(m_afScale, 2);
  stream.WriteValue(m_fRotate);
  stream.WriteValue(m_eMethod);
  stream.WriteValues(m_afCenter, 2);
}

// ---- map records ---------------------------------------------------------------------------------

NiTexturingProperty::Map::Map(NiTexture* texture, uint32_t textureIndex, uint32_t clamp, uint32_t filter)
    : m_spTexture(texture) {
  // The flags start at DEFAULT_FLAGS and each setter replaces its own bits, cutting off larger
  // values. Index 2, clamp 3 and filter 1 give 0x3102.
  SetTextureIndex(textureIndex);
  SetClampMode(clamp);
  SetFilterMode(filter);
}

// The texture is shared but the transform is duplicated, because each record deletes its own. The
// Copy methods of the derived maps come through here as well.
NiTexturingProperty::Map::Map(const Map& other)
    : NiMemObject(), m_uFlags(other.m_uFlags), m_spTexture(other.m_spTexture) {
  if (other.m_pkTextureTransform) m_pkTextureTransform = new NiTextureTransform(*other.m_pkTextureTransform);
}

NiTexturingProperty::Map::~Map() { delete m_pkTextureTransform; }

void NiTexturingProperty::Map::SetTextureTransform(NiTextureTransform* transform) {
  // Without this test, setting the current transform again would delete it and keep a dangling
  // pointer.
  if (transform == m_pkTextureTransform) return;
  delete m_pkTextureTransform;
  m_pkTextureTransform = transform;
}

void NiTexturingProperty::Map::LoadBinary(NiNifStream& stream) {
  const uint32_t version = stream.GetFileVersion();
  // Only queues the link; the texture pointer is filled in by the property's LinkObject.
  stream.ReadLinkID();
  if (version >= V_MAP_FLAGS) {
    stream.ReadValue(m_uFlags);
  } else {
    // Each old field lands in its own bits only.
    uint32_t clamp = 0;
    uint32_t filter = 0;
    uint32_t set = 0;
    stream.ReadValue(clamp);
    stream.ReadValue(filter);
    stream.ReadValue(set);
    // Clears the default bits before the old fields are packed. Clamp 3, filter 2 and set 1 become
    // 0x3201.
    m_uFlags = 0;
    SetClampMode(clamp);
    SetFilterMode(filter & 0xFF);
    SetTextureIndex(set & 0xFFFF);
    // These four bytes must be consumed, or the transform flag below would be read from them.
    if (version < V_OLD_IGNORED) {
      uint16_t ignored[2];
      stream.ReadValues(ignored, 2);
    }
  }
  uint8_t hasTransform = 0;
  stream.ReadValue(hasTransform);
  // Only the value 1 announces a transform; with any other value the next field follows directly.
  if (hasTransform == 1) {
    NiTextureTransform* transform = new NiTextureTransform;
    transform->Load(stream);
    SetTextureTransform(transform);
  }
}

// Writes the packed flag word, the layout LoadBinary reads from V_MAP_FLAGS on, whatever layout
// the map was loaded from.
void NiTexturingProperty::Map::SaveBinary(NiNifStream& stream) {
  stream.SaveLinkID(m_spTexture);
  stream.WriteValue(m_uFlags);
  stream.WriteValue(uint8_t(m_pkTextureTransform ? 1 : 0));
  if (m_pkTextureTransform) m_pkTextureTransform->Save(stream);
}

bool NiTexturingProperty::Map::IsEqual(const Map& o) const {
  // The type test comes first because the derived versions cast the other map to their own class
  // once this method has returned true.
  if (GetMapType() != o.GetMapType() || m_uFlags != o.m_uFlags) return false;
  if (!SameTextures(m_spTexture, o.m_spTexture)) return false;
  if ((m_pkTextureTransform == nullptr) != (o.m_pkTextureTransform == nullptr)) return false;
  return !m_pkTextureTransform || *m_pkTextureTransform == *o.m_pkTextureTransform;
}

void NiTexturingProperty::Map::AddViewerStrings(NiViewerTextArray* strings) const {
  strings->Add(NiGetViewerPointerString("m_spTexture ", m_spTexture.Get()));
  strings->Add(NiGetViewerEnumString("Clamp Mode ", kClampNames, 4, GetClampMode()));
  strings->Add(NiGetViewerEnumString("Filter Mode", kFilterNames, 6, GetFilterMode()));
  strings->Add(NiGetViewerUIntString("Texture Coord Index ", GetTextureIndex()));
}

// The shared part comes first and the six floats follow; SaveBinary must keep the same order.
void NiTexturingProperty::BumpMap::LoadBinary(NiNifStream& stream) {
  Map::LoadBinary(stream);
  stream.ReadValue(m_fLumaScale);
  stream.ReadValue(m_fLumaOffset);
  stream.ReadValue(m_fBumpMat00);
  stream.ReadValue(m_fBumpMat01);
  stream.ReadValue(m_fBumpMat10);
  stream.ReadValue(m_fBumpMat11);
}

void NiTexturingProperty::BumpMap::SaveBinary(NiNifStream& stream) {
  Map::SaveBinary(stream);
  stream.WriteValue(m_fLumaScale);
  stream.WriteValue(m_fLumaOffset);
  stream.WriteValue(m_fBumpMat00);
  stream.WriteValue(m_fBumpMat01);
  stream.WriteValue(m_fBumpMat10);
  stream.WriteValue(m_fBumpMat11);
}

bool NiTexturingProperty::BumpMap::IsEqual(const Map& other) const {
  if (!Map::IsEqual(other)) return false;
  // Valid because Map::IsEqual has already found both map types to be equal.
  const auto& o = static_cast<const BumpMap&>(other);
  return m_fLumaScale == o.m_fLumaScale && m_fLumaOffset == o.m_fLumaOffset && m_fBumpMat00 == o.m_fBumpMat00 &&
         m_fBumpMat01 == o.m_fBumpMat01 && m_fBumpMat10 == o.m_fBumpMat10 && m_fBumpMat11 == o.m_fBumpMat11;
}

void NiTexturingProperty::BumpMap::AddViewerStrings(NiViewerTextArray* strings) const {
  strings->Add(NiGetViewerValueString("m_fLumaScale", m_fLumaScale));
  strings->Add(NiGetViewerValueString("m_fLumaOffset", m_fLumaOffset));
  strings->Add(NiGetViewerValueString("m_fBumpMat00", m_fBumpMat00));
  strings->Add(NiGetViewerValueString("m_fBumpMat01", m_fBumpMat01));
  strings->Add(NiGetViewerValueString("m_fBumpMat10", m_fBumpMat10));
  strings->Add(NiGetViewerValueString("m_fBumpMat11", m_fBumpMat11));
  Map::AddViewerStrings(strings);
}

void NiTexturingProperty::ParallaxMap::LoadBinary(NiNifStream& stream) {
  Map::LoadBinary(stream);
  stream.ReadValue(m_fParallaxOffset);
}

void NiTexturingProperty::ParallaxMap::SaveBinary(NiNifStream& stream) {
  Map::SaveBinary(stream);
  stream.WriteValue(m_fParallaxOffset);
}

bool NiTexturingProperty::ParallaxMap::IsEqual(const Map& other) const {
  // The && keeps the cast from being reached for a map of another type.
  return Map::IsEqual(other) && m_fParallaxOffset == static_cast<const ParallaxMap&>(other).m_fParallaxOffset;
}

void NiTexturingProperty::ParallaxMap::AddViewerStrings(NiViewerTextArray* strings) const {
  strings->Add(NiGetViewerValueString("m_fParallaxOffset", m_fParallaxOffset));
  Map::AddViewerStrings(strings);
}

void NiTexturingProperty::ShaderMap::LoadBinary(NiNifStream& stream) {
  Map::LoadBinary(stream);
  stream.ReadValue(m_uiID);
}

void NiTexturingProperty::ShaderMap::SaveBinary(NiNifStream& stream) {
  Map::SaveBinary(stream);
  stream.WriteValue(m_uiID);
}

bool NiTexturingProperty::ShaderMap::IsEqual(const Map& other) const {
  return Map::IsEqual(other) && m_uiID == static_cast<const ShaderMap&>(other).m_uiID;
}

void NiTexturingProperty::ShaderMap::AddViewerStrings(NiViewerTextArray* strings) const {
  strings->Add(NiGetViewerUIntString("m_uiID", m_uiID));
  Map::AddViewerStrings(strings);
}

// ---- NiTexturingProperty ------------------------------------------------------------------------

NiTexturingProperty::NiTexturingProperty() {
  m_kMaps.reserve(STANDARD_SLOTS);
  // Nine empty slots exist from the start. The flag word becomes 0x0004: modulate in bits 1 to 3,
  // no decals and no multi-texture bit.
  m_kMaps.assign(STANDARD_SLOTS, nullptr);
  SetApplyMode(APPLY_MODULATE);
}

NiTexturingProperty::~NiTexturingProperty() { DeleteMaps(); }

// Empties the slots but keeps their number, while the shader array goes away entirely. The
// pointers are nulled, so a second call finds nothing to delete.
void NiTexturingProperty::DeleteMaps() {
  for (Map*& map : m_kMaps) {
    delete map;
    map = nullptr;
  }
  if (m_pkShaderMaps) {
    for (ShaderMap* map : *m_pkShaderMaps) delete map;
    delete m_pkShaderMaps;
    m_pkShaderMaps = nullptr;
  }
}

// Bit 0 is set when a slot other than the base holds a map. Shader maps do not count.
void NiTexturingProperty::RecomputeMultiTexture() {
  bool any = false;
  for (size_t i = 1; i < m_kMaps.size() && !any; ++i) any = m_kMaps[i] != nullptr;
  m_uFlags = uint16_t(any ? (m_uFlags | 1) : (m_uFlags & ~1));
}

// Takes ownership, so the same record must not sit in two slots or it would be deleted twice. A
// null past the end is ignored, while a map there grows the array. The decal count is not touched;
// code that adds decals reports it through SetDecalMapCount.
void NiTexturingProperty::SetMap(uint32_t index, Map* map) {
  if (index >= m_kMaps.size()) {
    if (!map) return;
    m_kMaps.resize(size_t(index) + 1, nullptr);
  }
  if (m_kMaps[index] != map) delete m_kMaps[index];
  m_kMaps[index] = map;
  if (map) {
    m_uFlags |= 1;
  } else {
    // The slot just emptied may have held the last map beyond the base, so the bit has to be
    // worked out again.
    RecomputeMultiTexture();
  }
}

NiTexturingProperty::ShaderMap* NiTexturingProperty::GetShaderMap(uint32_t index) const {
  return m_pkShaderMaps && index < m_pkShaderMaps->size() ? (*m_pkShaderMaps)[index] : nullptr;
}

// The array is created even when the map is null, and IsEqual tells an empty array from a missing
// one.
void NiTexturingProperty::SetShaderMap(uint32_t index, ShaderMap* map) {
  if (!m_pkShaderMaps) m_pkShaderMaps = new std::vector<ShaderMap*>;
  std::vector<ShaderMap*>& maps = *m_pkShaderMaps;
  if (index < maps.size()) {
    if (maps[index] != map) delete maps[index];
    maps[index] = map;
    return;
  }
  if (!map) return;
  maps.resize(size_t(index) + 1, nullptr);
  maps[index] = map;
}

void NiTexturingProperty::CreateMapNames() {
  for (uint32_t i = 0; i < MAP_NAME_COUNT; ++i) g_mapNames[i] = kMapNameTexts[i];
}

void NiTexturingProperty::ReleaseMapNames() {
  for (NiInternedString& name : g_mapNames) name = NiInternedString();
}

bool NiTexturingProperty::GetMapIndex(const char* name, uint32_t& index) {
  for (uint32_t i = 0; i < MAP_NAME_COUNT; ++i) {
    const char* entry = g_mapNames[i].c_str();
    // A null name matches the first entry whose text is null; it is never passed to the
    // comparison. On failure the caller's index is left unchanged.
    const bool match = name ? (entry && GbkEqualNoCase(name, entry)) : entry == nullptr;
    if (match) {
      index = i;
      return true;
    }
  }
  return false;
}

// Names and slots agree only up to 8: name 9 is "Shader", whereas slot 9 is the second decal. An
// index past the table gets a static empty name, so the returned reference stays valid.
const NiInternedString& NiTexturingProperty::GetMapName(uint32_t index) {
  static const NiInternedString none;
  return index < MAP_NAME_COUNT ? g_mapNames[index] : none;
}

// ---- streaming ------------------------------------------------------------------------------------

void NiTexturingProperty::LoadBinary(NiNifStream& stream) {
  NiProperty::LoadBinary(stream);
  const uint32_t version = stream.GetFileVersion();
  // The object may already hold maps, which must be deleted before assign overwrites their
  // pointers. The zeroed m_uiLoadedMaps makes LinkObject pass over the standard maps if loading
  // stops early.
  DeleteMaps();
  m_kMaps.assign(STANDARD_SLOTS, nullptr);
  m_uiLoadedMaps = 0;
  if (version >= V_MAP_FLAGS) {
    stream.ReadValue(m_uFlags);
    // The stored decal count is discarded; LinkObject counts the decals actually present.
    SetDecalCount(0);
  } else {
    uint32_t apply = 0;
    stream.ReadValue(apply);
    // Old files may name the two highlight modes, 3 and 4; both are loaded as modulate.
    if (apply == APPLY_HILIGHT || apply == APPLY_HILIGHT2) apply = APPLY_MODULATE;
    m_uFlags = 0;
    SetApplyMode(apply);
  }
  uint32_t count = 0;
  if (!stream.ReadValue(count)) return;
  // Checked before allocating, so a damaged count cannot ask for a huge array. The limit is 8 +
  // 255 = 263, and each entry needs at least the byte that says whether it is present.
  if (count > MAX_FILE_MAPS || !stream.CheckAvailable(count, 1)) {
    stream.SetCorrupt();
    return;
  }
  size_t slots = std::max<size_t>(STANDARD_SLOTS, count);
  // Leaves room for LinkObject to move the decals in slots 6 and 7 up by two. An old file with 8
  // entries gets 10 slots.
  if (version < V_PARALLAX && count > 6) slots = std::max<size_t>(slots, size_t(count) + 2);
  m_kMaps.assign(slots, nullptr);
  for (uint32_t i = 0; i < count && !stream.IsCorrupt(); ++i) {
    bool has = false;
    stream.ReadBool(has);
    // An absent entry queues no link, and LinkObject skips the same empty slot, which keeps the
    // two passes in step.
    if (!has) continue;
    Map* map = nullptr;
    // The file does not store the record type; the slot decides it. In older files slot 7 is a
    // plain decal, and reading it as a parallax map would take one float too many.
    if (i == BUMP_INDEX) {
      map = new BumpMap;
    } else if (i == PARALLAX_INDEX && version >= V_PARALLAX) {
      map = new ParallaxMap;
    } else {
      map = new Map;
    }
    map->LoadBinary(stream);
    // Stored even if the read has just failed, so that DeleteMaps will free it.
    m_kMaps[i] = map;
  }
  m_uiLoadedMaps = count;
  uint32_t shaderCount = 0;
  if (stream.IsCorrupt() || !stream.ReadValue(shaderCount)) return;
  if (shaderCount > MAX_FILE_MAPS || !stream.CheckAvailable(shaderCount, 1)) {
    stream.SetCorrupt();
    return;
  }
  if (shaderCount) {
    m_pkShaderMaps = new std::vector<ShaderMap*>(shaderCount, nullptr);
    for (uint32_t i = 0; i < shaderCount && !stream.IsCorrupt(); ++i) {
      bool has = false;
      stream.ReadBool(has);
      if (!has) continue;
      ShaderMap* map = new ShaderMap;
      map->LoadBinary(stream);
      (*m_pkShaderMaps)[i] = map;
    }
  }
  // Replaces the stored bit by one computed from the maps present. Moving old decals from slots 6
  // and 7 later cannot change the answer, since those slots count already.
  RecomputeMultiTexture();
}

// Takes the queued links in LoadBinary's order, standard maps first and shader maps after them.
// Old decals are moved only once the standard links are taken, because moving them earlier would
// change which slot receives which texture.
void NiTexturingProperty::LinkObject(NiNifStream& stream) {
  NiProperty::LinkObject(stream);
  uint32_t decals = 0;
  for (uint32_t i = 0; i < m_uiLoadedMaps && i < m_kMaps.size(); ++i) {
    if (!m_kMaps[i]) continue;
    m_kMaps[i]->SetTexture(LinkTexture(stream));
    if (i >= DECAL_BASE) ++decals;
  }
  if (stream.GetFileVersion() < V_PARALLAX) {
    // Old files kept their first two decals in slots 6 and 7.
    Map* old6 = m_kMaps[NORMAL_INDEX];
    Map* old7 = m_kMaps[PARALLAX_INDEX];
    if (old6 || old7) {
      // Room for both old decal slots when the second is used, so that no decal already in
      // slot 8 or above is overwritten.
      const size_t shift = old7 ? 2 : 1;
      // With 9 old entries all in use, size is 11 and the shift is 2: the decal in slot 8 goes to
      // 10, then slots 6 and 7 go to 8 and 9, making three decals. Without decals from slot 8 up
      // there is nothing to move.
      if (decals) {
        const size_t last = m_kMaps.size();
        m_kMaps.resize(last + shift, nullptr);
        // Runs from the top down, so that no map is overwritten before it has been moved.
        for (size_t j = last; j-- > DECAL_BASE;) {
          m_kMaps[j + shift] = m_kMaps[j];
          m_kMaps[j] = nullptr;
        }
      }
      if (m_kMaps.size() < DECAL_BASE + shift) m_kMaps.resize(DECAL_BASE + shift, nullptr);
      // May be null when only slot 7 was used; that decal still goes to slot 9 and slot 8 stays
      // empty.
      m_kMaps[DECAL_BASE] = old6;
      m_kMaps[NORMAL_INDEX] = nullptr;
      if (old6) ++decals;
      if (old7) {
        m_kMaps[DECAL_BASE + 1] = old7;
        m_kMaps[PARALLAX_INDEX] = nullptr;
        ++decals;
      }
    }
  }
  // The count has eight bits in the flag word, so 256 would be stored as 0. An old file can reach
  // 257: 255 decals from slot 8 up plus the two moved ones.
  if (decals > MAX_DECALS) {
    stream.SetCorrupt();
    decals = MAX_DECALS;
  }
  SetDecalCount(decals);
  if (m_pkShaderMaps) {
    for (ShaderMap* map : *m_pkShaderMaps) {
      if (map) map->SetTexture(LinkTexture(stream));
    }
  }
  m_uiLoadedMaps = 0;
}

// Registers the textures of both arrays, since the maps themselves are not stream objects. Only a
// refusal by the base class stops this; the results of the textures' own calls are ignored.
bool NiTexturingProperty::RegisterStreamables(NiNifStream& stream) {
  if (!NiProperty::RegisterStreamables(stream)) return false;
  for (Map* map : m_kMaps) {
    if (map && map->GetTexture()) map->GetTexture()->RegisterStreamables(stream);
  }
  if (m_pkShaderMaps) {
    for (ShaderMap* map : *m_pkShaderMaps) {
      if (map && map->GetTexture()) map->GetTexture()->RegisterStreamables(stream);
    }
  }
  return true;
}

// Writes the newest layout LoadBinary knows. Record types are not written, so slot 5 must hold a
// BumpMap and slot 7 a ParallaxMap for the data to be read back correctly; SetMap does not check
// this.
void NiTexturingProperty::SaveBinary(NiNifStream& stream) {
  NiProperty::SaveBinary(stream);
  stream.WriteValue(m_uFlags);
  stream.WriteValue(uint32_t(m_kMaps.size()));
  for (Map* map : m_kMaps) {
    stream.WriteBool(map != nullptr);
    if (map) map->SaveBinary(stream);
  }
  // Zero when there is no array, so the loop below never dereferences a null pointer.
  const uint32_t shaders = GetShaderArraySize();
  stream.WriteValue(shaders);
  for (uint32_t i = 0; i < shaders; ++i) {
    ShaderMap* map = (*m_pkShaderMaps)[i];
    stream.WriteBool(map != nullptr);
    if (map) map->SaveBinary(stream);
  }
}

bool NiTexturingProperty::IsEqual(NiObject* other) {
  if (!NiProperty::IsEqual(other)) return false;
  // The cast relies on the base comparison having turned away objects of other classes.
  auto* o = static_cast<NiTexturingProperty*>(other);
  // The number of slots counts too: two properties with the same maps differ if one has extra
  // empty slots.
  if (m_uFlags != o->m_uFlags || m_kMaps.size() != o->m_kMaps.size()) return false;
  for (size_t i = 0; i < m_kMaps.size(); ++i) {
    const Map* a = m_kMaps[i];
    const Map* b = o->m_kMaps[i];
    if ((a == nullptr) != (b == nullptr)) return false;
    if (a && !a->IsEqual(*b)) return false;
  }
  if ((m_pkShaderMaps == nullptr) != (o->m_pkShaderMaps == nullptr)) return false;
  if (!m_pkShaderMaps) return true;
  if (m_pkShaderMaps->size() != o->m_pkShaderMaps->size()) return false;
  for (size_t i = 0; i < m_pkShaderMaps->size(); ++i) {
    const ShaderMap* a = (*m_pkShaderMaps)[i];
    const ShaderMap* b = (*o->m_pkShaderMaps)[i];
    if ((a == nullptr) != (b == nullptr)) return false;
    if (a && !a->IsEqual(*b)) return false;
  }
  return true;
}

// ---- cloning and debug texts -------------------------------------------------------------------

NiObject* NiTexturingProperty::CreateClone(NiCloningProcess& process) {
  NiTexturingProperty* clone = new NiTexturingProperty;
  CopyMembers(clone, process);
  return clone;
}

void NiTexturingProperty::CopyMembers(NiTexturingProperty* dest, NiCloningProcess& process) {
  NiProperty::CopyMembers(dest, process);
  // The new clone has its own slots, and a destination in use may hold maps; they are deleted
  // before the pointers are overwritten.
  dest->DeleteMaps();
  // Copies the decal count and multi-texture bit along with the apply mode, so neither is
  // recomputed.
  dest->m_uFlags = m_uFlags;
  dest->m_kMaps.assign(m_kMaps.size(), nullptr);
  for (size_t i = 0; i < m_kMaps.size(); ++i) {
    // The virtual Copy keeps the derived type and its extra fields. The copied map refers to the
    // same texture as the original.
    if (m_kMaps[i]) dest->m_kMaps[i] = m_kMaps[i]->Copy();
  }
  if (m_pkShaderMaps) {
    dest->m_pkShaderMaps = new std::vector<ShaderMap*>(m_pkShaderMaps->size(), nullptr);
    for (size_t i = 0; i < m_pkShaderMaps->size(); ++i) {
      if (ShaderMap* map = (*m_pkShaderMaps)[i]) (*dest->m_pkShaderMaps)[i] = static_cast<ShaderMap*>(map->Copy());
    }
  }
}

void NiTexturingProperty::GetViewerStrings(NiViewerTextArray* strings) {
  NiProperty::GetViewerStrings(strings);
  NiAddPropertyTitles(strings, ms_RTTI.GetName());
  for (uint32_t i = 0; i < m_kMaps.size(); ++i) {
    const Map* map = m_kMaps[i];
    if (!map) continue;
    // The title table ends at slot 7. Decals are numbered from 0, so slot 9 is titled
    // "MultiTexture Decal Map 1".
    if (i < DECAL_BASE) {
      strings->Add(NiGetViewerUIntString(kMapTitles[i], i));
    } else {
      // The text needs at most 34 bytes: 23 characters, ten digits and the terminator.
      char title[48];
      std::snprintf(title, sizeof title, "MultiTexture Decal Map %u", i - DECAL_BASE);
      strings->Add(NiGetViewerUIntString(title, i));
    }
    map->AddViewerStrings(strings);
  }
  for (uint32_t i = 0; i < GetShaderArraySize(); ++i) {
    const ShaderMap* map = (*m_pkShaderMaps)[i];
    if (!map) continue;
    strings->Add(NiGetViewerUIntString("Shader Map", i));
    map->AddViewerStrings(strings);
  }
}
