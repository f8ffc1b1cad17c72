// Writer of .rbin table files: fixed-size records with their text pool, plain or scrambled.
#pragma once
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace rbin {

class RbinWriter {
public:
  explicit RbinWriter(uint32_t recordSize) : m_recordSize(recordSize) {}

  // Adds a zeroed record; returns its index.
  size_t AddRecord();
  size_t RecordCount() const { return m_recordSize ? m_records.size() / m_recordSize : m_count; }

  // Stores a value at a byte position of a record, little-endian. Out-of-range writes are ignored.
  void PutU8(size_t rec, uint32_t pos, uint8_t v) { PutBytes(rec, pos, v, 1); }
  void PutI16(size_t rec, uint32_t pos, int16_t v) { PutBytes(rec, pos, uint16_t(v), 2); }
  void PutI32(size_t rec, uint32_t pos, int32_t v) { PutBytes(rec, pos, uint32_t(v), 4); }
  void PutU32(size_t rec, uint32_t pos, uint32_t v) { PutBytes(rec, pos, v, 4); }
  void PutI64(size_t rec, uint32_t pos, int64_t v) { PutBytes(rec, pos, uint64_t(v), 8); }
  void PutF32(size_t rec, uint32_t pos, float v);
  void PutF64(size_t rec, uint32_t pos, double v);
  // Stores a text field: "" as 0, any other text as its place in the pool (equal texts share it).
  // The position joins the file's list of text fields. A field outside the record, or one whose
  // slot overlaps another listed field, is ignored (readers refuse such lists).
  void PutText(size_t rec, uint32_t pos, std::string_view text);
  // Lists a text field position even when no record uses it; false when it is ignored as above.
  bool DeclareTextField(uint32_t pos);

  // The file image; scrambled images have format 3, plain ones format 2.
  std::vector<uint8_t> Build(bool scrambled) const;
  // Writes the image to a temporary name beside path, then renames it; false on any failure.
  bool WriteFile(const std::string& path, bool scrambled) const;

private:
  void PutBytes(size_t rec, uint32_t pos, uint64_t v, uint32_t width);

  struct TextSlot {
    size_t rec;
    uint32_t pos;
    uint32_t poolOffset;
  };
  uint32_t m_recordSize;
  size_t m_count = 0;  // records of size 0
  std::vector<uint8_t> m_records;
  std::set<uint32_t> m_textFields;
  std::vector<TextSlot> m_textSlots;
  std::string m_pool;
  std::unordered_map<std::string, uint32_t> m_poolIndex;
};

// Scrambles a plain image in place: sets format 3 and scrambles header bytes 4 to 47, the
// text field list and the body as three blocks. False when the image is too short for its header.
bool ScrambleImage(std::vector<uint8_t>& image);

}  // namespace rbin
