// Writes map files for the sample data and the tests: a description file (".gmcf": header, chunk
// offsets, the body of typed or raw records between "MBGN" and "MEND", chunk blobs at their
// offsets) and a collision cell layer (".cwl"). Every field can be made wrong on purpose.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/scene/GeMapFormat.h"

namespace gmcfwrite {

// Little-endian payload bytes.
class Bytes {
public:
  // Appends v lowest byte first whatever the host's byte order, so 0x0102 becomes 02 01 00 00.
  // Like the other appenders it returns the object, so chained calls read in file order.
  Bytes& U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) data.push_back(uint8_t(v >> (8 * i)));
    return *this;
  }
  // The cast keeps the two's complement bits: -1 becomes FF FF FF FF.
  Bytes& I32(int32_t v) { return U32(uint32_t(v)); }
  Bytes& U16(uint16_t v) {
    data.push_back(uint8_t(v & 0xFF));
    data.push_back(uint8_t(v >> 8));
    return *this;
  }
  // Copies the float's bits instead of converting its value, so NaN and infinities can be written
  // too.
  Bytes& F32(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    return U32(bits);
  }
  Bytes& Raw(const std::vector<uint8_t>& bytes) {
    data.insert(data.end(), bytes.begin(), bytes.end());
    return *this;
  }
  Bytes& Fill(size_t count, uint8_t value = 0) {
    data.insert(data.end(), count, value);
    return *this;
  }
  // A fixed-width text field, zero-padded (cut to the width, unterminated when it fills it).
  Bytes& Text(const std::string& text, size_t width) {
    // n never exceeds width, so the fill count cannot wrap below zero: "map" in a width of 8 gives
    // three letters and five zeros.
    const size_t n = text.size() < width ? text.size() : width;
    data.insert(data.end(), text.begin(), text.begin() + ptrdiff_t(n));
    return Fill(width - n);
  }
  std::vector<uint8_t> data;
};

struct Light {
  float position[3] = {0, 0, 0};
  float range = 0.0f;
  float colour[3] = {0, 0, 0};
  float attenuation[3] = {0, 0, 0};  // constant, linear, quadratic
};

struct WaterLayerDesc {
  int32_t enabled = 1;
  float scaleX = 1.0f, scaleY = 1.0f;
  int32_t second = 0;
  std::vector<std::string> names;
  float frameRate = 0.0f;
};

struct WaterTypeDesc {
  int32_t id = 0;
  float values[15] = {};  // speed … colorGreen; values[7] is the height
  int32_t envWater = 0;
  WaterLayerDesc layers[5];
  std::vector<uint32_t> cells;  // "WTY1" only
};

// A count, then 13 floats for each light: two lights give 4 + 2 × 52 = 108 bytes. Both light
// records start with these bytes, so a change here alters both.
inline Bytes LightsPayload(const std::vector<Light>& lights) {
  Bytes b;
  b.U32(uint32_t(lights.size()));
  for (const Light& l : lights) {
    b.F32(l.position[0]).F32(l.position[1]).F32(l.position[2]).F32(l.range);
    // These hold the place between range and colour; without them the colour and attenuation would
    // move 12 bytes forward.
    b.F32(-1.0f).F32(-2.0f).F32(-3.0f);  // not kept
    b.F32(l.colour[0]).F32(l.colour[1]).F32(l.colour[2]);
    b.F32(l.attenuation[0]).F32(l.attenuation[1]).F32(l.attenuation[2]);
  }
  return b;
}

// A type takes 4 + 60 + 4 bytes and 24 for each of its five layers, so 188 when no layer has
// names; each name adds kWaterTextureNameSize bytes. The cells are left to the caller, since only
// the grid record holds them.
inline void WaterTypeBytes(Bytes& b, const WaterTypeDesc& t) {
  b.I32(t.id);
  for (float v : t.values) b.F32(v);
  b.I32(t.envWater);
  for (const WaterLayerDesc& l : t.layers) {
    b.I32(l.enabled).F32(l.scaleX).F32(l.scaleY).I32(l.second).U32(uint32_t(l.names.size()));
    for (const std::string& name : l.names) b.Text(name, gmcf::kWaterTextureNameSize);
    b.F32(l.frameRate);
  }
}

// Collects records and chunk blobs in call order and lays the file out only in Build, because the
// offsets depend on the final sizes. Counts and sizes are not checked against the data given with
// them.
class GmcfWriter {
public:
  uint32_t magic = gmcf::kMagic;
  uint32_t version = gmcf::kVersion;
  int32_t bodyOffsetDelta = 0;  // added to 16 + 4n; the body still follows the offsets
  bool begin = true;
  bool end = true;

  // A record of any tag and payload, in body order.
  GmcfWriter& Record(uint32_t tag, const Bytes& payload) { return RecordWithLength(tag, uint32_t(payload.data.size()), payload); }
  // The length is written as given while the whole payload still follows. With a length of 4 and
  // an 8-byte payload, a reader that goes by the length takes the last four bytes for the next
  // tag.
  GmcfWriter& RecordWithLength(uint32_t tag, uint32_t length, const Bytes& payload) {
    m_body.U32(tag).U32(length).Raw(payload.data);
    return *this;
  }
  // Chunk records: placed after the body, their offsets in the header.
  GmcfWriter& Chunk(const Bytes& blob) {
    m_chunks.push_back(blob.data);
    return *this;
  }
  // Cuts the list to n or pads it with empty blobs, so it belongs after the Chunk calls. An empty
  // blob takes no bytes and shares its offset with whatever follows it.
  GmcfWriter& ChunkCount(uint32_t n) {
    m_chunks.resize(n);
    return *this;
  }

  GmcfWriter& MapInfo(float mapSize, float chunkSize, float waterCellSize) {
    return Record(gmcf::kMapInfo, Bytes().Text("map", gmcf::kMapInfoTextSize).F32(mapSize).F32(chunkSize).F32(waterCellSize));
  }
  GmcfWriter& Heights(uint32_t w, uint32_t h, const std::vector<float>& heights) {
    Bytes b;
    b.U32(w).U32(h);
    for (float v : heights) b.F32(v);
    return Record(gmcf::kHeights, b);
  }
  GmcfWriter& WaterHeights(int32_t columns, int32_t rows, const std::vector<float>& heights) {
    Bytes b;
    b.I32(columns).I32(rows);
    for (float v : heights) b.F32(v);
    return Record(gmcf::kWaterHeights, b);
  }
  // Rows come before columns here, the reverse of WaterHeights.
  GmcfWriter& AreaFlags(int32_t rows, int32_t columns, const std::vector<uint8_t>& flags) {
    return Record(gmcf::kAreaFlags, Bytes().I32(rows).I32(columns).Raw(flags));
  }
  GmcfWriter& Lights(const std::vector<Light>& lights) { return Record(gmcf::kStaticLights, LightsPayload(lights)); }
  // Cells row by row (S × S of them).
  GmcfWriter& LightsWithGrid(const std::vector<Light>& lights, int32_t side, const std::vector<std::vector<uint32_t>>& cells) {
    Bytes b = LightsPayload(lights);
    // Only the side is written, not the number of cells, so a well-formed record needs side × side
    // entries in cells. An empty cell still writes its zero count.
    b.I32(side);
    for (const auto& cell : cells) {
      b.U32(uint32_t(cell.size()));
      for (uint32_t index : cell) b.U32(index);
    }
    return Record(gmcf::kStaticLightsGrid, b);
  }
  struct Block {
    uint32_t width, height;
    uint8_t fill;
  };
  struct BaseRecord {
    uint32_t block;
    float compose[4];
  };
  GmcfWriter& BaseMaps(int32_t perRow, const std::vector<Block>& blocks, const std::vector<BaseRecord>& records) {
    Bytes b;
    b.I32(perRow).U32(uint32_t(blocks.size()));
    // A 2 × 3 block takes 8 bytes of sizes and 6 of fill. The cast comes before the
    // multiplication, so the product is not cut to 32 bits where size_t is wider.
    for (const Block& k : blocks) b.U32(k.width).U32(k.height).Fill(size_t(k.width) * k.height, k.fill);
    b.U32(uint32_t(records.size()));
    for (const BaseRecord& r : records) b.U32(r.block).F32(r.compose[0]).F32(r.compose[1]).F32(r.compose[2]).F32(r.compose[3]);
    return Record(gmcf::kBaseMaps, b);
  }
  GmcfWriter& WaterTypes(const std::vector<WaterTypeDesc>& types) {
    Bytes b;
    b.U32(uint32_t(types.size()));
    for (const WaterTypeDesc& t : types) WaterTypeBytes(b, t);
    return Record(gmcf::kWaterTypes, b);
  }
  GmcfWriter& WaterTypesWithGrid(int32_t rows, int32_t columns, const std::vector<WaterTypeDesc>& types) {
    Bytes b;
    b.U32(uint32_t(types.size())).I32(rows).I32(columns);
    for (const WaterTypeDesc& t : types) {
      WaterTypeBytes(b, t);
      b.U32(uint32_t(t.cells.size()));
      for (uint32_t c : t.cells) b.U32(c);
    }
    return Record(gmcf::kWaterTypesGrid, b);
  }

  std::vector<uint8_t> Build() const {
    const uint32_t n = uint32_t(m_chunks.size());
    const uint32_t offsetsEnd = gmcf::kHeaderSize + 4 * n;
    Bytes body;
    // A positive delta becomes real zero bytes before the body, so the stated offset stays true. A
    // negative one adds nothing, and the header then points before the body.
    if (bodyOffsetDelta > 0) body.Fill(size_t(bodyOffsetDelta));
    if (begin) body.U32(gmcf::kBegin);
    body.Raw(m_body.data);
    if (end) body.U32(gmcf::kEnd);
    Bytes out;
    // The sum is signed and 64 bits wide so that a negative delta subtracts: with two chunks and
    // -4, 24 becomes 20.
    out.U32(magic).U32(version).U32(uint32_t(int64_t(offsetsEnd) + bodyOffsetDelta)).U32(n);
    // Counted from the finished body, filler and markers included, so leaving out a marker still
    // gives true chunk offsets. With two chunks, both markers and no records, the body runs from
    // 24 to 32 and the first blob lies at 32.
    uint32_t at = offsetsEnd + uint32_t(body.data.size());
    for (const auto& chunk : m_chunks) {
      out.U32(at);
      at += uint32_t(chunk.size());
    }
    out.Raw(body.data);
    for (const auto& chunk : m_chunks) out.Raw(chunk);
    return out.data;
  }

private:
  Bytes m_body;
  std::vector<std::vector<uint8_t>> m_chunks;
};

// ".cwl": i32 first field (normally N), i32 N, then the cells.
inline std::vector<uint8_t> CwlWriter(int32_t side, const std::vector<uint8_t>& cells, int32_t first) {
  // The first field is separate from side so that the two can disagree; the cells are written
  // whole whatever their number.
  return Bytes().I32(first).I32(side).Raw(cells).data;
}
inline std::vector<uint8_t> CwlWriter(int32_t side, const std::vector<uint8_t>& cells) { return CwlWriter(side, cells, side); }

}  // namespace gmcfwrite
