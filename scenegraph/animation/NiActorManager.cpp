#include "scenegraph/animation/NiActorManager.h"

#include <cstring>
#include <cstdlib>
#include <memory>
#include <vector>

#include "scenegraph/core/object/NiCloningProcess.h"
#include "scenegraph/core/stream/NiFile.h"
#include "scenegraph/core/stream/NiPath.h"

namespace {

// Nodes handed out by the event-node pool and not yet returned (none until events are queued).
uint32_t g_eventNodesInUse = 0;

constexpr uint32_t kMaxKfmBytes = 16u << 20;

// Line up to '\n', carriage returns dropped; pos moves past the newline.
std::string TakeLine(const std::string& text, size_t& pos) {
  std::string line;
  while (pos < text.size() && text[pos] != '\n') {
    if (text[pos] != '\r') line += text[pos];
    ++pos;
  }
  if (pos < text.size()) ++pos;
  return line;
}

uint32_t ParseKfmVersion(const std::string& text) {
  uint32_t version = 0;
  int shift = 24;
  size_t start = 0;
  while (shift >= 0 && start <= text.size()) {
    size_t dot = text.find('.', start);
    if (dot == std::string::npos) dot = text.size();
    version |= (static_cast<uint32_t>(std::atoi(text.substr(start, dot - start).c_str())) & 0xFFu) << shift;
    shift -= 8;
    start = dot + 1;
  }
  return version;
}

constexpr uint32_t KfmVersion(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  return (a << 24) | (b << 16) | (c << 8) | d;
}

// Bounded little-endian reads of the binary form.
struct KfmReader {
  const std::string& bytes;
  size_t pos;
  bool swap = false;
  bool ok = true;
  bool Byte(uint8_t& v) {
    if (pos + 1 > bytes.size()) return ok = false;
    v = static_cast<uint8_t>(bytes[pos++]);
    return true;
  }
  bool U32(uint32_t& v) {
    if (pos + 4 > bytes.size()) return ok = false;
    uint8_t b[4];
    std::memcpy(b, bytes.data() + pos, 4);
    pos += 4;
    v = swap ? (uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3])
             : (uint32_t(b[3]) << 24 | uint32_t(b[2]) << 16 | uint32_t(b[1]) << 8 | b[0]);
    return true;
  }
  bool String(std::string& out) {
    uint32_t length = 0;
    if (!U32(length)) return false;
    const int32_t n = static_cast<int32_t>(length);
    out.clear();
    if (n <= 0) return true;
    if (n > 1023 || pos + size_t(n) > bytes.size()) return ok = false;
    out.assign(bytes.data() + pos, size_t(n));
    pos += size_t(n);
    return true;
  }
};

// One leading backslash removed, or two when no other backslash follows.
void StripLeadingBackslashes(std::string& path) {
  if (path.empty() || path[0] != '\\') return;
  if (path.size() > 1 && path[1] == '\\' && path.find('\\', 2) == std::string::npos) {
    path.erase(0, 2);
  } else {
    path.erase(0, 1);
  }
}

std::string Standardized(const std::string& path) {
  std::string copy = path;
  copy.push_back(0);
  NiPath::StandardizeSeparators(copy.data());
  return std::string(copy.c_str());
}

}  // namespace

// ---- NiKFMTool

NiKFMTool::NiKFMTool(const char* modelPath) : m_kModelPath(modelPath ? modelPath : "") {}

uint32_t NiKFMTool::LoadFile(const char* path) {
  char copy[NiPath::MAX_PATH_LENGTH] = {};
  if (!path || std::strlen(path) >= sizeof copy) return KFM_ERR_FILE_IO;
  std::strcpy(copy, path);
  NiPath::StandardizeSeparators(copy);
  std::unique_ptr<NiFile> file(NiFile::Create(copy, NiFile::READ_ONLY, 32768));
  if (!file || !file->IsGood()) return KFM_ERR_FILE_IO;
  const uint32_t size = file->GetFileSize();
  if (size > kMaxKfmBytes) return KFM_ERR_FILE_FORMAT;
  std::string text(size, '\0');
  const uint32_t byteSize = 1;
  text.resize(size ? file->BinaryRead(text.data(), size, &byteSize, 1) : 0);
  file.reset();

  size_t pos = 0;
  std::string header = TakeLine(text, pos);
  const size_t headerLength = std::strlen(HEADER);
  if (header.compare(0, headerLength, HEADER) != 0) return KFM_ERR_FILE_VERSION;
  std::string versionText = header.substr(headerLength);
  const bool binaryMark = !versionText.empty() && versionText.back() == 'b';
  if (binaryMark) versionText.pop_back();
  const uint32_t version = ParseKfmVersion(versionText.substr(0, 15));
  const bool textForm = version < KfmVersion(1, 2, 0, 0);
  if (!textForm) {
    if (version > KfmVersion(2, 2, 0, 0)) return KFM_ERR_FILE_VERSION;
    if (!binaryMark) return KFM_ERR_FILE_FORMAT;
  }
  const size_t slash = std::string(copy).rfind('\\');
  m_kBasePath = slash == std::string::npos ? std::string() : std::string(copy, slash + 1);
  return textForm ? ReadText(text.substr(pos)) : ReadBinary(text.substr(pos), version);
}

uint32_t NiKFMTool::ReadText(const std::string& body) {
  size_t pos = 0;
  std::string defaultNif;
  while (pos < body.size()) {
    std::string line = TakeLine(body, pos);
    const size_t start = line.find_first_not_of('#');
    if (start == std::string::npos || line[start] == ';') continue;
    const size_t end = line.find('#', start);
    const std::string record = line.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (record == "END_KFM_FILE") break;
    if (record == "DEFAULTPATHS") {
      const size_t flagStart = line.find_first_not_of('#', end == std::string::npos ? line.size() : end);
      if (flagStart == std::string::npos || std::atoi(line.c_str() + flagStart) != 1) continue;
      std::string nifLine = TakeLine(body, pos);
      const size_t key = nifLine.find("DEFAULTNIFPATH");
      if (key == std::string::npos) return KFM_ERR_FILE_FORMAT;
      const size_t folderStart = nifLine.find_first_not_of('#', key + 14);
      defaultNif = folderStart == std::string::npos ? std::string() : nifLine.substr(folderStart);
      defaultNif = defaultNif.substr(0, defaultNif.find('#'));
      if (defaultNif == "NULL") defaultNif.clear();
      TakeLine(body, pos);  // the KF folder: sequences are not read yet
      continue;
    }
    if (record == "MODEL") {
      std::vector<std::string> tokens;
      size_t p = end;
      while (p != std::string::npos && p < line.size()) {
        const size_t s = line.find_first_not_of('#', p);
        if (s == std::string::npos) break;
        const size_t e = line.find('#', s);
        tokens.push_back(line.substr(s, e == std::string::npos ? std::string::npos : e - s));
        p = e;
      }
      if (tokens.size() < 2) return KFM_ERR_FILE_FORMAT;
      m_kModelPath = NiInternedString((defaultNif + tokens[0]).c_str());
      m_kModelRoot = NiInternedString(tokens[1] == "NULL" ? "" : tokens[1].c_str());
    }
    // Other records (animations, transitions, groups) are read by the full tool.
  }
  return KFM_SUCCESS;
}

uint32_t NiKFMTool::ReadBinary(const std::string& body, uint32_t version) {
  KfmReader r{body, 0};
  if (version >= KfmVersion(1, 2, 6, 0)) {
    uint8_t endian = 1;
    if (!r.Byte(endian)) return KFM_SUCCESS;
    r.swap = endian != 1;
  }
  std::string defaultModel;
  if (version < KfmVersion(1, 2, 3, 0)) {
    uint8_t hasDefaults = 0;
    std::string defaultKf;
    if (r.Byte(hasDefaults) && hasDefaults) {
      r.String(defaultModel);
      r.String(defaultKf);
    }
  }
  std::string model, root;
  if (!r.String(model) || !r.String(root)) return KFM_SUCCESS;  // a truncated file leaves fields unset
  model = Standardized(model);
  if (version < KfmVersion(2, 2, 0, 0)) StripLeadingBackslashes(model);
  m_kModelPath = NiInternedString((defaultModel + model).c_str());
  m_kModelRoot = NiInternedString(root.c_str());
  return KFM_SUCCESS;
}

const char* NiKFMTool::GetModelPath() {
  const char* model = m_kModelPath.c_str();
  if (!model || !*model) return "";
  if (NiPath::IsRelative(model) && !m_kBasePath.empty()) {
    m_kResolvedModelPath = NiInternedString((m_kBasePath + model).c_str());
    return m_kResolvedModelPath.c_str();
  }
  return model;
}

// ---- NiActorManager

NiActorManager* NiActorManager::Create(NiKFMTool* tool, const char* kfmPath, bool, bool, NiNifStream*) {
  if (!tool) return nullptr;
  NiActorManager* manager = new NiActorManager();
  manager->m_spTool = tool;
  const std::string path = kfmPath ? kfmPath : "";
  const size_t slash = path.find_last_of("\\/");
  manager->m_kBaseFolder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  return manager;
}

bool NiActorManager::LoadModelRoot(NiAVObject* scene) {
  if (!scene) return false;
  const NiInternedString& name = m_spTool->GetModelRoot();
  NiAVObject* root = scene;
  if (name.c_str() && *name.c_str()) {
    root = scene->GetObjectByName(name);
    if (!root) return false;
  }
  m_spModelRoot = scene;
  m_spActorRoot = root;
  return true;
}

bool NiActorManager::LoadSequences(NiNifStream*) { return true; }

NiActorManager* NiActorManager::Clone() {
  NiActorManager* clone = new NiActorManager();
  clone->m_spTool = m_spTool;
  clone->m_kBaseFolder = m_kBaseFolder;
  if (m_spModelRoot) {
    NiCloningProcess process(37);
    process.m_eCopyType = NiCloningProcess::COPY_EXACT;
    NiAVObject* model = static_cast<NiAVObject*>(m_spModelRoot->Clone(process));
    clone->m_spModelRoot = model;
    NiObject* actorRoot = process.GetClone(m_spActorRoot);
    clone->m_spActorRoot = actorRoot ? static_cast<NiAVObject*>(actorRoot) : model;
  }
  return clone;
}

bool NiActorManager::TextKeyMatcher::IsKeyMatch(const NiInternedString& text) {
  if (!text.Exists() || text != m_kText) return false;
  m_kLastMatched = text;
  return true;
}

bool NiActorManager::ReleaseEventNodePool() { return g_eventNodesInUse == 0; }

uint32_t NiActorManager::EventNodesInUse() { return g_eventNodesInUse; }
