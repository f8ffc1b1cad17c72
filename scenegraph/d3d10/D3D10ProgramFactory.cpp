/*
 * Keeps the process-wide registry that the shader code uses to find program directories, creators
 * by file extension and programs by stage and name. Creators and programs are held as plain
 * pointers, so they must be taken out before they die: a creator does this in its own destructor,
 * a program through RemoveProgram. Directories and extensions are normalized on the way in and on
 * look-up, whereas program names are matched exactly.
 */
#include "scenegraph/d3d10/D3D10ProgramFactory.h"

#include <cstring>

#include "base/GeGbk.h"

namespace {

// '/' becomes '\'; false for a null or empty path.
bool NormalizedDirectory(const char* path, std::string& out) {
  if (!path || !path[0]) return false;
  out = path;
  // Steps by whole GBK characters, so the second byte of a two-byte character is never tested or
  // changed. "data/fx" becomes "data\fx"; no trailing separator is added.
  for (size_t i = 0; i < out.size(); i += GbkCharLength(out, i)) {
    if (out[i] == '/') out[i] = '\\';
  }
  return true;
}

}  // namespace

// ---- creators

D3D10ProgramCreator::~D3D10ProgramCreator() {
  // Without this the factory would keep pointers to a dead creator. Once the factory is destroyed
  // there is nothing to leave, and the step is skipped.
  if (D3D10ProgramFactory* factory = D3D10ProgramFactory::GetInstance()) factory->UnregisterProgramCreator(this);
}

void D3D10ProgramCreator::SetDevice(ID3D10Device* device) {
  // Taken before the old reference is released, so setting the same device again cannot drop its
  // last reference.
  if (device) device->AddRef();
  if (ms_pkDevice) ms_pkDevice->Release();
  ms_pkDevice = device;
}

// ---- the factory

D3D10ProgramFactory::D3D10ProgramFactory()
    : m_kVertexPrograms(PROGRAM_BUCKETS),
      m_kGeometryPrograms(PROGRAM_BUCKETS),
      m_kPixelPrograms(PROGRAM_BUCKETS),
      m_kCreators(EXTENSION_BUCKETS) {}

D3D10ProgramFactory::~D3D10ProgramFactory() = default;

D3D10ProgramFactory* D3D10ProgramFactory::Create() {
  if (!ms_pkInstance) ms_pkInstance = new D3D10ProgramFactory;
  return ms_pkInstance;
}

void D3D10ProgramFactory::Destroy() {
  D3D10ProgramFactory* factory = ms_pkInstance;
  // Cleared before the delete, so GetInstance already returns null while the factory is being torn
  // down.
  ms_pkInstance = nullptr;
  delete factory;
}

bool D3D10ProgramFactory::RegisterProgramCreator(const char* extension, D3D10ProgramCreator* creator) {
  // A length of 255 passes and 256 is refused; an empty extension is accepted.
  if (!extension || std::strchr(extension, '.') || std::strlen(extension) > MAX_EXTENSION) return false;
  m_kCreators[GbkToLowerAscii(extension)] = creator;
  return true;
}

void D3D10ProgramFactory::UnregisterProgramCreator(D3D10ProgramCreator* creator) {
  // One creator may serve several extensions, so the whole map is walked; erase returns the next
  // valid iterator.
  for (auto it = m_kCreators.begin(); it != m_kCreators.end();) {
    it = it->second == creator ? m_kCreators.erase(it) : std::next(it);
  }
}

D3D10ProgramCreator* D3D10ProgramFactory::GetProgramCreator(const char* extension) const {
  if (!extension) return nullptr;
  auto it = m_kCreators.find(GbkToLowerAscii(extension));
  return it == m_kCreators.end() ? nullptr : it->second;
}

void D3D10ProgramFactory::AddProgramDirectory(const char* path) {
  std::string directory;
  if (!NormalizedDirectory(path, directory)) return;
  // A directory already known keeps its place in the search order.
  for (const std::string& known : m_kDirectories) {
    if (GbkEqualNoCase(known, directory)) return;
  }
  m_kDirectories.push_back(std::move(directory));
}

void D3D10ProgramFactory::RemoveProgramDirectory(const char* path) {
  std::string directory;
  if (!NormalizedDirectory(path, directory)) return;
  for (auto it = m_kDirectories.begin(); it != m_kDirectories.end(); ++it) {
    if (GbkEqualNoCase(*it, directory)) {
      m_kDirectories.erase(it);
      return;
    }
  }
}

void D3D10ProgramFactory::RemoveAllProgramDirectories() { m_kDirectories.clear(); }

const char* D3D10ProgramFactory::GetFirstProgramDirectory(DirectoryIterator& iterator) const {
  iterator = 0;
  return GetNextProgramDirectory(iterator);
}

const char* D3D10ProgramFactory::GetNextProgramDirectory(DirectoryIterator& iterator) const {
  if (iterator >= m_kDirectories.size()) return nullptr;
  // The iterator is the index of the next directory. The returned text belongs to the list and is
  // valid only until the list changes.
  return m_kDirectories[iterator++].c_str();
}

D3D10ProgramFactory::ProgramMap& D3D10ProgramFactory::MapOf(NiD3D10ShaderProgram::ProgramType type) {
  // Any type other than vertex or geometry lands in the pixel map.
  return type == NiD3D10ShaderProgram::PROGRAM_VERTEX     ? m_kVertexPrograms
         : type == NiD3D10ShaderProgram::PROGRAM_GEOMETRY ? m_kGeometryPrograms
                                                          : m_kPixelPrograms;
}

const D3D10ProgramFactory::ProgramMap& D3D10ProgramFactory::MapOf(NiD3D10ShaderProgram::ProgramType type) const {
  return const_cast<D3D10ProgramFactory*>(this)->MapOf(type);
}

void D3D10ProgramFactory::AddProgram(NiD3D10ShaderProgram* program) {
  // A second program of the same kind and name replaces the first.
  if (program && program->GetName().Exists()) MapOf(program->GetProgramType())[program->GetName().c_str()] = program;
}

NiD3D10ShaderProgram* D3D10ProgramFactory::FindProgram(NiD3D10ShaderProgram::ProgramType type,
                                                       const char* name) const {
  if (!name) return nullptr;
  const ProgramMap& map = MapOf(type);
  auto it = map.find(name);
  return it == map.end() ? nullptr : it->second;
}

void D3D10ProgramFactory::RemoveProgram(NiD3D10ShaderProgram* program) {
  if (!program) return;
  ProgramMap& map = MapOf(program->GetProgramType());
  // Searches by pointer, not by name, so an entry that a newer program of the same name has taken
  // over is left alone.
  for (auto it = map.begin(); it != map.end();) {
    it = it->second == program ? map.erase(it) : std::next(it);
  }
}
