// nsbgen SOURCE.nsf FOLDER...: compiles an NSF source and writes each of its shaders as
// "<name>.NSB" into every folder given (the folders must exist).
#include <cstdio>
#include <string>
#include <vector>

#include "scenegraph/core/render/NiRenderRegisterClasses.h"
#include "scenegraph/core/render/NiShaderFactory.h"
#include "scenegraph/core/system/NiSystem.h"
#include "scenegraph/nsfparser/NSFParser.h"
#include "scenegraph/shaderlib/NSBShader.h"

// Exits with 2 on bad usage, 1 when start-up, compiling or saving fails, and 0 once every shader
// is in every folder.
int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: nsbgen SOURCE.nsf FOLDER...\n");
    return 2;
  }
  NiRenderInstallStartupHooks();
  if (!NiEngineStartup(nullptr)) return 1;
  NiPointer<NiShaderFactory> factory = new NiShaderFactory;
  const int errors = NSFParser::CompileFile(argv[1]);
  // These smart pointers keep the shaders alive once the parser's own list is emptied below.
  // Entries without a shader are skipped.
  std::vector<NSBShaderPtr> shaders;
  for (uint32_t i = 0; i < NSFParser::GetCompiledShaders().GetCount(); ++i)
    if (NSBShader* shader = NSFParser::GetCompiledShaders().GetAt(i)->GetShader()) shaders.push_back(shader);
  NSFParser::GetCompiledShaders().Empty();
  NSFParser::ReleaseScanner();
  // One compile error is enough to stop before the first write, so the folders keep their old
  // files.
  if (errors != 0 || shaders.empty()) {
    std::fprintf(stderr, "nsbgen: %s: %d errors, %zu shaders\n", argv[1], errors, shaders.size());
    return 1;
  }
  int status = 0;
  // The first failed save ends both loops; files already written stay.
  for (int f = 2; f < argc && status == 0; ++f) {
    for (const NSBShaderPtr& shader : shaders) {
      const std::string path = std::string(argv[f]) + "/" + shader->GetName() + ".NSB";
      if (!shader->SaveToFile(path.c_str())) {
        std::fprintf(stderr, "nsbgen: cannot write %s\n", path.c_str());
        status = 1;
        break;
      }
    }
  }
  // The shaders and the factory must be let go while the engine is still up.
  shaders.clear();
  factory = nullptr;
  NiEngineShutdown();
  return status;
}
