/*
 * Loads and saves NIF files: one function per part of the file, called in file order by
 * LoadObjects for reading and SaveObjects for writing. Each load entry point ends in
 * LoadFromKnownLengthStream, which runs LoadObjects and then drops the working lists, so the
 * top-level objects hold the result. Loading works in passes: create the objects from their class
 * names, read each block while queuing link IDs, resolve the links, then run the post-link step.
 * Errors are sticky: once m_bCorrupt is set, CheckAvailable refuses further reads and the loops
 * stop. A load may run on a worker thread, which polls m_eBackgroundLoadState between objects to
 * pause or cancel. The class factory, post-load callbacks, texture search function and StreamLock
 * are shared by all streams.
 */
#include "scenegraph/core/stream/NiNifStream.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <string_view>
#include <thread>

#include <windows.h>

#include "scenegraph/core/memory/NiRecursiveLock.h"
#include "scenegraph/core/stream/NiFile.h"
#include "scenegraph/core/stream/NiMemoryStream.h"
#include "scenegraph/core/stream/NiPath.h"
#include "scenegraph/core/system/NiWorkerThread.h"

namespace {

// Each constant is the first file version that carries the named part. Tests treat an equal or
// later version as having it, and the reader must skip the part entirely for older files or every
// later field shifts.
constexpr uint32_t V_ENDIAN_BYTE = NiNifStream::GetVersion(20, 0, 0, 3);
constexpr uint32_t V_USER_VERSION = NiNifStream::GetVersion(10, 0, 1, 8);
constexpr uint32_t V_STRING_TABLE = NiNifStream::GetVersion(20, 1, 0, 1);
constexpr uint32_t V_BLOCK_SIZES = NiNifStream::GetVersion(20, 2, 0, 5);

// The keys are views of the names passed at registration, not copies, so those characters must
// stay alive as long as the entry does.
std::unordered_map<std::string_view, NiCreateFunction>* g_factory = nullptr;
std::vector<NiNifStream::PostLoadCallback>* g_postLoad = nullptr;
bool g_endianSwapForbidden = false;
NiDefaultTexturePalette::SearchFunction g_textureSearch = nullptr;

// Guards the release of object lists and palette changes between the loading thread and
// the main thread.
NiRecursiveLock& StreamLock() {
  static NiRecursiveLock lock;
  return lock;
}

// Cuts text to capacity - 1 characters and always writes the ending zero when there is room for
// one. Null text gives an empty string.
void CopyText(char* dest, size_t capacity, const char* text) {
  if (capacity == 0) return;
  const size_t n = text ? std::min(std::strlen(text), capacity - 1) : 0;
  if (n) std::memcpy(dest, text, n);
  dest[n] = 0;
}

}  // namespace

uint32_t NiParseVersionText(const char* text) {
  if (!text) return 0;
  char copy[16];
  CopyText(copy, sizeof copy, text);
  uint32_t version = 0;
  int shift = 24;
  const char* part = copy;
  while (shift >= 0) {
    const char* dot = std::strchr(part, '.');
    version |= (uint32_t(std::atoi(part)) & 0xFF) << shift;
    if (!dot) break;
    part = dot + 1;
    shift -= 8;
  }
  return version;
}

// ---- allocation groups, palette, factory --------------------------------------------

NiAllocationGroup::NiAllocationGroup(uint32_t size) : m_uiSize(size) {
  // A failed allocation is not reported here; the creator has to compare m_pcBuffer with null, as
  // ReadAllocationGroups does. Size 0 takes no memory, which CollectAllocationGroups uses for
  // plain size records.
  if (size > 0) m_pcBuffer = static_cast<char*>(NiMemAlloc(size));
  m_pcCurrent = m_pcBuffer;
}

NiAllocationGroup::~NiAllocationGroup() { NiMemFree(m_pcBuffer); }

NiDefaultTexturePalette::NiDefaultTexturePalette(bool searchGlobalTextureList)
    : m_bSearchGlobalTextureList(searchGlobalTextureList) {}

// The palette's own table comes first, and a name found there ends the search even if its entry is
// null. The global search function is asked only for unknown names, and only when this palette was
// created with that switch on.
NiObject* NiDefaultTexturePalette::GetTexture(const char* name, NiObject* loading) {
  if (!name) return nullptr;
  auto it = m_kHash.find(name);
  if (it != m_kHash.end()) return it->second;
  if (m_bSearchGlobalTextureList && g_textureSearch) return g_textureSearch(name, loading);
  return nullptr;
}

void NiDefaultTexturePalette::SetTexture(const char* name, NiObject* texture) {
  if (name) m_kHash[name] = texture;
}

// Replaces the one search function that all palettes share, not a setting of this palette.
void NiDefaultTexturePalette::SetSearchFunction(SearchFunction search) { g_textureSearch = search; }

// Does nothing when the table exists, so registrations made earlier are kept and
// RegisterCreateFunction can call it each time.
void NiObjectFactory::Create() {
  if (!g_factory) g_factory = new std::unordered_map<std::string_view, NiCreateFunction>(59);
}

void NiObjectFactory::Destroy() {
  delete g_factory;
  g_factory = nullptr;
}

bool NiObjectFactory::IsCreated() { return g_factory != nullptr; }

// Registering a name again replaces the function but keeps the first key, so it is the characters
// of the first registration that must stay alive.
void NiObjectFactory::RegisterCreateFunction(const char* name, NiCreateFunction function) {
  if (!name) return;
  Create();
  (*g_factory)[name] = function;
}

void NiObjectFactory::UnregisterCreateFunction(const char* name) {
  if (g_factory && name) g_factory->erase(name);
}

NiCreateFunction NiObjectFactory::GetCreateFunction(const char* name) {
  if (!g_factory || !name) return nullptr;
  auto it = g_factory->find(name);
  return it == g_factory->end() ? nullptr : it->second;
}

// ---- construction --------------------------------------------------------------------

NiNifStream::NiNifStream() : m_pkSearchPath(new NiSearchPath), m_spTexturePalette(new NiDefaultTexturePalette) {
  // Slot 0 stays null so that group index 0 can mean "no group"; real groups start at 1.
  m_kGroups.push_back(nullptr);
}

NiNifStream::~NiNifStream() {
  // A background load still running is cancelled (a paused one woken) and waited for.
  if (m_pkThread) {
    // Returns false if the load has already ended, but BackgroundLoadFinish is still needed to
    // join and delete the thread. Both must come before the semaphore is closed, since the thread
    // releases it as its last step.
    RequestCancel();
    BackgroundLoadFinish();
  }
  if (m_hSemaphore) CloseHandle(m_hSemaphore);
  NiRecursiveLockGuard guard(StreamLock());
  m_kObjects.clear();
  m_kTopObjects.clear();
  m_kFixedStrings.clear();
  FreeAllocationGroups();
  m_spTexturePalette = nullptr;
  delete m_pkSearchPath;
}

// Puts the null slot 0 back after deleting the groups; WriteAllocationGroups subtracts 1 from the
// size and would wrap around on an empty list.
void NiNifStream::FreeAllocationGroups() {
  for (NiAllocationGroup* group : m_kGroups) delete group;
  m_kGroups.assign(1, nullptr);
}

void NiNifStream::SetError(uint32_t code, const char* text) {
  m_uiLastError = code;
  CopyText(m_acLastErrorMessage, sizeof m_acLastErrorMessage, text);
}

void NiNifStream::ResetLastError() { SetError(NIF_OK, ""); }

// Keeps the text of the first failure, because one bad value usually sets off more failures
// further on. The flag stays set until the next load begins.
void NiNifStream::SetCorrupt() {
  if (!m_bCorrupt) SetError(NIF_CORRUPT_FILE, "NIF file is corrupt.");
  m_bCorrupt = true;
}

void NiNifStream::SetCorrupt(const char* text) {
  if (!m_bCorrupt) SetError(NIF_CORRUPT_FILE, text ? text : "NIF file is corrupt.");
  m_bCorrupt = true;
}

// The error code stays NIF_OK, so a warning does not make the load look failed. A recorded error
// is never overwritten, while a later warning replaces an earlier one.
void NiNifStream::NoteWarning(const char* text) {
  if (m_uiLastError == NIF_OK && text) CopyText(m_acLastErrorMessage, sizeof m_acLastErrorMessage, text);
}

bool NiNifStream::HasBlockSizes() const { return m_uiNifFileVersion >= V_BLOCK_SIZES; }

// The result says whether the block has a recorded size, not whether the skip worked; failures
// show in m_bCorrupt. With a block starting at 1000, size 40 and the stream at 1010, it moves on
// 30 bytes. A position past the end means the object read into the next block.
bool NiNifStream::SkipToBlockEnd() {
  uint32_t size = 0;
  if (!GetCurrentBlockSize(size)) return false;
  const uint64_t end = uint64_t(m_uiBlockStart) + size;
  const uint32_t at = m_pkIstr->GetPosition();
  if (at > end) {
    SetCorrupt();
    return true;
  }
  const uint64_t skip = end - at;
  if (skip == 0) return true;
  if (!CheckAvailable(skip, 1) || skip > 0x7FFFFFFFu) return true;
  m_pkIstr->SeekRelative(int32_t(skip));
  if (m_pkIstr->GetPosition() != end) SetCorrupt();
  return true;
}

// Does not stop the save: the remaining blocks are still written, and SaveObjects returns false at
// the end because of the flag.
void NiNifStream::SetSaveFailed(const char* text) {
  if (!m_bSaveFailed) SetError(NIF_CANNOT_SAVE, text);
  m_bSaveFailed = true;
}

bool NiNifStream::BytesLeft(uint64_t& left) {
  if (!m_pkIstr) {
    left = 0;
    return true;
  }
  if (m_pkIstr->GetBytesLeft(left)) return true;
  // A stream that lost track of its length gives nothing more.
  left = 0;
  return false;
}

// Tests a count from the file before anything is allocated or looped over by it. Dividing avoids
// overflow in count * elementSize: with 10 bytes left and 4-byte elements, 2 pass and 3 mark the
// file corrupt. Element size 0 skips the size test.
bool NiNifStream::CheckAvailable(uint64_t count, uint64_t elementSize) {
  if (m_bCorrupt) return false;
  uint64_t left = 0;
  BytesLeft(left);
  if (elementSize != 0 && count > left / elementSize) {
    SetCorrupt();
    return false;
  }
  return true;
}

// ---- whole-stream operations ---------------------------------------------------------

bool NiNifStream::LoadFromStream(NiBinaryStream* input) {
  BeginLoad();
  bool ok = false;
  if (input && input->IsGood()) {
    uint64_t left = 0;
    if (input->GetBytesLeft(left)) {
      ok = LoadFromKnownLengthStream(input);
    } else {
      // The checks need the length: take the bytes there are into memory first.
      NiMemoryStream copy;
      // The copy must hold the bytes exactly as they lie in the source; swapping is turned on
      // later by CheckHeader, on the stream that reads the copy.
      input->SetEndianSwap(false);
      char chunk[4096];
      const uint32_t one = 1;
      for (;;) {
        const uint32_t got = input->BinaryRead(chunk, sizeof chunk, &one, 1);
        if (got == 0) break;
        if (copy.Write(chunk, got) != got) break;
      }
      if (copy.IsGood()) {
        // A second, read-only stream starts again at the first byte without copying. It borrows
        // the buffer of copy, which therefore has to outlive it.
        NiMemoryStream bytes(copy.GetBuffer(), copy.GetSize());
        ok = LoadFromKnownLengthStream(&bytes);
      } else {
        SetCorrupt();
      }
    }
  }
  EndLoad();
  return ok;
}

bool NiNifStream::LoadFromKnownLengthStream(NiBinaryStream* input) {
  m_pkIstr = input;
  bool ok = false;
  try {
    ok = LoadObjects();
  } catch (const std::exception&) {
    // Memory the file asked for could not be had: refused like any other bad count.
    SetCorrupt();
    ok = false;
  }
  if (!ok) {
    // Top-level objects may already be in the list when a later pass fails or is cancelled, and a
    // failed load must not leave them for GetObjectAt.
    NiRecursiveLockGuard guard(StreamLock());
    m_kTopObjects.clear();
  }
  // Runs after success too. The objects then live on through the top-level list and the references
  // they hold to each other; objects nobody refers to are released here.
  ReleaseLoadState();
  m_pkIstr = nullptr;
  return ok;
}

bool NiNifStream::LoadFromBuffer(const void* buffer, uint32_t size) {
  NiMemoryStream memory(buffer, size);
  return LoadFromStream(&memory);
}

// Nests LoadFromStream inside its own BeginLoad and EndLoad, so opening the file already counts as
// part of the load and can be met by a cancel request.
bool NiNifStream::Load(const char* path) {
  BeginLoad();
  bool ok = false;
  // A name cut to fit the buffer would open another file.
  if (!path || std::strlen(path) >= sizeof m_acFileName) {
    m_acFileName[0] = 0;
    SetError(NIF_CANNOT_OPEN, "Cannot open file.");
  } else {
    CopyText(m_acFileName, sizeof m_acFileName, path);
    NiPath::StandardizeSeparators(m_acFileName);
    SetSearchPath(m_acFileName);
    NiFile* file = NiFile::Create(m_acFileName, NiFile::READ_ONLY, FILE_BUFFER_SIZE);
    if (!file || !file->IsGood()) {
      SetError(NIF_CANNOT_OPEN, "Cannot open file.");
    } else {
      ok = LoadFromStream(file);
    }
    delete file;
  }
  EndLoad();
  return ok;
}

bool NiNifStream::SaveToStream(NiBinaryStream* output) {
  if (!output || !output->IsGood()) return false;
  // Set only for the length of the save; WriteBytes ignores calls while it is null.
  m_pkOstr = output;
  const bool ok = SaveObjects();
  m_pkOstr = nullptr;
  return ok;
}

// The outputs are cleared first, so a failed save leaves null and 0. On success the caller owns
// the buffer and releases it with NiMemFree.
bool NiNifStream::SaveToBuffer(char*& buffer, uint32_t& size) {
  buffer = nullptr;
  size = 0;
  NiMemoryStream memory;
  if (!SaveToStream(&memory) || !memory.IsGood()) return false;
  size = memory.GetSize();
  buffer = static_cast<char*>(memory.TakeBuffer());
  return true;
}

bool NiNifStream::Save(const char* path) {
  if (!path || std::strlen(path) >= sizeof m_acFileName) return false;
  CopyText(m_acFileName, sizeof m_acFileName, path);
  NiFile* file = NiFile::Create(m_acFileName, NiFile::WRITE_ONLY, FILE_BUFFER_SIZE);
  if (!file || !file->IsGood()) {
    delete file;
    return false;
  }
  bool ok = SaveToStream(file);
  // A write that did not reach the disk is a failed save.
  ok = file->Flush() && file->IsGood() && ok;
  delete file;
  return ok;
}

// A string's index is its position in m_kFixedStrings, so the map and the list must grow together.
// Null text gets no entry, and SaveFixedString writes it as -1.
bool NiNifStream::RegisterFixedString(const NiInternedString& text) {
  const char* p = text.c_str();
  if (!p || m_kStringIndices.count(p)) return true;
  m_kStringIndices.emplace(p, uint32_t(m_kFixedStrings.size()));
  m_kFixedStrings.push_back(text);
  return true;
}

// The position in m_kObjects becomes both the block order and the link ID of the object. False for
// an object already listed lets a caller stop there, which matters for shared objects and cycles.
bool NiNifStream::RegisterSaveObject(NiObject* object) {
  if (!object) return false;
  if (m_kSaveIndices.count(object)) return false;
  m_kSaveIndices.emplace(object, uint32_t(m_kObjects.size()));
  m_kObjects.emplace_back(object);
  return true;
}

// Links are resolved in a later pass, so IDs that point to this slot find the replacement. Outside
// a load the list is empty and the call does nothing.
void NiNifStream::ReplaceCurrentObject(NiObject* object) {
  // The object being replaced is the one whose LoadBinary calls this: the load loop holds
  // its own reference across that call.
  if (m_uiLoad < m_kObjects.size()) m_kObjects[m_uiLoad] = object;
}

// Null and an object that was never registered give the same NULL_LINK, so an object missed by
// RegisterStreamables is silently saved as no link.
uint32_t NiNifStream::GetLinkIDFromObject(const NiObject* object) const {
  if (!object) return NULL_LINK;
  auto it = m_kSaveIndices.find(object);
  return it == m_kSaveIndices.end() ? NULL_LINK : it->second;
}

void NiNifStream::SaveLinkID(const NiObject* object) { WriteValue(GetLinkIDFromObject(object)); }

// ---- reading -------------------------------------------------------------------------

bool NiNifStream::CheckHeader() {
  char line[128];
  m_pkIstr->ReadLine(line, sizeof line);
  if (!std::strstr(line, "File Format")) {
    SetError(NIF_NOT_NIF_FILE, "Not a NIF file");
    return false;
  }
  // The fields up to and including the object count are stored unswapped, whatever the endian byte
  // says. WriteHeader keeps the same rule.
  m_pkIstr->SetEndianSwap(false);
  uint32_t version = 0;
  if (!ReadValue(version)) return false;
  m_uiNifFileVersion = version;
  if (version < NIF_VERSION_OLDEST) {
    SetError(NIF_OLDER_VERSION, "NIF version is too old.");
    return false;
  }
  if (version > NIF_VERSION_CURRENT) {
    SetError(NIF_LATER_VERSION, "Unknown NIF version.");
    return false;
  }
  // Files older than the endian byte count as 1, which means no swapping.
  uint8_t endian = 1;
  if (version >= V_ENDIAN_BYTE && !ReadValue(endian)) return false;
  m_ucSourceEndian = endian;
  if (endian != 1) {
    if (g_endianSwapForbidden) {
      SetError(NIF_ENDIAN_MISMATCH, "Endian mismatch.");
      return false;
    }
    char warning[sizeof m_acFileName + 64];
    std::snprintf(warning, sizeof warning, "Warning: %s has to be endian swapped.\n", m_acFileName);
    // Copied directly rather than through SetError, so the code stays NIF_OK and the load goes on.
    CopyText(m_acLastErrorMessage, sizeof m_acLastErrorMessage, warning);
  }
  m_uiNifFileUserDefinedVersion = 0;
  if (version >= V_USER_VERSION) {
    uint32_t user = 0;
    if (!ReadValue(user)) return false;
    m_uiNifFileUserDefinedVersion = user;
    if (user < NIF_USER_VERSION_MIN) {
      SetError(NIF_OLDER_VERSION, "NIF user defined version is too old.");
      return false;
    }
    if (user > NIF_USER_VERSION_MAX) {
      SetError(NIF_LATER_VERSION, "Unknown NIF user defined version.");
      return false;
    }
  }
  uint32_t objectCount = 0;
  if (!ReadValue(objectCount)) return false;
  // Every object has at least its 16-bit block-type index in the header.
  if (!CheckAvailable(objectCount, 2)) return false;
  {
    NiRecursiveLockGuard guard(StreamLock());
    m_kObjects.clear();
    // The slots start out null. ReadClassNames fills them, and a slot still null after that marks
    // a block to be skipped.
    m_kObjects.resize(objectCount);
  }
  // Must come after the object count and before the class table, the first part stored in the
  // file's own byte order.
  m_pkIstr->SetEndianSwap(endian != 1);
  return true;
}

void NiNifStream::ResetLists() {
  NiRecursiveLockGuard guard(StreamLock());
  m_kObjects.clear();
  m_kTopObjects.clear();
  m_kFixedStrings.clear();
  m_kStringIndices.clear();
  // The object list was just cleared, so this empties the sizes as well, and GetCurrentBlockSize
  // reports none until ReadBlockSizes has run.
  m_kBlockSizes.assign(m_kObjects.size(), 0);
  m_kLinkIDs.clear();
  m_kLinkCounts.clear();
  m_uiLinkIndex = 0;
  m_uiLinkCountIndex = 0;
  m_kClaimedLinks.clear();
  FreeAllocationGroups();
}

// Leaves the top-level objects, the fixed strings and the allocation groups alone; the groups stay
// until the next load or save, or until the stream is destroyed.
void NiNifStream::ReleaseLoadState() {
  NiRecursiveLockGuard guard(StreamLock());
  m_kObjects.clear();
  m_kLinkIDs.clear();
  m_kLinkCounts.clear();
  m_uiLinkIndex = 0;
  m_uiLinkCountIndex = 0;
  m_kClaimedLinks.clear();
}

// True the first time an object is passed in, false on each repeat until the load state is
// released.
bool NiNifStream::ClaimSingleLink(const NiObject* object) { return m_kClaimedLinks.insert(object).second; }

// Creates all objects, still empty, before any block is read. This lets ReadObjectRef hand out an
// object whose own block comes later in the file.
bool NiNifStream::ReadClassNames(std::vector<NiCreateFunction>& creators,
                                 std::vector<std::string>& names) {
  uint16_t typeCount = 0;
  if (!ReadValue(typeCount) || !CheckAvailable(typeCount, 4)) return false;
  creators.assign(typeCount, nullptr);
  names.assign(typeCount, std::string());
  for (uint32_t i = 0; i < typeCount; ++i) {
    uint32_t length = 0;
    if (!ReadValue(length) || !CheckAvailable(length, 1)) return false;
    names[i].resize(length);
    if (length && !ReadBytes(names[i].data(), length)) return false;
    // Class names end at the first zero byte, as they would in the engine's buffer.
    names[i].resize(std::strlen(names[i].c_str()));
    creators[i] = NiObjectFactory::GetCreateFunction(names[i].c_str());
    if (!creators[i]) {
      const std::string text = names[i] + ": cannot find create function.";
      // An unknown class does not fail the load by itself; that happens below, when a block uses
      // it and is not marked skippable. A load that skips such blocks can therefore succeed with
      // this code still set.
      SetError(NIF_NO_CREATE_FUNCTION, text.c_str());
    }
  }
  for (size_t i = 0; i < m_kObjects.size(); ++i) {
    uint16_t index = 0;
    if (!ReadValue(index)) return false;
    bool skippable = false;
    if (m_uiNifFileVersion >= V_BLOCK_SIZES) {
      // The top bit marks a block that may be skipped if its class is unknown, and the low 15 bits
      // are the type: 0x8003 is type 3, skippable. Older files have no block sizes to skip by, so
      // there the whole value is the index.
      skippable = (index & 0x8000) != 0;
      index &= 0x7FFF;
    }
    if (index >= typeCount) {
      SetCorrupt();
      return false;
    }
    NiCreateFunction create = creators[index];
    if (!create) {
      if (skippable) continue;
      return false;
    }
    NiObject* object = nullptr;
    try {
      object = create();
    } catch (const std::bad_alloc&) {
      object = nullptr;
    }
    if (!object) {
      SetCorrupt();
      return false;
    }
    m_kObjects[i] = object;
  }
  return true;
}

bool NiNifStream::ReadBlockSizes() {
  if (!CheckAvailable(m_kObjects.size(), 4)) return false;
  m_kBlockSizes.assign(m_kObjects.size(), 0);
  return ReadValues(m_kBlockSizes.data(), uint32_t(m_kBlockSizes.size()));
}

bool NiNifStream::ReadStringTable() {
  uint32_t count = 0;
  uint32_t maxLength = 0;
  if (!ReadValue(count) || !ReadValue(maxLength)) return false;
  // The longest string is itself among the bytes to come, so a maximum larger than what is left
  // cannot be true.
  if (!CheckAvailable(count, 4) || !CheckAvailable(maxLength, 1)) return false;
  // Interned texts hold at most 65535 characters: no entry may be longer.
  std::vector<char> buffer(size_t(std::min<uint32_t>(maxLength, NI_STRING_TABLE_MAX_LENGTH)) + 1);
  m_kFixedStrings.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t length = 0;
    if (!ReadValue(length)) return false;
    if (length > maxLength || length > NI_STRING_TABLE_MAX_LENGTH) {
      SetCorrupt();
      return false;
    }
    if (length && !ReadBytes(buffer.data(), length)) return false;
    buffer[length] = 0;
    NiInternedString text(buffer.data());
    if (!text.Exists()) {
      SetCorrupt();
      return false;
    }
    m_kFixedStrings.push_back(std::move(text));
  }
  return true;
}

bool NiNifStream::ReadAllocationGroups() {
  uint32_t count = 0;
  if (!ReadValue(count) || !CheckAvailable(count, 4)) return false;
  uint64_t total = 0;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t size = 0;
    if (!ReadValue(size)) return false;
    // Group sizes are memory the objects will take, not bytes of the file: they are held
    // to a fixed limit instead.
    total += size;
    if (total > MAX_ALLOCATION_GROUP_BYTES) {
      SetCorrupt();
      return false;
    }
    NiAllocationGroup* group = nullptr;
    try {
      group = new NiAllocationGroup(size);
    } catch (const std::bad_alloc&) {
      group = nullptr;
    }
    // A group of size 0 is valid without a buffer; for any other size a null buffer means the
    // allocation failed.
    if (!group || (size > 0 && !group->m_pcBuffer)) {
      delete group;
      SetCorrupt();
      return false;
    }
    m_kGroups.push_back(group);
  }
  return true;
}

bool NiNifStream::LoadTopLevelObjects() {
  uint32_t count = 0;
  if (!ReadValue(count) || !CheckAvailable(count, 4)) return false;
  m_kTopObjects.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    NiObject* object = ReadObjectRef();
    // A null object is a valid entry and is kept, so m_bCorrupt is what tells a bad reference from
    // an empty one.
    if (m_bCorrupt) return false;
    m_kTopObjects.emplace_back(object);
  }
  return true;
}

// Loads nest: a background load counts one level in BackgroundLoadBegin, one in Load and one in
// LoadFromStream. Only the outermost level resets the state, so a pause or cancel requested before
// the thread reaches Load is not overwritten with RUNNING.
void NiNifStream::BeginLoad() {
  bool outermost = false;
  {
    std::lock_guard<std::mutex> lock(m_kStateMutex);
    outermost = m_uiLoadDepth++ == 0;
    if (outermost) m_eBackgroundLoadState = RUNNING;
  }
  if (outermost) {
    m_bCorrupt = false;
    ResetLastError();
    ResetLists();
  }
}

void NiNifStream::EndLoad() {
  std::lock_guard<std::mutex> lock(m_kStateMutex);
  if (m_uiLoadDepth > 0 && --m_uiLoadDepth == 0) m_eBackgroundLoadState = RUNNING;
}

// Called between objects, so a pause or cancel waits for the current object to finish. False means
// cancelled.
bool NiNifStream::CheckBackgroundState() {
  uint32_t state = m_eBackgroundLoadState.load();
  if (state == PAUSING) {
    uint32_t expected = PAUSING;
    // Only the loader thread can suspend itself. The exchange succeeds only if the state is still
    // PAUSING, so a Resume or cancel that came in since the first read wins.
    if (m_pkThread && m_pkThread->IsCurrentThread() && m_eBackgroundLoadState.compare_exchange_strong(expected, PAUSED)) {
      // Resume keeps waking the thread while this flag is set, so a wake-up that comes
      // before the suspension is not lost.
      m_bLoaderSuspended = true;
      while (m_eBackgroundLoadState.load() == PAUSED) m_pkThread->Suspend();
      m_bLoaderSuspended = false;
    }
    // Read again because the pause may have ended through a cancel instead of a resume.
    state = m_eBackgroundLoadState.load();
  }
  return state != CANCELLING;
}

// Also works for a load without a thread, since the suspended flag is then false and m_pkThread is
// not touched. Waiting with the mutex held cannot deadlock, because CheckBackgroundState never
// takes it.
bool NiNifStream::RequestCancel() {
  std::lock_guard<std::mutex> lock(m_kStateMutex);
  if (m_uiLoadDepth == 0) return false;
  m_eBackgroundLoadState = CANCELLING;
  // A suspended loader must wake to see the request.
  while (m_bLoaderSuspended.load()) {
    m_pkThread->Resume();
    std::this_thread::yield();
  }
  return true;
}

bool NiNifStream::RequestPause() {
  std::lock_guard<std::mutex> lock(m_kStateMutex);
  if (m_uiLoadDepth == 0 || !m_pkThread || m_bBackgroundDone.load()) return false;
  uint32_t expected = RUNNING;
  // Succeeds only from RUNNING, so a pause can neither be requested twice nor replace a cancel.
  return m_eBackgroundLoadState.compare_exchange_strong(expected, PAUSING);
}

void NiNifStream::Resume() {
  std::lock_guard<std::mutex> lock(m_kStateMutex);
  const uint32_t state = m_eBackgroundLoadState.load();
  // PAUSING is accepted as well, which withdraws a pause the thread has not noticed yet. A cancel
  // is left in force.
  if (state != PAUSING && state != PAUSED) return;
  m_eBackgroundLoadState = RUNNING;
  while (m_bLoaderSuspended.load()) {
    m_pkThread->Resume();
    std::this_thread::yield();
  }
}

// Read when BackgroundLoadBegin creates the thread; a load already running keeps its old settings.
void NiNifStream::SetBackgroundLoadThreadSettings(int32_t priority, int32_t affinityMask, int32_t processor) {
  m_iThreadPriority = priority;
  m_iThreadAffinity = affinityMask;
  m_iThreadProcessor = processor;
}

unsigned NiNifStream::BackgroundLoadEntry(void* argument) {
  NiNifStream* stream = static_cast<NiNifStream*>(argument);
  stream->m_bBackgroundResult = stream->Load(stream->m_kBackgroundPath.c_str());
  // Balances the BeginLoad made by BackgroundLoadBegin. The result is stored before the semaphore
  // is released, and the release comes last because it lets BackgroundLoadFinish go on.
  stream->EndLoad();
  stream->m_bBackgroundDone.store(true, std::memory_order_release);
  ReleaseSemaphore(stream->m_hSemaphore, 1, nullptr);
  return 0;
}

bool NiNifStream::BackgroundLoadBegin(const char* path) {
  if (m_pkThread || !path) return false;
  if (!m_hSemaphore) m_hSemaphore = CreateSemaphoreA(nullptr, 0, 1, nullptr);
  if (!m_hSemaphore) return false;
  try {
    // Copied because the thread reads the path after this call has returned, when the caller's
    // text may be gone.
    m_kBackgroundPath = path;
    m_pkThread = new NiWorkerThread(&BackgroundLoadEntry, this);
  } catch (const std::exception&) {
    m_pkThread = nullptr;
    return false;
  }
  m_pkThread->SetPriority(m_iThreadPriority);
  m_pkThread->SetAffinity(m_iThreadAffinity, m_iThreadProcessor);
  m_bBackgroundDone = false;
  m_bBackgroundResult = false;
  // The load counts as in progress from here, so requests made right after this call apply.
  BeginLoad();
  if (!m_pkThread->Start()) {
    // Undoes the BeginLoad above. With m_pkThread null again, BackgroundLoadFinish returns at once
    // instead of waiting for a semaphore nobody will release.
    EndLoad();
    delete m_pkThread;
    m_pkThread = nullptr;
    return false;
  }
  return true;
}

// Needed once for each load begun, since BackgroundLoadBegin refuses to start while m_pkThread is
// set. It blocks until the thread ends, so a paused load has to be resumed or cancelled first, as
// the destructor does.
bool NiNifStream::BackgroundLoadFinish() {
  if (!m_pkThread) return false;
  WaitForSingleObject(m_hSemaphore, INFINITE);
  m_pkThread->WaitForCompletion();
  delete m_pkThread;
  m_pkThread = nullptr;
  return m_bBackgroundResult;
}

bool NiNifStream::LoadObjects() {
  m_bCorrupt = false;
  ResetLastError();
  m_uiLoad = m_uiLink = m_uiPostLink = 0;
  ResetLists();
  if (!CheckHeader()) return false;

  std::vector<NiCreateFunction> creators;
  std::vector<std::string> names;
  if (!ReadClassNames(creators, names)) return false;
  if (m_uiNifFileVersion >= V_BLOCK_SIZES && !ReadBlockSizes()) return false;
  if (m_uiNifFileVersion >= V_STRING_TABLE && !ReadStringTable()) return false;
  if (!ReadAllocationGroups()) return false;

  bool ok = true;
  bool cancelled = false;
  for (m_uiLoad = 0; ok && m_uiLoad < m_kObjects.size(); ++m_uiLoad) {
    if (!CheckBackgroundState()) {
      cancelled = true;
      ok = false;
      break;
    }
    // Held here: a class that replaces itself in the list drops the list's reference.
    const NiPointer<NiObject> object = m_kObjects[m_uiLoad];
    if (object) {
      // SkipToBlockEnd measures the block from here, so it has to be set before LoadBinary reads
      // anything.
      m_uiBlockStart = m_pkIstr ? m_pkIstr->GetPosition() : 0;
      object->LoadBinary(*this);
    } else {
      // A skipped block: pass over its bytes.
      const uint32_t size = m_uiLoad < m_kBlockSizes.size() ? m_kBlockSizes[m_uiLoad] : 0;
      if (CheckAvailable(size, 1) && size > 0) {
        const uint32_t before = m_pkIstr->GetPosition();
        m_pkIstr->SeekRelative(int32_t(size));
        // SeekRelative takes a signed 32-bit offset, so larger sizes are refused, and the position
        // shows whether the seek landed: from 500 with size 120 it must be 620.
        if (size > 0x7FFFFFFFu || m_pkIstr->GetPosition() != before + size) SetCorrupt();
      }
    }
    if (m_bCorrupt) ok = false;
  }
  // The top-level list follows the last block in the file, so it can only be read once each block
  // has been consumed exactly.
  if (ok && !LoadTopLevelObjects()) ok = false;
  // Linking waits until all blocks are read, because a link may point forward. It must visit
  // objects in load order: ResolveNextLink hands out the IDs in the order LoadBinary queued them.
  for (m_uiLink = 0; ok && m_uiLink < m_kObjects.size(); ++m_uiLink) {
    if (!CheckBackgroundState()) {
      cancelled = true;
      ok = false;
      break;
    }
    if (NiObject* object = m_kObjects[m_uiLink]) object->LinkObject(*this);
    if (m_bCorrupt) ok = false;
  }
  // A separate pass, so that an object's post-link step can rely on the links of all other
  // objects.
  for (m_uiPostLink = 0; ok && m_uiPostLink < m_kObjects.size(); ++m_uiPostLink) {
    if (!CheckBackgroundState()) {
      cancelled = true;
      ok = false;
      break;
    }
    if (NiObject* object = m_kObjects[m_uiPostLink]) object->PostLinkObject(*this);
    if (m_bCorrupt) ok = false;
  }
  if (ok && !cancelled && g_postLoad) {
    // Callbacks run only after a complete load, and they get null top-level entries too. A
    // callback must not add another one, since that can move the vector this loop walks through.
    for (const NiPointer<NiObject>& top : m_kTopObjects) {
      for (PostLoadCallback callback : *g_postLoad) {
        if (callback) callback(*this, top);
      }
    }
  }
  // A failed load hands nothing out; the caller releases the objects.
  return ok;
}

// Meaningful only while blocks are being read. After that loop m_uiLoad equals the object count,
// so the answer is false.
bool NiNifStream::GetCurrentBlockSize(uint32_t& size) const {
  size = 0;
  if (m_uiNifFileVersion < V_BLOCK_SIZES || m_uiLoad >= m_kBlockSizes.size() || !m_pkIstr) return false;
  size = m_kBlockSizes[m_uiLoad];
  return true;
}

bool NiNifStream::ReadBool(bool& value) {
  uint8_t byte = 0;
  const bool ok = ReadValue(byte);
  value = byte != 0;
  return ok;
}

// On failure the whole buffer is zeroed, so a caller that ignores the result works with zeros
// rather than leftover memory. Count 0 succeeds without touching the buffer.
bool NiNifStream::ReadBytes(void* buffer, uint32_t count) {
  if (count == 0) return true;
  const uint32_t one = 1;
  if (!m_pkIstr || !CheckAvailable(count, 1) || m_pkIstr->BinaryRead(buffer, count, &one, 1) != count) {
    std::memset(buffer, 0, count);
    SetCorrupt();
    return false;
  }
  return true;
}

void NiNifStream::WriteBool(bool value) { WriteValue(uint8_t(value ? 1 : 0)); }

void NiNifStream::WriteBytes(const void* buffer, uint32_t count) {
  const uint32_t one = 1;
  // A failed write is not noticed here; SaveObjects asks the stream with IsGood once everything is
  // written.
  if (m_pkOstr && count) m_pkOstr->BinaryWrite(buffer, count, &one, 1);
}

// Only queues the ID, since the object is looked up in the link pass. LinkObject must call
// ResolveNextLink exactly as often as LoadBinary queued an ID, or all later objects get the wrong
// links.
void NiNifStream::ReadLinkID() {
  uint32_t id = NULL_LINK;
  ReadValue(id);
  m_kLinkIDs.push_back(id);
}

// Queues the count and then its IDs: for a list of 3, LinkObject gets 3 from NextLinkCount and
// calls ResolveNextLink three times. A bad count is queued as 0, which keeps counts and IDs in
// step.
uint32_t NiNifStream::ReadLinkCount() {
  uint32_t count = 0;
  if (!ReadValue(count) || !CheckAvailable(count, 4)) count = 0;
  m_kLinkCounts.push_back(count);
  for (uint32_t i = 0; i < count; ++i) ReadLinkID();
  return count;
}

// An empty link still uses up its queued ID. Null can mean no link, a skipped block or a corrupt
// file, and only the last sets m_bCorrupt.
NiObject* NiNifStream::ResolveNextLink() {
  if (m_uiLinkIndex >= m_kLinkIDs.size()) {
    SetCorrupt();
    return nullptr;
  }
  const uint32_t id = m_kLinkIDs[m_uiLinkIndex++];
  if (id == NULL_LINK) return nullptr;
  if (id >= m_kObjects.size()) {
    SetCorrupt();
    return nullptr;
  }
  return m_kObjects[id];
}

uint32_t NiNifStream::NextLinkCount() {
  if (m_uiLinkCountIndex >= m_kLinkCounts.size()) {
    SetCorrupt();
    return 0;
  }
  return m_kLinkCounts[m_uiLinkCountIndex++];
}

// For a count that did not come through ReadLinkCount; NextLinkCount returns it in its turn.
void NiNifStream::PushLinkCount(uint32_t count) { m_kLinkCounts.push_back(count); }

// Resolves at once instead of queuing. The object exists already, but while blocks are being read
// its own data may not have been loaded.
NiObject* NiNifStream::ReadObjectRef() {
  uint32_t id = NULL_LINK;
  if (!ReadValue(id) || id == NULL_LINK) return nullptr;
  if (id >= m_kObjects.size()) {
    SetCorrupt();
    return nullptr;
  }
  return m_kObjects[id];
}

void NiNifStream::ReadInternedString(NiInternedString& text) {
  int32_t index = -1;
  ReadValue(index);
  // Index -1 stands for no text. Any other negative index, or one past the table, is corrupt.
  if (index == -1 || m_bCorrupt) {
    text = NiInternedString();
    return;
  }
  if (index < 0 || uint32_t(index) >= m_kFixedStrings.size()) {
    SetCorrupt();
    text = NiInternedString();
    return;
  }
  text = m_kFixedStrings[uint32_t(index)];
}

void NiNifStream::ReadString(NiInternedString& text) {
  int32_t length = 0;
  ReadValue(length);
  // A length of 0 or less means no text and is not an error.
  if (length < 1 || !CheckAvailable(uint32_t(length), 1)) {
    text = NiInternedString();
    return;
  }
  // Interned texts hold at most 65535 characters.
  if (uint32_t(length) > NI_STRING_TABLE_MAX_LENGTH) {
    SetCorrupt();
    text = NiInternedString();
    return;
  }
  char local[1024];
  // A length of 1023 plus the ending zero just fills the local array; from 1024 on the text goes
  // to the heap and is freed below.
  char* buffer = length < 1024 ? local : static_cast<char*>(NiMemAlloc(size_t(length) + 1));
  if (!buffer) {
    SetCorrupt();
    text = NiInternedString();
    return;
  }
  if (ReadBytes(buffer, uint32_t(length))) {
    buffer[length] = 0;
    text = NiInternedString(buffer);
    if (!text.Exists()) SetCorrupt();
  } else {
    text = NiInternedString();
  }
  if (buffer != local) NiMemFree(buffer);
}

void NiNifStream::LoadFixedString(NiInternedString& text) {
  if (m_uiNifFileVersion >= V_STRING_TABLE) {
    ReadInternedString(text);
  } else {
    ReadString(text);
  }
}

// The text must have been registered with RegisterFixedString before the string table was written;
// an unregistered text is saved as -1, the same as none.
void NiNifStream::SaveFixedString(const NiInternedString& text) {
  int32_t index = -1;
  if (const char* p = text.c_str()) {
    auto it = m_kStringIndices.find(p);
    if (it != m_kStringIndices.end()) index = int32_t(it->second);
  }
  WriteValue(index);
}

// Overwrites the pointer without freeing what it held. The caller owns the new text and releases
// it with NiMemFree; an empty text and a failed read both give null.
void NiNifStream::ReadCString(char*& text) {
  text = nullptr;
  int32_t length = 0;
  ReadValue(length);
  if (length < 1 || !CheckAvailable(uint32_t(length), 1)) return;
  char* buffer = static_cast<char*>(NiMemAlloc(size_t(length) + 1));
  if (!buffer) {
    SetCorrupt();
    return;
  }
  if (!ReadBytes(buffer, uint32_t(length))) {
    NiMemFree(buffer);
    return;
  }
  buffer[length] = 0;
  text = buffer;
}

// Writes the length without an ending zero. Null and empty text look the same in the file, and
// ReadCString returns null for both.
void NiNifStream::WriteCString(const char* text) {
  const uint32_t length = text ? uint32_t(std::strlen(text)) : 0;
  WriteValue(length);
  WriteBytes(text, length);
}

NiAllocationGroup* NiNifStream::GetAllocationGroup(uint32_t index) const {
  return index < m_kGroups.size() ? m_kGroups[index] : nullptr;
}

uint32_t NiNifStream::GetAllocationGroupIndex(const NiAllocationGroup* group) const {
  if (!group) return 0;
  for (size_t i = 1; i < m_kGroups.size(); ++i) {
    if (m_kGroups[i] == group) return uint32_t(i);
  }
  return 0;
}

// ---- writing -------------------------------------------------------------------------

void NiNifStream::InsertObject(NiObject* object) {
  if (object) m_kTopObjects.emplace_back(object);
}

NiObject* NiNifStream::GetObjectAt(uint32_t i) const {
  return i < m_kTopObjects.size() ? m_kTopObjects[i].Get() : nullptr;
}

void NiNifStream::RemoveAllObjects() {
  NiRecursiveLockGuard guard(StreamLock());
  m_kTopObjects.clear();
}

// Fills m_kObjects and the string list through the Register functions, which fixes the block
// order, link IDs and string indices for this save.
void NiNifStream::RegisterTopLevelObjects() {
  for (const NiPointer<NiObject>& top : m_kTopObjects) {
    if (top) top->RegisterStreamables(*this);
  }
}

void NiNifStream::WriteHeader() {
  m_pkOstr->SetEndianSwap(false);
  m_pkOstr->WriteString(HEADER_LINE);
  WriteValue(NIF_VERSION_CURRENT);
  WriteValue(m_ucEndianToWrite);
  WriteValue(uint32_t(0));
  WriteValue(uint32_t(m_kObjects.size()));
  // Turned on only after the object count, at the same point where CheckHeader starts swapping.
  if (m_ucEndianToWrite != 1) m_pkOstr->SetEndianSwap(true);
}

// Stores each class name once, in order of first use, followed by one index per object: classes A,
// B, A give the names A, B and the indices 0, 1, 0. Entries of m_kObjects are never null here,
// since RegisterSaveObject refuses null.
void NiNifStream::WriteClassNames() {
  std::unordered_map<std::string_view, uint16_t> indices(37);
  std::vector<const char*> order;
  std::vector<uint16_t> objectTypes;
  objectTypes.reserve(m_kObjects.size());
  for (const NiPointer<NiObject>& object : m_kObjects) {
    const NiClassTypeInfo* info = object->GetStreamableClassInfo();
    const char* name = info && info->GetName() ? info->GetName() : "";
    auto it = indices.find(name);
    uint16_t index;
    if (it == indices.end()) {
      index = uint16_t(order.size());
      indices.emplace(name, index);
      order.push_back(name);
    } else {
      index = it->second;
    }
    // The mark that ReadClassNames reads as skippable: type 1 becomes 0x8001.
    if (object->HasStreamTypeFlag()) index |= 0x8000;
    objectTypes.push_back(index);
  }
  WriteValue(uint16_t(order.size()));
  for (const char* name : order) WriteCString(name);
  WriteValues(objectTypes.data(), uint32_t(objectTypes.size()));
}

// Block sizes come before the blocks in the file but are known only after these are written, so
// zeros hold the place until WriteBlockSizes fills them in.
uint32_t NiNifStream::WriteBlockSizePlaceholders() {
  const uint32_t position = m_pkOstr->GetPosition();
  for (size_t i = 0; i < m_kObjects.size(); ++i) WriteValue(uint32_t(0));
  return position;
}

// Seeks back to the zeros, for example by -1000 from 1200 to 200, and leaves the stream just
// behind the table. Nothing may be written afterwards, as it would overwrite the data that
// follows. False means the stream could not go back.
bool NiNifStream::WriteBlockSizes(uint32_t placeholderPosition) {
  const uint32_t here = m_pkOstr->GetPosition();
  m_pkOstr->SeekRelative(-int32_t(here - placeholderPosition));
  if (m_pkOstr->GetPosition() != placeholderPosition) return false;
  WriteValues(m_kBlockSizes.data(), uint32_t(m_kBlockSizes.size()));
  return true;
}

void NiNifStream::WriteStringTable() {
  uint32_t maxLength = 0;
  for (const NiInternedString& s : m_kFixedStrings) maxLength = std::max(maxLength, uint32_t(s.GetLength()));
  WriteValue(uint32_t(m_kFixedStrings.size()));
  // The longest length goes ahead of the strings because ReadStringTable sizes its one buffer from
  // it.
  WriteValue(maxLength);
  for (const NiInternedString& s : m_kFixedStrings) {
    const uint32_t length = s.c_str() ? uint32_t(s.GetLength()) : 0;
    WriteValue(length);
    WriteBytes(s.c_str(), length);
  }
}

// Makes one record per distinct group in order of first use and sums the sizes of its objects:
// blocks of 64, 64 and 32 bytes give a group of 160.
void NiNifStream::CollectAllocationGroups() {
  FreeAllocationGroups();
  std::vector<NiAllocationGroup*> seen;
  for (const NiPointer<NiObject>& object : m_kObjects) {
    NiAllocationGroup* group = object->GetAllocationGroup();
    if (!group) continue;
    if (std::find(seen.begin(), seen.end(), group) == seen.end()) seen.push_back(group);
  }
  // The stream owns its own records of the sizes; the objects keep theirs.
  for (NiAllocationGroup* source : seen) {
    uint64_t size = 0;
    for (const NiPointer<NiObject>& object : m_kObjects) {
      if (object->GetAllocationGroup() == source) size += object->GetBlockAllocationSize();
    }
    NiAllocationGroup* group = nullptr;
    try {
      group = new NiAllocationGroup(0);
    } catch (const std::bad_alloc&) {
      continue;
    }
    // The file has 32 bits for a group size, so a larger sum is capped instead of wrapping to a
    // small one.
    group->m_uiSize = size > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(size);
    m_kGroups.push_back(group);
  }
}

void NiNifStream::WriteAllocationGroups() {
  WriteValue(uint32_t(m_kGroups.size() - 1));
  for (size_t i = 1; i < m_kGroups.size(); ++i) WriteValue(m_kGroups[i]->m_uiSize);
}

// Null entries are left out, so they have to be left out of the count too.
void NiNifStream::SaveTopLevelObjects() {
  uint32_t count = 0;
  for (const NiPointer<NiObject>& top : m_kTopObjects) {
    if (top) ++count;
  }
  WriteValue(count);
  for (const NiPointer<NiObject>& top : m_kTopObjects) {
    if (top) SaveLinkID(top);
  }
}

bool NiNifStream::SaveObjects() {
  {
    NiRecursiveLockGuard guard(StreamLock());
    m_kObjects.clear();
    m_kFixedStrings.clear();
    m_kStringIndices.clear();
    m_kSaveIndices.clear();
  }
  // Saving always writes the current version, even for objects loaded from an older file, and
  // SaveBinary code that asks for the version sees this one.
  m_uiNifFileVersion = NIF_VERSION_CURRENT;
  m_uiNifFileUserDefinedVersion = 0;
  m_bSaveFailed = false;
  // Must come first: the object count, class table, string table and link IDs are all taken from
  // the lists it fills.
  RegisterTopLevelObjects();
  m_kBlockSizes.assign(m_kObjects.size(), 0);
  WriteHeader();
  WriteClassNames();
  const uint32_t placeholders = WriteBlockSizePlaceholders();
  WriteStringTable();
  CollectAllocationGroups();
  WriteAllocationGroups();
  for (size_t i = 0; i < m_kObjects.size(); ++i) {
    const uint32_t before = m_pkOstr->GetPosition();
    m_kObjects[i]->SaveBinary(*this);
    // The size is what SaveBinary moved the stream by, which is what lets a reader skip a class it
    // does not know.
    m_kBlockSizes[i] = m_pkOstr->GetPosition() - before;
  }
  SaveTopLevelObjects();
  const bool sized = WriteBlockSizes(placeholders);
  {
    NiRecursiveLockGuard guard(StreamLock());
    m_kObjects.clear();
    m_kSaveIndices.clear();
    m_kFixedStrings.clear();
    m_kStringIndices.clear();
    FreeAllocationGroups();
  }
  return sized && m_pkOstr->IsGood() && !m_bSaveFailed;
}

// ---- textures, callbacks, switches -----------------------------------------------------

void NiNifStream::SetTexturePalette(NiTexturePalette* palette) {
  NiRecursiveLockGuard guard(StreamLock());
  m_spTexturePalette = palette;
}

NiObject* NiNifStream::FindTexture(const char* name, NiObject* loading) {
  return m_spTexturePalette ? m_spTexturePalette->GetTexture(name, loading) : nullptr;
}

void NiNifStream::RegisterTexture(const char* name, NiObject* texture) {
  if (m_spTexturePalette) m_spTexturePalette->SetTexture(name, texture);
}

// One lock for the whole process, shared by all streams rather than held per object. It is
// recursive, so a thread already holding it can call stream functions that take it again.
NiRecursiveLock& NiNifStream::GetObjectLock() { return StreamLock(); }

void NiNifStream::SetSearchPath(const char* path) {
  // Kept so that SetTextureSearchPath can hand the same reference file to a new search path.
  m_kSearchPath = path ? path : "";
  m_pkSearchPath->SetReferenceFile(path);
}

// Takes ownership of the search path and deletes the old one, so the object must come from new.
// The test for the same pointer keeps it from deleting the path just passed in, and null restores
// a default one.
void NiNifStream::SetTextureSearchPath(NiSearchPath* searchPath) {
  if (searchPath == m_pkSearchPath) return;
  delete m_pkSearchPath;
  m_pkSearchPath = searchPath ? searchPath : new NiSearchPath;
  m_pkSearchPath->SetReferenceFile(m_kSearchPath.c_str());
}

void NiNifStream::CreatePostLoadCallbacks() {
  if (!g_postLoad) g_postLoad = new std::vector<PostLoadCallback>();
}

void NiNifStream::DestroyPostLoadCallbacks() {
  delete g_postLoad;
  g_postLoad = nullptr;
}

// No check for duplicates: a callback added twice runs twice per top-level object and needs two
// removals.
void NiNifStream::AddPostLoadCallback(PostLoadCallback callback) {
  CreatePostLoadCallbacks();
  g_postLoad->push_back(callback);
}

// Clears the slot instead of erasing it, so the other callbacks keep their positions, and
// LoadObjects passes over null slots. Removing B from A, B, C leaves A, null, C; only a last slot
// is really taken off.
void NiNifStream::RemovePostLoadCallback(PostLoadCallback callback) {
  if (!g_postLoad) return;
  for (size_t i = 0; i < g_postLoad->size(); ++i) {
    if ((*g_postLoad)[i] != callback) continue;
    (*g_postLoad)[i] = nullptr;
    if (i + 1 == g_postLoad->size()) g_postLoad->pop_back();
    break;
  }
}

// Applies to all streams and is looked at in CheckHeader, so a load past its header is not
// affected.
void NiNifStream::SetEndianSwapForbidden(bool forbidden) { g_endianSwapForbidden = forbidden; }

bool NiNifStream::GetEndianSwapForbidden() { return g_endianSwapForbidden; }
