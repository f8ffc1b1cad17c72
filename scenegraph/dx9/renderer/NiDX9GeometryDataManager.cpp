/*
 * Keeps a list of the geometry groups it has handed out and passes geometry, skin partitions and
 * screen textures on to them. The way back from an object to its group runs through its buffer
 * data, which removal reads to find the group. Buffer data without a group is deleted on the spot;
 * otherwise the group does the removal. Purging a group leaves it in the list, while
 * DeleteGroupIfUnused takes it out and destroys it.
 */
#include "scenegraph/dx9/renderer/NiDX9GeometryDataManager.h"

#include <algorithm>

#include "scenegraph/core/skin/NiSkinInstance.h"
#include "scenegraph/core/special/NiScreenGeometry.h"
#include "scenegraph/dx9/renderer/NiGeometryBufferData.h"

// The device gets a reference that the destructor gives back; the vertex buffer manager is only
// stored and is not released here.
NiDX9GeometryDataManager::NiDX9GeometryDataManager(IDirect3DDevice9* device, NiDX9VertexBufferManager* vbManager)
    : m_pkD3DDevice(device), m_pkVBManager(vbManager) {
  if (m_pkD3DDevice) m_pkD3DDevice->AddRef();
}

NiDX9GeometryDataManager::~NiDX9GeometryDataManager() {
  // Groups go before the free lists are emptied, so anything they hand back to those lists while
  // being destroyed is cleared too. The device reference is dropped last.
  for (NiGeometryGroupBase* group : m_kGroups) delete group;
  m_kGroups.clear();
  NiVBEmptyFreeLists();
  if (m_pkD3DDevice) m_pkD3DDevice->Release();
  m_pkD3DDevice = nullptr;
}

NiGeometryGroupBase* NiDX9GeometryDataManager::GetGroup(uint32_t kind) {
  NiGeometryGroupBase* group = nullptr;
  switch (kind) {
    case SHARED: group = new NiSharedGeometryGroup; break;
    case UNSHARED: group = NiUnsharedGeometryGroup::Get(); break;
    case DYNAMIC: group = NiDynamicGeometryGroup::Get(); break;
    default: return nullptr;
  }
  // A new shared group is not in the list yet, but the unshared and dynamic ones may be from an
  // earlier request. Listing a group once means the destructor deletes it once.
  if (std::find(m_kGroups.begin(), m_kGroups.end(), group) != m_kGroups.end()) return group;
  m_kGroups.push_back(group);
  group->SetDevice(m_pkD3DDevice);
  return group;
}

bool NiDX9GeometryDataManager::DeleteGroupIfUnused(NiGeometryGroupBase* group) {
  if (!group || !IsGroupUnused(group)) return false;
  auto it = std::find(m_kGroups.begin(), m_kGroups.end(), group);
  // The last element fills the gap, so the order of the list is not kept. After a true result the
  // caller's pointer is dead.
  if (it != m_kGroups.end()) {
    *it = m_kGroups.back();
    m_kGroups.pop_back();
  }
  delete group;
  return true;
}

bool NiDX9GeometryDataManager::IsGroupUnused(NiGeometryGroupBase* group) const {
  return group && group->GetRefCount() == 0;
}

bool NiDX9GeometryDataManager::AddScreenGeometryToGroup(NiGeometryGroupBase* group, NiScreenTexture* texture) {
  if (!group || !texture || texture->GetRendererData()) return false;
  group->AddScreenGeometry(texture);
  return true;
}

bool NiDX9GeometryDataManager::AddGeometryToGroup(NiGeometryGroupBase* group, NiGeometryData* data,
                                                  NiSkinInstance* skin) {
  if (!group || !data) return false;
  NiSkinPartition* partition = skin ? skin->GetSkinPartition() : nullptr;
  if (partition && m_bHardwareSkinning) {
    NiSkinPartition::Partition* blocks = partition->GetPartitions();
    // The first partition stands for all of them: if it already has buffer data, the skin counts
    // as added and nothing changes.
    if (partition->GetPartitionCount() == 0 || !blocks || blocks[0].m_pkBuffData) return false;
    for (uint32_t i = 0; i < partition->GetPartitionCount(); ++i) group->AddGeometry(data, skin, &blocks[i]);
    return true;
  }
  // Reached without a partition or with hardware skinning off: the geometry is then added once as
  // a whole, with a null partition.
  if (data->GetRendererData()) return false;
  group->AddGeometry(data, skin, nullptr);
  return true;
}

void NiDX9GeometryDataManager::PurgeIfUnused(NiGeometryGroupBase* group) {
  if (group && group->GetRefCount() == 0) group->Purge();
}

bool NiDX9GeometryDataManager::RemoveScreenGeometry(NiScreenTexture* texture) {
  if (!texture || !texture->GetRendererData()) return false;
  NiGeometryGroupBase* group = static_cast<NiGeometryBufferData*>(texture->GetRendererData())->GetGroup();
  if (!group) {
    delete texture->GetRendererData();
    texture->SetRendererData(nullptr);
    return true;
  }
  group->RemoveGeometry(texture);
  PurgeIfUnused(group);
  return true;
}

bool NiDX9GeometryDataManager::RemoveGeometry(NiGeometryData* data, NiSkinInstance* skin) {
  NiSkinPartition* partition = skin ? skin->GetSkinPartition() : nullptr;
  if (partition) {
    NiSkinPartition::Partition* blocks = partition->GetPartitions();
    bool removed = false;
    NiGeometryGroupBase* first = nullptr;
    for (uint32_t i = 0; blocks && i < partition->GetPartitionCount(); ++i) {
      // Partitions without buffer data are passed over, so the result is false only when none had
      // any.
      if (!blocks[i].m_pkBuffData) continue;
      NiGeometryGroupBase* group = static_cast<NiGeometryBufferData*>(blocks[i].m_pkBuffData)->GetGroup();
      if (i == 0) first = group;
      if (group) {
        group->RemoveGeometry(&blocks[i]);
      } else {
        delete blocks[i].m_pkBuffData;
        blocks[i].m_pkBuffData = nullptr;
      }
      removed = true;
    }
    if (removed) PurgeIfUnused(first);
    return removed;
  }
  if (!data || !data->GetRendererData()) return false;
  NiGeometryGroupBase* group = static_cast<NiGeometryBufferData*>(data->GetRendererData())->GetGroup();
  if (!group) {
    delete data->GetRendererData();
    data->SetRendererData(nullptr);
    return true;
  }
  // The group was read from the buffer data beforehand, and its reference count is tested only
  // after the removal, so the purge sees the state without this geometry.
  group->RemoveGeometry(data);
  PurgeIfUnused(group);
  return true;
}
