/*
 * Gives a test control of the device library through two routes: the shared Control from Ctl(),
 * which holds switches, counters and logs, and the Device behind an IDirect3DDevice9 pointer.
 * Calls that touch strings, lists or maps in Control take its mutex, and the logs come back as
 * copies made under it. Per-device calls resolve their pointer with DeviceOf first and answer with
 * nothing, zero, false or an empty value when it yields no device. The failure setters share one
 * more step: after each change they recompute the summary flag with UpdateAnyFailure while still
 * holding the lock.
 */
#include "platform/d3d9/test/D3D9Test.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

#include "platform/d3d9/device/D3D9Device.h"
#include "platform/d3d9/device/D3D9Internal.h"
#include "platform/win32/PlatformTest.h"

namespace platform::test {

namespace {

using namespace platform::d3d9::detail;

// Devices of a program that links the seams draw through the OpenGL backend when asked to.
[[maybe_unused]] const bool kGlBackendRegistered = (SetDrawBackendFactory(&CreateGlBackend), true);

// FindObject may return an object of another kind, so the kind is compared before the static_cast,
// which itself checks nothing. Null means the pointer is not a device of this library, and callers
// have to test for it.
Device* DeviceOf(IDirect3DDevice9* device) {
  Object* object = FindObject(device);
  return object && object->Kind() == ObjectKind::Device ? static_cast<Device*>(object) : nullptr;
}

// Translates the public enumerator into the device library's own, whose value indexes Control's
// fails. A new D3D9Fail enumerator needs a case here; without one it falls through to Count, which
// stands for no fail point.
FailPoint PointOf(D3D9Fail which) {
  switch (which) {
    case D3D9Fail::CreateDirect3D: return FailPoint::CreateDirect3D;
    case D3D9Fail::CreateDevice: return FailPoint::CreateDevice;
    case D3D9Fail::Reset: return FailPoint::Reset;
    case D3D9Fail::Lock: return FailPoint::Lock;
    case D3D9Fail::CreateTexture: return FailPoint::CreateTexture;
    case D3D9Fail::CreateCubeTexture: return FailPoint::CreateCubeTexture;
    case D3D9Fail::CreateVolumeTexture: return FailPoint::CreateVolumeTexture;
    case D3D9Fail::CreateVertexBuffer: return FailPoint::CreateVertexBuffer;
    case D3D9Fail::CreateIndexBuffer: return FailPoint::CreateIndexBuffer;
    case D3D9Fail::CreateDepthStencilSurface: return FailPoint::CreateDepthStencilSurface;
    case D3D9Fail::CreateOffscreenPlainSurface: return FailPoint::CreateOffscreenPlainSurface;
    case D3D9Fail::CreateVertexDeclaration: return FailPoint::CreateVertexDeclaration;
    case D3D9Fail::CreateVertexShader: return FailPoint::CreateVertexShader;
    case D3D9Fail::CreatePixelShader: return FailPoint::CreatePixelShader;
    case D3D9Fail::CreateQuery: return FailPoint::CreateQuery;
    case D3D9Fail::GetSurface: return FailPoint::GetSurface;
  }
  return FailPoint::Count;
}

// Recomputes the fast flag after a switch changed (caller holds the control mutex).
void UpdateAnyFailure(Control& c) {
  // A switch counts as armed while it is set to always or still has calls to count down. After
  // D3D9FailNth(which, 3) the countdown is 3 and the flag is true, even with no always switch and
  // no refused device type.
  bool any = !c.failedDeviceTypes.empty();
  for (const auto& s : c.fails) any = any || s.always || s.countdown > 0;
  c.anyFailure.store(any);
}

}  // namespace

// Only Control is put back. Live objects, DLL overrides and the totals of translated and linked
// programs are left alone, so a test of those totals should compare the values before and after
// its own work.
void ResetD3D9() {
  Control& c = Ctl();
  std::lock_guard<std::mutex> lock(c.mutex);
  c.nullMode = false;
  c.callLogOn = false;
  c.queryBusyPolls = 0;
  for (auto& counter : c.counters) counter = 0;
  c.drawRecordLimit = 16384;
  c.pitchAlign = 4;
  for (auto& s : c.fails) s = Control::FailSwitch{};
  c.failedDeviceTypes.clear();
  // The switches and the device type list have just been put back, so the flag is stored directly
  // instead of being recomputed.
  c.anyFailure = false;
  c.callLog.clear();
  c.validation.clear();
  c.validationDropped = 0;
  c.echoValidation = false;
  c.profileName.clear();
  c.identities.clear();
  c.capsEdit = nullptr;
  c.drawSwitch = 0;
  c.eglLibrary = "libEGL.so.1";
  c.glErrorChecks = false;
  c.backendLog.clear();
}

void UseInProcessD3D9() {
  DllOverride entry;
  // The cast goes through void (*)(), the type GCC exempts from its warning on mismatched function
  // casts. Whoever fetches the export must cast it back to the real signature before calling it.
  entry.exports["Direct3DCreate9"] = reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&platform::d3d9::CreateDirect3D9));
  OverrideDll("D3D9.DLL", entry);
}

void HideD3D9Library() {
  DllOverride entry;
  entry.missing = true;
  OverrideDll("D3D9.DLL", entry);
}

// The override names no exports and does not set missing, which is what separates a library
// without the function from a library that is absent.
void HideD3D9Export() { OverrideDll("D3D9.DLL", DllOverride{}); }

std::vector<std::string> D3D9ProfileNames() {
  std::vector<std::string> names;
  for (const Profile& p : Profiles()) names.push_back(p.name);
  return names;
}

std::string D3D9ProfileSummary(const std::string& name) {
  const Profile* p = FindProfile(name);
  return p ? p->summary : std::string();
}

// The name is checked before anything is written, so an unknown one leaves the earlier choice in
// force.
bool UseD3D9Profile(const std::string& name) {
  if (!FindProfile(name)) return false;
  Control& c = Ctl();
  std::lock_guard<std::mutex> lock(c.mutex);
  c.profileName = name;
  return true;
}

void SetD3D9AdapterIdentity(UINT adapter, const std::string& description, DWORD vendorId, DWORD deviceId,
                            const GUID& deviceIdentifier) {
  Control& c = Ctl();
  std::lock_guard<std::mutex> lock(c.mutex);
  c.identities[adapter] = IdentityOverride{description, vendorId, deviceId, deviceIdentifier};
}

// The function is kept after this call, so whatever it captures by reference must stay alive until
// another edit replaces it or ResetD3D9 drops it.
void EditD3D9Caps(std::function<void(D3DCAPS9&)> edit) {
  Control& c = Ctl();
  std::lock_guard<std::mutex> lock(c.mutex);
  c.capsEdit = std::move(edit);
}

// Switching off clears the always flag alone; a countdown set by D3D9FailNth stays armed.
void D3D9FailAlways(D3D9Fail which, bool on) {
  Control& c = Ctl();
  std::lock_guard<std::mutex> lock(c.mutex);
  c.fails[static_cast<int>(PointOf(which))].always = on;
  UpdateAnyFailure(c);
}

void D3D9FailNth(D3D9Fail which, int n) {
  Control& c = Ctl();
  std::lock_guard<std::mutex> lock(c.mutex);
  Control::FailSwitch& s = c.fails[static_cast<int>(PointOf(which))];
  // Zero and negative n both mean always. Each branch writes one field and leaves the other, so a
  // positive n does not end an always switch set earlier.
  if (n <= 0) {
    s.always = true;
  } else {
    s.countdown = n;
  }
  UpdateAnyFailure(c);
}

// The list holds the calls that make resources, shaders, declarations and queries. CreateDirect3D
// and CreateDevice are not in it, so a test can still obtain a device while these fail.
// D3D9FailAlways takes the mutex on each pass, so it must not be held here.
void D3D9FailEveryCreate(bool on) {
  for (D3D9Fail which :
       {D3D9Fail::CreateTexture, D3D9Fail::CreateCubeTexture, D3D9Fail::CreateVolumeTexture,
        D3D9Fail::CreateVertexBuffer, D3D9Fail::CreateIndexBuffer, D3D9Fail::CreateDepthStencilSurface,
        D3D9Fail::CreateOffscreenPlainSurface, D3D9Fail::CreateVertexDeclaration, D3D9Fail::CreateVertexShader,
        D3D9Fail::CreatePixelShader, D3D9Fail::CreateQuery})
    D3D9FailAlways(which, on);
}

void D3D9FailDeviceType(D3DDEVTYPE type, bool on) {
  Control& c = Ctl();
  std::lock_guard<std::mutex> lock(c.mutex);
  auto& list = c.failedDeviceTypes;
  // Removing the type first keeps it in the list at most once however often it is switched on, so
  // a single switch-off is enough.
  list.erase(std::remove(list.begin(), list.end(), static_cast<DWORD>(type)), list.end());
  if (on) list.push_back(type);
  UpdateAnyFailure(c);
}

void D3D9QueryBusyPolls(int n) { Ctl().queryBusyPolls = n < 0 ? 0 : n; }

void D3D9LoseDevice(IDirect3DDevice9* device) {
  if (Device* d = DeviceOf(device)) d->Lose();
}

void D3D9RestoreDevice(IDirect3DDevice9* device) {
  if (Device* d = DeviceOf(device)) d->Restore();
}

// A name that matches no method answers 0, just like a method that was not called, so a misspelt
// name looks like an unused one.
uint64_t D3D9CallCount(const std::string& method) {
  for (int i = 0; i < static_cast<int>(Method::Count); ++i) {
    if (method == MethodName(static_cast<Method>(i))) return Ctl().counters[i].load();
  }
  return 0;
}

std::map<std::string, uint64_t> D3D9CallCounts() {
  std::map<std::string, uint64_t> counts;
  for (int i = 0; i < static_cast<int>(Method::Count); ++i) {
    // The counter is read once, so the value tested and the value stored agree even if another
    // thread is counting. The map as a whole is not one instant, since the methods are read one
    // after another.
    uint64_t n = Ctl().counters[i].load();
    if (n) counts[MethodName(static_cast<Method>(i))] = n;
  }
  return counts;
}

void D3D9LogCalls(bool on) { Ctl().callLogOn = on; }

std::vector<std::string> D3D9CallLog() {
  Control& c = Ctl();
  std::lock_guard<std::mutex> lock(c.mutex);
  return c.callLog;
}

std::vector<std::string> D3D9ValidationLog() {
  Control& c = Ctl();
  std::lock_guard<std::mutex> lock(c.mutex);
  std::vector<std::string> lines = c.validation;
  // The line goes into the returned copy, not into the log, so reading twice does not add it
  // twice.
  if (c.validationDropped) lines.push_back(FormatText("(%zu more lines dropped)", c.validationDropped));
  return lines;
}

void ClearD3D9ValidationLog() {
  Control& c = Ctl();
  std::lock_guard<std::mutex> lock(c.mutex);
  c.validation.clear();
  c.validationDropped = 0;
}

void D3D9EchoValidation(bool on) {
  Control& c = Ctl();
  std::lock_guard<std::mutex> lock(c.mutex);
  c.echoValidation = on;
}

std::vector<std::string> D3D9LiveObjects() {
  Control& c = Ctl();
  std::vector<std::pair<uint32_t, std::string>> found;
  {
    // Id and Describe run with the control mutex held, so neither may take it again. Sorting waits
    // until the lock is released; pairs compare by id first, which gives the lines in id order.
    std::lock_guard<std::mutex> lock(c.mutex);
    for (const auto& [iface, object] : c.live) found.emplace_back(object->Id(), object->Describe());
  }
  std::sort(found.begin(), found.end());
  std::vector<std::string> lines;
  for (auto& f : found) lines.push_back(std::move(f.second));
  return lines;
}

uint32_t D3D9ObjectId(const void* object) { return ObjectIdOf(object); }

std::vector<uint8_t> D3D9SurfaceMemory(IDirect3DSurface9* surface, uint32_t& pitch) {
  pitch = 0;
  Object* object = FindObject(surface);
  if (!object || object->Kind() != ObjectKind::Surface) return {};
  auto* s = static_cast<Surface*>(object);
  // This has to come before the bytes are copied, so that the device can prepare the surface for
  // reading. A surface without an owner device skips the step.
  if (Device* device = s->OwnerDevice()) device->BeforeCpuAccess(*s);
  pitch = s->Layout().pitch;
  return std::vector<uint8_t>(s->Bits(), s->Bits() + s->Layout().bytes);
}

// The question is asked without BeforeCpuAccess, unlike in D3D9SurfaceMemory, so asking does not
// start that step.
bool D3D9SurfaceFillOwed(IDirect3DSurface9* surface) {
  Object* object = FindObject(surface);
  return object && object->Kind() == ObjectKind::Surface && static_cast<Surface*>(object)->FillOwed();
}

void SetD3D9NullMode(bool on) { Ctl().nullMode = on; }

void SetD3D9PitchAlignment(uint32_t bytes) {
  // A power of two shares no bit with the number below it: 8 & 7 is 0 and passes, 12 & 11 is 8 and
  // is refused. Zero needs its own test because it would pass the second. A refused value leaves
  // the old alignment.
  if (bytes == 0 || (bytes & (bytes - 1)) != 0) return;
  Ctl().pitchAlign = bytes;
}

std::vector<D3D9DrawRecord> D3D9Draws(IDirect3DDevice9* device) {
  Device* d = DeviceOf(device);
  return d ? d->Draws() : std::vector<D3D9DrawRecord>{};
}

void ClearD3D9Draws(IDirect3DDevice9* device) {
  if (Device* d = DeviceOf(device)) d->ClearDraws();
}

void SetD3D9DrawRecordLimit(size_t records) { Ctl().drawRecordLimit = records; }

uint64_t D3D9DrawCount(IDirect3DDevice9* device) {
  Device* d = DeviceOf(device);
  return d ? d->DrawCount() : 0;
}

uint64_t D3D9PresentCount(IDirect3DDevice9* device) {
  Device* d = DeviceOf(device);
  return d ? d->PresentCount() : 0;
}

D3D9StateSnapshot D3D9State(IDirect3DDevice9* device) {
  Device* d = DeviceOf(device);
  return d ? d->Snapshot() : D3D9StateSnapshot{};
}

uint32_t D3D9ResetCount(IDirect3DDevice9* device) {
  Device* d = DeviceOf(device);
  return d ? d->ResetCount() : 0;
}

bool D3D9InScene(IDirect3DDevice9* device) {
  Device* d = DeviceOf(device);
  return d && d->InScene();
}

// ---- the drawing backend

void D3D9DrawNewDevices(int mode) {
  Control& c = Ctl();
  std::lock_guard<std::mutex> lock(c.mutex);
  // Any mode is reduced to its sign, so 5 is stored as 1.
  c.drawSwitch = mode > 0 ? 1 : mode < 0 ? -1 : 0;
}

bool D3D9StartDrawing(IDirect3DDevice9* device) {
  Device* d = DeviceOf(device);
  return d && d->StartBackend();
}

bool D3D9Drawing(IDirect3DDevice9* device) {
  Device* d = DeviceOf(device);
  return d && d->Backend() != nullptr;
}

bool D3D9DrawOnly(IDirect3DDevice9* device, const std::string& kindText) {
  Device* d = DeviceOf(device);
  // Null covers both a pointer that is no device and a device that has no backend, so one test
  // serves for the two.
  DrawBackend* backend = d ? d->Backend() : nullptr;
  if (!backend) return false;
  backend->DrawOnly(kindText);
  return true;
}

bool D3D9Finish(IDirect3DDevice9* device) {
  Device* d = DeviceOf(device);
  DrawBackend* backend = d ? d->Backend() : nullptr;
  if (!backend) return false;
  backend->Finish();
  return true;
}

bool D3D9RecordNextFrame(IDirect3DDevice9* device) {
  Device* d = DeviceOf(device);
  DrawBackend* backend = d ? d->Backend() : nullptr;
  if (!backend) return false;
  backend->RecordNextFrame();
  return true;
}

bool D3D9ReplayRecordedFrame(IDirect3DDevice9* device) {
  Device* d = DeviceOf(device);
  DrawBackend* backend = d ? d->Backend() : nullptr;
  return backend && backend->ReplayRecordedFrame();
}

void D3D9HideEgl(bool hide) {
  Control& c = Ctl();
  std::lock_guard<std::mutex> lock(c.mutex);
  c.eglLibrary = hide ? "libEGL-absent-for-tests.so.1" : "libEGL.so.1";
}

void D3D9CheckGlErrors(bool on) {
  Control& c = Ctl();
  std::lock_guard<std::mutex> lock(c.mutex);
  c.glErrorChecks = on;
}

// Relaxed order is enough for a bare total; the read says nothing about other memory the counting
// thread has written.
uint64_t D3D9ProgramTranslations() { return Ctl().programTranslations.load(std::memory_order_relaxed); }
uint64_t D3D9ProgramLinks() { return Ctl().programLinks.load(std::memory_order_relaxed); }

std::vector<std::string> D3D9BackendLog() {
  Control& c = Ctl();
  std::lock_guard<std::mutex> lock(c.mutex);
  return c.backendLog;
}

void ClearD3D9BackendLog() {
  Control& c = Ctl();
  std::lock_guard<std::mutex> lock(c.mutex);
  c.backendLog.clear();
}

}  // namespace platform::test
