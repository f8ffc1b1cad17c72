// Geometry groups: how the vertex buffers of geometry buffer data are obtained and shared.
// Shared groups (kind 0) cut 65536-byte managed buffers of one format into regions; the one
// unshared group (kind 1) gives every stream a managed buffer of its own; the one dynamic
// group (kind 2) appends geometry that changes every frame to default-pool buffers. Also the
// base of the geometry data manager, whose last-made instance is the process's current one.
#pragma once
#include <atomic>
#include <cstdint>
#include <map>
#include <unordered_set>
#include <vector>

#include <d3d9.h>

#include "scenegraph/core/memory/NiMemObject.h"
#include "scenegraph/core/skin/NiSkinPartition.h"
#include "scenegraph/dx9/renderer/NiVBRegion.h"

class NiGeometryBufferData;
class NiGeometryData;
class NiScreenTexture;
class NiSkinInstance;

class NiGeometryGroupBase : public NiMemObject {
public:
  NiGeometryGroupBase() = default;
  // The device is released.
  virtual ~NiGeometryGroupBase();
  NiGeometryGroupBase(const NiGeometryGroupBase&) = delete;
  NiGeometryGroupBase& operator=(const NiGeometryGroupBase&) = delete;

  // Frees what the group holds on the device (called when it serves no buffer data).
  virtual void Purge() = 0;
  // New buffer data for an object that has none, attached to the group.
  virtual void AddScreenGeometry(NiScreenTexture* texture) = 0;
  virtual void AddGeometry(NiGeometryData* data, NiSkinInstance* skin, NiSkinPartition::Partition* partition) = 0;
  // Detaches and destroys the object's buffer data.
  virtual void RemoveGeometry(NiScreenTexture* texture);
  virtual void RemoveGeometry(NiSkinPartition::Partition* partition);
  virtual void RemoveGeometry(NiGeometryData* data);
  // A region for one stream of the buffer data, or null.
  virtual NiVBRegion* CreateChip(NiGeometryBufferData* buffer, uint32_t stream) = 0;
  // Gives back the stream's region and clears the buffer data's pointer to it.
  virtual void ReleaseChip(NiGeometryBufferData* buffer, uint32_t stream) = 0;
  virtual bool IsDynamic() const = 0;

  // The buffer data now belongs to the group (count + 1).
  void Attach(NiGeometryBufferData* buffer);
  // Count − 1, the buffer data forgets the group, every stream's region and its index buffer
  // are released.
  void Detach(NiGeometryBufferData* buffer);
  // A buffer data deleted while attached: the group no longer reaches it (its count stays).
  void Forget(NiGeometryBufferData* buffer);
  // Buffer data served.
  uint32_t GetRefCount() const { return m_uiRefCount.load(); }
  // Holds the device (a reference).
  void SetDevice(IDirect3DDevice9* device);
  IDirect3DDevice9* GetDevice() const { return m_pkD3DDevice; }

protected:
  // A new buffer data for an object, attached.
  NiGeometryBufferData* NewBufferData(uint32_t primitiveType, uint32_t flags);
  // A new buffer data for the object when it has none (primitive type from the data or
  // partition, packing flags from the data); true when one was made.
  bool AddScreenData(NiScreenTexture* texture);
  bool AddGeometryData(NiGeometryData* data, NiSkinPartition::Partition* partition);
  // Detaches and deletes; the dynamic group also clears the region pointers.
  void DestroyBufferData(NiGeometryBufferData* buffer);
  // Every attached buffer data gives back its regions and forgets the group (the derived
  // destructors call it while their records still exist).
  void DetachAll();

  std::atomic<uint32_t> m_uiRefCount{0};
  IDirect3DDevice9* m_pkD3DDevice = nullptr;

private:
  std::unordered_set<NiGeometryBufferData*> m_kAttached;
};

// One format key's buffers in a shared group: chunks of 65536 bytes (or of the request when
// larger), the chunks with room kept sorted by their free bytes after the used end.
class NiVBFormatPool {
public:
  static constexpr uint32_t CHUNK_SIZE = 65536;
  static constexpr uint32_t THRESHOLD = 128;
  enum PoolFlags : uint32_t { EXACT_SIZE = 0x10000000, SOFTWARE_VP = 0x80000000 };

  NiVBFormatPool(IDirect3DDevice9* device, uint32_t formatKey, uint32_t fvf, uint32_t poolFlags);
  // Every chunk's buffer released, its record back on the free list.
  ~NiVBFormatPool();
  NiVBFormatPool(const NiVBFormatPool&) = delete;
  NiVBFormatPool& operator=(const NiVBFormatPool&) = delete;

  // A region of n bytes, in a new chunk when forced or when no listed chunk has room.
  NiVBRegion* AllocateChip(uint32_t size, bool forceNew);
  void ReleaseChip(NiVBRegion* region);

  uint32_t GetFormatKey() const { return m_uiFormatKey; }
  uint32_t GetUsage() const { return m_uiUsage; }
  uint32_t GetChunkCount() const;
  // The listed chunks' free bytes after their used ends, in list order.
  std::vector<uint32_t> GetListedFreeBytes() const;

private:
  NiVBChunk* CreateChunk(uint32_t size);
  void DestroyChunk(NiVBChunk* chunk);
  void Insert(NiVBChunk* chunk);
  void Unlink(NiVBChunk* chunk);

  uint32_t m_uiCreateFlags = 0;
  uint32_t m_uiFormatKey = 0;
  uint32_t m_uiFVF = 0;
  uint32_t m_uiPoolFlags = 0;
  uint32_t m_uiChunkSize = CHUNK_SIZE;
  IDirect3DDevice9* m_pkD3DDevice = nullptr;  // one reference
  uint32_t m_uiUsage = D3DUSAGE_WRITEONLY;
  D3DPOOL m_ePool = D3DPOOL_MANAGED;
  std::vector<NiVBChunk*> m_kChunks;  // empty slots are null and reused first
  NiVBChunk* m_pkListHead = nullptr;  // ascending free bytes after the used end
  uint32_t m_uiThreshold = THRESHOLD;
};

class NiSharedGeometryGroup : public NiGeometryGroupBase {
public:
  NiSharedGeometryGroup() = default;
  ~NiSharedGeometryGroup() override;

  void Purge() override;
  void AddScreenGeometry(NiScreenTexture* texture) override;
  void AddGeometry(NiGeometryData* data, NiSkinInstance* skin, NiSkinPartition::Partition* partition) override;
  NiVBRegion* CreateChip(NiGeometryBufferData* buffer, uint32_t stream) override;
  void ReleaseChip(NiGeometryBufferData* buffer, uint32_t stream) override;
  bool IsDynamic() const override { return false; }

  NiVBFormatPool* FindPool(uint32_t formatKey) const;
  uint32_t GetPoolCount() const { return uint32_t(m_kPools.size()); }

private:
  std::map<uint32_t, NiVBFormatPool*> m_kPools;
};

class NiUnsharedGeometryGroup : public NiGeometryGroupBase {
public:
  // The process's instance, made on first request.
  static NiUnsharedGeometryGroup* Get();
  static NiUnsharedGeometryGroup* GetIfExists() { return ms_pkInstance; }
  ~NiUnsharedGeometryGroup() override;

  void Purge() override {}
  void AddScreenGeometry(NiScreenTexture* texture) override;
  void AddGeometry(NiGeometryData* data, NiSkinInstance* skin, NiSkinPartition::Partition* partition) override;
  NiVBRegion* CreateChip(NiGeometryBufferData* buffer, uint32_t stream) override;
  void ReleaseChip(NiGeometryBufferData* buffer, uint32_t stream) override;
  bool IsDynamic() const override { return false; }

private:
  NiUnsharedGeometryGroup() = default;
  static inline NiUnsharedGeometryGroup* ms_pkInstance = nullptr;
};

class NiDynamicGeometryGroup : public NiGeometryGroupBase {
public:
  static constexpr uint32_t INITIAL_SIZE = 2048;

  static NiDynamicGeometryGroup* Get();
  static NiDynamicGeometryGroup* GetIfExists() { return ms_pkInstance; }
  ~NiDynamicGeometryGroup() override;

  // Every dynamic buffer destroyed; the regions stay but forget their buffers.
  void Purge() override;
  void AddScreenGeometry(NiScreenTexture* texture) override;
  void AddGeometry(NiGeometryData* data, NiSkinInstance* skin, NiSkinPartition::Partition* partition) override;
  NiVBRegion* CreateChip(NiGeometryBufferData* buffer, uint32_t stream) override;
  void ReleaseChip(NiGeometryBufferData* buffer, uint32_t stream) override;
  bool IsDynamic() const override { return true; }

  NiDynamicVB* FindBuffer(uint32_t formatKey) const;

private:
  NiDynamicGeometryGroup() = default;
  void DestroyBuffers();
  static inline NiDynamicGeometryGroup* ms_pkInstance = nullptr;

  std::map<uint32_t, NiDynamicVB*> m_kBuffers;
  std::map<uint32_t, NiVBRegion*> m_kRegions;
  std::vector<NiDynamicVB*> m_kStreamBuffers;
  std::vector<NiVBRegion*> m_kStreamRegions;
  uint32_t m_uiCursor = 0;
};

// The base of the renderer's geometry data manager: its construction makes it the process's
// current manager, its destruction clears that. The base answers as a manager of nothing.
class NiGeometryDataManager : public NiMemObject {
public:
  NiGeometryDataManager();
  virtual ~NiGeometryDataManager();
  NiGeometryDataManager(const NiGeometryDataManager&) = delete;
  NiGeometryDataManager& operator=(const NiGeometryDataManager&) = delete;

  static NiGeometryDataManager* GetManager() { return ms_pkManager; }

  virtual NiGeometryGroupBase* GetGroup(uint32_t kind) { return nullptr; }
  virtual bool DeleteGroupIfUnused(NiGeometryGroupBase* group) { return false; }
  virtual bool IsGroupUnused(NiGeometryGroupBase* group) const { return true; }
  virtual bool AddScreenGeometryToGroup(NiGeometryGroupBase* group, NiScreenTexture* texture) { return false; }
  virtual bool AddGeometryToGroup(NiGeometryGroupBase* group, NiGeometryData* data, NiSkinInstance* skin) {
    return false;
  }
  virtual bool RemoveScreenGeometry(NiScreenTexture* texture) { return false; }
  virtual bool RemoveGeometry(NiGeometryData* data, NiSkinInstance* skin) { return false; }

private:
  static inline NiGeometryDataManager* ms_pkManager = nullptr;
};
