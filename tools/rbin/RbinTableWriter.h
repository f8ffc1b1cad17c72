// Writer of table files for the tables of the catalogue: records of a row's size with the
// row's text fields listed, and keys put where the row's index reads them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "GameSource/ZQGameLib/tables/GeTableCatalogue.h"
#include "tools/rbin/RbinWriter.h"

namespace rbin {

class RbinTableWriter : public RbinWriter {
public:
  // Records of the row's size, or of recordSize when it is not 0 (a file the table refuses).
  // The row's text fields that fit such a record are listed even when no record uses them.
  explicit RbinTableWriter(const GeTableRow& row, uint32_t recordSize = 0);

  // Whether the slot at pos of a record is one of the row's text fields.
  bool IsTextField(uint32_t pos) const;
  // Puts an integer key where an integer-keyed row reads it; false for other rows.
  bool PutKey(size_t rec, int32_t key);
  // Puts a key text in the first field of a text-keyed row; false for other rows.
  bool PutKey(size_t rec, std::string_view text);

private:
  const GeTableRow& m_row;
};

}  // namespace rbin
