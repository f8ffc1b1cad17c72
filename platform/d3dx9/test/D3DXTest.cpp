#include "platform/d3dx9/test/D3DXTest.h"

#include "platform/d3dx9/D3DXInternal.h"
#include "platform/d3dx9/EffectEvents.h"
#include "platform/d3dx9/ShaderCode.h"

namespace platform::test {

namespace dx = platform::d3dx9::detail;

// c.buffers stays as it is, so D3DXLiveBuffers still counts buffers from before the reset; compare
// two readings rather than expecting zero.
void ResetD3DX() {
  dx::Control& c = dx::Ctl();
  c.compiles = 0;
  c.assemblies = 0;
  c.effects = 0;
  c.includeOpens = 0;
  c.lastCompileFlags = 0;
  c.lastAssembleFlags = 0;
  c.tokenBudget = 0;
  c.byteBudget = 0;
  std::lock_guard<std::mutex> lock(c.mutex);
  c.failingNames.clear();
  c.limits.clear();
  c.techniqueResults.clear();
  c.softwareTechniques.clear();
  c.anySwitch = false;
}

void SetD3DXPreprocessorBudget(size_t tokens, size_t bytes) {
  dx::Ctl().tokenBudget = tokens;
  dx::Ctl().byteBudget = bytes;
}

// Each counter is loaded separately, so the set is consistent only while no other thread compiles.
D3DXCounts D3DXCallCounts() {
  dx::Control& c = dx::Ctl();
  D3DXCounts counts;
  counts.compiles = c.compiles.load();
  counts.assemblies = c.assemblies.load();
  counts.effects = c.effects.load();
  counts.includeOpens = c.includeOpens.load();
  counts.lastCompileFlags = c.lastCompileFlags.load();
  counts.lastAssembleFlags = c.lastAssembleFlags.load();
  return counts;
}

void FailD3DXCompileOf(const std::string& entryOrProgramName) {
  dx::Control& c = dx::Ctl();
  std::lock_guard<std::mutex> lock(c.mutex);
  c.failingNames.push_back(entryOrProgramName);
  // Raised under the same lock as the container it announces; the budget setter leaves it alone.
  c.anySwitch = true;
}

bool D3DXLimitsOf(const std::string& profile, D3DXProfileLimits& out) {
  dx::ProfileLimits l;
  if (!dx::LimitsOf(profile, l)) return false;
  out = {l.floatRegisters, l.intRegisters, l.boolRegisters, l.samplers, l.interpolators, l.instructions};
  return true;
}

bool SetD3DXProfileLimits(const std::string& profile, const D3DXProfileLimits& limits) {
  dx::ProfileLimits l;
  if (!dx::DefaultLimits(profile, l)) return false;
  dx::Control& c = dx::Ctl();
  std::lock_guard<std::mutex> lock(c.mutex);
  // All six limits are replaced together: a field left at its default stores 0 instead of keeping
  // the built-in value. Start from D3DXLimitsOf to change just one.
  c.limits[profile] = {limits.floatRegisters, limits.intRegisters, limits.boolRegisters,
                       limits.samplers,       limits.interpolators, limits.instructions};
  c.anySwitch = true;
  return true;
}

void SetD3DXTechniqueValidation(const std::string& technique, HRESULT result) {
  dx::Control& c = dx::Ctl();
  std::lock_guard<std::mutex> lock(c.mutex);
  c.techniqueResults[technique] = result;
  c.anySwitch = true;
}

void MarkD3DXTechniqueNeedsSoftwareVertexProcessing(const std::string& technique) {
  dx::Control& c = dx::Ctl();
  std::lock_guard<std::mutex> lock(c.mutex);
  c.softwareTechniques.insert(technique);
  c.anySwitch = true;
}

D3DXDeviceEvents D3DXEffectDeviceEvents(ID3DXEffect* effect) {
  D3DXDeviceEvents events;
  dx::EffectDeviceEvents(effect, events.lost, events.reset);
  return events;
}

const char* D3DXVertexProfileOfCaps(const D3DCAPS9& caps) { return dx::VertexProfileOfCaps(caps); }
const char* D3DXPixelProfileOfCaps(const D3DCAPS9& caps) { return dx::PixelProfileOfCaps(caps); }

size_t D3DXLiveBuffers() {
  dx::Control& c = dx::Ctl();
  std::lock_guard<std::mutex> lock(c.mutex);
  return c.buffers.size();
}

}  // namespace platform::test
