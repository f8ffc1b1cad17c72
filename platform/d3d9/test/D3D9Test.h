// Test seams of the Direct3D 9 device: adapter profiles, failure switches, device loss, counters,
// the call and validation logs, live objects, draw records and a null mode for benchmarks. They act
// on the device library linked into the test program; route LoadLibraryA("D3D9.DLL") to it with
// UseInProcessD3D9. The client does not link this library.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <d3d9.h>

#include "platform/d3d9/device/D3D9Records.h"

namespace platform::test {

// Back to the start: no failures, logs and counters empty, default profile and identities, no null
// mode, validation not echoed to the debug output, pitch alignment 4, 16384 draw records kept.
void ResetD3D9();

// ---- loading "D3D9.DLL" (override registry of the DLL loader)
void UseInProcessD3D9();  // LoadLibraryA("D3D9.DLL") gives this program's device library
void HideD3D9Library();   // LoadLibraryA("D3D9.DLL") fails
void HideD3D9Export();    // it loads, but has no Direct3DCreate9

// ---- adapter profiles: "sm3" (default), "sm2", "nonpow2conditional", "display16", "noref",
// "nodynamictextures", "nomipcube", "smalltextures", "mrt4", "noa8", "sm1", "perfhud".
std::vector<std::string> D3D9ProfileNames();
std::string D3D9ProfileSummary(const std::string& name);
// For Direct3D objects created from now on; false (and no change) for an unknown name.
bool UseD3D9Profile(const std::string& name);
// Replaces an adapter's Description and ids in Direct3D objects created from now on.
void SetD3D9AdapterIdentity(UINT adapter, const std::string& description, DWORD vendorId, DWORD deviceId,
                            const GUID& deviceIdentifier);
// Edits the caps of both device types of every adapter in Direct3D objects created from now on
// (null: none); devices take the caps of the Direct3D object that created them.
void EditD3D9Caps(std::function<void(D3DCAPS9&)> edit);

// ---- failures: always (n = 0) or the n-th call from now (n >= 1, once)
enum class D3D9Fail {
  CreateDirect3D, CreateDevice, Reset, Lock, CreateTexture, CreateCubeTexture, CreateVolumeTexture,
  CreateVertexBuffer, CreateIndexBuffer, CreateDepthStencilSurface, CreateOffscreenPlainSurface,
  CreateVertexDeclaration, CreateVertexShader, CreatePixelShader, CreateQuery,
  GetSurface  // a texture's GetSurfaceLevel and a cube texture's GetCubeMapSurface
};
void D3D9FailAlways(D3D9Fail which, bool on = true);
void D3D9FailNth(D3D9Fail which, int n);
void D3D9FailEveryCreate(bool on = true);  // every Create* switch at once
// CreateDevice of this type answers D3DERR_NOTAVAILABLE.
void D3D9FailDeviceType(D3DDEVTYPE type, bool on = true);
// Each event query issued from now on answers S_FALSE n times before S_OK.
void D3D9QueryBusyPolls(int n);

// ---- device loss: Lose makes TestCooperativeLevel answer D3DERR_DEVICELOST; Restore makes it
// answer D3DERR_DEVICENOTRESET until Reset succeeds.
void D3D9LoseDevice(IDirect3DDevice9* device);
void D3D9RestoreDevice(IDirect3DDevice9* device);

// ---- counters and logs
// Calls of one method since the last reset, by its name ("IDirect3DDevice9::SetRenderState",
// "IDirect3DTexture9::LockRect", "IUnknown::Release"...).
uint64_t D3D9CallCount(const std::string& method);
std::map<std::string, uint64_t> D3D9CallCounts();  // the methods called at least once
void D3D9LogCalls(bool on);
std::vector<std::string> D3D9CallLog();  // "IDirect3DDevice9::SetRenderState(27, 1)", objects as "#id"
// Lines of calls the device refused or found wrong; a correct caller leaves it empty.
std::vector<std::string> D3D9ValidationLog();
void ClearD3D9ValidationLog();
void D3D9EchoValidation(bool on);  // each line also to OutputDebugStringA
// Every object alive, described ("IDirect3DTexture9 #7 (64x64 format 21, 1 levels, MANAGED), 1 references").
std::vector<std::string> D3D9LiveObjects();
// The id an object of this library carries in draw records and logs; 0 for null or others.
uint32_t D3D9ObjectId(const void* object);

// ---- benchmarks: no checks, no counters, logs or draw records; state is still kept.
void SetD3D9NullMode(bool on);

// The memory a surface holds (rows at its pitch, which comes back in pitch), read as the device
// sees it, whatever its pool; empty for an object that is not a surface.
std::vector<uint8_t> D3D9SurfaceMemory(IDirect3DSurface9* surface, uint32_t& pitch);
// True while a clear of the whole surface is kept as one value, its memory not yet written.
bool D3D9SurfaceFillOwed(IDirect3DSurface9* surface);

// ---- surface memory: pitches of uncompressed formats are row bytes rounded up to this (a power
// of two), for surfaces created from now on.
void SetD3D9PitchAlignment(uint32_t bytes);

// ---- what a device did
using D3D9DrawRecord = platform::d3d9::DrawRecord;
std::vector<D3D9DrawRecord> D3D9Draws(IDirect3DDevice9* device);  // the most recent, oldest first
void ClearD3D9Draws(IDirect3DDevice9* device);
void SetD3D9DrawRecordLimit(size_t records);  // older records are dropped beyond it
uint64_t D3D9DrawCount(IDirect3DDevice9* device);  // draws accepted, recorded or not
uint64_t D3D9PresentCount(IDirect3DDevice9* device);
// Everything the device holds as state, pure device or not.
using D3D9StateSnapshot = platform::d3d9::DeviceStateSnapshot;
D3D9StateSnapshot D3D9State(IDirect3DDevice9* device);
uint32_t D3D9ResetCount(IDirect3DDevice9* device);
bool D3D9InScene(IDirect3DDevice9* device);

// ---- the drawing backend (OpenGL over surfaceless EGL)
// Devices created from now on: 1 draw, -1 only record, 0 as GE_D3D9_DRAW says ("gl": draw).
void D3D9DrawNewDevices(int mode);
// Starts drawing on this device; false (and the backend log's "unavailable" line) when it cannot.
bool D3D9StartDrawing(IDirect3DDevice9* device);
bool D3D9Drawing(IDirect3DDevice9* device);
// From now on the device's backend draws only the draws whose kind (the backend's name of its
// shaders, first texture, blend and tests, as in GE_D3D9_DRAW_COST's table) holds the text, or one
// of the texts between '|'; empty: every draw. False when the device does not draw.
bool D3D9DrawOnly(IDirect3DDevice9* device, const std::string& kindText);
// Waits until the device's backend has drawn everything queued so far; false when it does not draw.
bool D3D9Finish(IDirect3DDevice9* device);
// The backend keeps the drawing calls it makes from now to the end of the next Present; false
// when the device does not draw.
bool D3D9RecordNextFrame(IDirect3DDevice9* device);
// Issues the kept calls again as they were, with none of the device's or the backend's own work
// (the frame's drawing alone); false when none are kept or the frame held a call a replay cannot
// repeat (an object made or deleted, pixels read, a query). The device is not told what the replay
// drew: a target it has read back since a frame of its own drew it shows that read.
bool D3D9ReplayRecordedFrame(IDirect3DDevice9* device);
// Makes the EGL library impossible to load for backends started from now on.
void D3D9HideEgl(bool hide = true);
// GL errors after each backend operation become backend log lines.
void D3D9CheckGlErrors(bool on);
// Lines of the backend: the unavailable reason, what it cannot express, GL errors, frames it
// could not write. A drawing test leaves it empty.
std::vector<std::string> D3D9BackendLog();
// Programs the backends translated (one per distinct code) and linked (one per distinct pair).
uint64_t D3D9ProgramTranslations();
uint64_t D3D9ProgramLinks();
void ClearD3D9BackendLog();

}  // namespace platform::test
