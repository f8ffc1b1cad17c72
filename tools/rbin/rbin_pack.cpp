// rbin_pack [-s] INPUT.tsv OUTPUT.rbin
// Packs a tab-separated table into an .rbin file (-s: scrambled). The first line names the
// column types: i8 u8 i16 u16 i32 u32 i64 f32 f64 text, or skipN for N unused bytes; every
// other line is one record. Text cells are copied byte for byte (GBK input gives GBK texts);
// every other cell must be a whole number (or, for f32/f64, a finite real) its column holds.
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "tools/ToolArgs.h"
#include "tools/rbin/RbinWriter.h"

namespace {

// One column of the record layout: the type name picks the branch in PutCell, the width in bytes
// moves the position on to the next column.
struct Column {
  std::string type;
  uint32_t width;
};

// Keeps empty cells, also at the end of the line, because main compares the number of cells with
// the number of columns: "a", tab, tab, "b" gives three cells, and an empty line gives one empty
// cell.
std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> cells;
  size_t start = 0;
  for (;;) {
    const size_t tab = line.find('\t', start);
    cells.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
  return cells;
}

// Writes *out only on success. A text takes 4 bytes of the record however long it is. A skip
// column loses its number from the name and keeps it as the width: "skip12" becomes type "skip",
// width 12.
bool ParseColumn(const std::string& t, Column* out) {
  static const struct {
    const char* name;
    uint32_t width;
  } kTypes[] = {{"i8", 1},  {"u8", 1},  {"i16", 2}, {"u16", 2}, {"i32", 4},
                {"u32", 4}, {"i64", 8}, {"f32", 4}, {"f64", 8}, {"text", 4}};
  for (const auto& k : kTypes)
    if (t == k.name) {
      *out = Column{t, k.width};
      return true;
    }
  if (t.size() > 4 && t.compare(0, 4, "skip") == 0) {
    char* end = nullptr;
    const unsigned long n = std::strtoul(t.c_str() + 4, &end, 10);
    // The limits refuse "skip0" and also numbers too large for strtoul, which come back as
    // ULONG_MAX; the test of *end refuses trailing characters such as "skip4x".
    if (*end == 0 && n > 0 && n < 65536) {
      *out = Column{"skip", uint32_t(n)};
      return true;
    }
  }
  return false;
}

// A whole cell as an integer (decimal, 0x hexadecimal or 0 octal) within [low, high].
bool ParseInteger(const std::string& cell, long long low, long long high, long long* out) {
  // strtoll would pass over leading blanks and accept the cell, so they are refused first.
  if (cell.empty() || cell[0] == ' ' || cell[0] == '\t') return false;
  // strtoll sets errno on overflow but never clears it; a stale ERANGE would refuse a good cell.
  errno = 0;
  char* end = nullptr;
  // Base 0 reads the prefix, so a cell "010" is stored as 8, not 10.
  const long long v = std::strtoll(cell.c_str(), &end, 0);
  // The ERANGE test matters most for i64: an overflow returns LLONG_MAX or LLONG_MIN, which lie
  // within that type's range. Comparing end with the cell's full size refuses "12a".
  if (errno == ERANGE || end != cell.c_str() + cell.size() || v < low || v > high) return false;
  *out = v;
  return true;
}

// A whole cell as a finite number that the type holds (no overflow to infinity).
bool ParseReal(const std::string& cell, bool single, double* out) {
  if (cell.empty() || cell[0] == ' ' || cell[0] == '\t') return false;
  char* end = nullptr;
  const double v = std::strtod(cell.c_str(), &end);
  // Needs no errno: an overflow comes back as infinity and fails isfinite, as do the spelled-out
  // "inf" and "nan".
  if (end != cell.c_str() + cell.size() || !std::isfinite(v)) return false;
  // Checked before PutCell narrows the value, since converting a double beyond float's range is
  // undefined. 1e39 is refused for f32 but fits f64.
  if (single && std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max())) return false;
  *out = v;
  return true;
}

// Stores one cell; false when the cell is not a number its column holds.
bool PutCell(rbin::RbinWriter& writer, size_t rec, uint32_t pos, const std::string& type, const std::string& cell) {
  long long i = 0;
  double d = 0;
  if (type == "text") {
    writer.PutText(rec, pos, cell);
  } else if (type == "skip") {
    // unused bytes stay zero
  } else if (type == "f32") {
    if (!ParseReal(cell, true, &d)) return false;
    writer.PutF32(rec, pos, static_cast<float>(d));
  } else if (type == "f64") {
    if (!ParseReal(cell, false, &d)) return false;
    writer.PutF64(rec, pos, d);
  } else if (type == "i8") {
    if (!ParseInteger(cell, INT8_MIN, INT8_MAX, &i)) return false;
    // The range check is signed, the stored byte is the two's complement pattern: -1 becomes 0xFF.
    writer.PutU8(rec, pos, static_cast<uint8_t>(i));
  } else if (type == "u8") {
    if (!ParseInteger(cell, 0, UINT8_MAX, &i)) return false;
    writer.PutU8(rec, pos, static_cast<uint8_t>(i));
  } else if (type == "i16") {
    if (!ParseInteger(cell, INT16_MIN, INT16_MAX, &i)) return false;
    writer.PutI16(rec, pos, static_cast<int16_t>(i));
  } else if (type == "u16") {
    if (!ParseInteger(cell, 0, UINT16_MAX, &i)) return false;
    // Goes through the signed 16-bit writer with its bits unchanged: 65535 is handed over as -1,
    // both 0xFFFF.
    writer.PutI16(rec, pos, static_cast<int16_t>(static_cast<uint16_t>(i)));
  } else if (type == "i32") {
    if (!ParseInteger(cell, INT32_MIN, INT32_MAX, &i)) return false;
    writer.PutI32(rec, pos, static_cast<int32_t>(i));
  } else if (type == "u32") {
    if (!ParseInteger(cell, 0, UINT32_MAX, &i)) return false;
    writer.PutU32(rec, pos, static_cast<uint32_t>(i));
  } else if (type == "i64") {
    if (!ParseInteger(cell, INT64_MIN, INT64_MAX, &i)) return false;
    writer.PutI64(rec, pos, i);
  }
  // A type name without a branch above also ends here and stores nothing, so a type added to
  // ParseColumn needs its branch in this function too.
  return true;
}

int Usage() {
  std::fprintf(stderr, "usage: rbin_pack [-s] INPUT.tsv OUTPUT.rbin\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  bool scrambled = false;
  std::vector<const char*> names;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-s") == 0) {
      scrambled = true;
    } else if (tools::IsOption(argv[i])) {
      std::fprintf(stderr, "rbin_pack: unknown option %s\n", argv[i]);
      return Usage();
    } else {
      names.push_back(argv[i]);
    }
  }
  if (names.size() != 2) return Usage();
  std::ifstream in;
  // A path that is not a regular file leaves the stream closed, so it ends in the same message as
  // a failed open.
  if (tools::IsRegularFile(names[0])) in.open(names[0], std::ios::binary);
  if (!in.is_open()) {
    std::fprintf(stderr, "rbin_pack: cannot open %s\n", names[0]);
    return 1;
  }
  std::string line;
  if (!std::getline(in, line)) {
    std::fprintf(stderr, "rbin_pack: no column line\n");
    return 1;
  }
  // The file is read in binary mode, so a CRLF line keeps its '\r', which would otherwise become
  // part of the last column's name.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  std::vector<Column> columns;
  // Summed in 64 bits so that a long row of wide columns cannot wrap round before the check
  // against UINT32_MAX.
  uint64_t size = 0;
  for (const std::string& t : SplitTabs(line)) {
    Column c;
    if (!ParseColumn(t, &c)) {
      std::fprintf(stderr, "rbin_pack: unknown column type '%s'\n", t.c_str());
      return 1;
    }
    columns.push_back(c);
    size += c.width;
  }
  if (size > UINT32_MAX) {
    std::fprintf(stderr, "rbin_pack: records of %llu bytes are too large\n", static_cast<unsigned long long>(size));
    return 1;
  }
  rbin::RbinWriter writer(static_cast<uint32_t>(size));
  // Declares the text positions before any record is added. Columns are packed without alignment:
  // for i32, text, i16 the text is at 4 and the i16 at 8. The cell loop below must advance pos in
  // the same way.
  for (uint32_t pos = 0, i = 0; i < columns.size(); pos += columns[i].width, ++i)
    if (columns[i].type == "text") writer.DeclareTextField(pos);

  // Starts at 1 for the column line and counts skipped empty lines too, so messages give the
  // line's number in the input.
  int lineNo = 1;
  while (std::getline(in, line)) {
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    const std::vector<std::string> cells = SplitTabs(line);
    // A skip column still needs its cell in every record, though the content is ignored.
    if (cells.size() != columns.size()) {
      std::fprintf(stderr, "rbin_pack: line %d has %zu cells, expected %zu\n", lineNo, cells.size(),
                   columns.size());
      return 1;
    }
    // The record is added before its cells are checked; a bad cell leaves main before WriteFile is
    // called, so a half-filled record is never written out.
    const size_t rec = writer.AddRecord();
    uint32_t pos = 0;
    for (size_t i = 0; i < columns.size(); ++i) {
      if (!PutCell(writer, rec, pos, columns[i].type, cells[i])) {
        std::fprintf(stderr, "rbin_pack: line %d, column %zu (%s): '%s' is not a number the column holds\n",
                     lineNo, i + 1, columns[i].type.c_str(), cells[i].c_str());
        return 1;
      }
      pos += columns[i].width;
    }
  }
  if (!writer.WriteFile(names[1], scrambled)) {
    std::fprintf(stderr, "rbin_pack: cannot write %s\n", names[1]);
    return 1;
  }
  return 0;
}
