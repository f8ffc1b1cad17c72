/*
 * Keeps shader constant entries in five lists, one shared and four for platforms, and turns them
 * into a Direct3D 9 constant map. Entries arrive through the add methods or from a binary stream,
 * and both routes build them in CreateEntry. Conversion takes the shared list and then the DX9
 * list, fetching attribute defaults from the shader description and global data through the shader
 * factory. The read version decides which lists and fields a load expects, so field and list order
 * must stay matched between saving and loading. User-defined data blocks store their entries in
 * the shared list and put a name before the record.
 */
#include "scenegraph/shaderlib/NSBConstantMap.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "base/GeGbk.h"
#include "scenegraph/core/render/NiRenderer.h"
#include "scenegraph/core/render/NiShaderFactory.h"
#include "scenegraph/core/stream/NiBinaryStream.h"
#include "scenegraph/d3dxeffect/NiShaderInfo.h"
#include "scenegraph/dx9/renderer/NiD3DShaderConstantMap.h"
#include "scenegraph/dx9/renderer/NiDX9Renderer.h"
#include "scenegraph/dx9/renderer/NiShaderFileHelpers.h"
#include "scenegraph/shaderlib/NSBFormat.h"

namespace {

// Texts and buffers read from a stream, freed on every path.
struct ReadText {
  char* text = nullptr;
  uint32_t capacity = 0;
  ~ReadText() { NiMemFree(text); }
};
struct ReadBuffer {
  void* data = nullptr;
  uint32_t size = 0;
  ~ReadBuffer() { NiMemFree(data); }
};

// An entry without a key gives "" here, because the result goes to a %s in the error reports.
const char* KeyText(const NSBConstantMapEntry& entry) { return entry.GetKey().c_str() ? entry.GetKey().c_str() : ""; }

// The key up to its first "@@" (the suffix keeps otherwise equal keys apart in the file).
std::string CutKey(const char* key) {
  // The search has to know GBK: the second byte of a GBK character may be 0x40, the code of '@',
  // so a plain byte search could cut inside a character. "Light@@2" becomes "Light", and a null
  // key becomes an empty string.
  const std::string_view text(key ? key : "");
  return std::string(text.substr(0, GbkFind(text, "@@")));
}

// LoadEntry reads these fields back in the same order, so a change here needs the same change
// there. The first failed write ends the chain and leaves a partial record in the stream.
bool SaveEntry(NiBinaryStream& stream, const NSBConstantMapEntry& entry) {
  const void* data = entry.GetDataSource();
  // The data size is written even when the entry has no data; the buffer that follows is then
  // written with length 0.
  return NiStreamSaveText(stream, entry.GetKey().c_str()) && stream.WriteValue(entry.GetFlags()) &&
         stream.WriteValue(entry.GetExtra()) && stream.WriteValue(uint32_t(entry.GetShaderRegister())) &&
         stream.WriteValue(entry.GetRegisterCount()) && NiStreamSaveText(stream, entry.GetVariableName().c_str()) &&
         stream.WriteValue(entry.GetDataSize()) && stream.WriteValue(entry.GetDataStride()) &&
         NiStreamSaveBuffer(stream, data, data ? entry.GetDataSize() : 0);
}

}  // namespace

// ---- entries ------------------------------------------------------------------------------

NSBConstantMap::~NSBConstantMap() = default;

NSBConstantMapEntry* NSBConstantMap::Find(const EntryList& list, const char* key) {
  for (const NSBConstantMapEntryPtr& entry : list.entries) {
    // The pointer comparison comes first so that a null key can match an entry without a key; the
    // text comparison is reached with a non-null key only. With equal keys in the list, the
    // earliest entry wins.
    if (entry->GetKey().c_str() == key || (key && entry->GetKey().EqualsText(key))) return entry;
  }
  return nullptr;
}

NSBConstantMapEntryPtr NSBConstantMap::CreateEntry(const char* key, uint32_t flags, uint32_t extra,
                                                   uint32_t shaderRegister, uint32_t registerCount,
                                                   const char* variableName, uint32_t dataSize, uint32_t dataStride,
                                                   const void* data, bool copyData) {
  NSBConstantMapEntryPtr entry = new NSBConstantMapEntry;
  entry->SetKey(key);
  entry->SetFlags(flags);
  entry->SetExtra(extra);
  entry->SetShaderRegister(int32_t(shaderRegister));
  entry->SetRegisterCount(registerCount);
  entry->SetVariableName(variableName);
  // When the data is refused the half-built entry is dropped with its smart pointer, so callers
  // test for null and never see an entry without its data settings.
  if (!entry->SetData(dataSize, dataStride, data, copyData)) return nullptr;
  return entry;
}

bool NSBConstantMap::AddEntry(const char* key, uint32_t flags, uint32_t extra, uint32_t shaderRegister,
                              uint32_t registerCount, const char* variableName, uint32_t dataSize,
                              uint32_t dataStride, const void* data, bool copyData) {
  const NSBConstantMapEntry* existing = Find(m_akLists[0], key);
  // An equal key alone is no duplicate in this list: the entry found must also have the same flags
  // and extra value. The platform lists and the user-defined blocks refuse on the key alone.
  if (existing && existing->GetFlags() == flags && existing->GetExtra() == extra) {
    NiShaderFactory::ReportError(1, 1, "* ERROR: NSBConstantMap::AddEntry\n    Failed to add entry %s\n    It already exists!\n",
                                 KeyText(*existing));
    return false;
  }
  NSBConstantMapEntryPtr entry =
      CreateEntry(key, flags, extra, shaderRegister, registerCount, variableName, dataSize, dataStride, data, copyData);
  if (!entry) return false;
  m_akLists[0].entries.push_back(entry);
  return true;
}

// platformFlags is a mask, and a separate entry is created for each list it selects. False can
// mean partial success: if DX9 already has the key and PS3 does not, the PS3 entry is added and
// stays, yet the result is false. A mask without any of the four bits adds nothing and returns
// true.
bool NSBConstantMap::AddPlatformSpecificEntry(uint32_t platformFlags, const char* key, uint32_t flags, uint32_t extra,
                                              uint32_t shaderRegister, uint32_t registerCount,
                                              const char* variableName, uint32_t dataSize, uint32_t dataStride,
                                              const void* data, bool copyData) {
  bool ok = true;
  for (uint32_t platform : {PLATFORM_DX9, PLATFORM_XENON, PLATFORM_PS3, PLATFORM_D3D10}) {
    if (!(platformFlags & platform)) continue;
    EntryList& list = *PlatformList(platform);
    NSBConstantMapEntryPtr entry;
    if (!Find(list, key)) {
      entry = CreateEntry(key, flags, extra, shaderRegister, registerCount, variableName, dataSize, dataStride, data,
                          copyData);
    }
    if (entry) {
      list.entries.push_back(entry);
    } else {
      ok = false;
    }
  }
  return ok;
}

NSBConstantMapEntry* NSBConstantMap::GetEntry(const char* key) const { return Find(m_akLists[0], key); }

// The position counts within the shared list, in the order of adding; platform entries have no
// index here.
int32_t NSBConstantMap::GetEntryIndex(const char* key) const {
  const NSBConstantMapEntry* entry = Find(m_akLists[0], key);
  if (!entry) return -1;
  for (size_t i = 0; i < m_akLists[0].entries.size(); ++i) {
    if (m_akLists[0].entries[i] == entry) return int32_t(i);
  }
  return -1;
}

NSBConstantMap::EntryList* NSBConstantMap::PlatformList(uint32_t platform) {
  // Casting the const away is sound because this overload runs on a non-const object, whose lists
  // are themselves modifiable.
  return const_cast<EntryList*>(static_cast<const NSBConstantMap*>(this)->PlatformList(platform));
}

const NSBConstantMap::EntryList* NSBConstantMap::PlatformList(uint32_t platform) const {
  // Expects exactly one platform bit. A combined mask or an unknown value gives null, which the
  // callers turn into "no entry" or a count of 0. List 0 is the shared one and cannot be reached
  // from here.
  switch (platform) {
    case PLATFORM_DX9: return &m_akLists[1];
    case PLATFORM_XENON: return &m_akLists[2];
    case PLATFORM_PS3: return &m_akLists[3];
    case PLATFORM_D3D10: return &m_akLists[4];
    default: return nullptr;
  }
}

NSBConstantMapEntry* NSBConstantMap::GetPlatformEntry(uint32_t platform, const char* key) const {
  const EntryList* list = PlatformList(platform);
  return list ? Find(*list, key) : nullptr;
}

NSBConstantMapEntry* NSBConstantMap::GetFirstPlatformEntry(uint32_t platform) {
  EntryList* list = PlatformList(platform);
  if (!list) return nullptr;
  // The cursor belongs to the list, so walks over two different platforms do not disturb each
  // other, while a second walk over the same platform restarts the first.
  list->cursor = 0;
  return GetNextPlatformEntry(platform);
}

NSBConstantMapEntry* NSBConstantMap::GetNextPlatformEntry(uint32_t platform) {
  EntryList* list = PlatformList(platform);
  if (!list || list->cursor >= list->entries.size()) return nullptr;
  // The cursor moves on before the caller sees the entry. Past the end it stays put, so further
  // calls keep returning null until GetFirstPlatformEntry resets it.
  return list->entries[list->cursor++];
}

uint32_t NSBConstantMap::GetPlatformEntryCount(uint32_t platform) const {
  const EntryList* list = PlatformList(platform);
  return list ? uint32_t(list->entries.size()) : 0;
}

// ---- conversion ---------------------------------------------------------------------------

namespace {

// The default value of an attribute as constant bytes, by its type.
void AttributeDefault(const NiShaderAttributeInfo& attribute, std::vector<uint8_t>& bytes, uint32_t& stride) {
  bytes.clear();
  stride = 4;
  const auto put = [&](const void* value, size_t size) {
    bytes.assign(static_cast<const uint8_t*>(value), static_cast<const uint8_t*>(value) + size);
  };
  float floats[16] = {};
  switch (attribute.GetType()) {
    case NiShaderAttributeType::Bool: {
      bool value = false;
      attribute.GetValue_Bool(value);
      const uint8_t byte = value ? 1 : 0;
      put(&byte, 1);
      stride = 1;
      break;
    }
    case NiShaderAttributeType::String:
    case NiShaderAttributeType::Texture: {
      const char* text = nullptr;
      uint32_t slot = 0;
      if (attribute.GetType() == NiShaderAttributeType::String) {
        attribute.GetValue_String(text);
      } else {
        attribute.GetValue_Texture(slot, text);
      }
      // The terminating zero is left out: "abc" gives 3 bytes with stride 1. A null text leaves
      // the bytes empty.
      if (text) put(text, std::strlen(text));
      stride = 1;
      break;
    }
    case NiShaderAttributeType::UnsignedInt: {
      uint32_t value = 0;
      attribute.GetValue_UnsignedInt(value);
      put(&value, 4);
      break;
    }
    case NiShaderAttributeType::Float:
      attribute.GetValue_Float(floats[0]);
      put(floats, 4);
      break;
    case NiShaderAttributeType::Float2:
      attribute.GetValue_Float2(floats);
      put(floats, 8);
      break;
    case NiShaderAttributeType::Float3:
      attribute.GetValue_Float3(floats);
      put(floats, 12);
      break;
    case NiShaderAttributeType::Float4:
      attribute.GetValue_Float4(floats);
      put(floats, 16);
      break;
    case NiShaderAttributeType::Matrix3:
      attribute.GetValue_Matrix3(floats);
      put(floats, 36);
      break;
    case NiShaderAttributeType::Matrix4:
      attribute.GetValue_Matrix4(floats, sizeof floats);
      put(floats, 64);
      break;
    case NiShaderAttributeType::Color:
      attribute.GetValue_Color(floats);
      put(floats, 16);
      break;
    case NiShaderAttributeType::Array: {
      NiShaderAttributeType elementType = NiShaderAttributeType::Undefined;
      uint32_t elementSize = 0;
      uint32_t count = 0;
      attribute.GetArrayInfo(elementType, elementSize, count);
      // The product is formed in 64 bits because two 32-bit factors can overflow: 48 bytes x
      // 100,000,000 elements is 4,800,000,000, above the limit of 4,294,967,295. Such an array
      // yields no bytes, though the stride is already set.
      const uint64_t size = uint64_t(elementSize) * count;
      stride = elementSize;
      if (size == 0 || size > 0xFFFFFFFFu) break;
      bytes.resize(size_t(size));
      if (!attribute.GetArrayData(bytes.data(), uint32_t(size))) bytes.clear();
      break;
    }
    default:
      stride = 0;
      break;
  }
}

// Adds one entry to the target map, choosing the source of its bytes by the mapping kind. The
// target's AddEntry returns 0 on success, hence the comparisons with 0.
bool ConvertEntry(const NSBConstantMapEntry& entry, NiDX9Renderer* renderer, NiShaderInfo* shaderInfo,
                  NiD3DShaderConstantMap& target) {
  // Null when the current renderer is not a DX9 one; each entry then fails and is reported by the
  // caller.
  if (!renderer) return false;
  const NiInternedString& key = entry.GetKey();
  const uint32_t flags = entry.GetFlags();
  const uint32_t reg = uint32_t(entry.GetShaderRegister());
  switch (entry.GetMappingKind()) {
    case NSBConstantMapEntry::SCM_GLOBAL: {
      // Registered here only until the Direct3D map holds its own registration.
      if (!NiShaderFactory::RegisterGlobalConstant(key, entry.GetAttributeType(), entry.GetDataSize(),
                                                   entry.GetDataSource())) {
        return false;
      }
      uint32_t size = 0;
      const void* data = nullptr;
      NiShaderFactory::GetGlobalConstant(key, size, data);
      // The last argument is false, so the registered block is passed without asking for a copy.
      // The key goes in uncut, matching the name it was registered under.
      const uint32_t result = target.AddEntry(key, flags, 0, int32_t(reg), entry.GetRegisterCount(),
                                              entry.GetVariableName(), entry.GetDataSize(), entry.GetDataStride(),
                                              data, false);
      // Runs whether or not the add succeeded, so the registration made above is balanced on both
      // paths. Releasing before the add could drop the data while it is still being handed over.
      NiShaderFactory::ReleaseGlobalConstant(key);
      return result == 0;
    }
    case NSBConstantMapEntry::SCM_ATTRIBUTE: {
      const NiShaderAttributeInfo* attribute = shaderInfo ? shaderInfo->FindAttributeInfo(key) : nullptr;
      // Without a shader description, or with one that lacks the attribute, there is no default to
      // take and the entry fails.
      if (!attribute) return false;
      std::vector<uint8_t> value;
      uint32_t stride = 0;
      AttributeDefault(*attribute, value, stride);
      // The bytes live in a local vector, so the target must copy them; the size and stride come
      // from the attribute, not from the entry.
      return target.AddEntry(CutKey(key).c_str(), flags, entry.GetExtra(), int32_t(reg), entry.GetRegisterCount(),
                             entry.GetVariableName(), uint32_t(value.size()), stride,
                             value.empty() ? nullptr : value.data(), true) == 0;
    }
    default: {
      // The Direct3D map keeps its own copy: a shader may outlive the library that read it.
      const void* data = entry.GetDataSource();
      return target.AddEntry(CutKey(key).c_str(), flags, entry.GetExtra(), int32_t(reg), entry.GetRegisterCount(),
                             entry.GetVariableName(), entry.GetDataSize(), entry.GetDataStride(), data,
                             data != nullptr) == 0;
    }
  }
}

}  // namespace

// Null means no current renderer, another program type, or five empty lists. The emptiness test
// covers all lists but the conversion takes two, so a map with PS3 entries alone gives a Direct3D
// map without entries rather than null.
NiD3DShaderConstantMap* NSBConstantMap::ConvertForProgram(uint32_t programType, NiShaderInfo* shaderInfo,
                                                          const char* caller) {
  NiRenderer* current = NiRenderer::GetCurrent();
  if (!current || m_uiProgramType != programType) return nullptr;
  NiDX9Renderer* renderer = NiDynamicCast<NiDX9Renderer>(current);
  bool empty = true;
  for (const EntryList& list : m_akLists) empty = empty && list.entries.empty();
  if (empty) return nullptr;
  auto* map = new NiD3DShaderConstantMap(renderer, programType);
  // The shared entries go in before the DX9 ones, so the target sees them in that order.
  for (const EntryList* list : {&m_akLists[0], &m_akLists[1]}) {
    for (const NSBConstantMapEntryPtr& entry : list->entries) {
      if (!ConvertEntry(*entry, renderer, shaderInfo, *map)) {
        // A failed entry is reported and skipped; the caller still receives the map with the
        // entries that succeeded.
        NiShaderFactory::ReportError(1, 1, "* ERROR: NSBConstantMap::%s\n    Failed processing of entry %s\n", caller,
                                     KeyText(*entry));
      }
    }
  }
  return map;
}

NiD3DShaderConstantMap* NSBConstantMap::GetVertexConstantMap(NiShaderInfo* shaderInfo) {
  return ConvertForProgram(PROGRAM_VERTEX, shaderInfo, "GetVertexConstantMap");
}

NiD3DShaderConstantMap* NSBConstantMap::GetPixelConstantMap(NiShaderInfo* shaderInfo) {
  return ConvertForProgram(PROGRAM_PIXEL, shaderInfo, "GetPixelConstantMap");
}

// ---- records ------------------------------------------------------------------------------

NSBConstantMapEntryPtr NSBConstantMap::LoadEntry(NiBinaryStream& stream, uint32_t version) {
  ReadText key;
  ReadText variableName;
  ReadBuffer data;
  uint32_t flags = 0, extra = 0, reg = 0, count = 0, size = 0, stride = 0;
  if (!NiStreamLoadText(stream, key.text, key.capacity) || !stream.ReadValue(flags) || !stream.ReadValue(extra) ||
      !stream.ReadValue(reg) || !stream.ReadValue(count)) {
    return nullptr;
  }
  // Records of the first version have no variable name, so the size follows the register count
  // directly and the name stays null.
  if (version != NSB_VERSION_FIRST && !NiStreamLoadText(stream, variableName.text, variableName.capacity)) {
    return nullptr;
  }
  if (!stream.ReadValue(size) || !stream.ReadValue(stride) || !NiStreamLoadBuffer(stream, data.data, data.size)) {
    return nullptr;
  }
  // Fewer bytes than the entry's size would be read past later.
  if (data.data && data.size < size) return nullptr;
  // The entry must take its own copy, since the buffer read here is freed on return. A stored
  // buffer longer than the size passes the check above: 64 bytes for a size of 48 is accepted, 32
  // is not.
  return CreateEntry(key.text, flags, extra, reg, count, variableName.text, size, stride, data.data,
                     data.data != nullptr);
}

bool NSBConstantMap::LoadList(NiBinaryStream& stream, uint32_t version, EntryList* list) {
  uint32_t count = 0;
  // The smallest record is 4 bytes shorter in the first version, where the variable name is
  // missing.
  const uint32_t minBytes = version == NSB_VERSION_FIRST ? NSB_MAP_ENTRY_MIN_BYTES - 4 : NSB_MAP_ENTRY_MIN_BYTES;
  if (!stream.ReadValue(count) || !NSBRecordsFit(stream, count, minBytes)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    NSBConstantMapEntryPtr entry = LoadEntry(stream, version);
    if (!entry) return false;
    // With a null list the entries are still read in full and then dropped, which moves the stream
    // on to the next list. Entries read before a failure stay in the list.
    if (list) list->entries.push_back(entry);
  }
  return true;
}

bool NSBConstantMap::SaveBinaryEntries(NiBinaryStream& stream) const {
  // All five lists are written, empty ones as a count of 0, in index order: shared, DX9, Xenon,
  // PS3, D3D10.
  for (const EntryList& list : m_akLists) {
    if (!stream.WriteValue(uint32_t(list.entries.size()))) return false;
    for (const NSBConstantMapEntryPtr& entry : list.entries) {
      if (!SaveEntry(stream, *entry)) return false;
    }
  }
  return true;
}

bool NSBConstantMap::LoadBinaryEntries(NiBinaryStream& stream) {
  // The version comes from shared read state, not from this record, so it has to be set before a
  // map is loaded.
  const uint32_t version = NSBGetReadVersion();
  if (!LoadList(stream, version, &m_akLists[0])) return false;
  if (version < NSB_VERSION_PLATFORM_LISTS) return true;
  // Files from NSB_VERSION_PLATFORM_LISTS up to NSB_VERSION_XENON carry a list before the DX9 one
  // and another after it that have no place here; both are read and dropped to keep the stream
  // aligned.
  if (version < NSB_VERSION_XENON && !LoadList(stream, version, nullptr)) return false;
  if (!LoadList(stream, version, &m_akLists[1])) return false;
  if (!LoadList(stream, version, version >= NSB_VERSION_XENON ? &m_akLists[2] : nullptr)) return false;
  if (version >= NSB_VERSION_PS3 && !LoadList(stream, version, &m_akLists[3])) return false;
  if (version >= NSB_VERSION_D3D10 && !LoadList(stream, version, &m_akLists[4])) return false;
  return true;
}

bool NSBConstantMap::SaveBinary(NiBinaryStream& stream) const {
  return stream.WriteValue(m_uiProgramType) && SaveBinaryEntries(stream);
}

bool NSBConstantMap::LoadBinary(NiBinaryStream& stream) {
  return stream.ReadValue(m_uiProgramType) && LoadBinaryEntries(stream);
}

bool SaveOptionalConstantMap(NiBinaryStream& stream, const NSBConstantMap* map) {
  if (!map) return stream.WriteValue(NSB_RECORD_ABSENT);
  return stream.WriteValue(NSB_RECORD_PRESENT) && map->SaveBinary(stream);
}

bool LoadOptionalConstantMap(NiBinaryStream& stream, NSBConstantMapPtr& map) {
  uint32_t present = 0;
  if (!stream.ReadValue(present)) return false;
  // The caller's map is cleared once the presence word is read, and set again after a complete
  // load. A record that breaks off therefore leaves null, while a failed read of the presence word
  // leaves the old map.
  map = nullptr;
  if (present == NSB_RECORD_ABSENT) return true;
  NSBConstantMapPtr loaded = new NSBConstantMap;
  if (!loaded->LoadBinary(stream)) return false;
  map = loaded;
  return true;
}

// ---- user-defined data blocks -------------------------------------------------------------

NSBUserDefinedDataBlock::NSBUserDefinedDataBlock(const char* name) { NiSetOwnedText(m_pcName, 0, name); }

NSBUserDefinedDataBlock::~NSBUserDefinedDataBlock() { NiMemFree(m_pcName); }

bool NSBUserDefinedDataBlock::AddEntry(const char* key, uint32_t flags, uint32_t dataSize, uint32_t dataStride,
                                       const void* data, bool copyData) {
  if (const NSBConstantMapEntry* existing = Find(m_akLists[0], key)) {
    NiShaderFactory::ReportError(1, 1,
                                 "* ERROR: NSBUserDefinedDataBlock::AddEntry\n    Failed to add entry %s\n"
                                 "    It already exists!\n",
                                 KeyText(*existing));
    return false;
  }
  // The block's entries carry no variable name. The register value becomes -1 through the signed
  // cast in CreateEntry, and SaveEntry writes it back as 0xFFFFFFFF.
  NSBConstantMapEntryPtr entry =
      CreateEntry(key, flags, 0, 0xFFFFFFFFu, 1, nullptr, dataSize, dataStride, data, copyData);
  if (!entry) {
    NiShaderFactory::ReportError(1, 1, "* ERROR: NSBUserDefinedDataBlock::AddEntry\n    Failed to create entry %s\n",
                                 key ? key : "");
    return false;
  }
  m_akLists[0].entries.push_back(entry);
  return true;
}

bool NSBUserDefinedDataBlock::SaveBinary(NiBinaryStream& stream) const {
  // The name precedes the program type and the lists; LoadBinary relies on this order.
  return NiStreamSaveText(stream, m_pcName) && NSBConstantMap::SaveBinary(stream);
}

bool NSBUserDefinedDataBlock::LoadBinary(NiBinaryStream& stream) {
  uint32_t capacity = 0;
  return NiStreamLoadText(stream, m_pcName, capacity) && NSBConstantMap::LoadBinary(stream);
}
