// D3DXCompileShader, D3DXAssembleShader and their FromFile forms, readers of compiled code and the
// profiles of a device.
#include <windows.h>

#include <algorithm>
#include <cstring>

#include "base/GeGbkRule.h"
#include "platform/d3dx9/D3DXInternal.h"
#include "platform/d3dx9/HlslProgram.h"
#include "platform/d3dx9/ShaderCode.h"

namespace platform::d3dx9::detail {

namespace {

using d3d9::ShaderBlob;
using d3d9::ShaderBlobStatus;

// Turns shader source into blobs and reads such blobs back. Memory and file calls meet in
// CompileSource or AssembleSource, which preprocess the text, fill a ShaderBlob and finish in
// Deliver, where it is serialized and handed out as a buffer and, for compiled source, a constant
// table. In the other direction ReadCode bounds and parses a blob for the semantics and constant
// table calls. File calls supply a FileInclude when the caller has no include handler, and it
// finds nested includes through the files still open. Both paths update the shared counters in
// Ctl().
constexpr size_t kMaxSourceBytes = size_t{16} << 20;
const char kMemorySourceName[] = "memory";

// Expects the caller to have set the outputs to null already. The buffer is stored in *shader only
// after the table has succeeded, so a failure never leaves the caller with half a result.
HRESULT Deliver(const ShaderBlob& blob, Diagnostics& diagnostics, LPD3DXBUFFER* shader, LPD3DXBUFFER* errors,
                LPD3DXCONSTANTTABLE* table) {
  std::vector<uint8_t> bytes = d3d9::WriteShaderBlob(blob);
  if (bytes.empty()) {
    diagnostics.Error(0, 1, 1, 4550, "the program does not fit the shader code format");
    ReturnErrors(diagnostics.Text(), errors);
    return E_FAIL;
  }
  ID3DXBuffer* code = nullptr;
  if (shader) {
    code = NewBuffer(bytes.data(), bytes.size());
    if (!code) return E_OUTOFMEMORY;
  }
  if (table) {
    // The table is built from the same serialized bytes that the buffer receives, so the two
    // agree.
    HRESULT hr = NewConstantTable(bytes.data(), bytes.size(), blob, table);
    if (FAILED(hr)) {
      // The caller has not seen this buffer yet, so it has to be released here.
      if (code) code->Release();
      return hr;
    }
  }
  if (shader) *shader = code;
  ReturnErrors(std::string(), errors);
  return D3D_OK;
}

// Counts the call, clears the outputs, then runs ReadProgram, CompileEntry and Deliver in that
// order, each working on the result of the one before. Source errors return E_FAIL with the
// collected messages; a missing entry or profile returns D3DERR_INVALIDCALL without any text.
HRESULT CompileSource(std::string_view source, const std::string& name, const D3DXMACRO* defines,
                      ID3DXInclude* include, LPCSTR entry, LPCSTR profile, DWORD flags, LPD3DXBUFFER* shader,
                      LPD3DXBUFFER* errors, LPD3DXCONSTANTTABLE* table) {
  Ctl().compiles.fetch_add(1, std::memory_order_relaxed);
  Ctl().lastCompileFlags.store(flags, std::memory_order_relaxed);
  if (shader) *shader = nullptr;
  if (table) *table = nullptr;
  if (errors) *errors = nullptr;
  if (!entry || !profile) return D3DERR_INVALIDCALL;
  Diagnostics diagnostics;
  Program program;
  ShaderBlob blob;
  if (!ReadProgram(source, name, defines, include, diagnostics, program)) {
    ReturnErrors(diagnostics.Text(), errors);
    return E_FAIL;
  }
  Token at;
  at.line = at.column = 1;
  if (!CompileEntry(program, entry, profile, flags, diagnostics, at, blob, nullptr)) {
    ReturnErrors(diagnostics.Text(), errors);
    return E_FAIL;
  }
  return Deliver(blob, diagnostics, shader, errors, table);
}

// Assembly comments start with ';' and run to the end of the line.
std::string WithoutAssemblyComments(std::string_view source) {
  // Comments are overwritten with spaces rather than removed, so the remaining tokens keep the
  // line and column that messages report.
  std::string text(source);
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // An unclosed quote ends with its line and cannot hide the comments of later lines.
    if (c == '\n') inString = false;
    if (c == '"') inString = !inString;
    if (c == ';' && !inString) {
      while (i < text.size() && text[i] != '\n') text[i++] = ' ';
      // The inner loop stops on the newline or at the end; stepping back lets the outer ++i land
      // there. It has consumed at least the ';', so i cannot drop below zero.
      --i;
    }
  }
  return text;
}

// "dcl_texcoord1" -> usage and index.
bool DeclarationUsage(const std::string& mnemonic, uint32_t& usage, uint32_t& index) {
  // The position in this table is the D3DDECLUSAGE value, so the order matters and the loop bound
  // below must match its length. "dcl_texcoord1" gives usage 5 and index 1.
  static const char* const kUsages[] = {"position", "blendweight", "blendindices", "normal",    "psize",
                                        "texcoord", "tangent",     "binormal",     "tessfactor", "positiont",
                                        "color",    "fog",         "depth",        "sample"};
  if (mnemonic.compare(0, 4, "dcl_") != 0) return false;
  std::string rest = mnemonic.substr(4);
  size_t digits = rest.size();
  while (digits > 0 && rest[digits - 1] >= '0' && rest[digits - 1] <= '9') --digits;
  std::string name = rest.substr(0, digits);
  // At most two digits reach stoul, so it cannot overflow. "dcl_texcoord16" passes here and is
  // refused by the limit of 15 below.
  if (rest.size() - digits > 2) return false;
  index = digits < rest.size() ? static_cast<uint32_t>(std::stoul(rest.substr(digits))) : 0;
  for (uint32_t u = 0; u < 14; ++u) {
    if (name == kUsages[u]) {
      usage = u;
      return index <= 15;
    }
  }
  // Names outside the table, such as the "2d" of "dcl_2d", carry no semantic.
  return false;
}

// Works in one pass over the preprocessed tokens: the version comes first, then each line is
// encoded and also inspected for its semantic or its instruction count. The first error ends the
// assembly.
HRESULT AssembleSource(std::string_view source, const std::string& name, const D3DXMACRO* defines,
                       ID3DXInclude* include, DWORD flags, LPD3DXBUFFER* shader, LPD3DXBUFFER* errors) {
  Ctl().assemblies.fetch_add(1, std::memory_order_relaxed);
  Ctl().lastAssembleFlags.store(flags, std::memory_order_relaxed);
  if (shader) *shader = nullptr;
  if (errors) *errors = nullptr;
  (void)(flags & 3);  // debug information and validation make no difference here
  Diagnostics diagnostics;
  std::vector<Token> tokens;
  Preprocessor preprocessor(diagnostics, include);
  std::string text = WithoutAssemblyComments(source);
  if (!preprocessor.Run(text, name, defines, tokens)) {
    ReturnErrors(diagnostics.Text(), errors);
    return E_FAIL;
  }
  // Adds the error to the messages gathered so far and returns them all, so callers can write
  // return fail(...).
  auto fail = [&](const Token& at, int code, const std::string& message) {
    diagnostics.Error(at, code, message);
    ReturnErrors(diagnostics.Text(), errors);
    return E_FAIL;
  };
  Token start;
  start.line = start.column = 1;
  if (tokens.empty()) return fail(start, 5500, "the program must start with vs_x_y or ps_x_y");
  // "vs_2_0" or "vs.2.0".
  std::string profile;
  // Index of the first token after the version: 1 for "vs_2_0", 2 for the dotted form, which takes
  // two tokens.
  size_t pos = 1;
  const Token& first = tokens[0];
  // "vs.2.0" reads as "vs" and the number ".2.0".
  const Token* dotted = tokens.size() > 1 ? &tokens[1] : nullptr;
  if (first.kind == TokenKind::Identifier && (first.text == "vs" || first.text == "ps") && dotted &&
      dotted->kind == TokenKind::Number && dotted->text.size() == 4 && dotted->text[0] == '.' &&
      dotted->text[2] == '.') {
    // The digits sit at positions 1 and 3 of ".2.0", so "ps" becomes "ps_2_0", the same spelling
    // as the undotted form.
    profile = first.text + "_" + dotted->text[1] + "_" + dotted->text[3];
    pos = 2;
  } else if (first.kind == TokenKind::Identifier) {
    profile = first.text;
  }
  ProfileLimits limits;
  if (d3d9::ShaderVersionFromProfile(profile) == 0 || !LimitsOf(profile, limits))
    return fail(first, 5500, "the program must start with vs_x_y or ps_x_y, not '" + first.text + "'");
  ShaderBlob blob;
  blob.version = d3d9::ShaderVersionFromProfile(profile);
  blob.profile = profile;
  uint32_t instructions = 0;
  // The token stream opens with the version and is closed by the end token after the loop. A
  // program of only "vs_2_0" gives two tokens, 8 bytes.
  std::vector<uint32_t> code{blob.version};
  while (pos < tokens.size()) {
    // A statement runs up to the next token that starts a line.
    size_t end = pos + 1;
    while (end < tokens.size() && !tokens[end].lineStart) ++end;
    // Receives the whole line, with any "+" or predicate. The steps below move pos only to find
    // the mnemonic, and pos = end then goes on to the next line.
    if (!EncodeAssemblyLine(tokens, pos, end, blob.version, diagnostics, code)) {
      ReturnErrors(diagnostics.Text(), errors);
      return E_FAIL;
    }
    if (tokens[pos].Is("+") && pos + 1 < end) ++pos;  // co-issued
    if (tokens[pos].Is("(")) {                         // predicated
      while (pos + 1 < end && !tokens[pos].Is(")")) ++pos;
      // Steps past the ")" to the mnemonic: "(p0) add r0, r1, r2" ends up on "add". With nothing
      // after the ")", pos stays there and the identifier check reports it.
      if (pos + 1 < end) ++pos;
    }
    const Token& mnemonic = tokens[pos];
    if (mnemonic.kind != TokenKind::Identifier) return fail(mnemonic, 5500, "syntax error: '" + mnemonic.text + "'");
    uint32_t usage = 0, index = 0;
    if (DeclarationUsage(mnemonic.text, usage, index)) {
      if (end - pos < 2 || tokens[pos + 1].kind != TokenKind::Identifier)
        return fail(mnemonic, 5500, mnemonic.text + " needs a register");
      // The first letter of the register picks the list: 'v' for inputs, 'o' for outputs. A
      // semantic on another register is encoded but not listed.
      char file = tokens[pos + 1].text[0];
      std::vector<d3d9::ShaderSemantic>& list = file == 'v' ? blob.inputs : blob.outputs;
      d3d9::ShaderSemantic s{usage, index};
      if (file == 'v' || file == 'o') {
        // Compares usage and index, not spelling, so "dcl_texcoord" and "dcl_texcoord0" on the
        // same list are duplicates.
        if (std::find(list.begin(), list.end(), s) != list.end())
          return fail(mnemonic, 5500, "semantic " + mnemonic.text + " declared twice");
        if (list.size() >= d3d9::kShaderBlobMaxSemantics) return fail(mnemonic, 5500, "too many declarations");
        list.push_back(s);
      }
    } else if (mnemonic.text.compare(0, 3, "dcl") != 0 && mnemonic.text.compare(0, 3, "def") != 0) {
      // Lines beginning with "dcl" or "def", such as "defi", are not counted against the limit. A
      // co-issued line counts as one of its own.
      ++instructions;
    }
    pos = end;
  }
  // The total is known only after the last line, so the error points at the last token.
  if (instructions > limits.instructions)
    return fail(tokens.back(), 5608,
                FormatText("%u instructions; %s allows %u", instructions, profile.c_str(), limits.instructions));
  code.push_back(D3DPS_END());
  blob.body = d3d9::MakeShaderBody(d3d9::ShaderCodeKind::kTokens, instructions, code.data(), code.size() * 4);
  return Deliver(blob, diagnostics, shader, errors, nullptr);
}

// With null semantics this only reports the count, so a caller can ask for the size first and then
// pass an array. The incoming *count is not read as a capacity: the array must hold the whole
// list.
HRESULT SemanticsOf(const DWORD* function, bool inputs, D3DXSEMANTIC* semantics, UINT* count) {
  if (!count) return D3DERR_INVALIDCALL;
  ShaderBlob blob;
  if (ReadCode(function, blob, nullptr) != ShaderBlobStatus::kOk) return D3DERR_INVALIDCALL;
  const std::vector<d3d9::ShaderSemantic>& list = inputs ? blob.inputs : blob.outputs;
  if (semantics) {
    for (size_t i = 0; i < list.size(); ++i) semantics[i] = D3DXSEMANTIC{list[i].usage, list[i].usageIndex};
  }
  *count = static_cast<UINT>(list.size());
  return D3D_OK;
}

// Main sources and includes share this limit of 16 << 20 = 16777216 bytes.
bool ReadSource(const char* file, std::vector<uint8_t>& bytes) { return ReadWholeFile(file, bytes, kMaxSourceBytes); }

}  // namespace

d3d9::ShaderBlobStatus ReadCode(const DWORD* function, d3d9::ShaderBlob& blob, size_t* size) {
  if (!function) return ShaderBlobStatus::kTruncated;
  // SIZE_MAX is the bound for a pointer outside the known buffers; there the size declared in the
  // header takes over.
  size_t known = KnownBytesAt(function, SIZE_MAX);
  // Clamped so that a buffer shorter than a header is not read past its end.
  size_t declared = d3d9::PeekShaderBlobSize(function, std::min(known, d3d9::kShaderBlobHeaderBytes));
  // Too few bytes for a header means truncated; enough bytes without a recognized header means
  // foreign code.
  if (declared == 0) return known < d3d9::kShaderBlobHeaderBytes ? ShaderBlobStatus::kTruncated : ShaderBlobStatus::kForeign;
  // A header that declares 400 bytes in a buffer of 300 is read with 300 as the bound.
  ShaderBlobStatus status = d3d9::ReadShaderBlob(function, std::min(known, declared), blob);
  if (status == ShaderBlobStatus::kOk && size) *size = declared;
  return status;
}

const char* VertexProfileOfCaps(const D3DCAPS9& caps) {
  DWORD v = caps.VertexShaderVersion;
  // The high word marks the stage, 0xFFFE for vertex shaders, and the low word holds major and
  // minor: 2.0 is 0xFFFE0200. Past this check, plain comparisons order the versions.
  if ((v >> 16) != 0xFFFE) return nullptr;
  if (v >= D3DVS_VERSION(3, 0)) return "vs_3_0";
  if (v >= D3DVS_VERSION(2, 0)) {
    const D3DVSHADERCAPS2_0& c = caps.VS20Caps;
    // All three are needed for vs_2_a; a device lacking one gets vs_2_0.
    bool extended = (c.Caps & D3DVS20CAPS_PREDICATION) && c.DynamicFlowControlDepth > 0 && c.NumTemps >= 13;
    return extended ? "vs_2_a" : "vs_2_0";
  }
  if (v >= D3DVS_VERSION(1, 1)) return "vs_1_1";
  return nullptr;
}

const char* PixelProfileOfCaps(const D3DCAPS9& caps) {
  DWORD v = caps.PixelShaderVersion;
  // Pixel shader versions carry 0xFFFF in the high word; a version of 0 fails here and gives null.
  if ((v >> 16) != 0xFFFF) return nullptr;
  if (v >= D3DPS_VERSION(3, 0)) return "ps_3_0";
  if (v >= D3DPS_VERSION(2, 0)) {
    const D3DPSHADERCAPS2_0& c = caps.PS20Caps;
    const DWORD aFlags = D3DPS20CAPS_ARBITRARYSWIZZLE | D3DPS20CAPS_GRADIENTINSTRUCTIONS | D3DPS20CAPS_PREDICATION |
                         D3DPS20CAPS_NODEPENDENTREADLIMIT | D3DPS20CAPS_NOTEXINSTRUCTIONLIMIT;
    // Tested before ps_2_b, so a device that meets both sets of conditions gets ps_2_a.
    if ((c.Caps & aFlags) == aFlags && c.NumTemps >= 22) return "ps_2_a";
    if (c.NumTemps >= 32 && c.NumInstructionSlots >= 512) return "ps_2_b";
    return "ps_2_0";
  }
  // The highest version is tested first and the first match wins: 1.3 fails the 1.4 test and
  // yields ps_1_3.
  if (v >= D3DPS_VERSION(1, 4)) return "ps_1_4";
  if (v >= D3DPS_VERSION(1, 3)) return "ps_1_3";
  if (v >= D3DPS_VERSION(1, 2)) return "ps_1_2";
  if (v >= D3DPS_VERSION(1, 1)) return "ps_1_1";
  return nullptr;
}

std::string DirectoryOf(const std::string& name) {
  size_t cut = 0;
  for (size_t i = 0; i < name.size();) {
    size_t n = GbkCharLength(name, i);
    // The second byte of a GBK character can equal '\\', so only single-byte characters count as
    // separators. "fx\\water.fx" gives "fx\\".
    if (n == 1 && (name[i] == '\\' || name[i] == '/')) cut = i + 1;
    i += n;
  }
  return name.substr(0, cut);
}

bool IsAbsoluteName(const std::string& name) {
  if (name.empty()) return false;
  if (name[0] == '\\' || name[0] == '/') return true;
  // "C:a.fx" counts too, although it has no separator after the colon, so no directory is put
  // before it.
  return name.size() > 1 && name[1] == ':' &&
         ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
}

HRESULT FileInclude::Open(D3DXINCLUDE_TYPE, LPCSTR fileName, LPCVOID parentData, LPCVOID* data, UINT* bytes) {
  if (!fileName || !data || !bytes) return E_FAIL;
  // The including file is recognized by the data pointer an earlier Open returned for it. A null
  // or unknown parent, or one already closed, falls back to the root directory.
  std::string directory = root_;
  for (const auto& f : open_)
    if (parentData && f->bytes.data() == parentData) directory = f->directory;
  // DirectoryOf keeps the last separator, so plain joining is enough: "fx\\" and "inc\\a.fxh" give
  // "fx\\inc\\a.fxh", and includes inside that file start from "fx\\inc\\".
  std::string path = IsAbsoluteName(fileName) ? std::string(fileName) : directory + fileName;
  auto file = std::make_unique<OpenFile>();
  if (!ReadSource(path.c_str(), file->bytes) || file->bytes.size() > 0xFFFFFFFFu) return E_FAIL;
  file->bytes.push_back(0);  // a non-null pointer for an empty file
  file->directory = DirectoryOf(path);
  *data = file->bytes.data();
  *bytes = static_cast<UINT>(file->bytes.size() - 1);
  // The list holds pointers, so the returned data stays in place while further includes are opened
  // and the vector grows.
  open_.push_back(std::move(file));
  return S_OK;
}

// Frees the file's bytes, so the pointer from Open must not be used afterwards. A pointer that is
// not open gives E_FAIL.
HRESULT FileInclude::Close(LPCVOID data) {
  for (size_t i = 0; i < open_.size(); ++i) {
    if (open_[i]->bytes.data() == data) {
      open_.erase(open_.begin() + static_cast<long>(i));
      return S_OK;
    }
  }
  return E_FAIL;
}

}  // namespace platform::d3dx9::detail

using namespace platform::d3dx9::detail;

HRESULT D3DXCompileShader(LPCSTR source, UINT sourceBytes, const D3DXMACRO* defines, LPD3DXINCLUDE include,
                          LPCSTR entry, LPCSTR profile, DWORD flags, LPD3DXBUFFER* shader, LPD3DXBUFFER* errors,
                          LPD3DXCONSTANTTABLE* table) {
  // Refused before CompileSource, so this call is not counted. An empty file, in contrast, does go
  // through CompileSource.
  if (!source || sourceBytes == 0) {
    if (shader) *shader = nullptr;
    if (errors) *errors = nullptr;
    if (table) *table = nullptr;
    return D3DERR_INVALIDCALL;
  }
  return CompileSource(std::string_view(source, sourceBytes), kMemorySourceName, defines, include, entry, profile,
                       flags, shader, errors, table);
}

HRESULT D3DXCompileShaderFromFileA(LPCSTR file, const D3DXMACRO* defines, LPD3DXINCLUDE include, LPCSTR entry,
                                   LPCSTR profile, DWORD flags, LPD3DXBUFFER* shader, LPD3DXBUFFER* errors,
                                   LPD3DXCONSTANTTABLE* table) {
  // Cleared here as well, because a file that cannot be read returns before CompileSource would do
  // it.
  if (shader) *shader = nullptr;
  if (errors) *errors = nullptr;
  if (table) *table = nullptr;
  std::vector<uint8_t> bytes;
  if (!file || !ReadSource(file, bytes)) {
    // CompileSource does the counting otherwise; the last flags keep their earlier value on this
    // path.
    Ctl().compiles.fetch_add(1, std::memory_order_relaxed);
    ReturnErrors(std::string(file ? file : "") + "(0,0): error X1507: failed to open source file\n", errors);
    return D3DERR_INVALIDCALL;
  }
  // Lives until the compilation returns and then frees whatever includes are still open. A handler
  // given by the caller replaces it.
  FileInclude local(DirectoryOf(file));
  return CompileSource(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), file, defines,
                       include ? include : &local, entry, profile, flags, shader, errors, table);
}

HRESULT D3DXAssembleShader(LPCSTR source, UINT sourceBytes, const D3DXMACRO* defines, LPD3DXINCLUDE include,
                           DWORD flags, LPD3DXBUFFER* shader, LPD3DXBUFFER* errors) {
  // As in D3DXCompileShader, missing source clears the outputs and is not counted.
  if (!source || sourceBytes == 0) {
    if (shader) *shader = nullptr;
    if (errors) *errors = nullptr;
    return D3DERR_INVALIDCALL;
  }
  return AssembleSource(std::string_view(source, sourceBytes), kMemorySourceName, defines, include, flags, shader,
                        errors);
}

HRESULT D3DXAssembleShaderFromFileA(LPCSTR file, const D3DXMACRO* defines, LPD3DXINCLUDE include, DWORD flags,
                                    LPD3DXBUFFER* shader, LPD3DXBUFFER* errors) {
  if (shader) *shader = nullptr;
  if (errors) *errors = nullptr;
  std::vector<uint8_t> bytes;
  if (!file || !ReadSource(file, bytes)) {
    // Counted here because AssembleSource is not reached.
    Ctl().assemblies.fetch_add(1, std::memory_order_relaxed);
    ReturnErrors(std::string(file ? file : "") + "(0,0): error X1507: failed to open source file\n", errors);
    return D3DERR_INVALIDCALL;
  }
  FileInclude local(DirectoryOf(file));
  return AssembleSource(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), file, defines,
                        include ? include : &local, flags, shader, errors);
}

HRESULT D3DXGetShaderConstantTable(const DWORD* function, LPD3DXCONSTANTTABLE* table) {
  if (!table) return D3DERR_INVALIDCALL;
  *table = nullptr;
  platform::d3d9::ShaderBlob blob;
  size_t size = 0;
  // Every read failure, a null function included, becomes D3DXERR_INVALIDDATA. On success size is
  // the length declared by the blob's header.
  if (ReadCode(function, blob, &size) != platform::d3d9::ShaderBlobStatus::kOk) return D3DXERR_INVALIDDATA;
  return NewConstantTable(function, size, blob, table);
}

DWORD D3DXGetShaderVersion(const DWORD* function) {
  if (!function) return 0;
  size_t known = KnownBytesAt(function, SIZE_MAX);
  // Only the header is checked, so a version is returned even if the rest of the blob is damaged.
  if (platform::d3d9::PeekShaderBlobSize(function, std::min(known, platform::d3d9::kShaderBlobHeaderBytes)) == 0)
    return 0;
  return function[0];
}

UINT D3DXGetShaderSize(const DWORD* function) {
  if (!function) return 0;
  size_t known = KnownBytesAt(function, SIZE_MAX);
  size_t declared =
      platform::d3d9::PeekShaderBlobSize(function, std::min(known, platform::d3d9::kShaderBlobHeaderBytes));
  // A blob that declares more bytes than its buffer holds reports 0 rather than a size that would
  // lead the caller past the end.
  return declared <= known ? static_cast<UINT>(declared) : 0;
}

HRESULT D3DXGetShaderInputSemantics(const DWORD* function, D3DXSEMANTIC* semantics, UINT* count) {
  return SemanticsOf(function, true, semantics, count);
}

HRESULT D3DXGetShaderOutputSemantics(const DWORD* function, D3DXSEMANTIC* semantics, UINT* count) {
  return SemanticsOf(function, false, semantics, count);
}

// The result is a string literal that the caller must not free, or null when the capabilities
// cannot be read or name no usable vertex stage.
LPCSTR D3DXGetVertexShaderProfile(LPDIRECT3DDEVICE9 device) {
  D3DCAPS9 caps{};
  if (!device || FAILED(device->GetDeviceCaps(&caps))) return nullptr;
  return VertexProfileOfCaps(caps);
}

LPCSTR D3DXGetPixelShaderProfile(LPDIRECT3DDEVICE9 device) {
  D3DCAPS9 caps{};
  if (!device || FAILED(device->GetDeviceCaps(&caps))) return nullptr;
  return PixelProfileOfCaps(caps);
}
