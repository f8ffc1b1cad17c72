/*
 * Reads chunk payloads in stored order with bounds checks, joins map file names to folders and
 * hands values to global shader constants. The typed reads all end in ReadBytes, which moves the
 * position only on success. The engine switches are process-wide atomics, so setting or reading
 * one needs no lock.
 */
#include "engine/scene/GeEnvironmentSetting.h"

#include <atomic>
#include <cmath>
#include <cstring>

#include "base/GeFileName.h"
#include "engine/config/PathManager.h"
#include "engine/graphics/GeGraphicsModule.h"
#include "engine/util/GeLog.h"
#include "scenegraph/core/render/NiShaderFactory.h"
#include "scenegraph/core/system/NiGlobalStringTable.h"
#include "scenegraph/material/NiSingleShaderMaterial.h"

namespace {
std::atomic<bool> g_envSkyEnabled{true};
std::atomic<bool> g_envLowDetail{false};
std::atomic<bool> g_envInWorld{true};
}  // namespace

bool GeEnvChunkReader::ReadBytes(void* out, size_t count) {
  // Comparing with what is left, not adding count to the position, keeps a huge count from
  // wrapping round. A refused read consumes nothing.
  if (count > Left()) return false;
  if (count) std::memcpy(out, m_data + m_pos, count);
  m_pos += count;
  return true;
}

bool GeEnvChunkReader::ReadU32(uint32_t& out) {
  uint8_t b[4];
  if (!ReadBytes(b, 4)) return false;
  // Built byte by byte, so the host's byte order does not matter: 78 56 34 12 gives 0x12345678.
  out = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
  return true;
}

bool GeEnvChunkReader::ReadF32(float& out) {
  uint32_t v = 0;
  if (!ReadU32(v)) return false;
  std::memcpy(&out, &v, 4);
  return true;
}

bool GeEnvChunkReader::ReadName(std::string& out) {
  char field[kNameBytes];
  if (!ReadBytes(field, sizeof field)) return false;
  // The whole field is consumed whatever the name's length; strnlen covers a name that fills it
  // without a zero byte.
  out.assign(field, strnlen(field, sizeof field));
  return true;
}

bool GeEnvironmentPath(const char* folderKey, const std::string& name, std::string& out) {
  // The check works on a copy, so the name is joined as spelled in the map data. On refusal out
  // stays untouched.
  std::string checked = name;
  if (name.empty() || name[0] == '\\' || name[0] == '/' || !NormalizeSafeFileName(checked)) {
    WriteLog("Scene", GE_LOG_ERROR, ("environment: refused file name \"" + name + "\"").c_str());
    return false;
  }
  out = PathManager::Instance()->GetFolder(folderKey);
  out += name;
  return true;
}

NiMaterial* GeEnvironmentShaderMaterial(const char* shaderName) {
  GeGraphicsModuleImpl* graphics = GeGraphicsModuleImpl::Peek();
  NiShader* shader = graphics ? graphics->GetEffectShader(shaderName) : nullptr;
  return shader ? NiSingleShaderMaterial::GetOrCreate(shader, true) : nullptr;
}

void GeSetEnvironmentConstant(const NiInternedString& name, uint32_t bytes, const void* data) {
  NiShaderFactory::UpdateGlobalConstant(name, bytes, data);
}

void SetSkyEnabled(bool on) { g_envSkyEnabled = on; }
bool IsSkyEnabled() { return g_envSkyEnabled; }
void SetEnvironmentLowDetail(bool on) { g_envLowDetail = on; }
bool GetEnvironmentLowDetail() { return g_envLowDetail; }
void SetEnvironmentInWorld(bool on) { g_envInWorld = on; }
bool GetEnvironmentInWorld() { return g_envInWorld; }

bool GeShadowBrightness::Read(GeEnvChunkReader& in) {
  // Read into a local first, so a short chunk leaves the previous brightness and shader constant
  // in force.
  float value = 0.0f;
  if (!in.ReadF32(value)) {
    WriteLog("Scene", GE_LOG_ERROR, "environment: BRIT chunk cut short");
    return false;
  }
  m_brightness = value;
  GeSetEnvironmentConstant(m_name, 4, &m_brightness);
  return true;
}
