// The NIF object stream: reads files of versions 10.1.0.0 to 20.3.0.9 into live objects,
// links their references and writes object graphs back as 20.3.0.9.
//
// Every count, length, index and size read from a file is checked against the bytes left
// and against the tables it indexes; a file that fails such a check is refused with
// NIF_CORRUPT_FILE instead of being read out of bounds. A stream that cannot tell its
// length is read into memory first, so the checks always count real bytes.
//
// A stream may be reused: each load starts from empty lists, and a failed load hands out
// nothing. Cancel and pause requests apply to the load in progress only.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "scenegraph/core/memory/NiMemObject.h"
#include "scenegraph/core/object/NiObject.h"
#include "scenegraph/core/stream/NiBinaryStream.h"
#include "scenegraph/core/stream/NiSearchPath.h"
#include "scenegraph/core/system/NiGlobalStringTable.h"

class NiWorkerThread;

// Block of memory announced in the NIF header for the objects of one group.
struct NiAllocationGroup : public NiMemObject {
  explicit NiAllocationGroup(uint32_t size);
  ~NiAllocationGroup();
  NiAllocationGroup(const NiAllocationGroup&) = delete;
  NiAllocationGroup& operator=(const NiAllocationGroup&) = delete;

  uint32_t m_uiSize = 0;
  char* m_pcBuffer = nullptr;
  char* m_pcCurrent = nullptr;
  uint32_t m_uiUseCount = 0;
};

// Texture look-up used by texture classes while a stream loads.
class NiTexturePalette : public NiRefObject {
public:
  virtual NiObject* GetTexture(const char* name, NiObject* loading) = 0;
  virtual void SetTexture(const char* name, NiObject* texture) = 0;
};

class NiDefaultTexturePalette : public NiTexturePalette {
public:
  // Search of the live source textures by file name (ignoring case), other than `except`.
  using SearchFunction = NiObject* (*)(const char* name, NiObject* except);

  explicit NiDefaultTexturePalette(bool searchGlobalTextureList = false);
  NiObject* GetTexture(const char* name, NiObject* loading) override;
  void SetTexture(const char* name, NiObject* texture) override;
  void SetSearchGlobalTextureList(bool search) { m_bSearchGlobalTextureList = search; }
  bool GetSearchGlobalTextureList() const { return m_bSearchGlobalTextureList; }

  // Installed by the texture classes; null searches nothing.
  static void SetSearchFunction(SearchFunction search);

private:
  std::unordered_map<std::string, NiPointer<NiObject>> m_kHash;
  bool m_bSearchGlobalTextureList;
};

// Class name -> create function. Key texts are not copied: they must be static.
class NiObjectFactory {
public:
  static void Create();
  static void Destroy();
  static bool IsCreated();
  // An existing name is overwritten. The factory is made on first use when needed.
  static void RegisterCreateFunction(const char* name, NiCreateFunction function);
  static void UnregisterCreateFunction(const char* name);
  static NiCreateFunction GetCreateFunction(const char* name);
};

// Version a.b.c.d packed one number per byte, a highest.
constexpr uint32_t NiNifVersion(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  return (a << 24) | (b << 16) | (c << 8) | d;
}
// Version text "a.b.c.d" (at most 15 characters used) packed as above.
uint32_t NiParseVersionText(const char* text);

class NiNifStream : public NiMemObject {
public:
  enum ErrorCode : uint32_t {
    NIF_OK = 0,
    NIF_CANNOT_OPEN = 1,
    NIF_NOT_NIF_FILE = 2,
    NIF_OLDER_VERSION = 3,
    NIF_LATER_VERSION = 4,
    NIF_NO_CREATE_FUNCTION = 5,
    NIF_ENDIAN_MISMATCH = 6,
    // Counts, lengths, indices or sizes that do not fit the file.
    NIF_CORRUPT_FILE = 7,
    // An object that cannot be written so that a load gets it back.
    NIF_CANNOT_SAVE = 8,
  };
  enum BackgroundLoadState : uint32_t { RUNNING = 0, CANCELLING = 2, PAUSING = 3, PAUSED = 4 };
  // Memory all allocation groups of one file may ask for.
  static constexpr uint64_t MAX_ALLOCATION_GROUP_BYTES = 64u << 20;

  static constexpr uint32_t GetVersion(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    return NiNifVersion(a, b, c, d);
  }
  static constexpr uint32_t NIF_VERSION_CURRENT = NiNifVersion(20, 3, 0, 9);
  static constexpr uint32_t NIF_VERSION_OLDEST = NiNifVersion(10, 1, 0, 0);
  static constexpr uint32_t NIF_USER_VERSION_MIN = 0;
  static constexpr uint32_t NIF_USER_VERSION_MAX = 0;
  static constexpr uint32_t FILE_BUFFER_SIZE = 32768;
  static constexpr uint32_t NULL_LINK = 0xFFFFFFFFu;
  static constexpr const char* HEADER_LINE = "Meshwork File Format, Version 20.3.0.9\n";

  using PostLoadCallback = void (*)(NiNifStream& stream, NiObject* topLevel);

  NiNifStream();
  virtual ~NiNifStream();
  NiNifStream(const NiNifStream&) = delete;
  NiNifStream& operator=(const NiNifStream&) = delete;

  // Whole-stream operations.
  virtual bool LoadFromStream(NiBinaryStream* input);
  virtual bool LoadFromBuffer(const void* buffer, uint32_t size);
  virtual bool Load(const char* path);
  virtual bool SaveToStream(NiBinaryStream* output);
  // The caller owns the buffer (NiMemFree).
  virtual bool SaveToBuffer(char*& buffer, uint32_t& size);
  virtual bool Save(const char* path);
  virtual bool RegisterFixedString(const NiInternedString& text);
  virtual bool RegisterSaveObject(NiObject* object);
  virtual void ReplaceCurrentObject(NiObject* object);
  virtual uint32_t GetLinkIDFromObject(const NiObject* object) const;
  virtual void SaveLinkID(const NiObject* object);
  virtual bool CheckHeader();
  virtual void WriteHeader();
  virtual bool LoadObjects();
  virtual bool SaveObjects();
  virtual void RegisterTopLevelObjects();
  virtual bool LoadTopLevelObjects();
  virtual void SaveTopLevelObjects();
  virtual uint32_t WriteBlockSizePlaceholders();
  virtual bool WriteBlockSizes(uint32_t placeholderPosition);
  virtual bool ReadBlockSizes();

  // Top-level objects: added before a save, read after a load.
  void InsertObject(NiObject* object);
  uint32_t GetObjectCount() const { return uint32_t(m_kTopObjects.size()); }
  NiObject* GetObjectAt(uint32_t i) const;
  void RemoveAllObjects();

  uint32_t GetLastError() const { return m_uiLastError; }
  const char* GetLastErrorMessage() const { return m_acLastErrorMessage; }
  void ResetLastError();
  uint32_t GetFileVersion() const { return m_uiNifFileVersion; }
  uint32_t GetUserDefinedVersion() const { return m_uiNifFileUserDefinedVersion; }
  const char* GetFileName() const { return m_acFileName; }
  bool GetSourceIsLittleEndian() const { return m_ucSourceEndian == 1; }
  // The size the file gives for the block being loaded; false when it gives none (files
  // before 20.2.0.5) or no block is loading.
  bool GetCurrentBlockSize(uint32_t& size) const;

  // ---- for the LoadBinary / LinkObject / SaveBinary of the object classes ----

  // Plain values, swapped per value when the file is of the other byte order. A short read
  // marks the load as failed (corrupt) and leaves zeros.
  template <class T>
  bool ReadValue(T& value) {
    if (!m_pkIstr || !m_pkIstr->ReadValue(value)) {
      value = T();
      SetCorrupt();
      return false;
    }
    return true;
  }
  template <class T>
  bool ReadValues(T* values, uint32_t n) {
    if (n == 0) return true;
    if (!CheckAvailable(n, sizeof(T)) || !m_pkIstr->ReadValues(values, n)) {
      for (uint32_t i = 0; i < n; ++i) values[i] = T();
      SetCorrupt();
      return false;
    }
    return true;
  }
  bool ReadBool(bool& value);
  bool ReadBytes(void* buffer, uint32_t count);
  template <class T>
  void WriteValue(const T& value) {
    if (m_pkOstr) m_pkOstr->WriteValue(value);
  }
  template <class T>
  void WriteValues(const T* values, uint32_t n) {
    if (m_pkOstr && n) m_pkOstr->WriteValues(values, n);
  }
  void WriteBool(bool value);
  void WriteBytes(const void* buffer, uint32_t count);

  // True when count elements of elementSize bytes can still be read; otherwise the load
  // is marked corrupt. Callers check before allocating arrays of a count from the file.
  bool CheckAvailable(uint64_t count, uint64_t elementSize);
  void SetCorrupt();
  // The same with its own message.
  void SetCorrupt(const char* text);
  // A message about data a load passed over; an error already set keeps its message.
  void NoteWarning(const char* text);
  // Whether the file gives the size of each block (20.2.0.5 and later).
  bool HasBlockSizes() const;
  // Moves to the end of the block being loaded (a block read past its end marks the load
  // corrupt); false when the file gives no block sizes or no block is loading.
  bool SkipToBlockEnd();
  bool IsCorrupt() const { return m_bCorrupt; }
  // For SaveBinary: the object cannot be written whole; the save goes on and reports failure.
  void SetSaveFailed(const char* text);

  void ReadLinkID();
  // Reads a count and that many links; returns the count (0 when it does not fit).
  uint32_t ReadLinkCount();
  NiObject* ResolveNextLink();
  uint32_t NextLinkCount();
  void PushLinkCount(uint32_t count);
  NiObject* ReadObjectRef();
  // Links a load may make to an object once only (a controller heads or continues one chain):
  // true the first time for the object, false after.
  bool ClaimSingleLink(const NiObject* object);

  // Index into the string table (V >= 20.1.0.1).
  void ReadInternedString(NiInternedString& text);
  // 32-bit length and characters.
  void ReadString(NiInternedString& text);
  // The form the file version uses.
  void LoadFixedString(NiInternedString& text);
  void SaveFixedString(const NiInternedString& text);
  // Plain allocated text (NiMemFree); null for a length below 1.
  void ReadCString(char*& text);
  void WriteCString(const char* text);

  NiAllocationGroup* GetAllocationGroup(uint32_t index) const;
  uint32_t GetAllocationGroupIndex(const NiAllocationGroup* group) const;

  // Textures met while loading.
  void SetTexturePalette(NiTexturePalette* palette);
  NiTexturePalette* GetTexturePalette() const { return m_spTexturePalette; }
  NiObject* FindTexture(const char* name, NiObject* loading);
  void RegisterTexture(const char* name, NiObject* texture);
  // The file being read: its folder becomes the texture search path's reference path.
  void SetSearchPath(const char* path);
  // The stream owns the search path; a new one replaces (and deletes) the previous one.
  // Null restores the engine's own walk.
  void SetTextureSearchPath(NiSearchPath* searchPath);
  NiSearchPath* GetTextureSearchPath() const { return m_pkSearchPath; }

  // Background load: Load (path) on the stream's own worker thread. False when a background
  // load has not been finished yet or the thread cannot start.
  bool BackgroundLoadBegin(const char* path);
  // True once the background load has ended (successfully or not).
  bool BackgroundLoadDone() const { return m_bBackgroundDone.load(std::memory_order_acquire); }
  // Waits for the background load to end and returns its result (false when none was begun).
  bool BackgroundLoadFinish();
  // The worker thread's settings: engine priority level (NiWorkerThread::Priority), affinity
  // mask and preferred processor. Defaults 2 (below normal), -1, -1.
  void SetBackgroundLoadThreadSettings(int32_t priority, int32_t affinityMask, int32_t processor);

  // Requests for the load in progress; without one they do nothing and return false. Cancel
  // works for any load, pause only for a background load, whose thread suspends itself
  // between objects until resumed.
  bool RequestCancel();
  bool RequestPause();
  void Resume();
  uint32_t GetBackgroundLoadState() const { return m_eBackgroundLoadState.load(); }

  // The engine-wide stream lock: held while object lists are released and while textures
  // make their device data after a load.
  static NiRecursiveLock& GetObjectLock();

  static void AddPostLoadCallback(PostLoadCallback callback);
  static void RemovePostLoadCallback(PostLoadCallback callback);
  static void CreatePostLoadCallbacks();
  static void DestroyPostLoadCallbacks();

  // Files of the other byte order are refused (code 6) when set; clear by default.
  static void SetEndianSwapForbidden(bool forbidden);
  static bool GetEndianSwapForbidden();

private:
  bool ReadClassNames(std::vector<NiCreateFunction>& creators, std::vector<std::string>& names);
  bool ReadStringTable();
  bool ReadAllocationGroups();
  void WriteClassNames();
  void WriteStringTable();
  void CollectAllocationGroups();
  void WriteAllocationGroups();
  void ResetLists();
  void ReleaseLoadState();
  void FreeAllocationGroups();
  void SetError(uint32_t code, const char* text);
  // True when the load may go on; a paused background load suspends its thread here.
  bool CheckBackgroundState();
  bool BytesLeft(uint64_t& left);
  // The outermost Begin empties the lists and clears the requests; the matching End clears
  // the requests again.
  void BeginLoad();
  void EndLoad();
  bool LoadFromKnownLengthStream(NiBinaryStream* input);
  static unsigned BackgroundLoadEntry(void* stream);

  std::vector<NiAllocationGroup*> m_kGroups;
  uint32_t m_uiNifFileVersion = NIF_VERSION_CURRENT;
  // Where the block being loaded starts in the input.
  uint32_t m_uiBlockStart = 0;
  uint32_t m_uiNifFileUserDefinedVersion = 0;
  char m_acFileName[260] = {};
  uint8_t m_ucEndianToWrite = 1;
  uint8_t m_ucSourceEndian = 1;
  std::string m_kSearchPath;
  NiSearchPath* m_pkSearchPath = nullptr;
  std::vector<NiPointer<NiObject>> m_kObjects;
  std::vector<uint32_t> m_kBlockSizes;
  std::vector<NiPointer<NiObject>> m_kTopObjects;
  std::vector<NiInternedString> m_kFixedStrings;
  std::unordered_map<const char*, uint32_t> m_kStringIndices;
  NiBinaryStream* m_pkIstr = nullptr;
  NiBinaryStream* m_pkOstr = nullptr;
  std::vector<uint32_t> m_kLinkIDs;
  size_t m_uiLinkIndex = 0;
  std::vector<uint32_t> m_kLinkCounts;
  size_t m_uiLinkCountIndex = 0;
  std::unordered_map<const NiObject*, uint32_t> m_kSaveIndices;
  std::unordered_set<const NiObject*> m_kClaimedLinks;
  NiPointer<NiTexturePalette> m_spTexturePalette;
  std::atomic<uint32_t> m_eBackgroundLoadState{RUNNING};
  // Guards the request state against the start and end of loads.
  std::mutex m_kStateMutex;
  uint32_t m_uiLoadDepth = 0;
  std::atomic<bool> m_bLoaderSuspended{false};
  NiWorkerThread* m_pkThread = nullptr;
  void* m_hSemaphore = nullptr;  // released when a background load ends
  int32_t m_iThreadPriority = 2;
  int32_t m_iThreadAffinity = -1;
  int32_t m_iThreadProcessor = -1;
  std::string m_kBackgroundPath;
  std::atomic<bool> m_bBackgroundDone{false};
  bool m_bBackgroundResult = false;
  uint32_t m_uiLoad = 0;
  uint32_t m_uiLink = 0;
  uint32_t m_uiPostLink = 0;
  bool m_bCorrupt = false;
  bool m_bSaveFailed = false;
  uint32_t m_uiLastError = NIF_OK;
  char m_acLastErrorMessage[260] = {};
};
