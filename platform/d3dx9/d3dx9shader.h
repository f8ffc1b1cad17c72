// D3DX shader compilation, assembly and constant tables. Compiled code is the blob of
// platform/d3d9/ShaderBlob.h. The HLSL stand-in reads the program's global uniforms, structures and
// function headers, checks the entry point, brackets and the profile's limits (registers, samplers,
// interpolators, an instruction estimate), drops uniforms the entry does not reach, allocates
// registers and records the entry's input and output semantics; it does not translate function
// bodies. Errors come back as text: "name(line,col): error Xnnnn: message".
#pragma once
#include "d3dx9core.h"

#define D3DXSHADER_DEBUG (1u << 0)
#define D3DXSHADER_SKIPVALIDATION (1u << 1)
#define D3DXSHADER_SKIPOPTIMIZATION (1u << 2)
#define D3DXSHADER_PACKMATRIX_ROWMAJOR (1u << 3)
#define D3DXSHADER_PACKMATRIX_COLUMNMAJOR (1u << 4)
#define D3DXSHADER_PARTIALPRECISION (1u << 5)
#define D3DXSHADER_NO_PRESHADER (1u << 8)
#define D3DXSHADER_AVOID_FLOW_CONTROL (1u << 9)
#define D3DXSHADER_PREFER_FLOW_CONTROL (1u << 10)
#define D3DXSHADER_ENABLE_BACKWARDS_COMPATIBILITY (1u << 12)
#define D3DXSHADER_IEEE_STRICTNESS (1u << 13)
#define D3DXSHADER_OPTIMIZATION_LEVEL0 (1u << 14)
#define D3DXSHADER_OPTIMIZATION_LEVEL1 0u
#define D3DXSHADER_OPTIMIZATION_LEVEL2 ((1u << 14) | (1u << 15))
#define D3DXSHADER_OPTIMIZATION_LEVEL3 (1u << 15)

// Names of constants, parameters, techniques and passes. A handle is only meaningful to the object
// that gave it and is never stored in a file; most effect calls also take a name in its place.
using D3DXHANDLE = const char*;

struct D3DXMACRO {
  LPCSTR Name;
  LPCSTR Definition;
};
using LPD3DXMACRO = D3DXMACRO*;

enum D3DXINCLUDE_TYPE : DWORD { D3DXINC_LOCAL = 0, D3DXINC_SYSTEM = 1 };

// Include handler: Open hands out the bytes of an included file (parentData is the data of the file
// that includes it, null for the main source); Close takes them back.
struct ID3DXInclude {
  virtual HRESULT Open(D3DXINCLUDE_TYPE type, LPCSTR fileName, LPCVOID parentData, LPCVOID* data, UINT* bytes) = 0;
  virtual HRESULT Close(LPCVOID data) = 0;
};
using LPD3DXINCLUDE = ID3DXInclude*;

enum D3DXREGISTER_SET : DWORD { D3DXRS_BOOL = 0, D3DXRS_INT4 = 1, D3DXRS_FLOAT4 = 2, D3DXRS_SAMPLER = 3 };

enum D3DXPARAMETER_CLASS : DWORD {
  D3DXPC_SCALAR = 0, D3DXPC_VECTOR = 1, D3DXPC_MATRIX_ROWS = 2, D3DXPC_MATRIX_COLUMNS = 3, D3DXPC_OBJECT = 4,
  D3DXPC_STRUCT = 5
};

enum D3DXPARAMETER_TYPE : DWORD {
  D3DXPT_VOID = 0, D3DXPT_BOOL = 1, D3DXPT_INT = 2, D3DXPT_FLOAT = 3, D3DXPT_STRING = 4, D3DXPT_TEXTURE = 5,
  D3DXPT_TEXTURE1D = 6, D3DXPT_TEXTURE2D = 7, D3DXPT_TEXTURE3D = 8, D3DXPT_TEXTURECUBE = 9, D3DXPT_SAMPLER = 10,
  D3DXPT_SAMPLER1D = 11, D3DXPT_SAMPLER2D = 12, D3DXPT_SAMPLER3D = 13, D3DXPT_SAMPLERCUBE = 14,
  D3DXPT_PIXELSHADER = 15, D3DXPT_VERTEXSHADER = 16, D3DXPT_PIXELFRAGMENT = 17, D3DXPT_VERTEXFRAGMENT = 18,
  D3DXPT_UNSUPPORTED = 19
};

struct D3DXCONSTANTTABLE_DESC {
  LPCSTR Creator;
  DWORD Version;
  UINT Constants;
};

struct D3DXCONSTANT_DESC {
  LPCSTR Name;
  D3DXREGISTER_SET RegisterSet;
  UINT RegisterIndex;
  UINT RegisterCount;
  D3DXPARAMETER_CLASS Class;
  D3DXPARAMETER_TYPE Type;
  UINT Rows;
  UINT Columns;
  UINT Elements;
  UINT StructMembers;
  UINT Bytes;
  LPCVOID DefaultValue;  // null when the program gives no initial value
};

// {AB3C758F-093E-4356-B762-4DB18F1B3A01}
inline constexpr IID IID_ID3DXConstantTable = {
    0xAB3C758F, 0x093E, 0x4356, {0xB7, 0x62, 0x4D, 0xB1, 0x8F, 0x1B, 0x3A, 0x01}};

// The constants of one compiled program. Its buffer is the program's code.
struct ID3DXConstantTable : ID3DXBuffer {
  virtual HRESULT GetDesc(D3DXCONSTANTTABLE_DESC* desc) = 0;
  // *count: in, the room in desc; out, the descriptions written (1).
  virtual HRESULT GetConstantDesc(D3DXHANDLE constant, D3DXCONSTANT_DESC* desc, UINT* count) = 0;
  virtual UINT GetSamplerIndex(D3DXHANDLE constant) = 0;  // (UINT)-1 for other constants
  // Top-level constants only: parent must be null.
  virtual D3DXHANDLE GetConstant(D3DXHANDLE parent, UINT index) = 0;
  virtual D3DXHANDLE GetConstantByName(D3DXHANDLE parent, LPCSTR name) = 0;
};
using LPD3DXCONSTANTTABLE = ID3DXConstantTable*;

struct D3DXSEMANTIC {
  UINT Usage;  // D3DDECLUSAGE
  UINT UsageIndex;
};

// The blob of source, entry and profile; errors (optional) receive the message text, table
// (optional) the program's constants.
HRESULT D3DXCompileShader(LPCSTR source, UINT sourceBytes, const D3DXMACRO* defines, LPD3DXINCLUDE include,
                          LPCSTR entry, LPCSTR profile, DWORD flags, LPD3DXBUFFER* shader, LPD3DXBUFFER* errors,
                          LPD3DXCONSTANTTABLE* table);
// The file goes through the platform's file names; without an include handler, includes are read
// relative to the including file.
HRESULT D3DXCompileShaderFromFileA(LPCSTR file, const D3DXMACRO* defines, LPD3DXINCLUDE include, LPCSTR entry,
                                   LPCSTR profile, DWORD flags, LPD3DXBUFFER* shader, LPD3DXBUFFER* errors,
                                   LPD3DXCONSTANTTABLE* table);
// Assembly: a leading "vs_x_y" or "ps_x_y" token, then one instruction per line; dcl_ lines of v
// registers give the input semantics. flags: D3DXSHADER_DEBUG, D3DXSHADER_SKIPVALIDATION.
HRESULT D3DXAssembleShader(LPCSTR source, UINT sourceBytes, const D3DXMACRO* defines, LPD3DXINCLUDE include,
                           DWORD flags, LPD3DXBUFFER* shader, LPD3DXBUFFER* errors);
HRESULT D3DXAssembleShaderFromFileA(LPCSTR file, const D3DXMACRO* defines, LPD3DXINCLUDE include, DWORD flags,
                                    LPD3DXBUFFER* shader, LPD3DXBUFFER* errors);

// Readers of compiled code. Code inside a buffer made by D3DX is read within that buffer; other
// code is trusted to hold the byte size its header declares.
HRESULT D3DXGetShaderConstantTable(const DWORD* function, LPD3DXCONSTANTTABLE* table);
DWORD D3DXGetShaderVersion(const DWORD* function);  // 0 for code that is not a blob
UINT D3DXGetShaderSize(const DWORD* function);      // 0 for code that is not a blob
// semantics (room for MAXD3DDECLLENGTH) may be null to ask for the count only.
HRESULT D3DXGetShaderInputSemantics(const DWORD* function, D3DXSEMANTIC* semantics, UINT* count);
HRESULT D3DXGetShaderOutputSemantics(const DWORD* function, D3DXSEMANTIC* semantics, UINT* count);

// The best profiles of a device's capabilities; null when it has no programmable stage.
LPCSTR D3DXGetVertexShaderProfile(LPDIRECT3DDEVICE9 device);
LPCSTR D3DXGetPixelShaderProfile(LPDIRECT3DDEVICE9 device);
