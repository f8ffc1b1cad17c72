// Reads one member of a zip archive held in memory, through minizip with memory file
// functions over registered buffers.
#pragma once
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/util/TSingleton.h"

struct GeZipBuffer {
  const uint8_t* data = nullptr;
  int32_t size = 0;
  int32_t position = 0;
};

class GeZipMgr : public Singleton<GeZipMgr> {
public:
  static GeZipMgr* Instance() { return &Get(); }

  // Extracts the member (name compared without regard to case) into stream. True only
  // when the member was found and read completely.
  bool ReadMember(const void* data, int32_t size, const std::string& memberName,
                  std::stringstream& stream);
  // Reads the current member of an open unzip handle into stream; 0 on success.
  int ReadCurrentMember(void* unzFile, std::stringstream& stream);

  // Registers a buffer under a generated name ("*1", "*2", ... "*2147483645", then "*1" again);
  // empty when data is null or size is not positive.
  std::string RegisterBuffer(const void* data, int32_t size);
  std::string AddBuffer(const void* data, int32_t size, const std::string& name);
  // The record, or an all-zero record.
  GeZipBuffer FindBuffer(const std::string& name) const;
  bool RemoveBuffer(const std::string& name);
  size_t GetBufferCount() const { return m_buffers.size(); }

protected:
  // Numbers the generated names (the singleton's, so one per process).
  int32_t m_nameCounter = 0;

private:
  std::map<std::string, GeZipBuffer> m_buffers;
};

// Fills a minizip zlib_filefunc_def (passed as void*) with the memory file functions.
void ZipMemoryFunctions(void* fileFuncDef);

// Hands out memory that is never freed, from large reserved regions.
class GeStaticAllocator : public Singleton<GeStaticAllocator> {
public:
  GeStaticAllocator();
  ~GeStaticAllocator() override;
  static GeStaticAllocator* Instance() { return &Get(); }

  // Sizes are rounded up to a multiple of 8; null for 0 and when no address space can be reserved.
  void* Allocate(uint32_t size);
  uint32_t GetTotal() const { return m_total; }
  size_t GetRegionCount() const { return m_regions.size(); }

private:
  struct Region {
    uint8_t* base;
    uint8_t* next;
    size_t left;
    size_t size;
  };
  std::vector<Region> m_regions;
  uint32_t m_total = 0;
  size_t m_granularity;
};
