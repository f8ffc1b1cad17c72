// Compiled programs of one material and one program type, kept under the descriptor
// identifiers they were generated for, with the uniforms their constants map to, and stored
// in a binary cache file ("NiGPUProgram Cache File", version 6) so later runs skip the compiler.
#pragma once
#include <cstdint>
#include <vector>

#include "scenegraph/core/object/NiObject.h"
#include "scenegraph/core/object/NiRefObject.h"
#include "scenegraph/core/system/NiGlobalStringTable.h"
#include "scenegraph/core/system/NiTArray.h"
#include "scenegraph/core/system/NiTMap.h"
#include "scenegraph/material/NiGPUProgram.h"
#include "scenegraph/material/NiMaterialResource.h"

class NiBinaryStream;

using NiMaterialResourceArray = NiTObjectArray<NiMaterialResourcePtr>;

// One cached program and its uniforms.
class NiGPUProgramCacheEntry : public NiRefObject {
public:
  explicit NiGPUProgramCacheEntry(NiGPUProgram* program) : m_spProgram(program) {}

  NiGPUProgram* GetProgram() const { return m_spProgram; }
  const NiMaterialResourceArray& GetUniforms() const { return m_kUniforms; }
  void AddUniform(NiMaterialResource* uniform) { m_kUniforms.Add(uniform); }

private:
  NiGPUProgramPtr m_spProgram;
  NiMaterialResourceArray m_kUniforms;
};

using NiGPUProgramCacheEntryPtr = NiPointer<NiGPUProgramCacheEntry>;

// A map keyed by interned names, compared by handle; each key holds a reference to its text.
// It starts with the default 37 buckets and doubles them whenever it holds two entries a
// bucket, so a cache of thousands of programs finds one without walking a long chain.
template <class TVAL>
class NiGPUProgramNameMap : public NiTPointerMap<const char*, TVAL> {
  using Base = NiTPointerMap<const char*, TVAL>;

public:
  using Item = typename Base::Item;
  NiGPUProgramNameMap() : Base(NI_MAP_DEFAULT_BUCKETS) {}
  ~NiGPUProgramNameMap() override { this->RemoveAll(); }

  bool SetAt(const char* key, TVAL val) {
    if (this->m_hashSize > 0 && this->m_count >= 2 * this->m_hashSize) Rebucket(2 * this->m_hashSize + 1);
    return Base::SetAt(key, val);
  }

private:
  // Moves every entry into a table of the given size; without memory the chains stay as they are.
  void Rebucket(unsigned int buckets) {
    auto** table = static_cast<Item**>(NiMemAlloc(sizeof(Item*) * buckets));
    if (!table) return;
    for (unsigned int i = 0; i < buckets; ++i) table[i] = nullptr;
    for (unsigned int i = 0; i < this->m_hashSize; ++i) {
      while (Item* e = this->m_hashTable[i]) {
        this->m_hashTable[i] = e->m_pkNext;
        const unsigned int b = NiTMapHashFunctor<const char*>::KeyToHashIndex(e->m_key, buckets);
        e->m_pkNext = table[b];
        table[b] = e;
      }
    }
    NiMemFree(this->m_hashTable);
    this->m_hashTable = table;
    this->m_hashSize = buckets;
  }

protected:
  bool StoreEntry(Item* e, const char* key, TVAL val) override {
    NiGlobalStringTable::IncRefCount(key);
    e->m_key = key;
    e->m_val = val;
    return true;
  }
  void ReleaseEntryValue(Item* e) override {
    NiGlobalStringTable::DecRefCount(e->m_key);
    e->m_key = nullptr;
    e->m_val = TVAL();
  }
};

class NiGPUProgramCache : public NiRefObject {
public:
  enum ProgramType : uint32_t { PROGRAM_VERTEX = 0, PROGRAM_PIXEL = 1, PROGRAM_GEOMETRY = 2, PROGRAM_TYPE_COUNT = 3 };

  // The file: signature (with its zero), endian byte 1, version, platform, language and
  // profile strings, then entry records to the end. A string is a 32-bit length counting
  // its zero, then the bytes; length 0 is a null string.
  static constexpr char FILE_SIGNATURE[] = "NiGPUProgram Cache File";
  static constexpr uint32_t FILE_SIGNATURE_SIZE = sizeof FILE_SIGNATURE;
  static constexpr uint32_t FILE_VERSION = 6;
  // Longest strings a file may hold, zero included.
  static constexpr uint32_t MAX_HEADER_STRING = 512;
  static constexpr uint32_t MAX_CLASS_NAME = 256;
  static constexpr uint32_t MAX_NAME = 1024;
  static constexpr uint32_t FILE_BUFFER_SIZE = 32768;

  static const NiClassTypeInfo ms_RTTI;

  ~NiGPUProgramCache() override;
  NiGPUProgramCache(const NiGPUProgramCache&) = delete;
  NiGPUProgramCache& operator=(const NiGPUProgramCache&) = delete;

  virtual const NiClassTypeInfo* GetClassInfo() const { return &ms_RTTI; }

  // The program stored under the name, its uniforms appended to the caller's list; null with
  // failed = 1 when the name is known to have failed.
  virtual NiGPUProgram* FindProgram(const NiInternedString& name, NiMaterialResourceArray& uniforms,
                                    uint8_t& failed);
  // Compiles the text as the named program and keeps it; null in the base.
  virtual NiGPUProgram* GenerateProgram(const NiInternedString& name, const char* hlsl,
                                        NiMaterialResourceArray& uniforms);
  // The profiles this cache accepts, best first.
  virtual const std::vector<NiInternedString>& GetShaderTargets() const { return m_kShaderTargets; }
  virtual const NiInternedString& GetProfile() const { return m_kProfile; }
  virtual const NiInternedString& GetDirectory() const { return m_kDirectory; }
  // A relative path is taken from the current directory; null or empty leaves no directory.
  // False (nothing changes) when the path cannot be made absolute.
  virtual bool SetDirectory(const char* path);
  virtual const char* GetLanguage() const = 0;
  virtual const char* GetPlatform() const = 0;
  // HLSL semantic of a resource semantic ("TEXCOORD" for an unknown one) and its position in
  // the semantic list (6 for an unknown one).
  virtual const char* GetSemanticName(const char* semantic) const;
  virtual uint32_t GetSemanticOrder(const char* semantic) const;
  virtual bool Load();
  virtual bool Save();
  virtual bool Clear();
  bool GetLoaded() const { return m_bLoaded; }
  bool GetLocked() const { return m_bLocked; }
  virtual void MarkFailed(const NiInternedString& name);
  // Drops the uniforms whose variable is none of the program's constants.
  virtual bool FilterUniforms(NiGPUProgram* program, NiMaterialResourceArray& uniforms);
  virtual void UpdatePath();
  // Writes one record at the end of the file (the whole file first when it does not exist).
  virtual bool AppendEntry(NiGPUProgramCacheEntry* entry, const NiInternedString& name);
  // A record of the entry, or a failed record without one.
  virtual bool WriteEntry(NiBinaryStream& file, NiGPUProgramCacheEntry* entry, const NiInternedString& name);
  // One record; false when it is cut short or damaged. changed: it was stale.
  virtual bool ReadEntry(NiBinaryStream& file, bool& changed);
  virtual bool WriteProgram(NiBinaryStream& file, NiGPUProgram* program);
  // The program of a record (none when its code makes none); skip passes over the code.
  virtual bool ReadProgram(NiBinaryStream& file, const NiInternedString& name, NiGPUProgramPtr& program, bool skip);
  // Writes the text to the path under the directory, creating the folders on the way.
  virtual bool WriteSourceFile(const char* path, const char* text);

  uint32_t GetProgramVersion() const { return m_uiProgramVersion; }
  bool GetAutoSave() const { return m_bAutoSave; }
  const NiInternedString& GetFileName() const { return m_kFileName; }
  const NiInternedString& GetPath() const { return m_kPath; }
  uint32_t GetProgramCount() const { return m_kPrograms.GetCount(); }
  uint32_t GetFailedCount() const { return m_kFailed.GetCount(); }

protected:
  NiGPUProgramCache(uint32_t programVersion, bool autoSave, bool locked);

  // The directory exists or was made.
  bool EnsureDirectory() const;
  // Stores the entry under the name (replacing one held before).
  void StoreEntry(const NiInternedString& name, NiGPUProgramCacheEntry* entry);

  NiGPUProgramNameMap<NiGPUProgramCacheEntryPtr> m_kPrograms;
  NiGPUProgramNameMap<uint8_t> m_kFailed;
  NiInternedString m_kFileName;
  NiInternedString m_kDirectory;
  NiInternedString m_kPath;
  NiInternedString m_kProfile;
  std::vector<NiInternedString> m_kShaderTargets;
  uint32_t m_uiProgramVersion;
  bool m_bAutoSave;
  bool m_bLoaded = false;
  bool m_bLocked;
};

using NiGPUProgramCachePtr = NiPointer<NiGPUProgramCache>;
