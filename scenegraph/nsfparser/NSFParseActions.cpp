// What the NSF grammar's statements do to the shaders being built.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/GeGbk.h"
#include "scenegraph/material/NiShaderConstantNames.h"
#include "scenegraph/nsfparser/NSFParseContext.h"
#include "scenegraph/shaderlib/NSBStateGroup.h"
#include "scenegraph/shaderlib/NSBStateNames.h"
#include "scenegraph/shaderlib/NSBUserDefinedDataSet.h"

// ---- shaders and strings ----

void NSFParseContext::BeginShader(const char* name) {
  m_pkShader = nullptr;
  m_pkAttributes = nullptr;
  m_bGlobal = false;
  m_pkObjects = nullptr;
  m_pkPackingDef = nullptr;
  m_pkImplementation = nullptr;
  m_pkRequirements = nullptr;
  m_pkPass = nullptr;
  m_pkUserDataSet = nullptr;
  m_pkUserDataBlock = nullptr;
  m_pkConstantMap = nullptr;
  m_uiStream = 0;
  m_bFixedFunction = false;
  m_uiImplementationCounter = 0;
  m_uiPassCounter = 0;
  m_uiTextureSlot = 0;
  for (uint32_t i = 0; i < 3; ++i) m_auiImplementationMaps[i] = m_auiPassMaps[i] = 0;
  m_pkEntry = m_kShaders.Append();
  m_pkShader = m_pkEntry->GetOrCreateShader();
  m_pkShader->SetName(name);
}

void NSFParseContext::EndShader() {
  m_pkEntry = nullptr;
  m_pkShader = nullptr;
}

void NSFParseContext::SetShaderDescription(const char* text) {
  if (m_pkShader) m_pkShader->SetDescription(text);
}

char* NSFParseContext::JoinQuote(char*& first, char*& second) {
  std::string joined = first ? first : "";
  joined += second ? second : "";
  NSFFreeString(first);
  NSFFreeString(second);
  if (joined.size() > NSF_MAX_QUOTE) {
    joined = std::string(GbkCut(joined, NSF_MAX_QUOTE));
    Report(0, "* %s(%d): Text longer than %d characters cut\n", FileName(), m_iLine, int(NSF_MAX_QUOTE));
  }
  return NSFCopyString(joined.data(), joined.size(), NSF_QUOTE_BUFFER);
}

// ---- attributes ----

void NSFParseContext::BeginAttributes(bool global) {
  m_pkAttributes = nullptr;
  if (m_pkShader) m_pkAttributes = global ? m_pkShader->GetGlobalAttributeTable() : m_pkShader->GetAttributeTable();
  m_bGlobal = global;
}

void NSFParseContext::AddBool(const char* name, bool artist, bool value) {
  if (!m_pkAttributes) return;
  if (!m_pkAttributes->AddBool(name, !artist, value))
    Report(1, "* PARSE ERROR: %s\n    AddAttribDesc_Bool at line %d\n    Desc name = %s\n", FileName(), m_iLine, name);
}

void NSFParseContext::AddUnsignedInt(const char* name, bool artist, int32_t value) {
  if (!m_pkAttributes) return;
  uint32_t low = 0, high = 0;
  if (m_bRange && !m_bGlobal) {
    auto truncate = [](float f) -> uint32_t {
      if (!(f > -2147483648.0f)) return f != f ? 0u : 0x80000000u;
      if (f >= 2147483648.0f) return 0x7FFFFFFFu;
      return uint32_t(int32_t(f));
    };
    low = truncate(m_afLow[0]);
    high = truncate(m_afHigh[0]);
  }
  if (!m_pkAttributes->AddUnsignedInt(name, !artist, uint32_t(value), low, high))
    Report(1, "* PARSE ERROR: %s\n    AddAttribDesc_UnsignedInt at line %d\n    Desc name = %s\n", FileName(), m_iLine,
           name);
}

void NSFParseContext::AddVector(uint32_t components, const char* name, int32_t multiplicity, bool artist) {
  uint32_t elements = multiplicity == 0 ? 1u : uint32_t(multiplicity);
  uint64_t expected64 = uint64_t(components) * elements;
  // A multiplicity no file needs would ask for more floats than memory holds.
  if (multiplicity < 0 || expected64 > 0x100000u) expected64 = m_kFloats.size() > components ? m_kFloats.size() : components;
  uint32_t expected = uint32_t(expected64);
  if (m_kFloats.size() > expected) {
    Report(1, "* PARSE WARNING: %s(%d):\n    Expected %d float values but found %d\n", FileName(), m_iLine,
           int(expected), int(m_kFloats.size()));
    m_kFloats.resize(expected);
  } else {
    m_kFloats.resize(expected, 0.0f);
  }
  if (!m_pkAttributes) return;
  const char* kind = components == 1   ? "AddAttribDesc_Float"
                     : components == 2 ? "AddAttribDesc_Point2"
                     : components == 3 ? "AddAttribDesc_Point3"
                     : components == 4 ? "AddAttribDesc_Point4"
                     : components == 9 ? "AddAttribDesc_Matrix3"
                                       : "AddAttribDesc_Matrix4";
  bool ok;
  if (multiplicity != 0 && uint64_t(components) * elements == expected) {
    uint32_t type = components == 1 ? 4 : components == 2 ? 5 : components == 3 ? 6 : components == 4 ? 7
                    : components == 9 ? 8 : 9;
    ok = m_pkAttributes->AddArray(name, !artist, type, elements, m_kFloats.data());
  } else if (multiplicity != 0) {
    ok = false;
  } else {
    switch (components) {
      case 1: ok = m_pkAttributes->AddFloat(name, !artist, m_kFloats[0], m_afLow[0], m_afHigh[0]); break;
      case 2: ok = m_pkAttributes->AddPoint2(name, !artist, m_kFloats.data(), m_afLow, m_afHigh); break;
      case 3: ok = m_pkAttributes->AddPoint3(name, !artist, m_kFloats.data(), m_afLow, m_afHigh); break;
      case 4: ok = m_pkAttributes->AddPoint4(name, !artist, m_kFloats.data(), m_afLow, m_afHigh); break;
      case 9: ok = m_pkAttributes->AddMatrix3(name, !artist, m_kFloats.data()); break;
      default: ok = m_pkAttributes->AddMatrix4(name, !artist, m_kFloats.data()); break;
    }
  }
  if (!ok)
    Report(1, "* PARSE ERROR: %s\n    %s at line %d\n    Desc name = %s\n", FileName(), kind, m_iLine,
           name);
}

void NSFParseContext::AddColor(const char* name, bool artist) {
  if (m_kFloats.size() < 3) {
    m_kFloats.resize(3, 0.0f);
  } else if (m_kFloats.size() >= 5) {
    Report(1, "* PARSE WARNING: %s(%d):\n    Expected 3 or 4 float values but found %d\n", FileName(), m_iLine,
           int(m_kFloats.size()));
    m_kFloats.resize(4);
  }
  if (!m_pkAttributes) return;
  if (m_kFloats.size() == 3) {
    if (!m_pkAttributes->AddColorRGB(name, !artist, m_kFloats.data(), m_afLow, m_afHigh))
      Report(1, "* PARSE ERROR: %s\n    AddAttribDesc_Color at line %d\n    Desc name = %s\n", FileName(), m_iLine,
             name);
  } else if (!m_pkAttributes->AddColorRGBA(name, !artist, m_kFloats.data(), m_afLow, m_afHigh)) {
    Report(1, "* PARSE ERROR: %s\n    AddAttribDesc_ColorA at line %d\n    Desc name = %s\n", FileName(), m_iLine, name);
  }
}

void NSFParseContext::AddTexture(const char* name, bool artist, bool explicitSlot, int32_t slot, const char* path) {
  uint32_t index = explicitSlot ? uint32_t(slot) : m_uiTextureSlot++;
  if (!m_pkAttributes) return;
  if (!m_pkAttributes->AddTexture(name, !artist, index, path))
    Report(1, "* PARSE ERROR: %s\n    AddAttribDesc_Texture at line %d\n    Desc name = %s\n", FileName(), m_iLine,
           name);
}

void NSFParseContext::AddObject(uint32_t type, int32_t index, const char* name) {
  if (!m_pkObjects) return;
  if (!m_pkObjects->AddObject(name, type, uint32_t(index)))
    Report(1, "* PARSE ERROR: %s\n    AddObject at line %d\n    Object name = %s\n", FileName(), m_iLine, name);
}

// ---- packing definitions ----

void NSFParseContext::BeginPackingDef(const char* name) {
  m_pkPackingDef = m_pkShader ? m_pkShader->GetPackingDef(name, true) : nullptr;
  m_bFixedFunction = false;
}

void NSFParseContext::AddPackingEntry(uint32_t input, int32_t reg, uint32_t type, uint32_t tessellator, uint32_t usage,
                                      int32_t usageIndex) {
  if (!m_pkPackingDef) return;
  if (!m_pkPackingDef->AddPackingEntry(m_uiStream, uint32_t(reg), input, type, tessellator, usage, uint32_t(usageIndex)))
    Report(1, "* PARSE ERROR: %s\n    PackingDefinition failed AddPackingEntry\n    at line %d\n", FileName(), m_iLine);
}

void NSFParseContext::DeclarePackingDef(const char* name) {
  if (!m_pkShader) return;
  if (m_pkShader->GetPackingDef(name, false)) {
    if (m_pkImplementation) m_pkImplementation->SetPackingDef(name);
  } else {
    Report(1, "* PARSE ERROR: %s\n    PackingDefinition %s\n    at line %d\n    NOT FOUND!\n", FileName(), name, m_iLine);
  }
}

// ---- implementations, requirements, passes ----

void NSFParseContext::BeginImplementation(const char* name) {
  m_pkImplementation = nullptr;
  if (m_pkShader) {
    m_pkImplementation = m_pkShader->GetImplementation(name, true, m_uiImplementationCounter);
    if (m_pkImplementation && m_pkImplementation->GetIndex() == m_uiImplementationCounter) ++m_uiImplementationCounter;
  }
  m_uiPassCounter = 0;
}

void NSFParseContext::EndImplementation() {
  m_pkImplementation = nullptr;
  for (uint32_t& count : m_auiImplementationMaps) count = 0;
}

void NSFParseContext::BeginRequirements() {
  m_pkRequirements = m_pkImplementation ? m_pkImplementation->GetRequirements() : nullptr;
}

void NSFParseContext::EndRequirements() {
  if (m_pkShader && m_pkRequirements) m_pkShader->WidenRanges(*m_pkRequirements, true);
  m_pkRequirements = nullptr;
}

void NSFParseContext::SetRequirementFlag(const char* name, bool value) {
  if (!m_pkRequirements) return;
  if (GbkEqualNoCase(name, "USESNIRENDERSTATE")) m_pkRequirements->m_bUsesNiRenderState = value;
  else if (GbkEqualNoCase(name, "USESNILIGHTSTATE")) m_pkRequirements->m_bUsesNiLightState = value;
  else if (GbkEqualNoCase(name, "SOFTWAREVPREQUIRED")) m_pkRequirements->m_bSoftwareVPRequired = value;
  else if (GbkEqualNoCase(name, "SOFTWAREVPFALLBACK")) m_pkRequirements->m_bSoftwareVPFallback = value;
}

uint32_t NSFParseContext::PlatformFlag(char*& name) {
  std::string text = name ? name : "";
  NSFFreeString(name);
  if (text.size() > NSF_MAX_PLATFORM_NAME) {
    text = std::string(GbkCut(text, NSF_MAX_PLATFORM_NAME));
    Report(0, "* %s(%d): Platform name longer than %d characters cut\n", FileName(), m_iLine,
           int(NSF_MAX_PLATFORM_NAME));
  }
  if (GbkEqualNoCase(text, "DX9")) return 0x2;
  if (GbkEqualNoCase(text, "XENON")) return 0x8;
  if (GbkEqualNoCase(text, "PS3")) return 0x10;
  if (GbkEqualNoCase(text, "D3D10")) return 0x20;
  return 0;
}

void NSFParseContext::BeginPass() {
  m_pkPass = m_pkImplementation ? m_pkImplementation->GetPass(m_uiPassCounter, true) : nullptr;
}

void NSFParseContext::EndPass() {
  ++m_uiPassCounter;
  m_pkPass = nullptr;
  for (uint32_t& count : m_auiPassMaps) count = 0;
}

void NSFParseContext::SetProgram(NSBPass::ProgramKind kind, NSBPass::ProgramText text, const char* value) {
  if (m_pkPass) m_pkPass->SetProgramText(kind, text, value);
}

void NSFParseContext::SetProgramFiles(NSBPass::ProgramKind kind, const char* file, bool masked) {
  if (!m_pkPass) return;
  static const struct {
    uint32_t flag;
    NSBPass::ProgramText text;
  } kPlatforms[] = {{0x2, NSBPass::FILE_DX9}, {0x8, NSBPass::FILE_XENON}, {0x10, NSBPass::FILE_PS3},
                    {0x20, NSBPass::FILE_D3D10}};
  for (const auto& platform : kPlatforms)
    if (!masked || (m_uiPlatformMask & platform.flag)) m_pkPass->SetProgramText(kind, platform.text, file);
}

// ---- user-defined data ----

void NSFParseContext::BeginUserData(const char* name) {
  ResetFloats();
  m_pkUserDataSet = nullptr;
  m_pkUserDataBlock = nullptr;
  NSBUserDefinedDataSet* set = nullptr;
  if (m_pkPass) {
    set = m_pkPass->GetUserDefinedDataSet();
    if (!set) {
      set = new NSBUserDefinedDataSet;
      m_pkPass->SetUserDefinedDataSet(set);
    }
  } else if (m_pkImplementation) {
    set = m_pkImplementation->GetUserDefinedDataSet();
    if (!set) {
      set = new NSBUserDefinedDataSet;
      m_pkImplementation->SetUserDefinedDataSet(set);
    }
  } else if (m_pkShader) {
    set = m_pkShader->GetUserDefinedDataSet();
    if (!set) {
      set = new NSBUserDefinedDataSet;
      m_pkShader->SetUserDefinedDataSet(set);
    }
  }
  if (!set) return;
  m_pkUserDataSet = set;
  m_pkUserDataBlock = set->GetBlock(name, false);
  if (m_pkUserDataBlock) {
    Report(1, "* PARSE ERROR: %s\n    UserDefinedDataBlock at line %d\n    Name = %s\n    ALREADY EXISTS!\n", FileName(),
           m_iLine, name);
  } else {
    m_pkUserDataBlock = set->GetBlock(name, true);
  }
}

void NSFParseContext::AddUserData(const char* name, uint32_t flags, uint32_t size, const void* data) {
  if (!m_pkUserDataBlock) return;
  if (!m_pkUserDataBlock->AddEntry(name, flags, size, size, data, true))
    Report(1, "* PARSE ERROR: %s\n    UserDefinedData at line %d\n    Name = %s\n    Failed to add!\n", FileName(),
           m_iLine, name);
}

void NSFParseContext::AddUserDataFloats(const char* name) {
  uint32_t type = 0;
  switch (m_kFloats.size()) {
    case 1: type = 4; break;
    case 2: type = 5; break;
    case 3: type = 6; break;
    case 4: type = 7; break;
    case 8: type = 12; break;
    case 9: type = 8; break;
    case 12: type = 13; break;
    case 16: type = 9; break;
    default: Report(0, "* %s(%d): Unsupported or unexpected attribute size\n", FileName(), m_iLine); break;
  }
  if (m_pkUserDataBlock) {
    uint32_t size = uint32_t(m_kFloats.size() * 4);
    if (!m_pkUserDataBlock->AddEntry(name, 0x30000000u + type, size, 4, m_kFloats.data(), true))
      Report(1, "* PARSE ERROR: %s\n    UserDefinedData at line %d\n    Name = %s\n    Failed to add!\n", FileName(),
             m_iLine, name);
  }
  ResetFloats();
}
