// Writes "Spell.data": the spell-property section (a count, then entries of 32 items), then the
// cinematic pack (a count, then per entry a name and a CMT record: magic, four version words,
// the layer count and the layers). Every layer body and key record of the fourteen layer types
// can be written, with generated or given values; counts, magic and version words are the
// caller's, so damaged files are as easy to write as good ones. All little-endian.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class SpellDataWriter {
public:
  static constexpr uint32_t kLayerTypes = 14;

  // Item layouts: 'u' a 32-bit word, 'f' a float, 'b' a 32-bit boolean, 's' a string.
  static const char* PropertyLayout() { return "uuuuufffsuuffuubbbubssfubuusffsb"; }
  // The header of a layer type (empty for codes above 13).
  static const char* HeaderLayout(uint32_t type) {
    static const char* const kHeaders[kLayerTypes] = {
        "u",                            // event
        "uuufb",                        // animation
        "ssubbbfffffffbffbbbbubfbsub",  // effect
        "sssf",                         // trail
        "us",                           // character
        "sub",                          // audio
        "suuuubbu",                     // decal
        "fffffffffffffffffffff",        // camera
        "sufbuuussffsbsfb",             // chain
        "su",                           // screen foldover
        "u",                            // screen colorize
        "uuuuuuuufuufbuuubu",           // residue effect
        "fffff",                        // highlight
        "sususususus",                  // shader
    };
    return type < kLayerTypes ? kHeaders[type] : "";
  }
  // A key record after its time.
  static const char* KeyLayout(uint32_t type) {
    static const char* const kKeys[kLayerTypes] = {
        "usuuuu", "fb", "fffffffffbf", "", "fffffffffffbbubbb", "ffff", "fffffffffff",
        "",       "fffffffff", "fff", "fffff", "ffffffff", "ffff", "",
    };
    return type < kLayerTypes ? kKeys[type] : "";
  }
  // The generated value of item index under seed: numbers seed * 100 + index + 1 (floats + 0.5),
  // booleans true at even indices, strings "s<seed>_<index>".
  static double Generated(uint32_t seed, size_t index) { return double(seed) * 100 + double(index) + 1; }
  static std::string GeneratedText(uint32_t seed, size_t index) {
    return "s" + std::to_string(seed) + "_" + std::to_string(index);
  }

  SpellDataWriter& U32(uint32_t value) {
    for (int i = 0; i < 4; ++i) m_bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    return *this;
  }
  SpellDataWriter& I32(int32_t value) { return U32(static_cast<uint32_t>(value)); }
  SpellDataWriter& F32(float value) {
    uint32_t word = 0;
    std::memcpy(&word, &value, 4);
    return U32(word);
  }
  SpellDataWriter& Str(const std::string& text) {
    U32(static_cast<uint32_t>(text.size()));
    m_bytes.insert(m_bytes.end(), text.begin(), text.end());
    return *this;
  }
  SpellDataWriter& Raw(const void* bytes, size_t count) {
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    m_bytes.insert(m_bytes.end(), p, p + count);
    return *this;
  }

  // Items of a layout: values[i] for item i while given (numbers; strings take texts[i] when
  // given), generated ones after.
  SpellDataWriter& Items(const char* layout, uint32_t seed, const std::vector<double>& values = {},
                         const std::vector<std::string>& texts = {}) {
    for (size_t i = 0; layout[i]; ++i) {
      const double number = i < values.size() ? values[i] : Generated(seed, i);
      switch (layout[i]) {
        case 's': Str(i < texts.size() ? texts[i] : GeneratedText(seed, i)); break;
        case 'f': F32(i < values.size() ? float(number) : float(number) + 0.5f); break;
        case 'b': U32(i < values.size() ? (number != 0 ? 1u : 0u) : (i % 2 == 0 ? 1u : 0u)); break;
        default: U32(static_cast<uint32_t>(static_cast<int64_t>(number))); break;
      }
    }
    return *this;
  }

  // ---- spell-property section
  SpellDataWriter& Properties(uint32_t count) {
    U32(count);
    for (uint32_t i = 0; i < count; ++i) Items(PropertyLayout(), i + 1);
    return *this;
  }

  // ---- cinematic pack
  SpellDataWriter& PackCount(int32_t count) { return I32(count); }
  // An entry's name and its record's start: magic (up to 8 bytes, NUL-padded), version words
  // and layer count.
  SpellDataWriter& Record(const std::string& name, int32_t layerCount, const char* magic = "CMT",
                          const uint32_t (&version)[4] = kVersion) {
    Str(name);
    char bytes[8] = {};
    const size_t length = std::strlen(magic);
    std::memcpy(bytes, magic, length < sizeof bytes ? length : sizeof bytes);
    Raw(bytes, sizeof bytes);
    for (uint32_t word : version) U32(word);
    return I32(layerCount);
  }
  // The layer's type word and its header (generated from seed, or the values given).
  SpellDataWriter& LayerHeader(uint32_t type, uint32_t seed, const std::vector<double>& values = {},
                               const std::vector<std::string>& texts = {}) {
    U32(type);
    return Items(HeaderLayout(type), seed, values, texts);
  }
  SpellDataWriter& Tail(bool conditional, int32_t keyCount) {
    U32(conditional ? 1 : 0);
    return I32(keyCount);
  }
  // A key record: its time, then its fields (given values first, generated ones after).
  SpellDataWriter& Key(uint32_t type, float time, uint32_t seed, const std::vector<double>& values = {}) {
    F32(time);
    return Items(KeyLayout(type), seed, values);
  }
  // A whole layer with generated values and one key at each time.
  SpellDataWriter& Layer(uint32_t type, uint32_t seed, const std::vector<float>& keyTimes = {}, bool conditional = false) {
    LayerHeader(type, seed);
    Tail(conditional, static_cast<int32_t>(keyTimes.size()));
    for (size_t k = 0; k < keyTimes.size(); ++k) Key(type, keyTimes[k], seed * 10 + uint32_t(k));
    return *this;
  }

  const std::vector<uint8_t>& Bytes() const { return m_bytes; }
  std::string Text() const { return std::string(m_bytes.begin(), m_bytes.end()); }
  size_t Size() const { return m_bytes.size(); }

  static constexpr uint32_t kVersion[4] = {1, 0, 0, 28};

private:
  std::vector<uint8_t> m_bytes;
};
