// Adapter profiles: what each simulated video card answers (identity, display modes, caps,
// formats, depth matches, multisample levels, back-buffer limit).
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/d3d9/device/D3D9Internal.h"

namespace platform::d3d9::detail {

namespace {

// Builds a fixed list of simulated adapters and hands out a copy of the selected one.
// ShaderModel3Adapter is the common base: BuildProfiles takes a fresh one for each adapter,
// changes the caps, formats or identity that set the profile apart, and numbers the adapters at
// the end. Profiles keeps the list for the life of the process, so it is shared and constant.
// CurrentProfile picks by name, then applies the identity overrides and the caps edit from the
// control block to its own copy.
D3DCAPS9 ShaderModel3Caps() {
  D3DCAPS9 c{};
  c.DeviceType = D3DDEVTYPE_HAL;
  c.Caps = D3DCAPS_READ_SCANLINE;
  c.Caps2 = D3DCAPS2_FULLSCREENGAMMA | D3DCAPS2_CANMANAGERESOURCE | D3DCAPS2_DYNAMICTEXTURES |
            D3DCAPS2_CANAUTOGENMIPMAP;
  c.Caps3 = D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD | D3DCAPS3_COPY_TO_VIDMEM | D3DCAPS3_COPY_TO_SYSTEMMEM;
  c.PresentationIntervals = D3DPRESENT_INTERVAL_IMMEDIATE | D3DPRESENT_INTERVAL_ONE | D3DPRESENT_INTERVAL_TWO |
                            D3DPRESENT_INTERVAL_THREE | D3DPRESENT_INTERVAL_FOUR;
  c.CursorCaps = D3DCURSORCAPS_COLOR;
  c.DevCaps = D3DDEVCAPS_EXECUTESYSTEMMEMORY | D3DDEVCAPS_EXECUTEVIDEOMEMORY | D3DDEVCAPS_TLVERTEXSYSTEMMEMORY |
              D3DDEVCAPS_TLVERTEXVIDEOMEMORY | D3DDEVCAPS_TEXTUREVIDEOMEMORY | D3DDEVCAPS_DRAWPRIMTLVERTEX |
              D3DDEVCAPS_CANRENDERAFTERFLIP | D3DDEVCAPS_TEXTURENONLOCALVIDMEM | D3DDEVCAPS_DRAWPRIMITIVES2 |
              D3DDEVCAPS_DRAWPRIMITIVES2EX | D3DDEVCAPS_HWTRANSFORMANDLIGHT | D3DDEVCAPS_CANBLTSYSTONONLOCAL |
              D3DDEVCAPS_HWRASTERIZATION | D3DDEVCAPS_PUREDEVICE;
  c.PrimitiveMiscCaps = D3DPMISCCAPS_MASKZ | D3DPMISCCAPS_CULLNONE | D3DPMISCCAPS_CULLCW | D3DPMISCCAPS_CULLCCW |
                        D3DPMISCCAPS_COLORWRITEENABLE | D3DPMISCCAPS_CLIPPLANESCALEDPOINTS |
                        D3DPMISCCAPS_CLIPTLVERTS | D3DPMISCCAPS_TSSARGTEMP | D3DPMISCCAPS_BLENDOP |
                        D3DPMISCCAPS_INDEPENDENTWRITEMASKS | D3DPMISCCAPS_FOGANDSPECULARALPHA |
                        D3DPMISCCAPS_SEPARATEALPHABLEND | D3DPMISCCAPS_MRTINDEPENDENTBITDEPTHS |
                        D3DPMISCCAPS_MRTPOSTPIXELSHADERBLENDING | D3DPMISCCAPS_FOGVERTEXCLAMPED;
  c.RasterCaps = D3DPRASTERCAPS_DITHER | D3DPRASTERCAPS_ZTEST | D3DPRASTERCAPS_FOGVERTEX | D3DPRASTERCAPS_FOGTABLE |
                 D3DPRASTERCAPS_MIPMAPLODBIAS | D3DPRASTERCAPS_FOGRANGE | D3DPRASTERCAPS_ANISOTROPY |
                 D3DPRASTERCAPS_WFOG | D3DPRASTERCAPS_ZFOG | D3DPRASTERCAPS_COLORPERSPECTIVE |
                 D3DPRASTERCAPS_SCISSORTEST | D3DPRASTERCAPS_SLOPESCALEDEPTHBIAS | D3DPRASTERCAPS_DEPTHBIAS |
                 D3DPRASTERCAPS_MULTISAMPLE_TOGGLE;
  c.ZCmpCaps = c.AlphaCmpCaps = 0xFF;
  c.SrcBlendCaps = c.DestBlendCaps = 0x3FFF;
  c.ShadeCaps = D3DPSHADECAPS_COLORGOURAUDRGB | D3DPSHADECAPS_SPECULARGOURAUDRGB | D3DPSHADECAPS_ALPHAGOURAUDBLEND |
                D3DPSHADECAPS_FOGGOURAUD;
  c.TextureCaps = D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_ALPHA | D3DPTEXTURECAPS_PROJECTED |
                  D3DPTEXTURECAPS_CUBEMAP | D3DPTEXTURECAPS_VOLUMEMAP | D3DPTEXTURECAPS_MIPMAP |
                  D3DPTEXTURECAPS_MIPVOLUMEMAP | D3DPTEXTURECAPS_MIPCUBEMAP;
  DWORD filters = D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MINFLINEAR | D3DPTFILTERCAPS_MINFANISOTROPIC |
                  D3DPTFILTERCAPS_MIPFPOINT | D3DPTFILTERCAPS_MIPFLINEAR | D3DPTFILTERCAPS_MAGFPOINT |
                  D3DPTFILTERCAPS_MAGFLINEAR;
  c.TextureFilterCaps = c.CubeTextureFilterCaps = c.VolumeTextureFilterCaps = filters;
  c.TextureAddressCaps = c.VolumeTextureAddressCaps =
      D3DPTADDRESSCAPS_WRAP | D3DPTADDRESSCAPS_MIRROR | D3DPTADDRESSCAPS_CLAMP | D3DPTADDRESSCAPS_BORDER |
      D3DPTADDRESSCAPS_INDEPENDENTUV | D3DPTADDRESSCAPS_MIRRORONCE;
  c.LineCaps = D3DLINECAPS_TEXTURE | D3DLINECAPS_ZTEST | D3DLINECAPS_BLEND | D3DLINECAPS_ALPHACMP | D3DLINECAPS_FOG;
  c.MaxTextureWidth = c.MaxTextureHeight = 8192;
  c.MaxVolumeExtent = 2048;
  c.MaxTextureRepeat = 8192;
  c.MaxTextureAspectRatio = 8192;
  c.MaxAnisotropy = 16;
  c.MaxVertexW = 1e10f;
  c.GuardBandLeft = c.GuardBandTop = -1e8f;
  c.GuardBandRight = c.GuardBandBottom = 1e8f;
  c.StencilCaps = 0x1FF;
  c.FVFCaps = 8 | D3DFVFCAPS_PSIZE;
  c.TextureOpCaps = 0x03FFFFFF;
  c.MaxTextureBlendStages = 8;
  c.MaxSimultaneousTextures = 8;
  c.VertexProcessingCaps = D3DVTXPCAPS_TEXGEN | D3DVTXPCAPS_MATERIALSOURCE7 | D3DVTXPCAPS_DIRECTIONALLIGHTS |
                           D3DVTXPCAPS_POSITIONALLIGHTS | D3DVTXPCAPS_LOCALVIEWER | D3DVTXPCAPS_TEXGEN_SPHEREMAP;
  c.MaxActiveLights = 8;
  c.MaxUserClipPlanes = 8;
  c.MaxVertexBlendMatrices = 4;
  c.MaxVertexBlendMatrixIndex = 0;
  c.MaxPointSize = 8192.0f;
  c.MaxPrimitiveCount = 0x00FFFFFF;
  c.MaxVertexIndex = 0x00FFFFFF;
  c.MaxStreams = 16;
  c.MaxStreamStride = 255;
  // The macros pack major and minor into the low two bytes, so 3.0 becomes 0xFFFE0300 here and
  // 0xFFFF0300 for pixel shaders. Versions of the same kind can therefore be compared as plain
  // integers.
  c.VertexShaderVersion = D3DVS_VERSION(3, 0);
  c.MaxVertexShaderConst = 256;
  c.PixelShaderVersion = D3DPS_VERSION(3, 0);
  c.PixelShader1xMaxValue = 65504.0f;
  c.DevCaps2 = D3DDEVCAPS2_STREAMOFFSET | D3DDEVCAPS2_CAN_STRETCHRECT_FROM_TEXTURES |
               D3DDEVCAPS2_VERTEXELEMENTSCANSHARESTREAMOFFSET;
  c.NumberOfAdaptersInGroup = 1;
  c.DeclTypes = 0x3FF;
  // One target in the base; the "mrt4" profile raises this to 4 and needs no other change, since
  // the PrimitiveMiscCaps bits for multiple targets are already set above.
  c.NumSimultaneousRTs = 1;
  c.StretchRectFilterCaps = D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MINFLINEAR | D3DPTFILTERCAPS_MAGFPOINT |
                            D3DPTFILTERCAPS_MAGFLINEAR;
  // The members are, in order, caps, dynamic flow control depth, temporary registers and static
  // flow control depth. PS20Caps below has the same four and then the number of instruction slots,
  // here 512.
  c.VS20Caps = {D3DVS20CAPS_PREDICATION, 24, 32, 4};
  c.PS20Caps = {0x1F, 24, 32, 4, 512};
  c.VertexTextureFilterCaps = D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MAGFPOINT;
  c.MaxVShaderInstructionsExecuted = 65535;
  c.MaxPShaderInstructionsExecuted = 65535;
  c.MaxVertexShader30InstructionSlots = 512;
  c.MaxPixelShader30InstructionSlots = 512;
  return c;
}

// Lowers a filled shader model 3 caps structure in place. A field not touched here keeps its
// earlier value, for example MaxAnisotropy 16 and MaxVertexShaderConst 256, so the structure must
// come from ShaderModel3Caps and not be empty.
void UseShaderModel2(D3DCAPS9& c) {
  c.VertexShaderVersion = D3DVS_VERSION(2, 0);
  c.PixelShaderVersion = D3DPS_VERSION(2, 0);
  // POW2 without NONPOW2CONDITIONAL means that texture sizes must be powers of two. The bits are
  // added with |= so that the cube, volume and mipmap bits of the base stay set.
  c.TextureCaps |= D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_CUBEMAP_POW2 | D3DPTEXTURECAPS_VOLUMEMAP_POW2;
  c.MaxTextureWidth = c.MaxTextureHeight = 2048;
  c.MaxVolumeExtent = 256;
  c.VS20Caps = {0, 0, 12, 1};
  c.PS20Caps = {0, 0, 12, 0, 96};
  c.VertexTextureFilterCaps = 0;
  c.MaxPShaderInstructionsExecuted = 96;
  c.MaxVertexShader30InstructionSlots = 0;
  c.MaxPixelShader30InstructionSlots = 0;
  c.PrimitiveMiscCaps &= ~(D3DPMISCCAPS_MRTINDEPENDENTBITDEPTHS | D3DPMISCCAPS_MRTPOSTPIXELSHADERBLENDING);
}

// Goes through shader model 2 first, so the power-of-two rule, the 2048 texture limit and the
// missing vertex texture filters carry over. The call has to stay at the top: run later, it would
// put the 2.0 versions and the 2.0 shader caps back over the values set here.
void UseShaderModel1(D3DCAPS9& c) {
  UseShaderModel2(c);
  c.VertexShaderVersion = D3DVS_VERSION(1, 1);
  c.PixelShaderVersion = D3DPS_VERSION(1, 4);
  c.MaxVertexShaderConst = 96;
  c.MaxTextureBlendStages = 8;
  c.MaxSimultaneousTextures = 4;
  c.VS20Caps = {};
  c.PS20Caps = {};
  c.MaxPShaderInstructionsExecuted = 0;
  c.MaxVShaderInstructionsExecuted = 0;
  // Assigned and not masked, so UBYTE4 is the only optional declaration type left of the base set.
  c.DeclTypes = D3DDTCAPS_UBYTE4;
  c.DevCaps2 &= ~D3DDEVCAPS2_CAN_STRETCHRECT_FROM_TEXTURES;
}

// Appends to the modes already there, so one call per format builds the whole list. The 12 sizes
// each give a 60 Hz mode, and the 10 with a height up to 1024 a 75 Hz mode too, which makes 22
// modes per format and 44 for the two formats of the base adapter. 1680x1050 and 1920x1080 get 60
// Hz only.
void AddModes(AdapterProfile& a, D3DFORMAT format) {
  static const UINT kSizes[][2] = {{640, 480},   {800, 600},   {1024, 768},  {1152, 864},
                                   {1280, 720},  {1280, 800},  {1280, 1024}, {1366, 768},
                                   {1440, 900},  {1600, 900},  {1680, 1050}, {1920, 1080}};
  for (const auto& size : kSizes) {
    a.modes.push_back({size[0], size[1], 60, format});
    if (size[1] <= 1024) a.modes.push_back({size[0], size[1], 75, format});
  }
}

// Fills the whole identifier from scratch, so it may be called again on an adapter that already
// has one, as the "sm2", "sm1" and "perfhud" profiles do. Each copy stops one byte short of its
// field, and the memset leaves that last byte as the terminator.
void SetIdentity(AdapterProfile& a, const char* description, DWORD deviceId, uint16_t guidTail) {
  D3DADAPTER_IDENTIFIER9& id = a.identifier;
  std::memset(&id, 0, sizeof id);
  std::strncpy(id.Driver, "gestand9.dll", sizeof id.Driver - 1);
  std::strncpy(id.Description, description, sizeof id.Description - 1);
  std::strncpy(id.DeviceName, "\\\\.\\DISPLAY1", sizeof id.DeviceName - 1);
  // Four 16-bit parts from high to low, which read as version 8.17.12.6658.
  id.DriverVersion.QuadPart = (int64_t{8} << 48) | (int64_t{17} << 32) | (int64_t{12} << 16) | 6658;
  id.VendorId = 0x10DE;
  id.DeviceId = deviceId;
  id.SubSysId = 0x00000000;
  id.Revision = 0xA2;
  // guidTail becomes the last two bytes, high byte first: 0x0322 would end in 0x03, 0x22. It is
  // what keeps the GUIDs of the adapters apart, also where two share a device id, as the two
  // "perfhud" adapters do with 0x0622.
  id.DeviceIdentifier = {0xD7B71E3E, 0x4340, 0x11CF, {0xA0, 0xAF, 0x47, 0x45, 0x44, 0x33,
                                                      static_cast<uint8_t>(guidTail >> 8),
                                                      static_cast<uint8_t>(guidTail)}};
  id.WHQLLevel = 1;
}

AdapterProfile ShaderModel3Adapter() {
  AdapterProfile a;
  SetIdentity(a, "Stand-in Direct3D 9 Adapter (Shader Model 3.0)", 0x0622, 0x0300);
  a.desktop = {1920, 1080, 60, D3DFMT_X8R8G8B8};
  AddModes(a, D3DFMT_X8R8G8B8);
  AddModes(a, D3DFMT_R5G6B5);
  a.hal = ShaderModel3Caps();
  // The reference device starts as a copy of the hardware caps and differs only in its type. Later
  // changes to hal do not reach it, so a profile that edits hal has to edit ref as well.
  a.ref = a.hal;
  a.ref.DeviceType = D3DDEVTYPE_REF;
  a.textureFormats = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5,
                      D3DFMT_A4R4G4B4, D3DFMT_A8, D3DFMT_L8, D3DFMT_A8L8, D3DFMT_L16, D3DFMT_V8U8,
                      D3DFMT_L6V5U5, D3DFMT_X8L8V8U8, D3DFMT_Q8W8V8U8, D3DFMT_V16U16, D3DFMT_A2R10G10B10,
                      D3DFMT_A2B10G10R10, D3DFMT_G16R16, D3DFMT_A16B16G16R16, D3DFMT_DXT1, D3DFMT_DXT2,
                      D3DFMT_DXT3, D3DFMT_DXT4, D3DFMT_DXT5, D3DFMT_R16F, D3DFMT_G16R16F,
                      D3DFMT_A16B16G16R16F, D3DFMT_R32F, D3DFMT_G32R32F, D3DFMT_A32B32G32R32F};
  a.cubeFormats = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5,
                   D3DFMT_A4R4G4B4, D3DFMT_A8, D3DFMT_L8, D3DFMT_A8L8, D3DFMT_DXT1, D3DFMT_DXT3, D3DFMT_DXT5,
                   D3DFMT_R16F, D3DFMT_G16R16F, D3DFMT_A16B16G16R16F, D3DFMT_R32F, D3DFMT_G32R32F,
                   D3DFMT_A32B32G32R32F};
  a.volumeFormats = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_A4R4G4B4, D3DFMT_A8,
                     D3DFMT_L8, D3DFMT_A8L8, D3DFMT_DXT1, D3DFMT_DXT3, D3DFMT_DXT5, D3DFMT_A16B16G16R16F};
  a.renderTargetFormats = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5,
                           D3DFMT_A2R10G10B10, D3DFMT_G16R16, D3DFMT_A16B16G16R16, D3DFMT_R16F,
                           D3DFMT_G16R16F, D3DFMT_A16B16G16R16F, D3DFMT_R32F, D3DFMT_G32R32F,
                           D3DFMT_A32B32G32R32F};
  a.depthFormats = {D3DFMT_D16_LOCKABLE, D3DFMT_D24S8, D3DFMT_D24X8, D3DFMT_D16};
  // Holds colour and depth formats together. Floating-point formats are not in it, although
  // several of them are render targets.
  a.multisampleFormats = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_D24S8, D3DFMT_D24X8, D3DFMT_D16};
  a.multisampleQuality[D3DMULTISAMPLE_NONMASKABLE] = 4;
  a.multisampleQuality[D3DMULTISAMPLE_2_SAMPLES] = 1;
  a.multisampleQuality[D3DMULTISAMPLE_4_SAMPLES] = 1;
  a.multisampleQuality[D3DMULTISAMPLE_8_SAMPLES] = 1;
  return a;
}

// std::remove only moves the kept entries forward and returns the new end; erase then cuts off the
// rest. A format that is not in the list changes nothing, which the "sm1" loop relies on, since
// G16R16 for example is in no cube or volume list.
void Remove(std::vector<D3DFORMAT>& list, D3DFORMAT format) {
  list.erase(std::remove(list.begin(), list.end(), format), list.end());
}

// Orders by format, then width, height and refresh rate. X8R8G8B8 is 22 and R5G6B5 is 23, so all
// 32-bit modes come before the 16-bit ones, and 640x480 at 60 Hz comes before 640x480 at 75 Hz.
void SortModes(AdapterProfile& a) {
  std::stable_sort(a.modes.begin(), a.modes.end(), [](const D3DDISPLAYMODE& x, const D3DDISPLAYMODE& y) {
    if (x.Format != y.Format) return x.Format < y.Format;
    if (x.Width != y.Width) return x.Width < y.Width;
    if (x.Height != y.Height) return x.Height < y.Height;
    return x.RefreshRate < y.RefreshRate;
  });
}

// Takes the adapter by value, so sorting and moving it leaves the caller's own copy untouched.
// Only this one adapter is added; a profile with more has to append and sort the others itself.
Profile MakeProfile(const char* name, const char* summary, AdapterProfile adapter) {
  SortModes(adapter);
  Profile p;
  p.name = name;
  p.summary = summary;
  p.adapters.push_back(std::move(adapter));
  return p;
}

std::vector<Profile> BuildProfiles() {
  std::vector<Profile> list;
  // "sm3" has to stay first, because CurrentProfile falls back to the front of the list.
  list.push_back(MakeProfile("sm3", "shader model 3.0, any texture size, one render target", ShaderModel3Adapter()));

  AdapterProfile sm2 = ShaderModel3Adapter();
  SetIdentity(sm2, "Stand-in Direct3D 9 Adapter (Shader Model 2.0)", 0x0322, 0x0200);
  UseShaderModel2(sm2.hal);
  UseShaderModel2(sm2.ref);
  // The 32-bit float formats are dropped as render targets only; they can still be used as
  // textures.
  for (D3DFORMAT f : {D3DFMT_R32F, D3DFMT_G32R32F, D3DFMT_A32B32G32R32F}) Remove(sm2.renderTargetFormats, f);
  list.push_back(MakeProfile("sm2", "shader model 2.0, power-of-two textures up to 2048", sm2));

  AdapterProfile nonPow2 = ShaderModel3Adapter();
  // Both bits together mean that sizes other than powers of two are allowed under conditions, such
  // as a single mip level. POW2 alone would forbid them, as in "sm2".
  nonPow2.hal.TextureCaps |= D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_NONPOW2CONDITIONAL;
  // Copying the finished field keeps ref in step with hal. It works because the two held the same
  // TextureCaps before the edit.
  nonPow2.ref.TextureCaps = nonPow2.hal.TextureCaps;
  list.push_back(MakeProfile("nonpow2conditional", "shader model 3.0, other sizes only without mipmaps", nonPow2));

  AdapterProfile display16 = ShaderModel3Adapter();
  // Only the desktop mode changes. The mode list still offers both X8R8G8B8 and R5G6B5.
  display16.desktop = {1920, 1080, 60, D3DFMT_R5G6B5};
  display16.depthBitsMatchColour = true;
  list.push_back(MakeProfile("display16", "16-bit desktop; depth bits must match colour bits", display16));

  AdapterProfile noRef = ShaderModel3Adapter();
  // The ref caps stay filled in, so this flag alone tells that the adapter has no reference
  // device.
  noRef.hasRef = false;
  list.push_back(MakeProfile("noref", "shader model 3.0 without a reference device", noRef));

  AdapterProfile noDynamic = ShaderModel3Adapter();
  noDynamic.hal.Caps2 &= ~D3DCAPS2_DYNAMICTEXTURES;
  noDynamic.ref.Caps2 = noDynamic.hal.Caps2;
  list.push_back(MakeProfile("nodynamictextures", "shader model 3.0 without dynamic textures", noDynamic));

  AdapterProfile noMipCube = ShaderModel3Adapter();
  // Cube maps themselves stay available through the CUBEMAP bit; only their mipmaps go.
  noMipCube.hal.TextureCaps &= ~D3DPTEXTURECAPS_MIPCUBEMAP;
  noMipCube.ref.TextureCaps = noMipCube.hal.TextureCaps;
  list.push_back(MakeProfile("nomipcube", "shader model 3.0 without mipmapped cube maps", noMipCube));

  AdapterProfile small = ShaderModel3Adapter();
  // No POW2 bit is set, so within the limit any size is allowed: 200 x 100 fits, 257 x 16 does
  // not.
  small.hal.MaxTextureWidth = small.hal.MaxTextureHeight = 256;
  small.hal.MaxVolumeExtent = 64;
  small.ref.MaxTextureWidth = small.ref.MaxTextureHeight = 256;
  small.ref.MaxVolumeExtent = 64;
  list.push_back(MakeProfile("smalltextures", "shader model 3.0, textures up to 256 x 256", small));

  AdapterProfile mrt = ShaderModel3Adapter();
  mrt.hal.NumSimultaneousRTs = mrt.ref.NumSimultaneousRTs = 4;
  list.push_back(MakeProfile("mrt4", "shader model 3.0 with four simultaneous render targets", mrt));

  AdapterProfile noA8 = ShaderModel3Adapter();
  // A8 is in no render target, depth or multisample list of the base adapter, so these three lists
  // are enough.
  Remove(noA8.textureFormats, D3DFMT_A8);
  Remove(noA8.cubeFormats, D3DFMT_A8);
  Remove(noA8.volumeFormats, D3DFMT_A8);
  list.push_back(MakeProfile("noa8", "shader model 3.0 without A8 textures", noA8));

  AdapterProfile sm1 = ShaderModel3Adapter();
  SetIdentity(sm1, "Stand-in Direct3D 9 Adapter (Shader Model 1.4)", 0x0253, 0x0104);
  UseShaderModel1(sm1.hal);
  UseShaderModel1(sm1.ref);
  // Takes the float, 16-bit-per-channel and A2R10G10B10 formats out of all four lists. Of the 14
  // render target formats five remain: A8R8G8B8, X8R8G8B8, R5G6B5, X1R5G5B5 and A1R5G5B5.
  for (D3DFORMAT f : {D3DFMT_R16F, D3DFMT_G16R16F, D3DFMT_A16B16G16R16F, D3DFMT_R32F, D3DFMT_G32R32F,
                      D3DFMT_A32B32G32R32F, D3DFMT_G16R16, D3DFMT_A16B16G16R16, D3DFMT_A2R10G10B10}) {
    Remove(sm1.renderTargetFormats, f);
    Remove(sm1.textureFormats, f);
    Remove(sm1.cubeFormats, f);
    Remove(sm1.volumeFormats, f);
  }
  list.push_back(MakeProfile("sm1", "pixel shader 1.4, below the game's minimum", sm1));

  Profile perfHud = MakeProfile("perfhud", "two adapters, the second one the \"PerfHUD\" adapter",
                                ShaderModel3Adapter());
  AdapterProfile hud = ShaderModel3Adapter();
  SetIdentity(hud, "NVIDIA PerfHUD", 0x0622, 0x0301);
  // SetIdentity names every adapter DISPLAY1, so the second one gets its own device name after
  // that call and not before it.
  std::strncpy(hud.identifier.DeviceName, "\\\\.\\DISPLAY2", sizeof hud.identifier.DeviceName - 1);
  // This adapter does not pass through MakeProfile, so its modes are sorted here.
  SortModes(hud);
  perfHud.adapters.push_back(std::move(hud));
  list.push_back(std::move(perfHud));

  for (Profile& p : list) {
    for (size_t i = 0; i < p.adapters.size(); ++i) {
      AdapterProfile& a = p.adapters[i];
      // Ordinals are set last, when each adapter's place in its profile is known. In "perfhud" the
      // second adapter gets 1 in both hal and ref. Each adapter is its own master, which agrees
      // with NumberOfAdaptersInGroup being 1.
      a.hal.AdapterOrdinal = a.ref.AdapterOrdinal = static_cast<UINT>(i);
      a.hal.MasterAdapterOrdinal = a.ref.MasterAdapterOrdinal = static_cast<UINT>(i);
    }
  }
  return list;
}

}  // namespace

// The list is built on the first call, which C++ makes thread-safe for a local static, and is not
// changed afterwards. References and pointers into it therefore stay valid, and reading it needs
// no lock.
const std::vector<Profile>& Profiles() {
  static const std::vector<Profile> list = BuildProfiles();
  return list;
}

// Matches the whole name with case, so "SM3" finds nothing. The result points into the shared list
// and is null when there is no such profile.
const Profile* FindProfile(const std::string& name) {
  for (const Profile& p : Profiles())
    if (p.name == name) return &p;
  return nullptr;
}

bool FormatListed(const std::vector<D3DFORMAT>& list, D3DFORMAT format) {
  return std::find(list.begin(), list.end(), format) != list.end();
}

// Works out the profile anew on each call and returns a copy, so overrides and edits never reach
// the shared list, and a later change to the control block shows in the next call but not in a
// profile already returned.
Profile CurrentProfile() {
  Control& c = Ctl();
  std::string name;
  std::map<UINT, IdentityOverride> identities;
  std::function<void(D3DCAPS9&)> capsEdit;
  {
    // The settings are copied under the lock and used after it is released. The caps edit is
    // foreign code, and calling it with the mutex held would deadlock if it took the same mutex.
    std::lock_guard<std::mutex> lock(c.mutex);
    name = c.profileName;
    identities = c.identities;
    capsEdit = c.capsEdit;
  }
  // A name set in the process wins over the environment variable. If both are empty, the first
  // profile is used without a message.
  if (name.empty()) {
    if (const char* env = std::getenv("GE_D3D9_PROFILE")) name = env;
  }
  const Profile* found = name.empty() ? nullptr : FindProfile(name);
  if (!name.empty() && !found) {
    // An unknown name is reported to the debugger output and does not fail the call.
    OutputDebugStringA(("D3D9: unknown adapter profile \"" + name + "\", using \"sm3\"\n").c_str());
  }
  Profile profile = found ? *found : Profiles().front();
  for (const auto& [adapter, identity] : identities) {
    // An override for an adapter that the profile does not have is skipped. One for adapter 1
    // takes effect in "perfhud" but not in "sm3", which has only adapter 0.
    if (adapter >= profile.adapters.size()) continue;
    D3DADAPTER_IDENTIFIER9& id = profile.adapters[adapter].identifier;
    // Clearing the field first keeps its last byte zero, so a description that is too long is cut
    // and still terminated.
    std::memset(id.Description, 0, sizeof id.Description);
    std::strncpy(id.Description, identity.description.c_str(), sizeof id.Description - 1);
    id.VendorId = identity.vendorId;
    id.DeviceId = identity.deviceId;
    id.DeviceIdentifier = identity.deviceIdentifier;
  }
  // An empty std::function throws when called, hence the test. The edit runs last and sees hal and
  // ref of each adapter separately, so it is called four times for "perfhud"; it also gets ref
  // when hasRef is false.
  if (capsEdit) {
    for (AdapterProfile& a : profile.adapters) {
      capsEdit(a.hal);
      capsEdit(a.ref);
    }
  }
  return profile;
}

}  // namespace platform::d3d9::detail
