// rbin_pack [-s] INPUT.tsv OUTPUT.rbin
// Packs a tab-separated table into an .rbin file (-s: scrambled). The first line names the
// column types: i8 u8 i16 u16 i32 u32 i64 f32 f64 text, or skipN for N unused bytes; every
// other line is one record. Text cells are copied byte for byte (GBK input gives GBK texts).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "tools/rbin/RbinWriter.h"

namespace {

struct Column {
  std::string type;
  uint32_t width;
};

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
    if (*end == 0 && n > 0 && n < 65536) {
      *out = Column{"skip", uint32_t(n)};
      return true;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  bool scrambled = false;
  int arg = 1;
  if (arg < argc && std::strcmp(argv[arg], "-s") == 0) {
    scrambled = true;
    ++arg;
  }
  if (argc - arg != 2) {
    std::fprintf(stderr, "usage: rbin_pack [-s] INPUT.tsv OUTPUT.rbin\n");
    return 2;
  }
  std::ifstream in(argv[arg], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "rbin_pack: cannot open %s\n", argv[arg]);
    return 1;
  }
  std::string line;
  if (!std::getline(in, line)) {
    std::fprintf(stderr, "rbin_pack: no column line\n");
    return 1;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  std::vector<Column> columns;
  uint32_t size = 0;
  for (const std::string& t : SplitTabs(line)) {
    Column c;
    if (!ParseColumn(t, &c)) {
      std::fprintf(stderr, "rbin_pack: unknown column type '%s'\n", t.c_str());
      return 1;
    }
    columns.push_back(c);
    size += c.width;
  }
  rbin::RbinWriter writer(size);
  for (uint32_t pos = 0, i = 0; i < columns.size(); pos += columns[i].width, ++i)
    if (columns[i].type == "text") writer.DeclareTextField(pos);

  int lineNo = 1;
  while (std::getline(in, line)) {
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    const std::vector<std::string> cells = SplitTabs(line);
    if (cells.size() != columns.size()) {
      std::fprintf(stderr, "rbin_pack: line %d has %zu cells, expected %zu\n", lineNo, cells.size(),
                   columns.size());
      return 1;
    }
    const size_t rec = writer.AddRecord();
    uint32_t pos = 0;
    for (size_t i = 0; i < columns.size(); ++i) {
      const std::string& t = columns[i].type;
      const char* s = cells[i].c_str();
      if (t == "text") {
        writer.PutText(rec, pos, cells[i]);
      } else if (t == "f32") {
        writer.PutF32(rec, pos, std::strtof(s, nullptr));
      } else if (t == "f64") {
        writer.PutF64(rec, pos, std::strtod(s, nullptr));
      } else if (t == "u8" || t == "i8") {
        writer.PutU8(rec, pos, uint8_t(std::strtol(s, nullptr, 0)));
      } else if (t == "i16" || t == "u16") {
        writer.PutI16(rec, pos, int16_t(std::strtol(s, nullptr, 0)));
      } else if (t == "i32" || t == "u32") {
        writer.PutU32(rec, pos, uint32_t(std::strtoll(s, nullptr, 0)));
      } else if (t == "i64") {
        writer.PutI64(rec, pos, std::strtoll(s, nullptr, 0));
      }
      pos += columns[i].width;
    }
  }
  if (!writer.WriteFile(argv[arg + 1], scrambled)) {
    std::fprintf(stderr, "rbin_pack: cannot write %s\n", argv[arg + 1]);
    return 1;
  }
  return 0;
}
