/*
 * Loads one kind of chunk from the current map's environment file into a preset object. Load asks
 * the installed source for the map folder, reads the whole file into memory and walks the chunks
 * until a tag equals the object's kind. The payload then goes to the derived class's Read, which
 * fills its members only after all its input has been read. The folder source must be installed
 * before the first Load, or Load returns false.
 */
#include "engine/scene/AxEnvPresets.h"

#include <cstring>
#include <memory>
#include <vector>

#include "base/GeGbk.h"
#include "base/GeFileName.h"
#include "engine/config/PathManager.h"
#include "engine/fs/GeFileSystem.h"

namespace {

// Shared by all presets; null makes every Load fail before a path is built.
AxEnvMapFolderSource g_mapFolderSource = nullptr;

constexpr uint32_t kMaxEnvFileBytes = 64u << 20;

// Tags are read big-endian so that they compare with constants in reading order: the bytes S, L,
// F, G give 0x534C4647. Lengths are little-endian and go through U32At.
uint32_t TagOf(const uint8_t* p) { return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]; }
uint32_t U32At(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24); }

bool ReadEnvFile(const std::string& path, std::vector<uint8_t>& out) {
  std::unique_ptr<GeFile> file(GeFileSystem::OpenRead(path.c_str(), 0));
  if (!file) return false;
  const uint32_t size = file->GetSize();
  if (size > kMaxEnvFileBytes) return false;
  out.resize(size);
  // An empty file counts as read; Load then refuses it for lacking the four magic bytes.
  return size == 0 || file->Read(out.data(), size) == size;
}

// The first setting of an "SLFG" payload (a count of 0 fails).
bool ReadFirstSetting(GeEnvChunkReader& in, GeEnvironmentSetting& setting) {
  uint32_t count = 0;
  if (!in.ReadU32(count) || count == 0) return false;
  for (float& v : setting.values)
    if (!in.ReadF32(v)) return false;
  return true;
}

}  // namespace

void SetEnvMapFolderSource(AxEnvMapFolderSource source) { g_mapFolderSource = source; }

// The base class accepts no payload, so a kind needs a derived class with its own Read.
bool AxEnvBaseConfig::Read(GeEnvChunkReader&) { return false; }

bool AxEnvBaseConfig::Load(const std::string& fileName) {
  std::string folder;
  if (!g_mapFolderSource || !g_mapFolderSource(folder)) return false;
  // Both names stay one component below the "Map" folder.
  if (!GbkIsPlainFileName(folder) || !GbkIsPlainFileName(fileName)) return false;
  const char* root = PathManager::Instance()->GetFolder("Map");
  const std::string path = std::string(root ? root : "") + folder + "\\" + fileName;
  std::vector<uint8_t> data;
  if (!ReadEnvFile(path, data)) return false;
  if (data.size() < 4 || std::memcmp(data.data(), "LBGN", 4) != 0) return false;
  size_t pos = 4;
  for (uint32_t tags = 0; tags < kMaxTags; ++tags) {
    // pos never passes the end of the data, so this subtraction cannot wrap.
    if (data.size() - pos < 4) return false;
    const uint32_t tag = TagOf(data.data() + pos);
    // Tested before the length is required, because the end tag may be the last four bytes of the
    // file.
    if (tag == 0x4C454E44) return false;  // "LEND"
    if (data.size() - pos < 8) return false;
    const uint32_t length = U32At(data.data() + pos + 4);
    pos += 8;
    // Comparing with the bytes that remain avoids the overflow that adding a huge length to pos
    // could cause.
    if (length > data.size() - pos) return false;
    if (tag == m_kind) {
      GeEnvChunkReader in(data.data() + pos, length);
      // The first chunk of the kind decides the result; if its Read fails, later ones are not
      // tried.
      return Read(in);
    }
    pos += length;
  }
  return false;
}

bool AxFogConfig::Read(GeEnvChunkReader& in) {
  GeEnvironmentSetting s;
  // The setting goes into a local first, so a short payload leaves the old fog values in place.
  if (!ReadFirstSetting(in, s)) return false;
  using F = GeEnvironmentSetting;
  m_fogColor = GeColor{s.values[F::FOG_COLOR], s.values[F::FOG_COLOR + 1], s.values[F::FOG_COLOR + 2], 0.0f};
  m_fogStart = s.values[F::FOG_START];
  m_fogRange = s.values[F::FOG_RANGE];
  m_fogDensity = s.values[F::FOG_DENSITY];
  m_hFogStart = s.values[F::HEIGHT_FOG_START];
  m_hFogRange = s.values[F::HEIGHT_FOG_RANGE];
  m_hFogDensity = s.values[F::HEIGHT_FOG_DENSITY];
  return true;
}

bool AxSunlightConfig::Read(GeEnvChunkReader& in) {
  GeEnvironmentSetting s;
  if (!ReadFirstSetting(in, s)) return false;
  using F = GeEnvironmentSetting;
  m_direction = s.Get(F::DIRECTION);
  m_diffuse = GeColor{s.values[F::DIFFUSE], s.values[F::DIFFUSE + 1], s.values[F::DIFFUSE + 2], 0.0f};
  m_ambient = GeColor{s.values[F::AMBIENT], s.values[F::AMBIENT + 1], s.values[F::AMBIENT + 2], 0.0f};
  return true;
}

bool AxWeatherConfig::Read(GeEnvChunkReader& in) {
  float values[9];
  std::string name;
  for (float& v : values)
    if (!in.ReadF32(v)) return false;
  if (!in.ReadName(name)) return false;
  // The values are stored as four pairs, back board first: 0 and 1 are the rotate range, 6 and 7
  // the up-down range. The ninth value is the overall scale.
  for (int i = 0; i < 8; ++i) m_boardScales[i] = values[i];
  m_weatherScale = values[8];
  m_effectFile = name;
  return true;
}
