// Writer of binary KFM files (";Meshwork KFM File Version a.b.c.db" and the fields of that
// version), for tests and benchmarks of the KFM reader.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace kfmtest {

// Turns a plain description of a KFM file into the bytes a chosen version would hold. The structs
// nest as the file does, sequences with their transitions and groups with their layers, and
// WriteBinaryKfm walks them in file order, passing each value to KfmBytes, which applies the byte
// order. Fields have no tags, so order and version conditions must match the reader exactly: one
// field too many or too few shifts all that follows.
struct KfmPair {
  std::string source, destination;
};
struct KfmStep {
  uint32_t code;
  float duration;
};
struct KfmTransition {
  uint32_t destination = 0;
  uint32_t type = 0;  // 4 and 5 carry nothing more
  float duration = 0.0f;
  std::vector<KfmPair> pairs;
  std::vector<KfmStep> steps;
};
struct KfmSequence {
  uint32_t code = 0;
  std::string file;
  uint32_t index = 0;
  std::vector<KfmTransition> transitions;
};
struct KfmLayer {
  uint32_t code = 0;
  int32_t priority = 0;
  float weight = 1.0f, easeIn = 0.0f, easeOut = 0.0f;
  int32_t sync = -2;
};
struct KfmGroup {
  uint32_t id = 0;
  std::string name;
  std::vector<KfmLayer> layers;
};
struct KfmFile {
  bool defaults = false;  // default folders (written before 1.2.3.0 only)
  std::string defaultModel, defaultKf;
  std::string model, root;
  uint32_t syncType = 1, nonSyncType = 2;
  float syncDuration = 0.25f, nonSyncDuration = 0.25f;
  std::vector<KfmSequence> sequences;
  std::vector<KfmGroup> groups;
};

constexpr uint32_t KfmVersion(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  return (a << 24) | (b << 16) | (c << 8) | d;
}

class KfmBytes {
public:
  explicit KfmBytes(bool bigEndian) : m_big(bigEndian) {}
  void Byte(uint8_t v) { m_out.push_back(char(v)); }
  void U32(uint32_t v) {
    // Big-endian shifts run 24, 16, 8, 0, little-endian ones 0, 8, 16, 24.
    for (int i = 0; i < 4; ++i) Byte(uint8_t(v >> (m_big ? 24 - 8 * i : 8 * i)));
  }
  void I32(int32_t v) { U32(uint32_t(v)); }
  void F32(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    U32(bits);
  }
  // A 4-byte length without a terminator, then the text; an empty string is just a zero length.
  void String(const std::string& s) {
    I32(int32_t(s.size()));
    m_out += s;
  }
  void Raw(const std::string& s) { m_out += s; }
  std::string& Out() { return m_out; }

private:
  bool m_big;
  std::string m_out;
};

inline std::string KfmHeader(uint32_t version, bool binary) {
  return ";Meshwork KFM File Version " + std::to_string(version >> 24) + "." + std::to_string((version >> 16) & 255) +
         "." + std::to_string((version >> 8) & 255) + "." + std::to_string(version & 255) + (binary ? "b" : "") + "\n";
}

// The file as the given version writes it; big-endian values (endian byte 0) when asked.
inline std::string WriteBinaryKfm(const KfmFile& f, uint32_t version = KfmVersion(2, 2, 0, 0),
                                  bool bigEndian = false) {
  KfmBytes w(bigEndian && version >= KfmVersion(1, 2, 6, 0));
  w.Raw(KfmHeader(version, true));
  if (version >= KfmVersion(1, 2, 6, 0)) w.Byte(bigEndian ? 0 : 1);
  if (version < KfmVersion(1, 2, 3, 0)) {
    w.Byte(f.defaults ? 1 : 0);
    if (f.defaults) {
      w.String(f.defaultModel);
      w.String(f.defaultKf);
    }
  }
  w.String(f.model);
  w.String(f.root);
  if (version >= KfmVersion(1, 2, 2, 0)) {
    w.U32(f.syncType);
    w.U32(f.nonSyncType);
    w.F32(f.syncDuration);
    w.F32(f.nonSyncDuration);
  }
  w.U32(uint32_t(f.sequences.size()));
  for (const KfmSequence& s : f.sequences) {
    w.U32(s.code);
    // Older versions carry a name before the file; it is made from the code, so code 7 gives
    // "name7".
    if (version < KfmVersion(1, 2, 5, 0)) w.String("name" + std::to_string(s.code));
    w.String(s.file);
    w.U32(s.index);
    w.U32(uint32_t(s.transitions.size()));
    for (const KfmTransition& t : s.transitions) {
      w.U32(t.destination);
      w.U32(t.type);
      // These types end after the type field; the next transition follows at once, and duration,
      // pairs and steps set on them are dropped.
      if (t.type == 4 || t.type == 5) continue;
      w.F32(t.duration);
      w.U32(uint32_t(t.pairs.size()));
      for (const KfmPair& p : t.pairs) {
        w.String(p.source);
        w.String(p.destination);
      }
      // Old files count one entry more and lead with an entry the reader skips.
      const bool old = version < KfmVersion(1, 2, 4, 0) && !t.steps.empty();
      // Two steps are counted as 3 in an old file. Without steps the count is 0 and no leading
      // entry is written.
      w.U32(uint32_t(t.steps.size() + (old ? 1 : 0)));
      if (old) {
        w.U32(0xDEAD);
        w.F32(9.0f);
      }
      for (const KfmStep& step : t.steps) {
        w.U32(step.code);
        w.F32(step.duration);
      }
    }
  }
  w.U32(uint32_t(f.groups.size()));
  for (const KfmGroup& g : f.groups) {
    w.U32(g.id);
    w.String(g.name);
    w.U32(uint32_t(g.layers.size()));
    for (const KfmLayer& l : g.layers) {
      w.U32(l.code);
      w.I32(l.priority);
      w.F32(l.weight);
      w.F32(l.easeIn);
      w.F32(l.easeOut);
      if (version >= KfmVersion(1, 2, 1, 0)) w.I32(l.sync);
    }
  }
  return w.Out();
}

}  // namespace kfmtest
