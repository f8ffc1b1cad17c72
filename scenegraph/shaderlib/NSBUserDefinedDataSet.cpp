/*
 * Keeps an ordered list of named data blocks and stores it as a block count followed by the
 * blocks' own records. GetBlock finds or adds a block by name, while LoadBinary appends what it
 * reads behind the blocks already held. The two free functions put a presence flag before the set,
 * so an absent set takes up only that flag in the stream.
 */
#include "scenegraph/shaderlib/NSBUserDefinedDataSet.h"

#include <string_view>

#include "base/GeGbk.h"
#include "scenegraph/core/render/NiShaderFactory.h"
#include "scenegraph/core/stream/NiBinaryStream.h"
#include "scenegraph/shaderlib/NSBFormat.h"

NSBUserDefinedDataSet::~NSBUserDefinedDataSet() = default;

NSBUserDefinedDataBlock* NSBUserDefinedDataSet::GetBlock(const char* name, bool create) {
  const std::string_view wanted(name ? name : "");
  for (const NSBUserDefinedDataBlockPtr& block : m_kBlocks) {
    // A null name, wanted or stored, compares as an empty one, so GetBlock(nullptr, false) finds a
    // nameless block.
    const char* own = block->GetName();
    if (!GbkEqualNoCase(own ? own : "", wanted)) continue;
    if (create) {
      NiShaderFactory::ReportError(1, 1,
                                   "* WARNING: NSBUserDefinedDataSet::GetBlock\n    Block %s already in set\n"
                                   "    Create was true - POTENTIAL OVERWRITE ISSUE!\n",
                                   name ? name : "");
    }
    return block;
  }
  if (!create) return nullptr;
  m_kBlocks.push_back(new NSBUserDefinedDataBlock(name));
  // The list holds the reference; the caller gets a borrowed pointer that lives no longer than the
  // set unless it takes its own.
  return m_kBlocks.back();
}

NSBUserDefinedDataBlock* NSBUserDefinedDataSet::GetFirstBlock() {
  // There is one cursor per set, so starting a second walk also restarts a walk already under way.
  m_uiCursor = 0;
  return GetNextBlock();
}

NSBUserDefinedDataBlock* NSBUserDefinedDataSet::GetNextBlock() {
  if (m_uiCursor >= m_kBlocks.size()) return nullptr;
  return m_kBlocks[m_uiCursor++];
}

bool NSBUserDefinedDataSet::SaveBinary(NiBinaryStream& stream) const {
  if (!stream.WriteValue(GetBlockCount())) return false;
  for (const NSBUserDefinedDataBlockPtr& block : m_kBlocks) {
    if (!block->SaveBinary(stream)) {
      NiShaderFactory::ReportError(1, 1, "* ERROR: NSBUserDefinedDataSet::SaveBinary\n    Failed to write block %s!\n",
                                   block->GetName() ? block->GetName() : "");
      return false;
    }
  }
  return true;
}

bool NSBUserDefinedDataSet::LoadBinary(NiBinaryStream& stream) {
  uint32_t count = 0;
  if (!stream.ReadValue(count)) return false;
  // Blocks are made one at a time: a count past the bytes fails at the first missing block.
  for (uint32_t i = 0; i < count; ++i) {
    NSBUserDefinedDataBlockPtr block = new NSBUserDefinedDataBlock;
    if (!block->LoadBinary(stream)) {
      NiShaderFactory::ReportError(1, 0, "* ERROR: NSBUserDefinedDataSet::LoadBinary\n    Failed to read block %2d of %2d\n",
                                   int(i), int(count));
      return false;
    }
    m_kBlocks.push_back(block);
  }
  return true;
}

bool NSBSaveUserData(NiBinaryStream& stream, const NSBUserDefinedDataSet* set) {
  // With no set, the short circuit ends after the flag and the result is still a success.
  return NSBSaveBool(stream, set != nullptr) && (!set || set->SaveBinary(stream));
}

bool NSBLoadUserData(NiBinaryStream& stream, NSBUserDefinedDataSetPtr& set) {
  bool present = false;
  if (!NSBLoadBool(stream, present)) return false;
  if (!present) {
    set = nullptr;
    return true;
  }
  // The caller's pointer is replaced before reading, so after a failure it holds the new set with
  // the blocks read up to then.
  set = new NSBUserDefinedDataSet;
  return set->LoadBinary(stream);
}
