/*
 * Ties the generic record writer to one catalogue row, which supplies the record size, text
 * positions and key position. The row is held by reference, so it must outlive the writer.
 */
#include "tools/rbin/RbinTableWriter.h"

namespace rbin {

RbinTableWriter::RbinTableWriter(const GeTableRow& row, uint32_t recordSize)
    : RbinWriter(recordSize ? recordSize : row.recordSize), m_row(row) {
  for (uint32_t t = 0; t < row.textCount; ++t) DeclareTextField(row.texts[t]);
}

bool RbinTableWriter::IsTextField(uint32_t pos) const {
  for (uint32_t t = 0; t < m_row.textCount; ++t)
    if (m_row.texts[t] == pos) return true;
  return false;
}

bool RbinTableWriter::PutKey(size_t rec, int32_t key) {
  // Checked before writing, so a refused key leaves the record unchanged.
  if (m_row.index != GeTableIndex::Int && m_row.index != GeTableIndex::IntOwn) return false;
  PutI32(rec, m_row.keyAt, key);
  return true;
}

bool RbinTableWriter::PutKey(size_t rec, std::string_view text) {
  if (m_row.index != GeTableIndex::Text) return false;
  PutText(rec, m_row.keyAt, text);
  return true;
}

}  // namespace rbin
