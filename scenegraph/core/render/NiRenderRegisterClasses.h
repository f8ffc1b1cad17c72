// Start-up and shut-down of the render, geometry and skin classes: their create functions
// at their places in the core library's list, the twelve default properties, the default material
// library, render-list processor and render-pass names, the engine's image-file reader,
// the texture defaults, and the renderer's services to the scene graph.
#pragma once
#include "scenegraph/core/object/NiObject.h"
#include "scenegraph/core/system/NiGlobalStringTable.h"

// Create function of a render class by its name in files; null for other names.
NiCreateFunction NiRenderFindCreateFunction(const char* name);
void NiRenderCreateDefaults();
void NiRenderInstallTextureDefaults();
void NiRenderReleaseDefaults();
// The interned render-pass names while the engine runs: 0 "Render Click", 1 "Render Frame",
// 2 "Render Step", 3 "Render View" (empty outside).
const NiInternedString& NiGetRenderPassName(uint32_t index);
// Hands the parts above to the core library's start-up and installs the engine start and
// shut-down hooks of the core and scene classes. Call before the engine starts.
void NiRenderInstallStartupHooks();
