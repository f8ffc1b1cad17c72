// Writes the sample data's effect models: nifgen <Effect folder> <Marks folder>.
#include <cstdio>
#include <string>

#include "scenegraph/core/object/NiMainRegisterClasses.h"
#include "scenegraph/core/render/NiRenderRegisterClasses.h"
#include "scenegraph/core/system/NiSystem.h"
#include "tools/nif/EffectModels.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: nifgen <Effect folder> <Marks folder>\n");
    return 2;
  }
  NiRenderInstallStartupHooks();
  if (!NiEngineStartup(nullptr)) return 1;
  bool ok = true;
  {
    NiPointer<NiNode> shadow = BuildShadowModel();
    NiPointer<NiNode> spray = BuildSprayModel();
    ok = WriteNifFile(shadow, std::string(argv[1]) + "/Shadow.nif") &&
         WriteNifFile(spray, std::string(argv[2]) + "/Spray.nif");
  }
  NiEngineShutdown();
  if (!ok) std::fprintf(stderr, "nifgen: cannot write the effect models\n");
  return ok ? 0 : 1;
}
