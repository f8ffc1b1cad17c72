// What the NSF render-state, stage, sampler, texture and constant-map statements do.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "scenegraph/material/NiShaderConstantNames.h"
#include "scenegraph/nsfparser/NSFParseContext.h"
#include "scenegraph/shaderlib/NSBStateGroup.h"
#include "scenegraph/shaderlib/NSBStateNames.h"

// ---- render states ----

void NSFParseContext::BeginRenderStates() {
  // An open pass takes precedence over the implementation around it. With neither, the group is
  // null and StorePending drops the states.
  m_pkStateGroup = m_pkPass             ? m_pkPass->GetRenderStateGroup()
                   : m_pkImplementation ? m_pkImplementation->GetRenderStateGroup()
                                        : nullptr;
}

namespace {
// The state of a render-state name; reports and answers false when it is unknown or ignored.
bool LookupState(NSFParseContext& ctx, const char* name, uint32_t& state) {
  // The two special results are written to state as well, so a caller may use it only when the
  // answer is true.
  state = LookupRenderStateName(name);
  if (state == NSB_STATE_UNKNOWN) {
    ctx.Report(1, "* PARSE ERROR: %s\n    InvalidRenderState (%s)\n    at line %d\n", ctx.FileName(), name, ctx.m_iLine);
    return false;
  }
  if (state == NSB_STATE_DEPRECATED) {
    ctx.Report(1, "* PARSE WARNING: %s\n    DeprecatedRenderState (%s)\n    at line %d\n", ctx.FileName(), name,
               ctx.m_iLine);
    return false;
  }
  return true;
}
}  // namespace

void NSFParseContext::RenderStateEntry(const char* name, bool, uint32_t value) {
  uint32_t state;
  // A failed lookup clears the pending state, so that the following StorePending cannot store the
  // value of an earlier statement.
  if (LookupState(*this, name, state)) SetPending(state, value);
  else ClearPending();
}

void NSFParseContext::RenderStateNamedValue(const char* name, const char* valueName) {
  uint32_t state, value;
  if (!LookupState(*this, name, state)) {
    // The value name is looked up only for a known state, because its meaning depends on that
    // state.
    ClearPending();
  } else if (!LookupRenderStateValueName(state, valueName, value)) {
    Report(1, "* PARSE ERROR: %s\n    Invalid RenderStateValue (%s)\n    at line %d\n", FileName(), valueName, m_iLine);
    ClearPending();
  } else {
    SetPending(state, value);
  }
}

void NSFParseContext::RenderStateAttribute(const char* name) {
  uint32_t state;
  // Looked up only for the reports it makes; no value becomes pending, whatever the answer.
  LookupState(*this, name, state);
  ClearPending();
}

// Second half of a state statement: the entry methods leave a state and value pending, and this
// stores them in the group that target picks: 0 for render states, 1 for the texture stage,
// anything else for the sampler.
void NSFParseContext::StorePending(int target, bool save) {
  if (!m_bPending) return;
  if (target == 0) {
    if (m_pkStateGroup) m_pkStateGroup->SetState(m_uiPendingState, m_uiPendingValue, save, false);
  } else if (target == 1) {
    if (m_pkStage) m_pkStage->GetTextureStageGroup()->SetState(m_uiPendingState, m_uiPendingValue, save, false);
  } else {
    if (m_pkStage) m_pkStage->GetSamplerStageGroup()->SetState(m_uiPendingState, m_uiPendingValue, save, m_bUseMap);
    // The map flag applies to one sampler state only. The early return above does not reach this
    // line, so a path that clears the pending state must reset the flag itself, as SamplerFiltered
    // does.
    m_bUseMap = false;
  }
}

// ---- stages, samplers, textures ----

void NSFParseContext::BeginStage(int32_t index) {
  // Without a pass the stage becomes null, and the later stage statements then do nothing instead
  // of changing the previous stage.
  m_pkStage = m_pkPass ? m_pkPass->GetStage(uint32_t(index), true) : nullptr;
  if (m_pkStage) m_pkStage->SetUseTextureTransform(false);
}

void NSFParseContext::BeginSampler(bool indexed, int32_t index, const char* name) {
  m_pkStage = nullptr;
  if (!m_pkPass) return;
  // A sampler without an index is appended: its index is the current stage count, so with three
  // stages it asks for index 3 and has it created.
  m_pkStage = m_pkPass->GetStage(indexed ? uint32_t(index) : m_pkPass->GetStageCount(), true);
  if (m_pkStage) m_pkStage->SetName(name);
}

void NSFParseContext::BeginTexture(bool indexed, int32_t index, const char* name) {
  m_pkTexture = nullptr;
  if (!m_pkPass) return;
  // Same numbering as in BeginSampler, but over the pass's own textures.
  m_pkTexture = m_pkPass->GetTexture(indexed ? uint32_t(index) : m_pkPass->GetTextureCount(), true);
  if (m_pkTexture) m_pkTexture->SetName(name);
}

void NSFParseContext::SetStageTextureFlagBits(uint32_t bits) {
  // Adds bits to those already set, so several flag statements for one stage accumulate.
  if (m_pkStage) m_pkStage->SetTextureFlags(m_pkStage->GetTextureFlags() | bits);
}

void NSFParseContext::UseTextureTransform() {
  if (m_pkStage) m_pkStage->SetUseTextureTransform(true);
}

namespace {
// The flags word of the target (a texture or the stage), and its object-texture flags.
struct SourceTarget {
  // TargetOf fills at most one of the two pointers. Both are null when no stage or texture is
  // open, so callers test Present before they change flags.
  NSBTextureStage* stage;
  NSBTexture* texture;
  bool Present() const { return stage || texture; }
  uint32_t Flags() const { return stage ? stage->GetTextureFlags() : texture ? texture->GetTextureFlags() : 0; }
  void SetFlags(uint32_t flags) const {
    if (stage) stage->SetTextureFlags(flags);
    if (texture) texture->SetTextureFlags(flags);
  }
  void SetObjectFlags(uint16_t flags) const {
    if (stage) stage->SetObjectTextureFlags(flags);
    if (texture) texture->SetObjectTextureFlags(flags);
  }
};
SourceTarget TargetOf(NSFParseContext& ctx, bool texture) {
  return texture ? SourceTarget{nullptr, ctx.m_pkTexture} : SourceTarget{ctx.m_pkStage, nullptr};
}
}  // namespace

void NSFParseContext::SourceMap(bool texture, uint32_t kind) {
  SourceTarget target = TargetOf(*this, texture);
  // Replaces bits 24 to 27 and keeps the rest, so a later source overrides an earlier one. With
  // flags 0x12000003 and kind 0x05000000 the result is 0x15000003.
  if (target.Present()) target.SetFlags((target.Flags() & 0xF0FFFFFFu) | kind);
}

void NSFParseContext::SourceDecal(bool texture, int32_t number) {
  SourceTarget target = TargetOf(*this, texture);
  // Clears bits 20 to 27, four more than SourceMap does, so no earlier map index is left behind.
  // The number is ORed in as given, without a shift.
  if (target.Present()) target.SetFlags((target.Flags() & 0xF00FFFFFu) | uint32_t(number) | 0x1000000u);
}

void NSFParseContext::SourceAttribute(bool texture, const char* name) {
  SourceTarget target = TargetOf(*this, texture);
  NSBAttributeDesc* attribute = nullptr;
  if (m_pkShader) {
    // The table is current only for this lookup; it is set back to null so that later statements
    // do not take it for an open attribute block.
    m_pkAttributes = m_pkShader->GetAttributeTable();
    m_bGlobal = false;
    attribute = m_pkAttributes->GetAttributeByName(name);
    m_pkAttributes = nullptr;
  }
  if (attribute) {
    uint32_t mapIndex = 0;
    const char* path = nullptr;
    // An attribute hides an object of the same name: if it holds no texture, that is reported and
    // the object table is not tried.
    if (attribute->GetValue_Texture(mapIndex, path)) {
      if (target.Present()) target.SetFlags((target.Flags() & 0xF00FFFFFu) | mapIndex | 0x2000000u);
    } else {
      Report(1, "* PARSE ERROR: %s\n    GetValue_Texture at line %d\n    Attribute name = %s\n", FileName(), m_iLine,
             name);
    }
    return;
  }
  NSBObjectDesc* object = m_pkShader ? m_pkShader->GetObjectTable()->GetObjectByName(name) : nullptr;
  if (!object) {
    Report(1, "* PARSE ERROR: %s\n    TextureNotFound at line %d\n    Attribute/Object name = %s\n", FileName(), m_iLine,
           name);
  } else if (object->GetType() < 8 || object->GetType() > 11) {
    Report(1, "* PARSE ERROR: %s\n    InvalidObjectType at line %d\n    Object name = %s\n", FileName(), m_iLine, name);
  } else if (target.Present()) {
    // Packs the type into the high byte and the index into the low one: type 9 with index 2 gives
    // 0x0902. An index above 255 would run into the type bits.
    target.SetObjectFlags(uint16_t((object->GetType() << 8) | object->GetIndex()));
  }
}

void NSFParseContext::SourceObject(bool texture, const char* name) {
  SourceTarget target = TargetOf(*this, texture);
  NSBObjectDesc* object = m_pkShader ? m_pkShader->GetObjectTable()->GetObjectByName(name) : nullptr;
  if (!object) {
    Report(0, "* PARSE ERROR: %s\n    GetObjectByName at line %d\n    Local name = %s\n", FileName(), m_iLine, name);
  } else if (target.Present()) {
    // Same packing as in SourceAttribute, but here any object type is taken.
    target.SetObjectFlags(uint16_t((object->GetType() << 8) | object->GetIndex()));
  }
}

void NSFParseContext::SamplerFiltered(uint32_t state, uint32_t value, const char* stateName) {
  // 0x7FFFFFFF marks a deprecated value name, unless the value comes from a map; then it is passed
  // on as it is.
  if (value == 0x7FFFFFFFu && !m_bUseMap) {
    Report(1, "* PARSE WARNING: %s\n    Deprecated value for %s SamplerState\n    at line %d\n", FileName(), stateName,
           m_iLine);
    ClearPending();
  } else if (m_bUseMap && state == 2) {
    Report(0, "* PARSE ERROR: %s\n    UseMapValue not allowed for TSAMP_ADDRESSW SamplerState\n    at line %d\n",
           FileName(), m_iLine);
    // Reset here because StorePending, with nothing pending, returns before it would do so, and
    // the flag would carry over to the next sampler state.
    m_bUseMap = false;
    ClearPending();
  } else {
    SetPending(state, value);
  }
}

void NSFParseContext::Deprecated(const char* format) {
  // The format must take the file name as %s and then the line as %d, in that order.
  Report(1, format, FileName(), m_iLine);
  ClearPending();
}

void NSFParseContext::TextureTransformGlobal(uint32_t option, const char* name) {
  if (!m_pkStage) return;
  // Bit 28 marks a transform taken from a named global; TextureTransformConstant uses bit 29 for a
  // literal matrix.
  m_pkStage->SetTextureTransformFlags(option | 0x10000000u);
  m_pkStage->SetGlobalName(name);
  m_pkStage->SetUseTextureTransform(true);
}

void NSFParseContext::TextureTransformConstant(uint32_t option) {
  // Fewer than 16 collected floats leave the stage untouched; any beyond the sixteenth are
  // ignored.
  if (!m_pkStage || m_kFloats.size() < 16) return;
  m_pkStage->SetTextureTransformFlags(option | 0x20000000u);
  D3DMATRIX matrix{};
  // The floats are in row order: m[1][2] takes float 6.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) matrix.m[r][c] = m_kFloats[size_t(r * 4 + c)];
  m_pkStage->SetTextureTransform(matrix);
  m_pkStage->SetUseTextureTransform(true);
}

// ---- constant maps ----

void NSFParseContext::BeginConstantMap(uint32_t kind) {
  m_uiProgramKind = kind;
  m_pkConstantMap = nullptr;
  NSBPass::ProgramKind programKind = kind == 0 ? NSBPass::VERTEX_PROGRAM : NSBPass::PIXEL_PROGRAM;
  // Kind 0 is the vertex program and uses counter 0; any other kind is treated as a pixel program
  // and uses counter 2.
  uint32_t slot = kind == 0 ? 0 : 2;
  if (m_pkPass) {
    // The counter moves on with each map, so successive blocks of one kind get successive maps.
    // Passes and implementations count separately.
    m_pkConstantMap = m_pkPass->GetConstantMaps(programKind).Get(m_auiPassMaps[slot]++);
  } else if (m_pkImplementation) {
    m_pkConstantMap = m_pkImplementation->GetConstantMaps(programKind).Get(m_auiImplementationMaps[slot]++);
  }
}

void NSFParseContext::BeginPlatformBlock() {
  // A nested block is counted as an error, but parsing goes on inside a platform block.
  if (m_bPlatformBlock) SyntaxError("Syntax Error: Embedded ConstantMap Platform-block");
  m_bPlatformBlock = true;
}

void NSFParseContext::AddMapEntry(const char* key, uint32_t flags, uint32_t extra, uint32_t reg, uint32_t count,
                                  const char* variable, uint32_t size, uint32_t stride, const void* data, bool copy) {
  // Entries outside an open constant map are dropped silently. Inside a platform block they go in
  // under the current platform mask.
  if (!m_pkConstantMap) return;
  if (m_bPlatformBlock)
    m_pkConstantMap->AddPlatformSpecificEntry(m_uiPlatformMask, key, flags, extra, reg, count, variable, size, stride,
                                              data, copy);
  else
    m_pkConstantMap->AddEntry(key, flags, extra, reg, count, variable, size, stride, data, copy);
}

void NSFParseContext::AddBoneEntry(const char* key, uint32_t registersPerBone, uint32_t method, uint32_t reg,
                                   const char* variable, int32_t b, int32_t c) {
  // The extra word holds c in its upper half and b in its lower, so b must fit in 16 bits. With b
  // 0, c 30 and 3 registers per bone, extra is 0x001E0000 and the count is 90 registers.
  uint32_t bones = uint32_t(c);
  AddMapEntry(key, 0x20000000u, (bones << 16) | uint32_t(b), reg, bones * registersPerBone, variable, 0, 0, nullptr,
              false);
  // The requirements belong to the implementation, not to the map, so the last bone entry decides
  // them for every pass in it.
  if (m_pkImplementation) {
    NSBRequirements* requirements = m_pkImplementation->GetRequirements();
    requirements->m_uiBoneMatrixRegisters = registersPerBone;
    requirements->m_uiBoneCalcMethod = method;
  }
}

void NSFParseContext::AddObjectEntry(const char* object, const char* mapping, uint32_t reg, const char* variable) {
  if (!m_pkConstantMap) return;
  NSBObjectDesc* desc = m_pkShader ? m_pkShader->GetObjectTable()->GetObjectByName(object) : nullptr;
  if (!desc) {
    Report(0, "* PARSE ERROR: %s\n    GetObjectByName at line %d\n    Local name = %s\n", FileName(), m_iLine, object);
    return;
  }
  uint32_t id = 0;
  // The mapping name must be known and must also suit the object's type; the test of the type
  // needs the id from the first call.
  if (!NiShaderConstantNames::LookupObject(mapping, id) ||
      !NiShaderConstantNames::IsObjectMappingValid(id, desc->GetType())) {
    if (variable)
      Report(0, "* PARSE ERROR: %s\n    IsObjectMappingValidForType at line %d\n    Local name = %s\n    Object mapping = %s\n",
             FileName(), m_iLine, object, mapping);
    else
      Report(0, "* PARSE ERROR: %s\n    IsObjectMappingValidForType at line %d\n    Object name = %s\n    Object mapping = %s\n",
             FileName(), m_iLine, object, mapping);
    return;
  }
  // The key joins both names, so one mapping can serve several objects without a clash. The type
  // goes into bits 8 and up of the flags: type 9 gives 0x60000900.
  std::string key = std::string(mapping) + "@@" + object;
  AddMapEntry(key.c_str(), 0x60000000u + (desc->GetType() << 8), desc->GetIndex(), reg, 0, variable, 0, 0, nullptr,
              false);
}

void NSFParseContext::AddConstantEntry(const char* key, int32_t reg, int32_t count) {
  // Takes the floats collected so far; 8 of them give a size of 32 bytes with a stride of 4. The
  // data is passed with copy set because m_kFloats is reused by later statements.
  AddMapEntry(key, 0x10000000u, 0, uint32_t(reg), uint32_t(count), nullptr, uint32_t(m_kFloats.size() * 4), 4,
              m_kFloats.data(), true);
}

// Turns the attribute's current value into raw bytes and adds them as a map entry. False means no
// open map or shader, an unknown name, a type without a case below, an unreadable array or a
// refusal by the map.
bool NSFParseContext::AddAttributeToConstantMap(const char* name, uint32_t reg, uint32_t count, uint32_t extra,
                                                bool global) {
  if (!m_pkConstantMap || !m_pkShader) return false;
  NSBAttributeTable* table = global ? m_pkShader->GetGlobalAttributeTable() : m_pkShader->GetAttributeTable();
  NSBAttributeDesc* attribute = table->GetAttributeByName(name);
  if (!attribute) return false;
  uint32_t type = attribute->GetType();
  std::vector<uint8_t> value;
  uint32_t stride = 0;
  // Zeroed, and large enough for the biggest fixed type, the 16 floats of a 4x4 matrix.
  float words[16] = {};
  switch (type) {
    case NSBAttributeDesc::TYPE_BOOL: {
      bool b = false;
      attribute->GetValue_Bool(b);
      value.assign(1, b ? 1 : 0);
      break;
    }
    case NSBAttributeDesc::TYPE_UNSIGNEDINT: {
      uint32_t u = 0;
      attribute->GetValue_UnsignedInt(u);
      value.resize(4);
      std::memcpy(value.data(), &u, 4);
      break;
    }
    case NSBAttributeDesc::TYPE_FLOAT: attribute->GetValue_Float(words[0]); value.resize(4); break;
    case NSBAttributeDesc::TYPE_POINT2: attribute->GetValue_Point2(words); value.resize(8); break;
    case NSBAttributeDesc::TYPE_POINT3: attribute->GetValue_Point3(words); value.resize(12); break;
    case NSBAttributeDesc::TYPE_POINT4: attribute->GetValue_Point4(words); value.resize(16); break;
    case NSBAttributeDesc::TYPE_MATRIX3: attribute->GetValue_Matrix3(words); value.resize(36); break;
    case NSBAttributeDesc::TYPE_MATRIX4: attribute->GetValue_Matrix4(words); value.resize(64); break;
    case NSBAttributeDesc::TYPE_COLOR: attribute->GetValue_Color(words); value.resize(16); break;
    case NSBAttributeDesc::TYPE_ARRAY: {
      uint32_t elementType = 0, elementSize = 0, elementCount = 0;
      if (!attribute->GetArrayInfo(elementType, elementSize, elementCount)) return false;
      // Multiplied in 64 bits, since 0x10000 elements of 0x10000 bytes would wrap to 0 in 32 bits
      // and pass the check.
      uint64_t bytes = uint64_t(elementSize) * elementCount;
      if (bytes > 0xFFFFFFFFull) return false;
      value.resize(size_t(bytes));
      if (!attribute->GetValue_Array(value.data(), uint32_t(bytes))) return false;
      stride = elementSize;
      break;
    }
    default: return false;
  }
  // Relies on the order of the type codes: the float-based types lie between TYPE_FLOAT and
  // TYPE_COLOR. Bool, unsigned int and array have filled value already and must stay outside that
  // range.
  if (type >= NSBAttributeDesc::TYPE_FLOAT && type <= NSBAttributeDesc::TYPE_COLOR)
    std::memcpy(value.data(), words, value.size());
  uint32_t size = uint32_t(value.size());
  // Only an array has a stride of its own, the size of one element; other types count as a single
  // element.
  if (type != NSBAttributeDesc::TYPE_ARRAY) stride = size;
  // The top four bits tell the source, 3 for a shader attribute and 4 for a global one; the low
  // byte keeps the type, which SetupOperatorEntry reads back.
  uint32_t flags = (global ? 0x40000000u : 0x30000000u) | type;
  if (!m_pkConstantMap) return false;
  if (m_bPlatformBlock)
    return m_pkConstantMap->AddPlatformSpecificEntry(m_uiPlatformMask, name, flags, extra, reg, count, nullptr, size,
                                                     stride, value.data(), true);
  return m_pkConstantMap->AddEntry(name, flags, extra, reg, count, nullptr, size, stride, value.data(), true);
}

uint32_t NSFParser::OperatorResultType(uint32_t op, uint32_t first, uint32_t second) {
  auto in = [](uint32_t t, uint32_t lo, uint32_t hi) { return t >= lo && t <= hi; };
  // Also guards the table below, whose indexes are the codes minus 3.
  if (!in(first, 3, 10) || !in(second, 3, 10)) return 0;
  switch (op) {
    case 0x10000000u: {
      // Rows: first operand 3..10; columns: second operand 3..10.
      static const uint8_t kMultiply[8][8] = {
          {3, 4, 5, 6, 7, 8, 9, 10},    {4, 4, 5, 6, 7, 8, 9, 10}, {5, 5, 5, 0, 0, 0, 0, 0},
          {6, 6, 0, 6, 0, 6, 0, 0},     {7, 7, 0, 0, 7, 0, 7, 0},  {8, 8, 0, 6, 0, 8, 0, 0},
          {9, 9, 0, 0, 7, 0, 9, 10},    {10, 10, 0, 0, 10, 0, 10, 10},
      };
      // Operand order matters: 10 by 7 gives 10, while 7 by 10 gives 0, which means not allowed.
      return kMultiply[first - 3][second - 3];
    }
    case 0x20000000u:
      // Dividing 3 by 3 gives 4, unlike addition, which stays at 3.
      if (in(first, 3, 4) && in(second, 3, 4)) return 4;
      // Types 5 to 7 and 10 can be divided by 3, by 4 or by their own type, and keep their type; 8
      // and 9 cannot be divided at all.
      if ((in(first, 5, 7) || first == 10) && (in(second, 3, 4) || second == first)) return first;
      return 0;
    case 0x30000000u:
    case 0x40000000u:
      // This test must come before the next one, which would also match two operands of type 3 and
      // turn the result into 4.
      if (first == 3 && second == 3) return 3;
      if (in(first, 3, 4) && in(second, 3, 4)) return 4;
      if (first == second && in(first, 5, 10)) return first;
      return 0;
    default: return 0;
  }
}

bool NSFParseContext::SetupOperatorEntry(const char* key, uint32_t reg, uint32_t count, const char* first, uint32_t op,
                                         const char* second, bool inverse, bool transpose) {
  if (!m_pkConstantMap) return false;
  // Operands are looked up by key in the same map, so their entries must have been added before
  // the operator that uses them.
  NSBConstantMapEntry* a = m_pkConstantMap->GetEntry(first);
  NSBConstantMapEntry* b = m_pkConstantMap->GetEntry(second);
  if (!a || !b) {
    SyntaxError("CM_Operator operand not found\n");
    return false;
  }
  auto mapping = [](const NSBConstantMapEntry* e) { return e->GetFlags() >> 28; };
  // The top four flag bits tell the kind of entry. Operator entries (5) and object entries (6)
  // fall outside 1 to 4, so an operator cannot take another operator's result as its operand.
  if (mapping(a) < 1 || mapping(a) > 4 || mapping(b) < 1 || mapping(b) > 4) {
    SyntaxError("CM_Operator operand INVALID TYPE\n");
    return false;
  }
  int32_t ia = m_pkConstantMap->GetEntryIndex(first);
  int32_t ib = m_pkConstantMap->GetEntryIndex(second);
  if (ia < 0 || ib < 0) {
    SyntaxError("CM_Operator operand INVALID INDEX\n");
    return false;
  }
  auto typeOf = [&](const NSBConstantMapEntry* e, const char* name) -> uint32_t {
    // Kind 2 entries do not carry a type in their flags: vertex programs look it up by name, and
    // other programs take 7. For the rest it is the low byte.
    if (mapping(e) == 2)
      return m_uiProgramKind == 0 ? uint32_t(NiShaderConstantNames::GetPredefinedTypeByName(name)) : 7u;
    return e->GetFlags() & 0xFFu;
  };
  uint32_t ta = typeOf(a, first), tb = typeOf(b, second);
  auto unusable = [](uint32_t t) { return t == 0 || t == 1 || t == 2 || t == 11; };
  if (unusable(ta) || unusable(tb)) {
    SyntaxError("Invalid Operator Type");
    return false;
  }
  uint32_t result = NSFParser::OperatorResultType(op, ta, tb);
  if (result == 0) {
    SyntaxError("Invalid Operator - Result was invalid");
    return false;
  }
  // The operands are stored as indexes of 12 bits each, the first in bits 0 to 11 and the second
  // in bits 12 to 23, so both must stay below 4096. Indexes 2 and 5, multiplied and transposed,
  // give 0x12005002.
  uint32_t extra = uint32_t(ia) | (uint32_t(ib) << 12) | op;
  if (transpose) extra |= 0x2000000u;
  if (inverse) extra |= 0x1000000u;
  if (m_bPlatformBlock)
    return m_pkConstantMap->AddPlatformSpecificEntry(m_uiPlatformMask, key, 0x50000000u + result, extra, reg, count,
                                                     nullptr, 0, 0, nullptr, false);
  // The entry has no data of its own; its flags carry the result type, so a result of 7 gives
  // 0x50000007.
  return m_pkConstantMap->AddEntry(key, 0x50000000u + result, extra, reg, count, nullptr, 0, 0, nullptr, false);
}
