/*
 * Defines the programs' type record, a root without a base.
 */
#include "scenegraph/material/NiGPUProgram.h"

const NiClassTypeInfo NiGPUProgram::ms_RTTI("NiGPUProgram", nullptr);
