// The sample data's animated characters, built in code: a body of flat unlit squares on the
// bones "Bip01" and "Spine", one clip file per sequence (written by the NIF writer), and the
// text KFM naming the model and the clips.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "scenegraph/core/scene/NiNode.h"

class NiControllerSequence;

// "Scene" > "Bip01" > "Spine" > three squares of the colour, facing +y, height about 180.
NiPointer<NiNode> BuildSampleBody(float red, float green, float blue);
// A looping clip of the given length that lifts "Spine" by `lift` at its middle.
NiPointer<NiControllerSequence> BuildSampleClip(uint32_t code, float length, float lift);
// The text KFM: the model (a file beside it) with root "Bip01" and one clip file per code,
// "<name>_<code>.kf".
std::string SampleKfmText(const std::string& name, const std::string& model, const std::vector<uint32_t>& codes);
// Writes name.nif, its clips and the KFM files into the folder ("name.KFM" and each extra KFM
// name with the same content); false when a file cannot be written.
bool WriteSampleCharacter(const std::string& folder, const std::string& name, float red, float green, float blue,
                          const std::vector<uint32_t>& codes, const std::vector<std::string>& extraKfms);
