// Named blocks of application data that a binary shader, its implementations and passes carry,
// shared by reference with every renderer shader made from them. Record: NSBFormat.h.
#pragma once
#include <cstdint>
#include <vector>

#include "scenegraph/core/object/NiRefObject.h"
#include "scenegraph/shaderlib/NSBConstantMap.h"

class NiBinaryStream;

class NSBUserDefinedDataSet : public NiRefObject {
public:
  NSBUserDefinedDataSet() = default;
  ~NSBUserDefinedDataSet() override;

  // The block of the name (ignoring case). A found block is returned, with an overwrite
  // warning when create is true; none found: a new block of the name when create is true.
  NSBUserDefinedDataBlock* GetBlock(const char* name, bool create);
  uint32_t GetBlockCount() const { return uint32_t(m_kBlocks.size()); }
  // Walks the blocks in order with the set's one cursor.
  NSBUserDefinedDataBlock* GetFirstBlock();
  NSBUserDefinedDataBlock* GetNextBlock();

  // False at the first block that cannot be written or read (an error reported); blocks read
  // before it stay.
  virtual bool SaveBinary(NiBinaryStream& stream) const;
  virtual bool LoadBinary(NiBinaryStream& stream);

private:
  std::vector<NSBUserDefinedDataBlockPtr> m_kBlocks;
  uint32_t m_uiCursor = 0;
};

using NSBUserDefinedDataSetPtr = NiPointer<NSBUserDefinedDataSet>;

// The has-user-data flag (bool), then the set when there is one. Reading a false flag drops a
// set held; a true one reads a new set.
bool NSBSaveUserData(NiBinaryStream& stream, const NSBUserDefinedDataSet* set);
bool NSBLoadUserData(NiBinaryStream& stream, NSBUserDefinedDataSetPtr& set);
