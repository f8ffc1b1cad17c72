// Builds NIF files byte by byte for tests: any version from 10.1.0.0 on, either byte
// order, and deliberately malformed headers, counts and indices.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace niftest {

inline constexpr uint32_t Version(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  return (a << 24) | (b << 16) | (c << 8) | d;
}

// Appends fixed-width values in the chosen byte order.
class NifByteBuilder {
public:
  explicit NifByteBuilder(bool bigEndian = false) : m_bigEndian(bigEndian) {}

  void SetBigEndian(bool big) { m_bigEndian = big; }
  bool IsBigEndian() const { return m_bigEndian; }

  NifByteBuilder& Raw(const void* data, size_t n) {
    const auto* p = static_cast<const uint8_t*>(data);
    m_bytes.insert(m_bytes.end(), p, p + n);
    return *this;
  }
  NifByteBuilder& Raw(const std::vector<uint8_t>& data) { return Raw(data.data(), data.size()); }
  NifByteBuilder& Chars(const std::string& text) { return Raw(text.data(), text.size()); }
  NifByteBuilder& U8(uint8_t v) { return Raw(&v, 1); }
  NifByteBuilder& U16(uint16_t v) { return Int(v, 2); }
  NifByteBuilder& U32(uint32_t v) { return Int(v, 4); }
  NifByteBuilder& I32(int32_t v) { return Int(uint32_t(v), 4); }
  NifByteBuilder& F32(float f) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    return Int(v, 4);
  }
  // 32-bit length and the characters.
  NifByteBuilder& Text(const std::string& text) {
    U32(uint32_t(text.size()));
    return Chars(text);
  }

  const std::vector<uint8_t>& Bytes() const { return m_bytes; }
  size_t Size() const { return m_bytes.size(); }

private:
  NifByteBuilder& Int(uint32_t v, int width) {
    for (int i = 0; i < width; ++i) {
      const int shift = m_bigEndian ? 8 * (width - 1 - i) : 8 * i;
      m_bytes.push_back(uint8_t(v >> shift));
    }
    return *this;
  }

  bool m_bigEndian;
  std::vector<uint8_t> m_bytes;
};

// A whole file: the header fields the version carries, the blocks' bytes as given, and
// the top-level links.
struct NifFileLayout {
  uint32_t version = Version(20, 3, 0, 9);
  uint8_t endian = 1;  // written when version >= 20.0.0.3
  uint32_t userVersion = 0;
  std::string headerLine = "Meshwork File Format, Version x\n";
  std::vector<std::string> types;
  struct Block {
    uint16_t type = 0;  // index into types; bit 15 is added for skippable blocks
    bool skippable = false;
    std::vector<uint8_t> bytes;
    int64_t declaredSize = -1;  // the block size written to the header, when set
  };
  std::vector<Block> blocks;
  std::vector<std::string> strings;  // table of 20.1.0.1 and later
  std::vector<uint32_t> groups;
  std::vector<uint32_t> roots;
  // Overrides for malformed files (when set).
  bool overrideObjectCount = false;
  uint32_t objectCount = 0;
  bool overrideMaxStringLength = false;
  uint32_t maxStringLength = 0;
  bool overrideStringCount = false;
  uint32_t stringCount = 0;
  bool overrideGroupCount = false;
  uint32_t groupCount = 0;
  bool overrideRootCount = false;
  uint32_t rootCount = 0;

  bool BigEndian() const { return version >= Version(20, 0, 0, 3) && endian != 1; }
};

// Block bytes in the file's byte order and version: names are string-table indices from
// 20.1.0.1 on, inline texts before.
class NifBlockWriter : public NifByteBuilder {
public:
  explicit NifBlockWriter(const NifFileLayout& file) : NifByteBuilder(file.BigEndian()), m_file(file) {}

  // A name: the index into file.strings (-1 for none) or the text itself for old versions.
  NifBlockWriter& Name(int32_t index) {
    if (m_file.version >= Version(20, 1, 0, 1)) {
      I32(index);
    } else if (index < 0) {
      U32(0);
    } else {
      Text(m_file.strings.at(size_t(index)));
    }
    return *this;
  }
  // The object part: an allocation-group index in files up to 10.1.0.113.
  NifBlockWriter& ObjectPart(uint32_t group = 0) {
    if (m_file.version <= Version(10, 1, 0, 113)) U32(group);
    return *this;
  }
  // The named-object part: name, extra-data links, controller link.
  NifBlockWriter& NamedPart(int32_t name, const std::vector<int32_t>& extra, int32_t controller = -1) {
    ObjectPart();
    Name(name);
    U32(uint32_t(extra.size()));
    for (int32_t link : extra) I32(link);
    I32(controller);
    return *this;
  }
  // The extra-data part: the name.
  NifBlockWriter& ExtraPart(int32_t name) {
    ObjectPart();
    return Name(name);
  }

private:
  const NifFileLayout& m_file;
};

inline std::vector<uint8_t> BuildNif(const NifFileLayout& f) {
  NifByteBuilder b(false);
  b.Chars(f.headerLine);
  b.U32(f.version);
  if (f.version >= Version(20, 0, 0, 3)) b.U8(f.endian);
  if (f.version >= Version(10, 0, 1, 8)) b.U32(f.userVersion);
  b.U32(f.overrideObjectCount ? f.objectCount : uint32_t(f.blocks.size()));
  // The rest follows the file's byte order.
  b.SetBigEndian(f.BigEndian());
  b.U16(uint16_t(f.types.size()));
  for (const std::string& t : f.types) b.Text(t);
  const bool sizes = f.version >= Version(20, 2, 0, 5);
  for (const auto& block : f.blocks) b.U16(uint16_t(block.type | ((sizes && block.skippable) ? 0x8000 : 0)));
  if (sizes) {
    for (const auto& block : f.blocks) {
      b.U32(block.declaredSize >= 0 ? uint32_t(block.declaredSize) : uint32_t(block.bytes.size()));
    }
  }
  if (f.version >= Version(20, 1, 0, 1)) {
    uint32_t maxLength = 0;
    for (const std::string& s : f.strings) maxLength = std::max<uint32_t>(maxLength, uint32_t(s.size()));
    b.U32(f.overrideStringCount ? f.stringCount : uint32_t(f.strings.size()));
    b.U32(f.overrideMaxStringLength ? f.maxStringLength : maxLength);
    for (const std::string& s : f.strings) b.Text(s);
  }
  b.U32(f.overrideGroupCount ? f.groupCount : uint32_t(f.groups.size()));
  for (uint32_t g : f.groups) b.U32(g);
  for (const auto& block : f.blocks) b.Raw(block.bytes);
  b.U32(f.overrideRootCount ? f.rootCount : uint32_t(f.roots.size()));
  for (uint32_t r : f.roots) b.U32(r);
  return b.Bytes();
}

}  // namespace niftest
