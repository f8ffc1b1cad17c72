// Shared by the NSF compiler tests: the engine with a shader factory recording its reports, a
// temporary folder, sources written there and compiled, and the scanner run over a text.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenegraph/core/render/NiRenderRegisterClasses.h"
#include "scenegraph/core/render/NiShaderFactory.h"
#include "scenegraph/core/system/NiSystem.h"
#include "scenegraph/material/NiShaderConstantNames.h"
#include "scenegraph/nsfparser/NSFParseContext.h"
#include "scenegraph/nsfparser/NSFParser.h"
#include "scenegraph/nsfparser/NSFScanner.h"
#include "tests/support/PlatformTempDir.h"

namespace nsftest {

struct Report {
  std::string text;
  uint32_t code1, code2;
};

inline std::vector<Report>& Reports() {
  static std::vector<Report> reports;
  return reports;
}

inline uint32_t RecordReport(const char* text, uint32_t code1, uint32_t code2) {
  Reports().push_back({text, code1, code2});
  return 0;
}

// Every report's text joined, for substring checks.
inline std::string AllReports() {
  std::string all;
  for (const Report& r : Reports()) all += r.text + "|";
  return all;
}
inline int CountReports(const std::string& text) {
  int n = 0;
  for (const Report& r : Reports()) n += r.text.find(text) != std::string::npos;
  return n;
}

// One scanned token: its name and its value as text ("" for tokens without one).
struct Token {
  std::string name, value;
  bool operator==(const Token& other) const { return name == other.name && value == other.value; }
};
inline std::ostream& operator<<(std::ostream& os, const Token& t) { return os << t.name << "(" << t.value << ")"; }

class NSFTest : public ::testing::Test {
protected:
  void SetUp() override {
    NiRenderInstallStartupHooks();
    NiEngineStartup(nullptr);
    factory_ = new NiShaderFactory;
    NiShaderFactory::SetErrorCallback(&RecordReport);
    Reports().clear();
  }
  void TearDown() override {
    NSFParser::GetCompiledShaders().Empty();
    NSFParser::ReleaseScanner();
    factory_ = nullptr;
    NiEngineShutdown();
  }

  // Writes the text as a source file and compiles it; stdout is kept in out_.
  int Compile(const std::string& text, const std::string& name = "test.nsf") {
    TempDir::Write(name, text);
    testing::internal::CaptureStdout();
    int result = NSFParser::CompileFile(name.c_str());
    out_ = testing::internal::GetCapturedStdout();
    return result;
  }
  NSBShader* Shader(uint32_t index) {
    NSFShaderEntry* entry = NSFParser::GetCompiledShaders().GetAt(index);
    return entry ? entry->GetShader() : nullptr;
  }
  // The tokens of a text; echoed characters land in out_, the line count in line_.
  std::vector<Token> Scan(const std::string& text) {
    NSFParseContext& ctx = NSFParseContext::Get();
    NSFSourceFile source;
    source.m_kName = "scan";
    source.m_kContent.assign(text.begin(), text.end());
    source.m_kContent.push_back(0);
    source.m_uiLength = text.size();
    ctx.m_pkSource = &source;
    ctx.m_iLine = 1;
    ctx.m_iErrors = -1;
    NSFParser::ResetScanner();
    std::vector<Token> tokens;
    testing::internal::CaptureStdout();
    for (;;) {
      NSFTokenValue value{};
      int token = NSFScanner::NextToken(ctx, value);
      if (token <= 0) break;
      std::string name = NSFScanner::TokenName(token), shown;
      if (name == "N_INT" || name == "N_BOOL") shown = std::to_string(value.i);
      else if (name == "N_HEX" || name == "N_VERSION") {
        char b[16];
        snprintf(b, sizeof b, "0x%08X", uint32_t(value.i));
        shown = b;
      } else if (name == "N_FLOAT") {
        char b[32];
        snprintf(b, sizeof b, "%g", double(value.f));
        shown = b;
      } else if (NSFTokenHasString(token)) {
        shown = value.s;
        NSFFreeString(value.s);
      }
      tokens.push_back({name, shown});
    }
    out_ = testing::internal::GetCapturedStdout();
    line_ = ctx.m_iLine;
    ctx.m_pkSource = nullptr;
    return tokens;
  }

  TempDir dir_;
  std::string out_;
  int line_ = 0;

private:
  NiPointer<NiShaderFactory> factory_;
};

}  // namespace nsftest
