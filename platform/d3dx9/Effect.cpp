// ID3DXEffect and ID3DXEffectCompiler over an effect model: handles, typed values, techniques and
// passes run through the state manager or the device.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "platform/d3dx9/D3DXInternal.h"
#include "platform/d3dx9/EffectEvents.h"
#include "platform/d3dx9/EffectModel.h"

namespace platform::d3dx9::detail {

namespace {

// Runs D3DX effects from a parsed effect model. The create functions build the model from text,
// and BaseEffect owns it, giving out handles and keeping numeric values as 32-bit words. Setters
// reach a parameter through Writable, which stamps it with a rising clock; Effect compares those
// stamps with what it last sent, to upload only changed constants. Drawing follows Begin,
// BeginPass, optional sets with CommitChanges, EndPass and End. Begin records the device states
// the technique will touch, and End puts them back through the same StateSink that the passes
// write to.
const char kEffectCreator[] = "GE effect stand-in";

enum class HandleKind : uint8_t { Parameter, Annotation, Technique, Pass };

// The object behind a handle. The index counts within the model's list for that kind, not within
// handles_: with 3 parameters and 2 annotations, record 4 is annotation 1.
struct HandleRecord {
  HandleKind kind;
  uint32_t index;
};

// Reads a stored word by the type of its parameter. A float is a bit pattern, copied with memcpy
// to respect aliasing rules; a bool is 1.0 for any nonzero word; other types count as signed, so
// 0xFFFFFFFF gives -1.0.
float WordAsFloat(D3DXPARAMETER_TYPE type, uint32_t w) {
  if (type == D3DXPT_FLOAT) {
    float f;
    std::memcpy(&f, &w, 4);
    return f;
  }
  if (type == D3DXPT_BOOL) return w ? 1.0f : 0.0f;
  return static_cast<float>(static_cast<int32_t>(w));
}

int32_t WordAsInt(D3DXPARAMETER_TYPE type, uint32_t w) {
  if (type == D3DXPT_FLOAT) {
    float f;
    std::memcpy(&f, &w, 4);
    // Only NaN differs from itself. It must be caught before the clamp, which would pass it on to
    // a conversion with undefined behaviour.
    if (!(f == f)) return 0;
    // 2147483520 is the largest float below 2^31. A bound of 2147483647 would round up to 2^31 as
    // a float and overflow the conversion.
    return static_cast<int32_t>(std::clamp(f, -2147483648.0f, 2147483520.0f));
  }
  if (type == D3DXPT_BOOL) return w ? 1 : 0;
  return static_cast<int32_t>(w);
}

// Turns a caller's float into the word stored for a parameter's type. For a bool 0.25 becomes 1,
// while for an integer it becomes 0; -1.5 in an integer becomes -1, stored as 0xFFFFFFFF.
uint32_t FloatAsWord(D3DXPARAMETER_TYPE type, float f) {
  if (type == D3DXPT_FLOAT) {
    uint32_t w;
    std::memcpy(&w, &f, 4);
    return w;
  }
  if (type == D3DXPT_BOOL) return f != 0.0f;
  if (!(f == f)) return 0;
  return static_cast<uint32_t>(static_cast<int32_t>(std::clamp(f, -2147483648.0f, 2147483520.0f)));
}

// Integers bound for float parameters are rounded beyond 2^24: 16777217 is stored as 16777216.0.
uint32_t IntAsWord(D3DXPARAMETER_TYPE type, int32_t i) {
  if (type == D3DXPT_FLOAT) return FloatAsWord(type, static_cast<float>(i));
  if (type == D3DXPT_BOOL) return i != 0;
  return static_cast<uint32_t>(i);
}

// Divides the typed setters: the vector calls refuse both matrix classes and the matrix calls
// accept nothing else.
bool IsMatrix(const EffectValue& v) { return v.cls == D3DXPC_MATRIX_ROWS || v.cls == D3DXPC_MATRIX_COLUMNS; }

// The description interface, shared by effects and effect compilers.
template <class Interface>
class BaseEffect : public Interface {
 public:
  // Records are laid out as parameters, annotations, techniques, then passes. With 3, 2, 1 and 2
  // of them the bases are 3, 5 and 6, so pass 1 is record 7. The vector may move while it grows,
  // which is harmless because no handle is given out before the constructor ends. Versions start
  // at 1, above the 0 that marks an upload not yet made.
  explicit BaseEffect(EffectModel model) : m_(std::move(model)), versions_(m_.parameters.size(), 1) {
    for (size_t i = 0; i < m_.parameters.size(); ++i) handles_.push_back({HandleKind::Parameter, uint32_t(i)});
    annotationBase_ = handles_.size();
    for (size_t i = 0; i < m_.annotations.size(); ++i) handles_.push_back({HandleKind::Annotation, uint32_t(i)});
    techniqueBase_ = handles_.size();
    for (size_t i = 0; i < m_.techniques.size(); ++i) handles_.push_back({HandleKind::Technique, uint32_t(i)});
    passBase_ = handles_.size();
    for (size_t i = 0; i < m_.passes.size(); ++i) handles_.push_back({HandleKind::Pass, uint32_t(i)});
  }

  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    // The count is taken into a local because the object, refs_ included, is gone after the
    // delete. The virtual destructor lets this base class delete the whole effect.
    ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

  HRESULT GetDesc(D3DXEFFECT_DESC* desc) override {
    if (!desc) return D3DERR_INVALIDCALL;
    desc->Creator = kEffectCreator;
    desc->Parameters = static_cast<UINT>(m_.parameters.size());
    desc->Techniques = static_cast<UINT>(m_.techniques.size());
    desc->Functions = m_.functions;
    return D3D_OK;
  }

  // Takes a parameter by handle or name, but an annotation by handle only. The strings in the
  // description belong to the model, so they last no longer than the effect.
  HRESULT GetParameterDesc(D3DXHANDLE parameter, D3DXPARAMETER_DESC* desc) override {
    bool annotation = false;
    const EffectValue* v = ValueOf(parameter, &annotation);
    if (!v || !desc) return D3DERR_INVALIDCALL;
    *desc = D3DXPARAMETER_DESC{};
    if (annotation) {
      // Record cannot be null here: ValueOf sets the flag only after finding an annotation's
      // record.
      const EffectAnnotation& a = m_.annotations[Record(parameter)->index];
      desc->Name = a.name.c_str();
      desc->Flags = D3DX_PARAMETER_ANNOTATION;
    } else {
      const EffectParameter& p = m_.parameters[ParameterIndex(parameter)];
      desc->Name = p.name.c_str();
      desc->Semantic = p.semantic.empty() ? nullptr : p.semantic.c_str();
      desc->Annotations = static_cast<UINT>(p.annotations.size());
    }
    desc->Class = v->cls;
    desc->Type = v->type;
    desc->Rows = v->rows;
    desc->Columns = v->columns;
    desc->Elements = v->elements;
    // Numeric values take 4 bytes a component; other values, such as strings and textures, count 4
    // bytes an element.
    desc->Bytes = v->IsNumeric() ? static_cast<UINT>(v->Components() * 4) : 4 * v->ElementCount();
    return D3D_OK;
  }

  HRESULT GetTechniqueDesc(D3DXHANDLE technique, D3DXTECHNIQUE_DESC* desc) override {
    int t = TechniqueIndex(technique);
    if (t < 0 || !desc) return D3DERR_INVALIDCALL;
    const EffectTechnique& et = m_.techniques[size_t(t)];
    desc->Name = et.name.empty() ? nullptr : et.name.c_str();
    desc->Passes = static_cast<UINT>(et.passes.size());
    desc->Annotations = static_cast<UINT>(et.annotations.size());
    return D3D_OK;
  }

  // A pass is known by handle alone, since names are looked up within a technique by
  // GetPassByName. The shader pointers lead into code the model owns, and are null where the pass
  // has no program, shown by a negative index.
  HRESULT GetPassDesc(D3DXHANDLE pass, D3DXPASS_DESC* desc) override {
    const HandleRecord* r = Record(pass);
    if (!r || r->kind != HandleKind::Pass || !desc) return D3DERR_INVALIDCALL;
    const EffectPass& p = m_.passes[r->index];
    desc->Name = p.name.empty() ? nullptr : p.name.c_str();
    desc->Annotations = static_cast<UINT>(p.annotations.size());
    desc->pVertexShaderFunction = p.vertexProgram >= 0 ? m_.programs[size_t(p.vertexProgram)].code.data() : nullptr;
    desc->pPixelShaderFunction = p.pixelProgram >= 0 ? m_.programs[size_t(p.pixelProgram)].code.data() : nullptr;
    return D3D_OK;
  }

  // Parameters come first in handles_, so the index is also the record number. A parent is
  // refused, as this lookup covers top-level parameters only.
  D3DXHANDLE GetParameter(D3DXHANDLE parent, UINT index) override {
    if (parent || index >= m_.parameters.size()) return nullptr;
    return Handle(index);
  }

  D3DXHANDLE GetParameterByName(D3DXHANDLE parent, LPCSTR name) override {
    if (parent || !name) return nullptr;
    for (size_t i = 0; i < m_.parameters.size(); ++i)
      if (m_.parameters[i].name == name) return Handle(i);
    return nullptr;
  }

  D3DXHANDLE GetParameterBySemantic(D3DXHANDLE parent, LPCSTR semantic) override {
    if (parent || !semantic) return nullptr;
    // Semantics match without regard to case, unlike parameter names. Those without a semantic are
    // passed over, so an empty search text finds nothing.
    for (size_t i = 0; i < m_.parameters.size(); ++i)
      if (!m_.parameters[i].semantic.empty() && EqualsNoCase(m_.parameters[i].semantic, semantic)) return Handle(i);
    return nullptr;
  }

  D3DXHANDLE GetTechnique(UINT index) override {
    return index < m_.techniques.size() ? Handle(techniqueBase_ + index) : nullptr;
  }

  D3DXHANDLE GetTechniqueByName(LPCSTR name) override {
    if (!name) return nullptr;
    for (size_t i = 0; i < m_.techniques.size(); ++i)
      if (m_.techniques[i].name == name) return Handle(techniqueBase_ + i);
    return nullptr;
  }

  D3DXHANDLE GetPass(D3DXHANDLE technique, UINT index) override {
    int t = TechniqueIndex(technique);
    if (t < 0 || index >= m_.techniques[size_t(t)].passes.size()) return nullptr;
    // A technique lists its passes as indices into the list all techniques share. If its pass 0 is
    // entry 3 there, the handle is record passBase_ + 3.
    return Handle(passBase_ + m_.techniques[size_t(t)].passes[index]);
  }

  D3DXHANDLE GetPassByName(D3DXHANDLE technique, LPCSTR name) override {
    int t = TechniqueIndex(technique);
    if (t < 0 || !name) return nullptr;
    for (size_t p : m_.techniques[size_t(t)].passes)
      if (m_.passes[p].name == name) return Handle(passBase_ + p);
    return nullptr;
  }

  D3DXHANDLE GetAnnotation(D3DXHANDLE object, UINT index) override {
    const std::vector<size_t>* list = AnnotationsOf(object);
    if (!list || index >= list->size()) return nullptr;
    return Handle(annotationBase_ + (*list)[index]);
  }

  // Annotation names are matched without regard to case, and only among those of the given object.
  D3DXHANDLE GetAnnotationByName(D3DXHANDLE object, LPCSTR name) override {
    const std::vector<size_t>* list = AnnotationsOf(object);
    if (!list || !name) return nullptr;
    for (size_t a : *list)
      if (EqualsNoCase(m_.annotations[a].name, name)) return Handle(annotationBase_ + a);
    return nullptr;
  }

  HRESULT SetValue(D3DXHANDLE parameter, LPCVOID data, UINT bytes) override {
    EffectValue* v = Writable(parameter);
    // The bytes are copied with no conversion, so the caller must supply words of the parameter's
    // own type. Whole words only, and fewer than the value holds is fine: for a value of 4 words,
    // 8 bytes replace the first two, 20 bytes are refused.
    if (!v || !v->IsNumeric() || !data || bytes % 4 != 0 || bytes / 4 > v->words.size()) return D3DERR_INVALIDCALL;
    std::memcpy(v->words.data(), data, bytes);
    return D3D_OK;
  }

  HRESULT GetValue(D3DXHANDLE parameter, LPVOID data, UINT bytes) override {
    const EffectValue* v = ValueOf(parameter);
    if (!v || !v->IsNumeric() || !data || bytes < 4) return D3DERR_INVALIDCALL;
    // The size is rounded down to whole words and cut to the value: for a value of 4 words, 10
    // bytes asked give 8, and 64 give 16. The rest of the caller's memory is left alone.
    std::memcpy(data, v->words.data(), std::min<size_t>(bytes / 4, v->words.size()) * 4);
    return D3D_OK;
  }

  // The single-value calls are arrays of one, so on a vector or matrix they reach just the first
  // component.
  HRESULT SetBool(D3DXHANDLE parameter, BOOL value) override { return SetBoolArray(parameter, &value, 1); }
  HRESULT GetBool(D3DXHANDLE parameter, BOOL* value) override { return GetBoolArray(parameter, value, 1); }
  HRESULT SetBoolArray(D3DXHANDLE parameter, const BOOL* values, UINT count) override {
    // The value is reduced to 0 or 1 first, so a BOOL of 5 is stored as 1 or 1.0, not as 5.
    return SetComponents(parameter, count, values, [](D3DXPARAMETER_TYPE t, BOOL b) { return IntAsWord(t, b != 0); });
  }
  HRESULT GetBoolArray(D3DXHANDLE parameter, BOOL* values, UINT count) override {
    return GetComponents(parameter, count, values, [](D3DXPARAMETER_TYPE t, uint32_t w) {
      // Going through the float form makes -0.0 read as false, although its stored word is
      // 0x80000000.
      return static_cast<BOOL>(WordAsFloat(t, w) != 0.0f);
    });
  }
  HRESULT SetInt(D3DXHANDLE parameter, INT value) override { return SetIntArray(parameter, &value, 1); }
  HRESULT GetInt(D3DXHANDLE parameter, INT* value) override { return GetIntArray(parameter, value, 1); }
  HRESULT SetIntArray(D3DXHANDLE parameter, const INT* values, UINT count) override {
    return SetComponents(parameter, count, values, [](D3DXPARAMETER_TYPE t, INT i) { return IntAsWord(t, i); });
  }
  HRESULT GetIntArray(D3DXHANDLE parameter, INT* values, UINT count) override {
    return GetComponents(parameter, count, values, [](D3DXPARAMETER_TYPE t, uint32_t w) { return WordAsInt(t, w); });
  }
  HRESULT SetFloat(D3DXHANDLE parameter, FLOAT value) override { return SetFloatArray(parameter, &value, 1); }
  HRESULT GetFloat(D3DXHANDLE parameter, FLOAT* value) override { return GetFloatArray(parameter, value, 1); }
  HRESULT SetFloatArray(D3DXHANDLE parameter, const FLOAT* values, UINT count) override {
    return SetComponents(parameter, count, values, [](D3DXPARAMETER_TYPE t, FLOAT f) { return FloatAsWord(t, f); });
  }
  HRESULT GetFloatArray(D3DXHANDLE parameter, FLOAT* values, UINT count) override {
    return GetComponents(parameter, count, values,
                         [](D3DXPARAMETER_TYPE t, uint32_t w) { return WordAsFloat(t, w); });
  }

  HRESULT SetVector(D3DXHANDLE parameter, const D3DXVECTOR4* vector) override {
    return SetVectorArray(parameter, vector, 1);
  }
  HRESULT GetVector(D3DXHANDLE parameter, D3DXVECTOR4* vector) override { return GetVectorArray(parameter, vector, 1); }
  // Each vector fills one element, and components past the element's columns are dropped. In an
  // array of 3 columns the third vector starts at word 2 * 3 = 6 and its w is ignored. Unlike the
  // component arrays, a count of 0 succeeds and writes nothing.
  HRESULT SetVectorArray(D3DXHANDLE parameter, const D3DXVECTOR4* vectors, UINT count) override {
    EffectValue* v = Writable(parameter);
    if (!v || !v->IsNumeric() || IsMatrix(*v) || !vectors || count > v->ElementCount()) return D3DERR_INVALIDCALL;
    uint32_t n = std::min<uint32_t>(v->columns, 4);
    for (UINT e = 0; e < count; ++e) {
      const float* f = &vectors[e].x;
      for (uint32_t c = 0; c < n; ++c) v->words[size_t(e) * v->columns + c] = FloatAsWord(v->type, f[c]);
    }
    return D3D_OK;
  }
  HRESULT GetVectorArray(D3DXHANDLE parameter, D3DXVECTOR4* vectors, UINT count) override {
    const EffectValue* v = ValueOf(parameter);
    if (!v || !v->IsNumeric() || IsMatrix(*v) || !vectors || count > v->ElementCount()) return D3DERR_INVALIDCALL;
    uint32_t n = std::min<uint32_t>(v->columns, 4);
    for (UINT e = 0; e < count; ++e) {
      // Components the parameter lacks come back as zero: a value of 2 columns holding 1 and 2
      // reads as (1, 2, 0, 0).
      float f[4] = {0, 0, 0, 0};
      for (uint32_t c = 0; c < n; ++c) f[c] = WordAsFloat(v->type, v->words[size_t(e) * v->columns + c]);
      vectors[e] = D3DXVECTOR4(f);
    }
    return D3D_OK;
  }

  // The eight matrix calls differ only in count and transposition, and all meet in SetMatrices or
  // GetMatrices.
  HRESULT SetMatrix(D3DXHANDLE parameter, const D3DXMATRIX* matrix) override {
    return SetMatrices(parameter, matrix, 1, false);
  }
  HRESULT GetMatrix(D3DXHANDLE parameter, D3DXMATRIX* matrix) override {
    return GetMatrices(parameter, matrix, 1, false);
  }
  HRESULT SetMatrixArray(D3DXHANDLE parameter, const D3DXMATRIX* matrices, UINT count) override {
    return SetMatrices(parameter, matrices, count, false);
  }
  HRESULT GetMatrixArray(D3DXHANDLE parameter, D3DXMATRIX* matrices, UINT count) override {
    return GetMatrices(parameter, matrices, count, false);
  }
  HRESULT SetMatrixTranspose(D3DXHANDLE parameter, const D3DXMATRIX* matrix) override {
    return SetMatrices(parameter, matrix, 1, true);
  }
  HRESULT GetMatrixTranspose(D3DXHANDLE parameter, D3DXMATRIX* matrix) override {
    return GetMatrices(parameter, matrix, 1, true);
  }
  HRESULT SetMatrixTransposeArray(D3DXHANDLE parameter, const D3DXMATRIX* matrices, UINT count) override {
    return SetMatrices(parameter, matrices, count, true);
  }
  HRESULT GetMatrixTransposeArray(D3DXHANDLE parameter, D3DXMATRIX* matrices, UINT count) override {
    return GetMatrices(parameter, matrices, count, true);
  }

  HRESULT SetString(D3DXHANDLE parameter, LPCSTR text) override {
    EffectValue* v = Writable(parameter);
    if (!v || v->type != D3DXPT_STRING || !text) return D3DERR_INVALIDCALL;
    v->text = text;
    return D3D_OK;
  }
  // The pointer leads into the stored text. It holds only until the next SetString on this
  // parameter or the end of the effect.
  HRESULT GetString(D3DXHANDLE parameter, LPCSTR* text) override {
    const EffectValue* v = ValueOf(parameter);
    if (!v || v->type != D3DXPT_STRING || !text) return D3DERR_INVALIDCALL;
    *text = v->text.c_str();
    return D3D_OK;
  }

  HRESULT SetTexture(D3DXHANDLE parameter, LPDIRECT3DBASETEXTURE9 texture) override {
    EffectValue* v = Writable(parameter);
    if (!v || !v->IsTexture()) return D3DERR_INVALIDCALL;
    // The new texture is referenced before the old one is released. If both are the same object
    // and this effect holds its last reference, the other order would destroy it. Null clears the
    // parameter.
    if (texture) texture->AddRef();
    if (v->texture) v->texture->Release();
    v->texture = texture;
    return D3D_OK;
  }
  HRESULT GetTexture(D3DXHANDLE parameter, LPDIRECT3DBASETEXTURE9* texture) override {
    const EffectValue* v = ValueOf(parameter);
    if (!v || !v->IsTexture() || !texture) return D3DERR_INVALIDCALL;
    *texture = v->texture;
    // The caller receives its own reference and must release it.
    if (*texture) (*texture)->AddRef();
    return D3D_OK;
  }

 protected:
  // Each parameter's texture reference was taken by SetTexture or came with the model, and ends
  // here. The destructor is protected, so outside callers end an effect through Release.
  virtual ~BaseEffect() {
    for (EffectParameter& p : m_.parameters) {
      if (p.value.texture) p.value.texture->Release();
      p.value.texture = nullptr;
    }
  }

  // A handle is the address of a record, so handles_ must not grow or shrink once the constructor
  // has finished.
  D3DXHANDLE Handle(size_t record) const { return reinterpret_cast<D3DXHANDLE>(&handles_[record]); }

  const HandleRecord* Record(D3DXHANDLE handle) const {
    if (!handle || handles_.empty()) return nullptr;
    auto p = reinterpret_cast<uintptr_t>(handle);
    auto first = reinterpret_cast<uintptr_t>(handles_.data());
    auto last = reinterpret_cast<uintptr_t>(handles_.data() + handles_.size());
    // Callers may pass a name where a handle is expected, so the pointer is tested by its integer
    // value before anything is read through it. A record takes 8 bytes: offset 16 is record 2, and
    // offset 12 is no handle.
    if (p < first || p >= last || (p - first) % sizeof(HandleRecord) != 0) return nullptr;
    return &handles_[(p - first) / sizeof(HandleRecord)];
  }

  // A technique handle or name; -1 for neither.
  int TechniqueIndex(D3DXHANDLE technique) const {
    if (!technique) return -1;
    // A handle of another kind ends the search with -1; going on would compare the bytes of a
    // record as text.
    if (const HandleRecord* r = Record(technique)) return r->kind == HandleKind::Technique ? int(r->index) : -1;
    for (size_t i = 0; i < m_.techniques.size(); ++i)
      if (m_.techniques[i].name == technique) return int(i);
    return -1;
  }

  // A parameter handle or name: its index; SIZE_MAX for neither.
  size_t ParameterIndex(D3DXHANDLE parameter) const {
    if (!parameter) return SIZE_MAX;
    // As for techniques, a valid handle of the wrong kind is refused and not tried as a name.
    if (const HandleRecord* r = Record(parameter)) return r->kind == HandleKind::Parameter ? r->index : SIZE_MAX;
    for (size_t i = 0; i < m_.parameters.size(); ++i)
      if (m_.parameters[i].name == parameter) return i;
    return SIZE_MAX;
  }

  // The value of a parameter (handle or name) or annotation (handle).
  const EffectValue* ValueOf(D3DXHANDLE handle, bool* annotation = nullptr) const {
    if (annotation) *annotation = false;
    if (const HandleRecord* r = Record(handle)) {
      // The flag tells GetParameterDesc which list to read the name from, because a value does not
      // know its owner.
      if (r->kind == HandleKind::Annotation) {
        if (annotation) *annotation = true;
        return &m_.annotations[r->index].value;
      }
      return r->kind == HandleKind::Parameter ? &m_.parameters[r->index].value : nullptr;
    }
    // Names are tried against parameters alone; an annotation must first be found with
    // GetAnnotation or GetAnnotationByName.
    size_t i = ParameterIndex(handle);
    return i == SIZE_MAX ? nullptr : &m_.parameters[i].value;
  }

  // Parameters can be set; annotations cannot. Marks the parameter changed.
  EffectValue* Writable(D3DXHANDLE handle) {
    size_t i = ParameterIndex(handle);
    if (i == SIZE_MAX) return nullptr;
    // One clock serves all parameters, so their versions can be compared with each other, as
    // VersionOf does. The stamp comes before the setter checks its input, so a refused set costs
    // at most a needless upload. From the initial 1, the first set stamps 2 and a set of another
    // parameter stamps 3.
    versions_[i] = ++clock_;
    return &m_.parameters[i].value;
  }

  const std::vector<size_t>* AnnotationsOf(D3DXHANDLE object) const {
    if (const HandleRecord* r = Record(object)) {
      switch (r->kind) {
        case HandleKind::Parameter: return &m_.parameters[r->index].annotations;
        case HandleKind::Technique: return &m_.techniques[r->index].annotations;
        case HandleKind::Pass: return &m_.passes[r->index].annotations;
        // Annotations carry no annotations of their own.
        default: return nullptr;
      }
    }
    // For a plain name the parameters are tried first, so a parameter hides a technique of the
    // same name. Passes cannot be reached by name here.
    size_t p = ParameterIndex(object);
    if (p != SIZE_MAX) return &m_.parameters[p].annotations;
    int t = TechniqueIndex(object);
    return t >= 0 ? &m_.techniques[size_t(t)].annotations : nullptr;
  }

  template <class T, class Convert>
  HRESULT SetComponents(D3DXHANDLE parameter, UINT count, const T* values, Convert convert) {
    EffectValue* v = Writable(parameter);
    // The count runs over the flat words, across rows and elements alike. A shorter array leaves
    // the remaining words as they were; zero or too many is refused before any write.
    if (!v || !v->IsNumeric() || !values || count == 0 || count > v->words.size()) return D3DERR_INVALIDCALL;
    for (UINT i = 0; i < count; ++i) v->words[i] = convert(v->type, values[i]);
    return D3D_OK;
  }

  template <class T, class Convert>
  HRESULT GetComponents(D3DXHANDLE parameter, UINT count, T* values, Convert convert) const {
    const EffectValue* v = ValueOf(parameter);
    if (!v || !v->IsNumeric() || !values || count == 0 || count > v->words.size()) return D3DERR_INVALIDCALL;
    for (UINT i = 0; i < count; ++i) values[i] = convert(v->type, v->words[i]);
    return D3D_OK;
  }

  HRESULT SetMatrices(D3DXHANDLE parameter, const D3DXMATRIX* matrices, UINT count, bool transpose) {
    EffectValue* v = Writable(parameter);
    if (!v || !v->IsNumeric() || !IsMatrix(*v) || !matrices || count > v->ElementCount()) return D3DERR_INVALIDCALL;
    // Words are kept row by row for both matrix classes; ConvertConstant later picks rows or
    // columns for the registers. With 4 rows and 3 columns an element has 12 words, so element 1,
    // row 2, column 1 is word 12 + 2 * 3 + 1 = 19.
    size_t per = size_t{v->rows} * v->columns;
    for (UINT e = 0; e < count; ++e)
      for (uint32_t r = 0; r < v->rows; ++r)
        for (uint32_t c = 0; c < v->columns; ++c)
          v->words[e * per + r * v->columns + c] =
              FloatAsWord(v->type, transpose ? matrices[e].m[c][r] : matrices[e].m[r][c]);
    return D3D_OK;
  }

  HRESULT GetMatrices(D3DXHANDLE parameter, D3DXMATRIX* matrices, UINT count, bool transpose) const {
    const EffectValue* v = ValueOf(parameter);
    if (!v || !v->IsNumeric() || !IsMatrix(*v) || !matrices || count > v->ElementCount()) return D3DERR_INVALIDCALL;
    size_t per = size_t{v->rows} * v->columns;
    for (UINT e = 0; e < count; ++e) {
      // Cells outside a smaller parameter read as zero, not as identity: with 3 columns the last
      // column is all zero, m[3][3] included.
      std::memset(matrices[e].m, 0, sizeof matrices[e].m);
      for (uint32_t r = 0; r < v->rows; ++r) {
        for (uint32_t c = 0; c < v->columns; ++c) {
          float f = WordAsFloat(v->type, v->words[e * per + r * v->columns + c]);
          (transpose ? matrices[e].m[c][r] : matrices[e].m[r][c]) = f;
        }
      }
    }
    return D3D_OK;
  }

  std::atomic<ULONG> refs_{1};
  // Declared ahead of versions_, whose size the constructor takes from this member after the model
  // has been moved in.
  EffectModel m_;
  // Per parameter: the clock at its last write (1 for the value it was built with).
  std::vector<uint64_t> versions_;
  uint64_t clock_ = 1;
  // Handles point at these records; the three bases below mark where each later kind begins.
  std::vector<HandleRecord> handles_;
  size_t annotationBase_ = 0;
  size_t techniqueBase_ = 0;
  size_t passBase_ = 0;
};

// Offers the description and value calls of the base class with no device behind them, adding only
// its own interface identity.
class EffectCompiler final : public BaseEffect<ID3DXEffectCompiler> {
 public:
  using BaseEffect::BaseEffect;
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_ID3DXBaseEffect || riid == IID_ID3DXEffectCompiler) {
      *object = static_cast<ID3DXEffectCompiler*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
};

// Where a running effect sends states: its state manager, else its device.
class StateSink {
 public:
  // Neither pointer is referenced, so a sink is made for one operation and dropped. When there is
  // a manager it receives every state and the device gets none directly, leaving it to the manager
  // to pass them on.
  StateSink(ID3DXEffectStateManager* manager, IDirect3DDevice9* device) : manager_(manager), device_(device) {}
  HRESULT RenderState(DWORD type, DWORD value) {
    auto t = static_cast<D3DRENDERSTATETYPE>(type);
    return manager_ ? manager_->SetRenderState(t, value) : device_->SetRenderState(t, value);
  }
  HRESULT SamplerState(DWORD stage, DWORD type, DWORD value) {
    auto t = static_cast<D3DSAMPLERSTATETYPE>(type);
    return manager_ ? manager_->SetSamplerState(stage, t, value) : device_->SetSamplerState(stage, t, value);
  }
  HRESULT StageState(DWORD stage, DWORD type, DWORD value) {
    auto t = static_cast<D3DTEXTURESTAGESTATETYPE>(type);
    return manager_ ? manager_->SetTextureStageState(stage, t, value) : device_->SetTextureStageState(stage, t, value);
  }
  HRESULT Texture(DWORD stage, IDirect3DBaseTexture9* texture) {
    return manager_ ? manager_->SetTexture(stage, texture) : device_->SetTexture(stage, texture);
  }
  HRESULT VertexShader(IDirect3DVertexShader9* shader) {
    return manager_ ? manager_->SetVertexShader(shader) : device_->SetVertexShader(shader);
  }
  HRESULT PixelShader(IDirect3DPixelShader9* shader) {
    return manager_ ? manager_->SetPixelShader(shader) : device_->SetPixelShader(shader);
  }
  // Counts are in registers. A float or integer register is four values and a BOOL register one,
  // so data must hold count * 4 values here and in ConstantI, but only count in ConstantB.
  HRESULT ConstantF(bool vertex, UINT start, const float* data, UINT count) {
    if (manager_)
      return vertex ? manager_->SetVertexShaderConstantF(start, data, count)
                    : manager_->SetPixelShaderConstantF(start, data, count);
    return vertex ? device_->SetVertexShaderConstantF(start, data, count)
                  : device_->SetPixelShaderConstantF(start, data, count);
  }
  HRESULT ConstantI(bool vertex, UINT start, const int* data, UINT count) {
    if (manager_)
      return vertex ? manager_->SetVertexShaderConstantI(start, data, count)
                    : manager_->SetPixelShaderConstantI(start, data, count);
    return vertex ? device_->SetVertexShaderConstantI(start, data, count)
                  : device_->SetPixelShaderConstantI(start, data, count);
  }
  HRESULT ConstantB(bool vertex, UINT start, const BOOL* data, UINT count) {
    if (manager_)
      return vertex ? manager_->SetVertexShaderConstantB(start, data, count)
                    : manager_->SetPixelShaderConstantB(start, data, count);
    return vertex ? device_->SetVertexShaderConstantB(start, data, count)
                  : device_->SetPixelShaderConstantB(start, data, count);
  }

 private:
  ID3DXEffectStateManager* manager_;
  IDirect3DDevice9* device_;
};

class Effect final : public BaseEffect<ID3DXEffect> {
 public:
  // The per-program lists are sized from m_, since the model argument has already been moved from.
  // Shader slots start null and are filled when a pass first needs them, while the constant
  // layouts are prepared now so that uploads need no allocation.
  Effect(EffectModel model, IDirect3DDevice9* device)
      : BaseEffect(std::move(model)), device_(device), vertexShaders_(m_.programs.size(), nullptr),
        pixelShaders_(m_.programs.size(), nullptr), uploads_(m_.programs.size()) {
    device_->AddRef();
    // The first technique is current until SetTechnique is called. A model without techniques
    // keeps -1, which makes Begin fail.
    if (!m_.techniques.empty()) technique_ = 0;
    for (size_t i = 0; i < m_.programs.size(); ++i) PrepareUploads(m_.programs[i], uploads_[i]);
  }

  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_ID3DXBaseEffect || riid == IID_ID3DXEffect) {
      *object = static_cast<ID3DXEffect*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }

  HRESULT GetPool(LPD3DXEFFECTPOOL* pool) override {
    // Parameters are not shared through pools, and D3DXCreateEffect refuses one, so the answer is
    // a null pool with success.
    if (!pool) return D3DERR_INVALIDCALL;
    *pool = nullptr;
    return D3D_OK;
  }

  HRESULT SetTechnique(D3DXHANDLE technique) override {
    int t = TechniqueIndex(technique);
    // The technique is fixed between Begin and End, because the pass number and the saved states
    // belong to it.
    if (t < 0 || begun_) return D3DERR_INVALIDCALL;
    technique_ = t;
    return D3D_OK;
  }

  D3DXHANDLE GetCurrentTechnique() override { return technique_ < 0 ? nullptr : Handle(techniqueBase_ + size_t(technique_)); }

  HRESULT ValidateTechnique(D3DXHANDLE technique) override {
    int t = TechniqueIndex(technique);
    if (t < 0) return D3DERR_INVALIDCALL;
    const EffectTechnique& et = m_.techniques[size_t(t)];
    HRESULT answer;
    // A test's answer for this technique wins outright, before the device is asked.
    if (TechniqueResultOverride(et.name, answer)) return answer;
    bool software = device_->GetSoftwareVertexProcessing() != FALSE;
    if (TechniqueNeedsSoftwareProcessing(et.name) && !software) return E_FAIL;
    D3DCAPS9 caps{};
    if (FAILED(device_->GetDeviceCaps(&caps))) return E_FAIL;
    // Software vertex processing runs version 3.0 shaders whatever the hardware reports, so the
    // limit is raised to at least that. Version words of one shader kind share their upper half,
    // which lets plain integers order them: 0xFFFE0200 is below 0xFFFE0300.
    DWORD vertexLimit = software ? std::max<DWORD>(caps.VertexShaderVersion, D3DVS_VERSION(3, 0)) : caps.VertexShaderVersion;
    for (size_t p : et.passes) {
      const EffectPass& pass = m_.passes[p];
      if (pass.vertexProgram >= 0 && m_.programs[size_t(pass.vertexProgram)].blob.version > vertexLimit) return E_FAIL;
      if (pass.pixelProgram >= 0 && m_.programs[size_t(pass.pixelProgram)].blob.version > caps.PixelShaderVersion)
        return E_FAIL;
    }
    return D3D_OK;
  }

  // The search starts after the given technique, or at the first one when it is null. With nothing
  // left it returns S_FALSE, which is a success code, so a caller has to look at *next as well.
  HRESULT FindNextValidTechnique(D3DXHANDLE technique, D3DXHANDLE* next) override {
    if (!next) return D3DERR_INVALIDCALL;
    *next = nullptr;
    size_t start = 0;
    if (technique) {
      int t = TechniqueIndex(technique);
      if (t < 0) return D3DERR_INVALIDCALL;
      start = size_t(t) + 1;
    }
    for (size_t i = start; i < m_.techniques.size(); ++i) {
      D3DXHANDLE h = Handle(techniqueBase_ + i);
      if (SUCCEEDED(ValidateTechnique(h))) {
        *next = h;
        return D3D_OK;
      }
    }
    return S_FALSE;
  }

  BOOL IsParameterUsed(D3DXHANDLE parameter, D3DXHANDLE technique) override {
    size_t p = ParameterIndex(parameter);
    int t = TechniqueIndex(technique);
    if (p == SIZE_MAX || t < 0) return FALSE;
    // The flags hold one entry per parameter, in the model's parameter order.
    return m_.techniques[size_t(t)].usedParameters[p] ? TRUE : FALSE;
  }

  HRESULT Begin(UINT* passes, DWORD flags) override {
    if (begun_ || technique_ < 0) return D3DERR_INVALIDCALL;
    begun_ = true;
    beginFlags_ = flags;
    pass_ = -1;
    // States must be read before any pass writes its own, or End would put back the effect's
    // values instead of the caller's.
    if (!(flags & D3DXFX_DONOTSAVESTATE)) SaveStates(flags);
    if (passes) *passes = static_cast<UINT>(m_.techniques[size_t(technique_)].passes.size());
    return D3D_OK;
  }

  HRESULT BeginPass(UINT pass) override {
    // Passes do not nest: an open one must be closed by EndPass first, and the index counts within
    // the current technique.
    if (!begun_ || pass_ >= 0 || pass >= m_.techniques[size_t(technique_)].passes.size()) return D3DERR_INVALIDCALL;
    pass_ = static_cast<int>(pass);
    const EffectPass& p = CurrentPass();
    StateSink sink(manager_, device_);
    HRESULT result = D3D_OK;
    // A failing state does not stop the pass. The rest is still applied and the first failure is
    // returned: success, error A, error B gives A. The pass stays open either way, so EndPass is
    // still due.
    auto note = [&](HRESULT hr) {
      if (FAILED(hr) && SUCCEEDED(result)) result = hr;
    };
    for (const PassState& s : p.states) {
      switch (s.kind) {
        case PassState::Kind::Render: note(sink.RenderState(s.type, s.value)); break;
        case PassState::Kind::Sampler: note(sink.SamplerState(s.stage, s.type, s.value)); break;
        case PassState::Kind::Stage: note(sink.StageState(s.stage, s.type, s.value)); break;
        case PassState::Kind::Texture:
          // A texture state with no parameter behind it sends null, which unbinds the stage.
          note(sink.Texture(s.stage, s.parameter >= 0 ? m_.parameters[size_t(s.parameter)].value.texture : nullptr));
          break;
      }
    }
    // Setting a shader and having a program are separate facts. A pass that sets a shader but has
    // no program sends null and so turns the shader off, while one that sets none leaves the
    // current shader in place. If creation fails, shader is still null and null is what gets set.
    if (p.setsVertexShader) {
      IDirect3DVertexShader9* shader = nullptr;
      if (p.vertexProgram >= 0) note(VertexShaderOf(size_t(p.vertexProgram), shader));
      note(sink.VertexShader(shader));
    }
    if (p.setsPixelShader) {
      IDirect3DPixelShader9* shader = nullptr;
      if (p.pixelProgram >= 0) note(PixelShaderOf(size_t(p.pixelProgram), shader));
      note(sink.PixelShader(shader));
    }
    // All constants are sent at the start of a pass, even those unchanged since the last one.
    note(Upload(true));
    return result;
  }

  HRESULT CommitChanges() override {
    if (pass_ < 0) return D3DERR_INVALIDCALL;
    // Brings parameter changes made inside an open pass to the registers before the next draw,
    // sending only what is newer than the last upload.
    return Upload(false);
  }

  HRESULT EndPass() override {
    if (pass_ < 0) return D3DERR_INVALIDCALL;
    // The pass's states stay on the device; End is what puts the earlier ones back.
    pass_ = -1;
    return D3D_OK;
  }

  HRESULT End() override {
    if (!begun_) return D3DERR_INVALIDCALL;
    // End also closes a pass that is still open. With nothing saved, the restore below has nothing
    // to do.
    pass_ = -1;
    begun_ = false;
    RestoreStates();
    return D3D_OK;
  }

  HRESULT GetDevice(LPDIRECT3DDEVICE9* device) override {
    if (!device) return D3DERR_INVALIDCALL;
    device_->AddRef();
    *device = device_;
    return D3D_OK;
  }

  HRESULT OnLostDevice() override {
    // Loss and reset are only counted, for EffectDeviceEvents to read; the cached shaders are
    // kept.
    ++lostCount_;
    return D3D_OK;
  }
  HRESULT OnResetDevice() override {
    ++resetCount_;
    return D3D_OK;
  }

  HRESULT SetStateManager(LPD3DXEFFECTSTATEMANAGER manager) override {
    // Referenced before the release for the same reason as in SetTexture: the new manager may be
    // the old one. Null returns the effect to writing straight to the device.
    if (manager) manager->AddRef();
    if (manager_) manager_->Release();
    manager_ = manager;
    return D3D_OK;
  }
  HRESULT GetStateManager(LPD3DXEFFECTSTATEMANAGER* manager) override {
    if (!manager) return D3DERR_INVALIDCALL;
    *manager = manager_;
    if (manager_) manager_->AddRef();
    return D3D_OK;
  }

  uint32_t LostCount() const { return lostCount_; }
  uint32_t ResetCount() const { return resetCount_; }

 private:
  ~Effect() override {
    // An effect destroyed between Begin and End still owns the objects SaveStates read, so they
    // are released here.
    for (Saved& s : saved_)
      if (s.object) s.object->Release();
    for (IDirect3DVertexShader9* s : vertexShaders_)
      if (s) s->Release();
    for (IDirect3DPixelShader9* s : pixelShaders_)
      if (s) s->Release();
    if (manager_) manager_->Release();
    device_->Release();
  }

  // One device state as it was before Begin. Kind, stage and type together identify it, with 0 for
  // a part that does not apply; the old setting is in value for the numeric kinds and in object
  // for textures and shaders.
  struct Saved {
    enum class Kind { Render, Sampler, Stage, Texture, VertexShader, PixelShader } kind;
    DWORD stage;
    DWORD type;
    DWORD value;
    IUnknown* object;  // held: textures and shaders read from the device
  };

  // pass_ counts within the technique, whose list then gives the place in the model's passes. It
  // may be called only while a pass is open, as the indices are not checked.
  const EffectPass& CurrentPass() const {
    return m_.passes[m_.techniques[size_t(technique_)].passes[size_t(pass_)]];
  }

  // Creates the shader on first use and keeps it, so passes that share a program share one object.
  // The caller borrows the pointer from the cache and must not release it; on failure shader is
  // left as it was.
  HRESULT VertexShaderOf(size_t program, IDirect3DVertexShader9*& shader) {
    if (!vertexShaders_[program]) {
      HRESULT hr = device_->CreateVertexShader(m_.programs[program].code.data(), &vertexShaders_[program]);
      if (FAILED(hr)) return hr;
    }
    shader = vertexShaders_[program];
    return D3D_OK;
  }

  // Works like VertexShaderOf with a cache of its own. Creation goes straight to the device even
  // when a state manager is set, since the manager only receives states.
  HRESULT PixelShaderOf(size_t program, IDirect3DPixelShader9*& shader) {
    if (!pixelShaders_[program]) {
      HRESULT hr = device_->CreatePixelShader(m_.programs[program].code.data(), &pixelShaders_[program]);
      if (FAILED(hr)) return hr;
    }
    shader = pixelShaders_[program];
    return D3D_OK;
  }

  // A program's constants as last converted and sent: the registers of each constant, in the
  // register file's own type (floats; ints and BOOLs), and the parameter version each holds.
  struct ProgramUploads {
    std::vector<uint32_t> first;     // per constant: its first word in floats or ints
    std::vector<uint64_t> built;     // per constant: the version its words were converted from
    std::vector<uint64_t> sent;      // per constant: the version last sent (0: never)
    std::vector<float> floats;
    std::vector<int> ints;
  };

  // Gives each constant its fixed place in the word arrays. Float constants of 4 and 1 registers
  // start at words 0 and 16 and need 20 floats in all. Integers and BOOLs share one array, with
  // four words a register for the former and one for the latter.
  void PrepareUploads(const EffectProgram& program, ProgramUploads& u) {
    size_t n = program.blob.constants.size();
    u.first.assign(n, 0);
    // Zero is below each parameter's starting version of 1, so a constant's first upload always
    // converts and sends.
    u.built.assign(n, 0);
    u.sent.assign(n, 0);
    size_t floats = 0, ints = 0;
    for (size_t k = 0; k < n; ++k) {
      const d3d9::ShaderConstant& c = program.blob.constants[k];
      // A sampler sends a texture and states, not words, so it takes no room here.
      if (c.registerSet == D3DXRS_SAMPLER) continue;
      if (c.registerSet == D3DXRS_INT4) {
        u.first[k] = uint32_t(ints);
        ints += size_t{c.registerCount} * 4;
      } else if (c.registerSet == D3DXRS_BOOL) {
        u.first[k] = uint32_t(ints);
        ints += c.registerCount;
      } else {
        u.first[k] = uint32_t(floats);
        floats += size_t{c.registerCount} * 4;
      }
    }
    u.floats.assign(floats, 0.0f);
    u.ints.assign(ints, 0);
  }

  // The version of what a constant reads: a sampler also reads its texture parameter.
  uint64_t VersionOf(const EffectParameter& parameter, int index) const {
    uint64_t v = versions_[size_t(index)];
    // The maximum rises with a change to either parameter because both are stamped by one clock. A
    // sampler at 1 whose texture was set at 7 gives 7, and a later texture set at 9 gives 9.
    if (parameter.textureParameter >= 0) v = std::max(v, versions_[size_t(parameter.textureParameter)]);
    return v;
  }

  // The pass's programs' constants: all of them (a pass begins: the registers are the device's and
  // anyone may have written them since), or those whose parameter changed since they were last sent.
  HRESULT Upload(bool all) {
    const EffectPass& p = CurrentPass();
    HRESULT result = D3D_OK;
    // The vertex program goes first and a missing program is skipped. An error in one does not
    // keep the other from being uploaded.
    for (int program : {p.vertexProgram, p.pixelProgram}) {
      if (program < 0) continue;
      HRESULT hr = UploadConstants(m_.programs[size_t(program)], uploads_[size_t(program)], all);
      if (FAILED(hr) && SUCCEEDED(result)) result = hr;
    }
    return result;
  }

  // Converts a constant's registers from the parameter it reads.
  void ConvertConstant(const d3d9::ShaderConstant& c, const EffectValue& v, ProgramUploads& u, size_t k) {
    bool columns = c.parameterClass == D3DXPC_MATRIX_COLUMNS;
    bool rows = c.parameterClass == D3DXPC_MATRIX_ROWS;
    uint32_t elements = std::max<uint32_t>(1, c.elements);
    // A palette of 90 registers and 30 elements has 3 registers an element. With fewer registers
    // than elements, say 2 for 4, the division gives 0 and is raised to 1; the checks on target
    // then stop after the second register.
    uint32_t perElement = std::max<uint32_t>(1, c.registerCount / elements);
    size_t per = size_t{v.rows} * v.columns;
    // The shader's constant may be larger than the parameter. A component outside the parameter's
    // shape or past its stored words reads as 0.
    auto component = [&](uint32_t e, uint32_t r, uint32_t col) -> uint32_t {
      size_t at = e * per + size_t{r} * v.columns + col;
      return at < v.words.size() && r < v.rows && col < v.columns ? v.words[at] : 0;
    };
    if (c.registerSet == D3DXRS_BOOL) {
      int* out = u.ints.data() + u.first[k];
      // Each BOOL register takes the first component of its own element, and registers beyond the
      // last element are FALSE.
      for (uint32_t i = 0; i < c.registerCount; ++i)
        out[i] = i < elements && WordAsFloat(v.type, component(i, 0, 0)) != 0.0f ? TRUE : FALSE;
      return;
    }
    bool integers = c.registerSet == D3DXRS_INT4;
    size_t words = size_t{c.registerCount} * 4;
    float* floats = integers ? nullptr : u.floats.data() + u.first[k];
    int* ints = integers ? u.ints.data() + u.first[k] : nullptr;
    // The quick loop below writes only words inside the parameter's shape, so the others must be
    // cleared first or they would keep old values.
    if (integers) std::fill(ints, ints + words, 0);
    else std::fill(floats, floats + words, 0.0f);
    if (!integers && v.type == D3DXPT_FLOAT && size_t{elements} * per <= v.words.size()) {
      // Float parameters (bone palettes among them) whose elements are all there, checked once:
      // each register reads its words straight, as the matrix's shape picks them.
      for (uint32_t e = 0; e < elements; ++e) {
        const uint32_t* in = v.words.data() + size_t{e} * per;
        for (uint32_t reg = 0; reg < perElement; ++reg) {
          const size_t target = size_t{e} * perElement + reg;
          if (target >= c.registerCount) break;
          for (uint32_t k4 = 0; k4 < 4; ++k4) {
            // Chooses the word for component k4 of a register. In a matrix of 4 by 4, register 3
            // takes words 3, 7, 11 and 15 when stored by columns and words 12 to 15 when stored by
            // rows. Anything else reads along row 0.
            const uint32_t r = columns ? k4 : rows ? reg : 0, col = columns ? reg : k4;
            if (r < v.rows && col < v.columns) std::memcpy(&floats[target * 4 + k4], &in[size_t{r} * v.columns + col], 4);
          }
        }
      }
      return;
    }
    // The general path, for integer registers, parameters that are not floats, or values with too
    // few words. It picks words in the same pattern but converts each by type and checks its
    // range. A single integer in an integer register gives (value, 0, 0, 0).
    for (uint32_t e = 0; e < elements; ++e) {
      for (uint32_t reg = 0; reg < perElement; ++reg) {
        size_t target = size_t{e} * perElement + reg;
        if (target >= c.registerCount) break;
        for (uint32_t k4 = 0; k4 < 4; ++k4) {
          uint32_t w = columns ? component(e, k4, reg) : rows ? component(e, reg, k4) : component(e, 0, k4);
          if (integers) ints[target * 4 + k4] = WordAsInt(v.type, w);
          else floats[target * 4 + k4] = WordAsFloat(v.type, w);
        }
      }
    }
  }

  // A program's constants from the parameters they read (see Upload); converts only what changed
  // and allocates nothing.
  HRESULT UploadConstants(const EffectProgram& program, ProgramUploads& u, bool all) {
    StateSink sink(manager_, device_);
    HRESULT result = D3D_OK;
    for (size_t k = 0; k < program.blob.constants.size(); ++k) {
      const d3d9::ShaderConstant& c = program.blob.constants[k];
      // This list runs parallel to the blob's constants. A negative entry means no parameter feeds
      // the constant, so its registers are left alone.
      int pi = program.constantParameters[k];
      if (pi < 0 || c.registerCount == 0) continue;
      const EffectParameter& parameter = m_.parameters[size_t(pi)];
      uint64_t version = VersionOf(parameter, pi);
      // Suppose a constant is at version 5. The pass start converts and sends it, and a commit
      // then skips it. A set that moves it to 6 makes the next commit convert and send it once
      // more.
      if (!all && u.sent[k] == version) continue;
      HRESULT hr = D3D_OK;
      auto note = [&](HRESULT h) {
        if (FAILED(h) && SUCCEEDED(hr)) hr = h;
      };
      if (c.registerSet == D3DXRS_SAMPLER) {
        // Vertex shader samplers have stages of their own, counted from D3DVERTEXTEXTURESAMPLER0:
        // s1 of a vertex program is that value plus 1, while s1 of a pixel program is stage 1.
        DWORD stage = program.vertex ? D3DVERTEXTEXTURESAMPLER0 + c.registerIndex : c.registerIndex;
        IDirect3DBaseTexture9* texture = parameter.textureParameter >= 0
                                             ? m_.parameters[size_t(parameter.textureParameter)].value.texture
                                             : nullptr;
        note(sink.Texture(stage, texture));
        // The sampler's states go out together with its texture, even when only the texture has
        // changed.
        for (const SamplerStateValue& s : parameter.samplerStates) note(sink.SamplerState(stage, s.type, s.value));
      } else {
        if (!parameter.value.IsNumeric()) continue;
        // Conversion is tracked apart from sending, so a new pass can send every register again
        // without converting values that have not changed.
        if (u.built[k] != version) {
          ConvertConstant(c, parameter.value, u, k);
          u.built[k] = version;
        }
        if (c.registerSet == D3DXRS_BOOL)
          note(sink.ConstantB(program.vertex, c.registerIndex, u.ints.data() + u.first[k], c.registerCount));
        else if (c.registerSet == D3DXRS_INT4)
          note(sink.ConstantI(program.vertex, c.registerIndex, u.ints.data() + u.first[k], c.registerCount));
        else
          note(sink.ConstantF(program.vertex, c.registerIndex, u.floats.data() + u.first[k], c.registerCount));
      }
      // Only a constant that was accepted counts as sent. One that failed keeps its older mark and
      // is tried again at the next commit, while the loop goes on with the others.
      if (SUCCEEDED(hr)) u.sent[k] = version;
      else if (SUCCEEDED(result)) result = hr;
    }
    return result;
  }

  // The states the technique's passes change, read from the device (a pure device keeps none).
  void SaveStates(DWORD flags) {
    D3DDEVICE_CREATION_PARAMETERS creation{};
    // With nothing recorded, End restores nothing, and the states set by the passes remain.
    if (FAILED(device_->GetCreationParameters(&creation)) || (creation.BehaviorFlags & D3DCREATE_PUREDEVICE)) return;
    bool shaders = !(flags & D3DXFX_DONOTSAVESHADERSTATE);
    bool samplers = !(flags & D3DXFX_DONOTSAVESAMPLERSTATE);
    // Several passes often set the same state. Recording it once is enough, as no pass has run
    // yet, and it avoids holding a second reference to the same object.
    auto known = [&](Saved::Kind kind, DWORD stage, DWORD type) {
      for (const Saved& s : saved_)
        if (s.kind == kind && s.stage == stage && s.type == type) return true;
      return false;
    };
    auto save = [&](Saved::Kind kind, DWORD stage, DWORD type) {
      if (known(kind, stage, type)) return;
      Saved s{kind, stage, type, 0, nullptr};
      HRESULT hr = E_FAIL;
      switch (kind) {
        case Saved::Kind::Render: hr = device_->GetRenderState(static_cast<D3DRENDERSTATETYPE>(type), &s.value); break;
        case Saved::Kind::Sampler:
          hr = device_->GetSamplerState(stage, static_cast<D3DSAMPLERSTATETYPE>(type), &s.value);
          break;
        case Saved::Kind::Stage:
          hr = device_->GetTextureStageState(stage, static_cast<D3DTEXTURESTAGESTATETYPE>(type), &s.value);
          break;
        case Saved::Kind::Texture: {
          // The device's Get calls for textures and shaders return an added reference. It passes
          // into saved_ and is dropped by RestoreStates or the destructor.
          IDirect3DBaseTexture9* t = nullptr;
          hr = device_->GetTexture(stage, &t);
          s.object = t;
          break;
        }
        case Saved::Kind::VertexShader: {
          IDirect3DVertexShader9* v = nullptr;
          hr = device_->GetVertexShader(&v);
          s.object = v;
          break;
        }
        case Saved::Kind::PixelShader: {
          IDirect3DPixelShader9* p = nullptr;
          hr = device_->GetPixelShader(&p);
          s.object = p;
          break;
        }
      }
      // A state the device could not report is left out, so End does not overwrite it with a
      // made-up value.
      if (SUCCEEDED(hr)) saved_.push_back(s);
      else if (s.object) s.object->Release();
    };
    // All passes of the technique are covered, because the caller has not yet said which it will
    // run.
    for (size_t pi : m_.techniques[size_t(technique_)].passes) {
      const EffectPass& p = m_.passes[pi];
      for (const PassState& s : p.states) {
        switch (s.kind) {
          case PassState::Kind::Render: save(Saved::Kind::Render, 0, s.type); break;
          case PassState::Kind::Stage: save(Saved::Kind::Stage, s.stage, s.type); break;
          case PassState::Kind::Sampler:
            if (samplers) save(Saved::Kind::Sampler, s.stage, s.type);
            break;
          // Textures are saved even when the flags leave out sampler states.
          case PassState::Kind::Texture: save(Saved::Kind::Texture, s.stage, 0); break;
        }
      }
      if (shaders && p.setsVertexShader) save(Saved::Kind::VertexShader, 0, 0);
      if (shaders && p.setsPixelShader) save(Saved::Kind::PixelShader, 0, 0);
      // Uploading sampler constants binds textures and sampler states too, so those are recorded
      // as well. The stage must be worked out just as in UploadConstants, or End would restore a
      // different one. Numeric constants are not saved and keep their uploaded values after End.
      for (int program : {p.vertexProgram, p.pixelProgram}) {
        if (program < 0) continue;
        const EffectProgram& pr = m_.programs[size_t(program)];
        for (size_t k = 0; k < pr.blob.constants.size(); ++k) {
          const d3d9::ShaderConstant& c = pr.blob.constants[k];
          if (c.registerSet != D3DXRS_SAMPLER || pr.constantParameters[k] < 0) continue;
          DWORD stage = pr.vertex ? D3DVERTEXTEXTURESAMPLER0 + c.registerIndex : c.registerIndex;
          save(Saved::Kind::Texture, stage, 0);
          if (samplers)
            for (const SamplerStateValue& s : m_.parameters[size_t(pr.constantParameters[k])].samplerStates)
              save(Saved::Kind::Sampler, stage, s.type);
        }
      }
    }
  }

  // The old states go through the sink too, so a state manager sees them and its record stays in
  // step. Results are ignored, and a null object is sent like any other to unbind what a pass had
  // bound.
  void RestoreStates() {
    StateSink sink(manager_, device_);
    for (Saved& s : saved_) {
      switch (s.kind) {
        case Saved::Kind::Render: sink.RenderState(s.type, s.value); break;
        case Saved::Kind::Sampler: sink.SamplerState(s.stage, s.type, s.value); break;
        case Saved::Kind::Stage: sink.StageState(s.stage, s.type, s.value); break;
        case Saved::Kind::Texture: sink.Texture(s.stage, static_cast<IDirect3DBaseTexture9*>(s.object)); break;
        case Saved::Kind::VertexShader: sink.VertexShader(static_cast<IDirect3DVertexShader9*>(s.object)); break;
        case Saved::Kind::PixelShader: sink.PixelShader(static_cast<IDirect3DPixelShader9*>(s.object)); break;
      }
      // The reference is held until the object has been handed back, as it may be the last one.
      if (s.object) s.object->Release();
    }
    // Emptied so that the next Begin records afresh and the destructor does not release the same
    // objects twice.
    saved_.clear();
  }

  // Holds a reference from construction to destruction, as does manager_ below for as long as it
  // is set.
  IDirect3DDevice9* device_;
  ID3DXEffectStateManager* manager_ = nullptr;
  // Index into the model's techniques, or -1 when there are none.
  int technique_ = -1;
  bool begun_ = false;
  DWORD beginFlags_ = 0;
  // Index within the current technique, or -1 while no pass is open; CommitChanges and EndPass
  // rely on that mark.
  int pass_ = -1;
  std::vector<Saved> saved_;
  // This list and the next are indexed by program number, so each has a slot for every program of
  // either kind.
  std::vector<IDirect3DVertexShader9*> vertexShaders_;
  std::vector<IDirect3DPixelShader9*> pixelShaders_;
  std::vector<ProgramUploads> uploads_;  // per program
  uint32_t lostCount_ = 0;
  uint32_t resetCount_ = 0;
};

HRESULT BuildModel(const void* data, UINT bytes, const D3DXMACRO* defines, ID3DXInclude* include, DWORD flags,
                   EffectModel& model, LPD3DXBUFFER* errors) {
  Diagnostics diagnostics;
  // The text is bounded by bytes and needs no terminator. Diagnostics reach the caller only when
  // the build fails, and a failure without text leaves no error buffer.
  if (!BuildEffect(std::string_view(static_cast<const char*>(data), bytes), defines, include, flags, diagnostics,
                   model)) {
    ReturnErrors(diagnostics.Text(), errors);
    return E_FAIL;
  }
  return D3D_OK;
}

}  // namespace

void EffectDeviceEvents(ID3DXEffect* effect, uint32_t& lost, uint32_t& reset) {
  lost = reset = 0;
  // The cast fails for null or for another implementation of the interface, and both counts are
  // then 0.
  if (auto* e = dynamic_cast<Effect*>(effect)) {
    lost = e->LostCount();
    reset = e->ResetCount();
  }
}

}  // namespace platform::d3dx9::detail

using namespace platform::d3dx9::detail;

HRESULT D3DXCreateEffect(LPDIRECT3DDEVICE9 device, LPCVOID data, UINT bytes, const D3DXMACRO* defines,
                         LPD3DXINCLUDE include, DWORD flags, LPD3DXEFFECTPOOL pool, LPD3DXEFFECT* effect,
                         LPD3DXBUFFER* errors) {
  // Counted before any check, so refused calls count too.
  Ctl().effects.fetch_add(1, std::memory_order_relaxed);
  // Both outputs are cleared before the remaining checks, so a failed call leaves no stale pointer
  // for the caller to release.
  if (errors) *errors = nullptr;
  if (!effect) return D3DERR_INVALIDCALL;
  *effect = nullptr;
  if (!device || !data || bytes == 0 || pool) return D3DERR_INVALIDCALL;
  EffectModel model;
  HRESULT hr = BuildModel(data, bytes, defines, include, flags, model, errors);
  if (FAILED(hr)) return hr;
  *effect = new (std::nothrow) Effect(std::move(model), device);
  return *effect ? D3D_OK : E_OUTOFMEMORY;
}

// Takes the same path as D3DXCreateEffect and shares its counter, but needs neither a device nor a
// pool. The caller owns the one reference the new object starts with.
HRESULT D3DXCreateEffectCompiler(LPCSTR data, UINT bytes, const D3DXMACRO* defines, LPD3DXINCLUDE include,
                                 DWORD flags, LPD3DXEFFECTCOMPILER* compiler, LPD3DXBUFFER* errors) {
  Ctl().effects.fetch_add(1, std::memory_order_relaxed);
  if (errors) *errors = nullptr;
  if (!compiler) return D3DERR_INVALIDCALL;
  *compiler = nullptr;
  if (!data || bytes == 0) return D3DERR_INVALIDCALL;
  EffectModel model;
  HRESULT hr = BuildModel(data, bytes, defines, include, flags, model, errors);
  if (FAILED(hr)) return hr;
  *compiler = new (std::nothrow) EffectCompiler(std::move(model));
  return *compiler ? D3D_OK : E_OUTOFMEMORY;
}
