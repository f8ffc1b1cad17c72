// D3DX effects. The source is the project's own description format, read from ".fx", ".fxo" and
// ".fxl" files alike: HLSL-style global parameters (type, semantic, annotations in < >, initial
// values, sampler_state blocks), structures and functions, and technique blocks whose passes set
// render, sampler and texture-stage states and compile their programs with
// "VertexShader = compile vs_x_y Entry();". The preprocessor takes the given macros, #include
// through ID3DXInclude, #define, #if/#ifdef/#ifndef/#elif/#else/#endif, #line and #error.
#pragma once
#include "d3dx9math.h"
#include "d3dx9shader.h"

#define D3DXFX_DONOTSAVESTATE (1u << 0)
#define D3DXFX_DONOTSAVESHADERSTATE (1u << 1)
#define D3DXFX_DONOTSAVESAMPLERSTATE (1u << 2)
#define D3DXFX_NOT_CLONEABLE (1u << 11)

#define D3DX_PARAMETER_SHARED (1u << 0)
#define D3DX_PARAMETER_LITERAL (1u << 1)
#define D3DX_PARAMETER_ANNOTATION (1u << 2)

struct D3DXEFFECT_DESC {
  LPCSTR Creator;
  UINT Parameters;
  UINT Techniques;
  UINT Functions;
};

struct D3DXPARAMETER_DESC {
  LPCSTR Name;
  LPCSTR Semantic;  // null without one
  D3DXPARAMETER_CLASS Class;
  D3DXPARAMETER_TYPE Type;
  UINT Rows;
  UINT Columns;
  UINT Elements;  // 0 for a parameter that is not an array
  UINT Annotations;
  UINT StructMembers;
  DWORD Flags;
  UINT Bytes;
};

struct D3DXTECHNIQUE_DESC {
  LPCSTR Name;
  UINT Passes;
  UINT Annotations;
};

struct D3DXPASS_DESC {
  LPCSTR Name;
  UINT Annotations;
  const DWORD* pVertexShaderFunction;  // the pass's compiled programs (blobs), null without one
  const DWORD* pPixelShaderFunction;
};

// {79AAB587-6DBC-4FA7-82DE-37FA1781C5CE}
inline constexpr IID IID_ID3DXEffectStateManager = {
    0x79AAB587, 0x6DBC, 0x4FA7, {0x82, 0xDE, 0x37, 0xFA, 0x17, 0x81, 0xC5, 0xCE}};
// {017C18AC-103F-4417-8C51-6BF6EF1E56BE}
inline constexpr IID IID_ID3DXBaseEffect = {0x017C18AC, 0x103F, 0x4417, {0x8C, 0x51, 0x6B, 0xF6, 0xEF, 0x1E, 0x56, 0xBE}};
// {F6CEB4B3-4E4C-40DD-B883-8D8DE5EA0CD5}
inline constexpr IID IID_ID3DXEffect = {0xF6CEB4B3, 0x4E4C, 0x40DD, {0xB8, 0x83, 0x8D, 0x8D, 0xE5, 0xEA, 0x0C, 0xD5}};
// {51B8A949-1A31-47E6-BEA0-4B30DB53F1E0}
inline constexpr IID IID_ID3DXEffectCompiler = {
    0x51B8A949, 0x1A31, 0x47E6, {0xBE, 0xA0, 0x4B, 0x30, 0xDB, 0x53, 0xF1, 0xE0}};

// Receives the states and constants an effect sets while it runs, in place of the device.
struct ID3DXEffectStateManager : IUnknown {
  virtual HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) = 0;
  virtual HRESULT SetMaterial(const D3DMATERIAL9* material) = 0;
  virtual HRESULT SetLight(DWORD index, const D3DLIGHT9* light) = 0;
  virtual HRESULT LightEnable(DWORD index, BOOL enable) = 0;
  virtual HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) = 0;
  virtual HRESULT SetTexture(DWORD stage, LPDIRECT3DBASETEXTURE9 texture) = 0;
  virtual HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) = 0;
  virtual HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) = 0;
  virtual HRESULT SetNPatchMode(FLOAT segments) = 0;
  virtual HRESULT SetFVF(DWORD fvf) = 0;
  virtual HRESULT SetVertexShader(LPDIRECT3DVERTEXSHADER9 shader) = 0;
  virtual HRESULT SetVertexShaderConstantF(UINT start, const FLOAT* data, UINT registers) = 0;
  virtual HRESULT SetVertexShaderConstantI(UINT start, const INT* data, UINT registers) = 0;
  virtual HRESULT SetVertexShaderConstantB(UINT start, const BOOL* data, UINT registers) = 0;
  virtual HRESULT SetPixelShader(LPDIRECT3DPIXELSHADER9 shader) = 0;
  virtual HRESULT SetPixelShaderConstantF(UINT start, const FLOAT* data, UINT registers) = 0;
  virtual HRESULT SetPixelShaderConstantI(UINT start, const INT* data, UINT registers) = 0;
  virtual HRESULT SetPixelShaderConstantB(UINT start, const BOOL* data, UINT registers) = 0;
};
using LPD3DXEFFECTSTATEMANAGER = ID3DXEffectStateManager*;

struct ID3DXEffectPool : IUnknown {};
using LPD3DXEFFECTPOOL = ID3DXEffectPool*;

// The description interface: parameters, annotations, techniques and passes, values. Annotations
// are read with the parameter calls on their handles.
struct ID3DXBaseEffect : IUnknown {
  virtual HRESULT GetDesc(D3DXEFFECT_DESC* desc) = 0;
  virtual HRESULT GetParameterDesc(D3DXHANDLE parameter, D3DXPARAMETER_DESC* desc) = 0;
  virtual HRESULT GetTechniqueDesc(D3DXHANDLE technique, D3DXTECHNIQUE_DESC* desc) = 0;
  virtual HRESULT GetPassDesc(D3DXHANDLE pass, D3DXPASS_DESC* desc) = 0;
  // Top-level parameters only: parent must be null.
  virtual D3DXHANDLE GetParameter(D3DXHANDLE parent, UINT index) = 0;
  virtual D3DXHANDLE GetParameterByName(D3DXHANDLE parent, LPCSTR name) = 0;
  virtual D3DXHANDLE GetParameterBySemantic(D3DXHANDLE parent, LPCSTR semantic) = 0;
  virtual D3DXHANDLE GetTechnique(UINT index) = 0;
  virtual D3DXHANDLE GetTechniqueByName(LPCSTR name) = 0;
  virtual D3DXHANDLE GetPass(D3DXHANDLE technique, UINT index) = 0;
  virtual D3DXHANDLE GetPassByName(D3DXHANDLE technique, LPCSTR name) = 0;
  // object: a parameter, technique or pass.
  virtual D3DXHANDLE GetAnnotation(D3DXHANDLE object, UINT index) = 0;
  virtual D3DXHANDLE GetAnnotationByName(D3DXHANDLE object, LPCSTR name) = 0;
  // Raw values: 4 bytes per component, in the parameter's row-major order.
  virtual HRESULT SetValue(D3DXHANDLE parameter, LPCVOID data, UINT bytes) = 0;
  virtual HRESULT GetValue(D3DXHANDLE parameter, LPVOID data, UINT bytes) = 0;
  virtual HRESULT SetBool(D3DXHANDLE parameter, BOOL value) = 0;
  virtual HRESULT GetBool(D3DXHANDLE parameter, BOOL* value) = 0;
  virtual HRESULT SetBoolArray(D3DXHANDLE parameter, const BOOL* values, UINT count) = 0;
  virtual HRESULT GetBoolArray(D3DXHANDLE parameter, BOOL* values, UINT count) = 0;
  virtual HRESULT SetInt(D3DXHANDLE parameter, INT value) = 0;
  virtual HRESULT GetInt(D3DXHANDLE parameter, INT* value) = 0;
  virtual HRESULT SetIntArray(D3DXHANDLE parameter, const INT* values, UINT count) = 0;
  virtual HRESULT GetIntArray(D3DXHANDLE parameter, INT* values, UINT count) = 0;
  virtual HRESULT SetFloat(D3DXHANDLE parameter, FLOAT value) = 0;
  virtual HRESULT GetFloat(D3DXHANDLE parameter, FLOAT* value) = 0;
  virtual HRESULT SetFloatArray(D3DXHANDLE parameter, const FLOAT* values, UINT count) = 0;
  virtual HRESULT GetFloatArray(D3DXHANDLE parameter, FLOAT* values, UINT count) = 0;
  virtual HRESULT SetVector(D3DXHANDLE parameter, const D3DXVECTOR4* vector) = 0;
  virtual HRESULT GetVector(D3DXHANDLE parameter, D3DXVECTOR4* vector) = 0;
  virtual HRESULT SetVectorArray(D3DXHANDLE parameter, const D3DXVECTOR4* vectors, UINT count) = 0;
  virtual HRESULT GetVectorArray(D3DXHANDLE parameter, D3DXVECTOR4* vectors, UINT count) = 0;
  virtual HRESULT SetMatrix(D3DXHANDLE parameter, const D3DXMATRIX* matrix) = 0;
  virtual HRESULT GetMatrix(D3DXHANDLE parameter, D3DXMATRIX* matrix) = 0;
  virtual HRESULT SetMatrixArray(D3DXHANDLE parameter, const D3DXMATRIX* matrices, UINT count) = 0;
  virtual HRESULT GetMatrixArray(D3DXHANDLE parameter, D3DXMATRIX* matrices, UINT count) = 0;
  virtual HRESULT SetMatrixTranspose(D3DXHANDLE parameter, const D3DXMATRIX* matrix) = 0;
  virtual HRESULT GetMatrixTranspose(D3DXHANDLE parameter, D3DXMATRIX* matrix) = 0;
  virtual HRESULT SetMatrixTransposeArray(D3DXHANDLE parameter, const D3DXMATRIX* matrices, UINT count) = 0;
  virtual HRESULT GetMatrixTransposeArray(D3DXHANDLE parameter, D3DXMATRIX* matrices, UINT count) = 0;
  virtual HRESULT SetString(D3DXHANDLE parameter, LPCSTR text) = 0;
  virtual HRESULT GetString(D3DXHANDLE parameter, LPCSTR* text) = 0;  // owned by the effect
  virtual HRESULT SetTexture(D3DXHANDLE parameter, LPDIRECT3DBASETEXTURE9 texture) = 0;
  // The texture gets a reference the caller releases; null when none is set.
  virtual HRESULT GetTexture(D3DXHANDLE parameter, LPDIRECT3DBASETEXTURE9* texture) = 0;
};

// An effect on a device. Begin(passes, flags) saves the states the technique's passes change unless
// flags say D3DXFX_DONOTSAVESTATE (1), and End restores them; D3DXFX_DONOTSAVESHADERSTATE (2) and
// D3DXFX_DONOTSAVESAMPLERSTATE (4) leave out shaders and sampler states. States, textures, shaders
// and constants go to the state manager when one is set, else to the device.
struct ID3DXEffect : ID3DXBaseEffect {
  virtual HRESULT GetPool(LPD3DXEFFECTPOOL* pool) = 0;
  virtual HRESULT SetTechnique(D3DXHANDLE technique) = 0;
  virtual D3DXHANDLE GetCurrentTechnique() = 0;
  virtual HRESULT ValidateTechnique(D3DXHANDLE technique) = 0;
  virtual HRESULT FindNextValidTechnique(D3DXHANDLE technique, D3DXHANDLE* next) = 0;
  virtual BOOL IsParameterUsed(D3DXHANDLE parameter, D3DXHANDLE technique) = 0;
  virtual HRESULT Begin(UINT* passes, DWORD flags) = 0;
  virtual HRESULT BeginPass(UINT pass) = 0;
  virtual HRESULT CommitChanges() = 0;
  virtual HRESULT EndPass() = 0;
  virtual HRESULT End() = 0;
  virtual HRESULT GetDevice(LPDIRECT3DDEVICE9* device) = 0;
  virtual HRESULT OnLostDevice() = 0;
  virtual HRESULT OnResetDevice() = 0;
  virtual HRESULT SetStateManager(LPD3DXEFFECTSTATEMANAGER manager) = 0;
  virtual HRESULT GetStateManager(LPD3DXEFFECTSTATEMANAGER* manager) = 0;
};
using LPD3DXEFFECT = ID3DXEffect*;

// An effect read without a device: the description interface only. QueryInterface refuses
// IID_ID3DXEffect.
struct ID3DXEffectCompiler : ID3DXBaseEffect {};
using LPD3DXEFFECTCOMPILER = ID3DXEffectCompiler*;

// pool must be null. errors (optional) receive the message text of a failure.
HRESULT D3DXCreateEffect(LPDIRECT3DDEVICE9 device, LPCVOID data, UINT bytes, const D3DXMACRO* defines,
                         LPD3DXINCLUDE include, DWORD flags, LPD3DXEFFECTPOOL pool, LPD3DXEFFECT* effect,
                         LPD3DXBUFFER* errors);
HRESULT D3DXCreateEffectCompiler(LPCSTR data, UINT bytes, const D3DXMACRO* defines, LPD3DXINCLUDE include,
                                 DWORD flags, LPD3DXEFFECTCOMPILER* compiler, LPD3DXBUFFER* errors);
