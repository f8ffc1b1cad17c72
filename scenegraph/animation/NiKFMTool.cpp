/*
 * Loads an animation description from a text or binary file into maps of sequences and sequence
 * groups, and answers look-ups on them. LoadFile checks the header and version, stores the file's
 * folder as the base path and hands the rest to ReadText or ReadBinary. Both readers build through
 * the same Add methods, so replacement, ownership and chain checks hold for either form. A
 * sequence must be added before its transitions, and a transition before its text keys and chain
 * steps. The lock guards the base path and the resolved model path, not the maps.
 */
#include "scenegraph/animation/NiKFMTool.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "scenegraph/core/memory/NiMemObject.h"
#include "scenegraph/core/stream/NiFile.h"
#include "scenegraph/core/stream/NiNifStream.h"
#include "scenegraph/core/stream/NiPath.h"

namespace {

constexpr uint32_t KfmVersion(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  return (a << 24) | (b << 16) | (c << 8) | d;
}

constexpr uint32_t kLineCapacity = 256;  // 255 characters and the terminator
constexpr const char* kDelimHash = "#\n";
// Splits a keyword from the value after it in the same field, as in "INDEX 0"; the value is then
// read up to the next '#'.
constexpr const char* kDelimSpace = " \n";
constexpr const char* kDelimHashOnly = "#";

// The dotted version a.b.c.d, one byte each (a highest).
uint32_t ParseVersion(const char* text) {
  // Missing parts stay 0, so "1.2.4" gives 0x01020400. atoi stops at the dot by itself, and the
  // mask keeps an oversized part from spilling into its neighbours.
  uint32_t version = 0;
  int shift = 24;
  const char* p = text;
  while (shift >= 0 && *p) {
    version |= (static_cast<uint32_t>(std::atoi(p)) & 0xFFu) << shift;
    shift -= 8;
    const char* dot = std::strchr(p, '.');
    if (!dot) break;
    p = dot + 1;
  }
  return version;
}

// strtok over one line, with its own position (safe on any thread).
class Tokens {
public:
  explicit Tokens(char* line) : m_p(line) {}
  char* Next(const char* delimiters) {
    if (!m_p) return nullptr;
    // A run of delimiters counts as one, so an empty field is skipped rather than returned: "A##B"
    // gives A and then B.
    m_p += std::strspn(m_p, delimiters);
    if (!*m_p) {
      m_p = nullptr;
      return nullptr;
    }
    // Tokens point into the caller's line and are ended by writing a zero over the delimiter. They
    // hold only until the next line is read into that buffer.
    char* token = m_p;
    m_p += std::strcspn(m_p, delimiters);
    if (*m_p) {
      *m_p++ = 0;
    } else {
      m_p = nullptr;
    }
    return token;
  }
  // The next token when it is the keyword.
  bool Keyword(const char* word, const char* delimiters) {
    // The token is consumed even when it does not match, so a caller cannot try another keyword on
    // the same field.
    const char* token = Next(delimiters);
    return token && std::strcmp(token, word) == 0;
  }

private:
  char* m_p;
};

// "NULL" names nothing.
const char* NameOf(const char* token) { return std::strcmp(token, "NULL") == 0 ? "" : token; }

// Separators standardised; for old files one leading backslash removed, or two when no other
// backslash follows.
std::string FilePathOf(const std::string& raw, uint32_t version) {
  // The separators are changed in place, which needs a writable, terminated buffer. Rebuilding the
  // string from that buffer also cuts it at the first zero byte.
  std::vector<char> copy(raw.begin(), raw.end());
  copy.push_back(0);
  NiPath::StandardizeSeparators(copy.data());
  std::string path(copy.data());
  if (version < KfmVersion(2, 2, 0, 0) && !path.empty() && path[0] == '\\') {
    if (path.size() > 1 && path[1] == '\\' && path.find('\\', 2) == std::string::npos) {
      path.erase(0, 2);
    } else {
      path.erase(0, 1);
    }
  }
  return path;
}

// Bounded reads of the binary form through the stream (which swaps when told).
class BinaryReader {
public:
  explicit BinaryReader(NiBinaryStream& file) : m_file(file) {}
  bool Byte(uint8_t& v) { return m_file.ReadValue(v); }
  bool U32(uint32_t& v) { return m_file.ReadValue(v); }
  bool I32(int32_t& v) { return m_file.ReadValue(v); }
  bool F32(float& v) { return m_file.ReadValue(v); }
  bool String(std::string& out) {
    int32_t length = 0;
    out.clear();
    if (!I32(length)) return false;
    // A zero or negative length is an empty string, not an error.
    if (length <= 0) return true;
    // The length is checked against the limit and the bytes left before the resize, so that a
    // corrupt length cannot cause a huge allocation.
    if (size_t(length) > NiKFMTool::MAX_BINARY_STRING || !Fits(uint64_t(length))) return false;
    out.resize(size_t(length));
    const uint32_t one = 1;
    return m_file.BinaryRead(out.data(), uint32_t(length), &one, 1) == uint32_t(length);
  }
  // A count whose entries (at least entrySize bytes each) can still be in the file.
  bool Count(uint32_t& count, uint64_t entrySize) { return U32(count) && Fits(uint64_t(count) * entrySize); }

private:
  bool Fits(uint64_t bytes) {
    uint64_t left = 0;
    if (!m_file.GetBytesLeft(left)) return true;  // the stream cannot tell: reads still stop at its end
    return bytes <= left;
  }
  NiBinaryStream& m_file;
};

}  // namespace

// ---- records

NiKFMTool::Sequence::Sequence(uint32_t code, const char* file, uint32_t index)
    : m_uiEventCode(code), m_kFilename(file ? file : ""), m_uiAnimIndex(index) {}

NiKFMTool::Sequence::~Sequence() {
  // The position moves on before the transition is deleted. Only transitions marked as owned are
  // freed, as the others are the tool's shared defaults.
  for (NiTMapIterator pos = m_kTransitions.GetFirstPos(); pos;) {
    uint32_t code = 0;
    Transition* transition = nullptr;
    m_kTransitions.GetNext(pos, code, transition);
    if (transition && transition->m_uiDefault == MARK_OWN) delete transition;
  }
}

// ---- the tool

NiKFMTool::NiKFMTool(const char* modelPath) : m_kModelPath(modelPath ? modelPath : "") {}

// Sequences are deleted in the body, while the default transitions are still alive, because
// ~Sequence reads the mark of every transition it holds, shared ones included.
NiKFMTool::~NiKFMTool() {
  for (NiTMapIterator pos = m_kSequences.GetFirstPos(); pos;) {
    uint32_t code = 0;
    Sequence* sequence = nullptr;
    m_kSequences.GetNext(pos, code, sequence);
    delete sequence;
  }
  for (NiTMapIterator pos = m_kGroups.GetFirstPos(); pos;) {
    uint32_t id = 0;
    SequenceGroup* group = nullptr;
    m_kGroups.GetNext(pos, id, group);
    delete group;
  }
}

void NiKFMTool::ReleaseTransition(Transition* transition) const {
  // The shared defaults are members of the tool and must never reach delete; the mark tells them
  // from transitions made in AddTransition.
  if (transition && transition->m_uiDefault == MARK_OWN) delete transition;
}

std::string NiKFMTool::GetBasePath() const {
  std::lock_guard<std::mutex> lock(m_kLock);
  return m_kBasePath;
}

void NiKFMTool::SetBasePath(const std::string& path) {
  std::lock_guard<std::mutex> lock(m_kLock);
  m_kBasePath = path;
}

uint32_t NiKFMTool::LoadFile(const char* path) {
  char copy[NiPath::MAX_PATH_LENGTH] = {};
  // A path of exactly the buffer's size is refused too, since strcpy also writes the terminator.
  if (!path || std::strlen(path) >= sizeof copy) return KFM_ERR_FILE_IO;
  std::strcpy(copy, path);
  NiPath::StandardizeSeparators(copy);
  std::unique_ptr<NiFile> file(NiFile::Create(copy, NiFile::READ_ONLY, 32768));
  if (!file || !file->IsGood()) return KFM_ERR_FILE_IO;

  char header[kLineCapacity];
  file->ReadLine(header, sizeof header);
  const size_t headerLength = std::strlen(HEADER);
  if (std::strncmp(header, HEADER, headerLength) != 0) return KFM_ERR_FILE_VERSION;
  // What follows the fixed header text is the version, with a closing 'b' for the binary form. The
  // letter is taken off before parsing.
  std::string versionText = header + headerLength;
  const bool binaryMark = !versionText.empty() && versionText.back() == 'b';
  if (binaryMark) versionText.pop_back();
  char versionBuffer[16] = {};
  std::strncpy(versionBuffer, versionText.c_str(), sizeof versionBuffer - 1);
  const uint32_t version = ParseVersion(versionBuffer);
  const bool textForm = version < KfmVersion(1, 2, 0, 0);
  if (!textForm) {
    if (version > KfmVersion(2, 2, 0, 0)) return KFM_ERR_FILE_VERSION;
    if (!binaryMark) return KFM_ERR_FILE_FORMAT;
  }
  // The search for a backslash relies on the separators having been standardised above. The base
  // path keeps its trailing backslash, and is empty when the path names no folder.
  const char* slash = std::strrchr(copy, '\\');
  SetBasePath(slash ? std::string(copy, size_t(slash - copy) + 1) : std::string());

  if (textForm) return ReadText(*file, version);
  if (version >= KfmVersion(1, 2, 6, 0)) {
    uint8_t endian = 1;
    if (!file->ReadValue(endian)) return KFM_ERR_FILE_FORMAT;
    if (endian != 1) {
      if (NiNifStream::GetEndianSwapForbidden()) return KFM_ERR_ENDIAN_MISMATCH;
      file->SetEndianSwap(true);
    }
  }
  return ReadBinary(*file, version);
}

uint32_t NiKFMTool::ReadText(NiBinaryStream& file, uint32_t) {
  std::string defaultNif;
  std::string defaultKf;
  bool haveCurrent = false;
  uint32_t current = 0;
  char line[kLineCapacity];
  auto nextLine = [&]() { return file.ReadLine(line, sizeof line) > 0; };
  // Each pass handles one record, and DEFAULTPATHS takes two more lines. The line buffer is
  // reused, so text needed later is copied into strings first. An error return keeps the records
  // already added.
  while (nextLine()) {
    Tokens tokens(line);
    const char* record = tokens.Next(kDelimHash);
    if (!record || record[0] == ';') continue;
    if (std::strcmp(record, "END_KFM_FILE") == 0) break;

    if (std::strcmp(record, "DEFAULTPATHS") == 0) {
      const char* flag = tokens.Next(kDelimHash);
      if (!flag) return KFM_ERR_FILE_FORMAT;
      // Only the flag 1 is followed by the two folder lines; for any other value the next line is
      // already a new record.
      if (std::atoi(flag) != 1) continue;
      if (!nextLine()) return KFM_ERR_FILE_FORMAT;
      Tokens nif(line);
      if (!nif.Keyword("DEFAULTNIFPATH", kDelimHash)) return KFM_ERR_FILE_FORMAT;
      const char* nifFolder = nif.Next(kDelimHash);
      if (!nifFolder) return KFM_ERR_FILE_FORMAT;
      defaultNif = NameOf(nifFolder);
      if (!nextLine()) return KFM_ERR_FILE_FORMAT;
      Tokens kf(line);
      if (!kf.Keyword("DEFAULTKFPATH", kDelimHashOnly)) return KFM_ERR_FILE_FORMAT;
      const char* kfFolder = kf.Next(kDelimHash);
      if (!kfFolder) return KFM_ERR_FILE_FORMAT;
      defaultKf = NameOf(kfFolder);
      continue;
    }

    if (std::strcmp(record, "MODEL") == 0) {
      const char* model = tokens.Next(kDelimHash);
      const char* root = model ? tokens.Next(kDelimHash) : nullptr;
      if (!root) return KFM_ERR_FILE_FORMAT;
      // A "NULL" file names nothing: loading the model then fails.
      const std::string modelPath = *NameOf(model) ? defaultNif + model : std::string();
      m_kModelPath = modelPath.c_str();
      m_kModelRoot = NameOf(root);
      continue;
    }

    if (std::strcmp(record, "ANIMATION") == 0) {
      if (!tokens.Keyword("EVENTCODE", kDelimSpace)) return KFM_ERR_FILE_FORMAT;
      const char* code = tokens.Next(kDelimHash);
      // This field has to be present to keep the later ones in step, but its text is not used.
      const char* ignored = code ? tokens.Next(kDelimHash) : nullptr;
      const char* kf = ignored ? tokens.Next(kDelimHash) : nullptr;
      if (!kf || !tokens.Keyword("INDEX", kDelimSpace)) return KFM_ERR_FILE_FORMAT;
      const char* index = tokens.Next(kDelimHash);
      if (!index) return KFM_ERR_FILE_FORMAT;
      // The folder and the name are joined without adding a separator, so the default folder must
      // end in its own.
      const std::string kfPath = *NameOf(kf) ? defaultKf + kf : std::string();
      // The TRANSITION records that follow carry no source code of their own; they belong to this
      // sequence until the next ANIMATION record.
      current = uint32_t(std::atoi(code));
      haveCurrent = true;
      AddSequence(current, kfPath.c_str(), uint32_t(std::atoi(index)));
      continue;
    }

    // The tab is part of the record name, because the delimiters here are only '#' and the
    // newline.
    if (std::strcmp(record, "\tTRANSITION") == 0) {
      if (!tokens.Keyword("EVENTCODE", kDelimSpace)) return KFM_ERR_FILE_FORMAT;
      const char* destinationText = tokens.Next(kDelimHash);
      if (!destinationText || !tokens.Keyword("TYPE", kDelimSpace)) return KFM_ERR_FILE_FORMAT;
      const char* typeText = tokens.Next(kDelimHash);
      uint32_t type;
      if (typeText && std::strcmp(typeText, "BLEND") == 0) {
        type = BLEND;
      } else if (typeText && std::strcmp(typeText, "MORPH") == 0) {
        type = MORPH;
      } else {
        return KFM_ERR_FILE_FORMAT;
      }
      if (!tokens.Keyword("DURATION", kDelimSpace)) return KFM_ERR_FILE_FORMAT;
      const char* durationText = tokens.Next(kDelimHash);
      if (!durationText || !tokens.Keyword("INTERMEDIATEANIMS", kDelimSpace)) return KFM_ERR_FILE_FORMAT;
      const char* countText = tokens.Next(kDelimHash);
      if (!countText) return KFM_ERR_FILE_FORMAT;
      const uint32_t destination = uint32_t(std::atoi(destinationText));
      const int intermediates = std::atoi(countText);
      // A chain needs the sequence it starts from.
      if (intermediates > 0 && !(haveCurrent && GetSequence(current))) return KFM_ERR_FILE_FORMAT;
      if (haveCurrent) {
        // Any intermediate animations make this a chain, whatever the TYPE field says, though that
        // field must still read BLEND or MORPH. Without a current sequence the record is parsed
        // and dropped.
        AddTransition(current, destination, intermediates > 0 ? uint32_t(CHAIN) : type, float(std::atof(durationText)));
      }
      for (int i = 0; i < intermediates; ++i) {
        const char* code = tokens.Next(kDelimHash);
        if (!code) return KFM_ERR_FILE_FORMAT;
        // The text form has no step durations; -1 marks them for ResolveChainDurations. A step
        // refused as an endless chain is left out without failing the load.
        AddIntermediateAnim(current, destination, uint32_t(std::atoi(code)), -1.0f);
      }
      if (!tokens.Keyword("TEXTKEYPAIRS", kDelimSpace)) return KFM_ERR_FILE_FORMAT;
      const char* pairText = tokens.Next(kDelimHash);
      if (!pairText) return KFM_ERR_FILE_FORMAT;
      const int pairs = std::atoi(pairText);
      for (int i = 0; i < pairs; ++i) {
        const char* sourceKey = tokens.Next(kDelimHash);
        const char* destinationKey = sourceKey ? tokens.Next(kDelimHash) : nullptr;
        if (!destinationKey) return KFM_ERR_FILE_FORMAT;
        // Pairs are parsed for every transition but kept only on blends: AddTextKeyPair refuses
        // the other types, and its result is not checked here.
        if (haveCurrent) AddTextKeyPair(current, destination, NameOf(sourceKey), NameOf(destinationKey));
      }
      continue;
    }

    if (std::strcmp(record, "LAYERGROUP") == 0) {
      if (!tokens.Keyword("GROUPID", kDelimSpace)) return KFM_ERR_FILE_FORMAT;
      const char* idText = tokens.Next(kDelimHash);
      const char* name = idText ? tokens.Next(kDelimHash) : nullptr;
      if (!name || !tokens.Keyword("LAYERS", kDelimSpace)) return KFM_ERR_FILE_FORMAT;
      const char* countText = tokens.Next(kDelimHash);
      if (!countText) return KFM_ERR_FILE_FORMAT;
      const uint32_t id = uint32_t(std::atoi(idText));
      AddSequenceGroup(id, NameOf(name));
      const int count = std::atoi(countText);
      for (int i = 0; i < count; ++i) {
        const char* code = tokens.Next(kDelimHash);
        const char* priority = code ? tokens.Next(kDelimHash) : nullptr;
        if (!priority) return KFM_ERR_FILE_FORMAT;
        // A text layer holds only a code and a priority, so the remaining values are fixed here.
        AddGroupLayer(id, uint32_t(std::atoi(code)), std::atoi(priority), 1.0f, 0.0f, 0.0f, -2);
      }
      continue;
    }

    return KFM_ERR_FILE_FORMAT;
  }
  // This waits until the whole file is read, because a step's duration depends on transitions that
  // may belong to sequences listed later.
  ResolveChainDurations();
  return KFM_SUCCESS;
}

// Settles chain steps still marked -1. A step gets duration 0 when its own transition to the next
// step is a blend with exactly one text key pair whose source key is "end"; otherwise the mark
// stays.
void NiKFMTool::ResolveChainDurations() {
  const NiInternedString end("end");
  for (NiTMapIterator pos = m_kSequences.GetFirstPos(); pos;) {
    uint32_t code = 0;
    Sequence* sequence = nullptr;
    m_kSequences.GetNext(pos, code, sequence);
    for (NiTMapIterator tpos = sequence->m_kTransitions.GetFirstPos(); tpos;) {
      uint32_t destination = 0;
      Transition* transition = nullptr;
      sequence->m_kTransitions.GetNext(tpos, destination, transition);
      if (transition->m_eType != CHAIN) continue;
      std::vector<IntermediateAnim>& chain = transition->m_kChainAnims;
      for (size_t i = 0; i < chain.size(); ++i) {
        if (chain[i].m_fDuration != -1.0f) continue;
        // The last step leads to the chain's destination. For a chain from 1 to 4 through 2 and 3,
        // step 2 looks up the transition 2 to 3, and step 3 looks up 3 to 4.
        const uint32_t next = i + 1 < chain.size() ? chain[i + 1].m_uiEventCode : destination;
        const Transition* step = FindTransition(chain[i].m_uiEventCode, next);
        if (step && step->m_eType == BLEND && step->m_kTextKeyPairs.size() == 1 &&
            step->m_kTextKeyPairs[0].m_kSrcTextKey == end) {
          chain[i].m_fDuration = 0.0f;
        }
      }
    }
  }
}

// Reads the fields in file order, with version tests for those that came or went. A field that is
// no longer used must still be read, or everything after it shifts. As with text, an error return
// leaves earlier records in place.
uint32_t NiKFMTool::ReadBinary(NiBinaryStream& file, uint32_t version) {
  BinaryReader r(file);
  std::string defaultModel;
  std::string defaultKf;
  if (version < KfmVersion(1, 2, 3, 0)) {
    uint8_t hasDefaults = 0;
    if (!r.Byte(hasDefaults)) return KFM_ERR_FILE_FORMAT;
    if (hasDefaults && !(r.String(defaultModel) && r.String(defaultKf))) return KFM_ERR_FILE_FORMAT;
  }
  std::string model;
  std::string root;
  if (!r.String(model) || !r.String(root)) return KFM_ERR_FILE_FORMAT;
  model = FilePathOf(model, version);
  m_kModelPath = model.empty() ? "" : (defaultModel + model).c_str();
  m_kModelRoot = root.c_str();

  if (version >= KfmVersion(1, 2, 2, 0)) {
    uint32_t syncType = 0;
    uint32_t nonSyncType = 0;
    float syncDuration = 0.0f;
    float nonSyncDuration = 0.0f;
    if (!r.U32(syncType) || !r.U32(nonSyncType) || !r.F32(syncDuration) || !r.F32(nonSyncDuration)) {
      return KFM_ERR_FILE_FORMAT;
    }
    // Transitions of a default type point at these two members, so the values set here apply to
    // all of them.
    m_kDefaultSync.m_eType = syncType;
    m_kDefaultNonSync.m_eType = nonSyncType;
    m_kDefaultSync.m_fDuration = syncDuration;
    m_kDefaultNonSync.m_fDuration = nonSyncDuration;
  }

  const bool oldNames = version < KfmVersion(1, 2, 5, 0);
  const bool oldChains = version < KfmVersion(1, 2, 4, 0);
  uint32_t sequenceCount = 0;
  // The smallest possible sequence is 16 bytes: code, file name length, index and transition count
  // at 4 bytes each. The older form adds 4 for the length of one more name.
  if (!r.Count(sequenceCount, oldNames ? 20 : 16)) return KFM_ERR_FILE_FORMAT;
  for (uint32_t s = 0; s < sequenceCount; ++s) {
    uint32_t code = 0;
    std::string ignoredName;
    std::string kf;
    uint32_t animIndex = 0;
    if (!r.U32(code)) return KFM_ERR_FILE_FORMAT;
    if (oldNames && !r.String(ignoredName)) return KFM_ERR_FILE_FORMAT;
    if (!r.String(kf) || !r.U32(animIndex)) return KFM_ERR_FILE_FORMAT;
    kf = FilePathOf(kf, version);
    AddSequence(code, kf.empty() ? "" : (defaultKf + kf).c_str(), animIndex);

    uint32_t transitionCount = 0;
    if (!r.Count(transitionCount, 8)) return KFM_ERR_FILE_FORMAT;
    for (uint32_t t = 0; t < transitionCount; ++t) {
      uint32_t destination = 0;
      uint32_t type = 0;
      if (!r.U32(destination) || !r.U32(type)) return KFM_ERR_FILE_FORMAT;
      // A default type ends the entry after its 8 bytes: no duration, text keys or chain follow,
      // which is also why 8 is the smallest entry size above.
      if (type == DEFAULT_SYNC || type == DEFAULT_NONSYNC) {
        AddTransition(code, destination, type, 0.0f);
        continue;
      }
      float duration = 0.0f;
      if (!r.F32(duration)) return KFM_ERR_FILE_FORMAT;
      AddTransition(code, destination, type, duration);
      uint32_t pairCount = 0;
      if (!r.Count(pairCount, 8)) return KFM_ERR_FILE_FORMAT;
      for (uint32_t p = 0; p < pairCount; ++p) {
        std::string sourceKey;
        std::string destinationKey;
        if (!r.String(sourceKey) || !r.String(destinationKey)) return KFM_ERR_FILE_FORMAT;
        AddTextKeyPair(code, destination, sourceKey.c_str(), destinationKey.c_str());
      }
      uint32_t chainCount = 0;
      if (!r.Count(chainCount, 8)) return KFM_ERR_FILE_FORMAT;
      for (uint32_t c = 0; c < chainCount; ++c) {
        uint32_t step = 0;
        float stepDuration = 0.0f;
        if (!r.U32(step) || !r.F32(stepDuration)) return KFM_ERR_FILE_FORMAT;
        // Old files count one entry more than they keep: the first is skipped.
        if (oldChains && c == 0) continue;
        // The result is not checked: a step on a transition that is no chain, or one that would
        // make the chain endless, is dropped and reading goes on.
        AddIntermediateAnim(code, destination, step, stepDuration);
      }
    }
  }

  const bool syncCodes = version >= KfmVersion(1, 2, 1, 0);
  uint32_t groupCount = 0;
  if (!r.Count(groupCount, 12)) return KFM_ERR_FILE_FORMAT;
  for (uint32_t g = 0; g < groupCount; ++g) {
    uint32_t id = 0;
    std::string name;
    uint32_t layerCount = 0;
    if (!r.U32(id) || !r.String(name)) return KFM_ERR_FILE_FORMAT;
    AddSequenceGroup(id, name.c_str());
    // A layer has a fixed size of five 4-byte fields, or six with the synchronize code, hence 20
    // or 24.
    if (!r.Count(layerCount, syncCodes ? 24 : 20)) return KFM_ERR_FILE_FORMAT;
    for (uint32_t l = 0; l < layerCount; ++l) {
      GroupLayer layer;
      if (!r.U32(layer.m_uiEventCode) || !r.I32(layer.m_iPriority) || !r.F32(layer.m_fWeight) ||
          !r.F32(layer.m_fEaseInTime) || !r.F32(layer.m_fEaseOutTime)) {
        return KFM_ERR_FILE_FORMAT;
      }
      if (syncCodes && !r.I32(layer.m_iSynchronizeSequenceID)) return KFM_ERR_FILE_FORMAT;
      AddGroupLayer(id, layer.m_uiEventCode, layer.m_iPriority, layer.m_fWeight, layer.m_fEaseInTime,
                    layer.m_fEaseOutTime, layer.m_iSynchronizeSequenceID);
    }
  }
  return KFM_SUCCESS;
}

// ---- building

uint32_t NiKFMTool::AddSequence(uint32_t code, const char* file, uint32_t animIndex) {
  Sequence* old = nullptr;
  // A repeated code replaces the sequence. The old one goes with the transitions it owns, so
  // pointers to it or to them must not be used afterwards.
  if (m_kSequences.GetAt(code, old)) {
    m_kSequences.RemoveAt(code);
    delete old;
  }
  m_kSequences.SetAt(code, new Sequence(code, file, animIndex));
  return KFM_SUCCESS;
}

uint32_t NiKFMTool::AddTransition(uint32_t source, uint32_t destination, uint32_t type, float duration) {
  // The source must already exist, but the destination is not checked and may be added later. The
  // duration has no effect for the two default types, which use the shared objects.
  Sequence* sequence = GetSequence(source);
  if (!sequence) return KFM_ERR_SEQUENCE;
  Transition* transition;
  if (type == DEFAULT_SYNC) {
    transition = &m_kDefaultSync;
  } else if (type == DEFAULT_NONSYNC) {
    transition = &m_kDefaultNonSync;
  } else {
    transition = new Transition(type, duration, MARK_OWN);
  }
  Transition* old = nullptr;
  // A sequence holds one transition per destination, so an earlier one is released before the new
  // one takes its place.
  if (sequence->m_kTransitions.GetAt(destination, old)) {
    sequence->m_kTransitions.RemoveAt(destination);
    ReleaseTransition(old);
  }
  sequence->m_kTransitions.SetAt(destination, transition);
  return KFM_SUCCESS;
}

uint32_t NiKFMTool::AddTextKeyPair(uint32_t source, uint32_t destination, const char* sourceKey,
                                   const char* destinationKey) {
  if (!GetSequence(source)) return KFM_ERR_SEQUENCE;
  Transition* transition = FindTransition(source, destination);
  if (!transition) return KFM_ERR_TRANSITION;
  if (transition->m_eType != BLEND) return KFM_ERR_TRANSITION_TYPE;
  const bool noSource = !sourceKey || !*sourceKey;
  const bool noDestination = !destinationKey || !*destinationKey;
  // One side of the pair may be empty, but not both.
  if (noSource && noDestination) return KFM_ERR_NULL_TEXT_KEYS;
  TextKeyPair pair;
  pair.m_kSrcTextKey = noSource ? "" : sourceKey;
  pair.m_kDesTextKey = noDestination ? "" : destinationKey;
  transition->m_kTextKeyPairs.push_back(pair);
  return KFM_SUCCESS;
}

uint32_t NiKFMTool::AddIntermediateAnim(uint32_t source, uint32_t destination, uint32_t code, float duration) {
  if (!GetSequence(source)) return KFM_ERR_SEQUENCE;
  Transition* transition = FindTransition(source, destination);
  if (!transition) return KFM_ERR_TRANSITION;
  if (transition->m_eType != CHAIN) return KFM_ERR_TRANSITION_TYPE;
  // The step is added first because the check walks the transition's own list; if the chain then
  // fails, the step is taken off again and the chain is as it was.
  transition->m_kChainAnims.push_back(IntermediateAnim{code, duration});
  if (!IsValidChain(source, destination, transition)) {
    transition->m_kChainAnims.pop_back();
    return KFM_ERR_INFINITE_CHAIN;
  }
  return KFM_SUCCESS;
}

uint32_t NiKFMTool::AddSequenceGroup(uint32_t id, const char* name) {
  SequenceGroup* old = nullptr;
  // Adding an existing id starts the group afresh: its earlier layers are deleted with it.
  if (m_kGroups.GetAt(id, old)) {
    m_kGroups.RemoveAt(id);
    delete old;
  }
  SequenceGroup* group = new SequenceGroup;
  group->m_uiGroupID = id;
  group->m_kName = name ? name : "";
  m_kGroups.SetAt(id, group);
  return KFM_SUCCESS;
}

uint32_t NiKFMTool::AddGroupLayer(uint32_t group, uint32_t code, int32_t priority, float weight, float easeIn,
                                  float easeOut, int32_t syncCode) {
  // The group must exist, but the sequence code is stored without checking that it names a
  // sequence.
  SequenceGroup* target = GetSequenceGroup(group);
  if (!target) return KFM_ERR_SEQUENCE_GROUP;
  target->m_kLayers.push_back(GroupLayer{code, priority, weight, easeIn, easeOut, syncCode});
  return KFM_SUCCESS;
}

// ---- look-ups

void NiKFMTool::GetSequenceIds(uint32_t*& ids, uint32_t& count) const {
  // The array is allocated for the caller, who must free it. With no sequences, or when the
  // allocation fails, the pointer is null and the count 0.
  ids = nullptr;
  count = m_kSequences.GetCount();
  if (count == 0) return;
  ids = NiAlloc<uint32_t>(count);
  if (!ids) {
    count = 0;
    return;
  }
  uint32_t i = 0;
  for (NiTMapIterator pos = m_kSequences.GetFirstPos(); pos && i < count;) {
    Sequence* sequence = nullptr;
    m_kSequences.GetNext(pos, ids[i++], sequence);
  }
}

std::string NiKFMTool::JoinToBase(const char* path) const {
  if (!path || !*path) return std::string();
  // Takes a copy under the lock, so the rest can work without it. An absolute path, an empty base
  // or a failed conversion gives the path back unchanged.
  const std::string base = GetBasePath();
  if (!NiPath::IsRelative(path) || base.empty()) return path;
  char joined[NiPath::MAX_PATH_LENGTH * 2];
  if (NiPath::ConvertToAbsolute(joined, sizeof joined, path, base.c_str()) == 0) return path;
  return joined;
}

const char* NiKFMTool::GetModelPath() {
  // The base path is read directly from here on: GetBasePath takes the same non-recursive mutex,
  // and calling it while the lock is held would lock it twice.
  std::lock_guard<std::mutex> lock(m_kLock);
  const char* model = m_kModelPath.c_str();
  if (!model || !*model) return "";
  if (!NiPath::IsRelative(model) || m_kBasePath.empty()) return model;
  char joined[NiPath::MAX_PATH_LENGTH * 2];
  if (NiPath::ConvertToAbsolute(joined, sizeof joined, model, m_kBasePath.c_str()) == 0) return model;
  // Same text, same entry: a pointer handed to another thread stays valid.
  m_kResolvedModelPath = joined;
  return m_kResolvedModelPath.c_str();
}

std::string NiKFMTool::GetSequenceFilename(uint32_t code) const {
  const Sequence* sequence = GetSequence(code);
  if (!sequence) return std::string();
  return JoinToBase(sequence->m_kFilename.c_str());
}

NiKFMTool::Sequence* NiKFMTool::GetSequence(uint32_t code) const {
  // Starts as null so that an unknown code gives null. The tool keeps ownership of what is
  // returned, and callers must not delete it.
  Sequence* sequence = nullptr;
  m_kSequences.GetAt(code, sequence);
  return sequence;
}

NiKFMTool::SequenceGroup* NiKFMTool::GetSequenceGroup(uint32_t id) const {
  SequenceGroup* group = nullptr;
  m_kGroups.GetAt(id, group);
  return group;
}

NiKFMTool::Transition* NiKFMTool::FindTransition(uint32_t source, uint32_t destination) const {
  // Null means either an unknown source or no transition to the destination; HasTransition tells
  // the two apart.
  const Sequence* sequence = GetSequence(source);
  Transition* transition = nullptr;
  if (sequence) sequence->m_kTransitions.GetAt(destination, transition);
  return transition;
}

uint32_t NiKFMTool::HasTransition(uint32_t source, uint32_t destination, bool& found) const {
  found = false;
  if (!GetSequence(source)) return KFM_ERR_SEQUENCE;
  found = FindTransition(source, destination) != nullptr;
  return KFM_SUCCESS;
}

bool NiKFMTool::CollectChainTransitions(uint32_t source, uint32_t destination, const Transition* transition,
                                        std::vector<uint32_t>& list) const {
  // Lists the codes a chain passes through, expanding steps that are themselves chains. A chain
  // from 1 to 4 through 2 and 3 lists 1, 2, 3, 4. If 1 to 2 is itself a chain through 5, the list
  // becomes 1, 1, 5, 2, 3, 4. The size test stops the recursion, since each level adds at least
  // its source.
  if (transition && transition->m_eType == CHAIN && list.size() <= MAX_CHAIN && !transition->m_kChainAnims.empty()) {
    list.push_back(source);
    uint32_t previous = source;
    for (const IntermediateAnim& step : transition->m_kChainAnims) {
      const Transition* inner = FindTransition(previous, step.m_uiEventCode);
      if (inner && inner->m_eType == CHAIN) {
        CollectChainTransitions(previous, step.m_uiEventCode, inner, list);
      } else {
        list.push_back(step.m_uiEventCode);
      }
      previous = step.m_uiEventCode;
    }
    list.push_back(destination);
  }
  // A chain that leads back into itself keeps growing the list until it passes the limit, so false
  // stands for an endless chain and equally for one that is merely too long. A transition that is
  // no chain adds nothing and passes.
  return list.size() <= MAX_CHAIN;
}

bool NiKFMTool::IsValidChain(uint32_t source, uint32_t destination, const Transition* transition) const {
  // Only the verdict matters here; the collected codes are thrown away.
  std::vector<uint32_t> list;
  return CollectChainTransitions(source, destination, transition, list);
}
