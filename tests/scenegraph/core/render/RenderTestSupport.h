// Engine started with the render classes for one test, and NIF helpers for the render
// blocks: save objects to bytes, load bytes, and round trips.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "scenegraph/core/object/NiCloningProcess.h"
#include "scenegraph/core/render/NiRenderRegisterClasses.h"
#include "scenegraph/core/stream/NiNifStream.h"
#include "scenegraph/core/system/NiSystem.h"
#include "tests/support/NifByteBuilder.h"

namespace rendertest {

using niftest::BuildNif;
using niftest::NifBlockWriter;
using niftest::NifFileLayout;
using niftest::Version;

class RenderTest : public ::testing::Test {
protected:
  void SetUp() override {
    NiRenderInstallStartupHooks();
    NiEngineStartup(nullptr);
  }
  void TearDown() override { NiEngineShutdown(); }

  static std::vector<uint8_t> Save(std::initializer_list<NiObject*> tops) {
    NiNifStream out;
    for (NiObject* top : tops) out.InsertObject(top);
    char* buffer = nullptr;
    uint32_t size = 0;
    EXPECT_TRUE(out.SaveToBuffer(buffer, size));
    std::vector<uint8_t> bytes(buffer, buffer + size);
    NiMemFree(buffer);
    return bytes;
  }
  static bool Load(NiNifStream& in, const std::vector<uint8_t>& bytes) {
    return in.LoadFromBuffer(bytes.data(), uint32_t(bytes.size()));
  }
  // A clone with the names copied as they are.
  static NiPointer<NiObject> CloneExact(NiObject* object) {
    NiCloningProcess process;
    process.m_eCopyType = NiCloningProcess::COPY_EXACT;
    return object->Clone(process);
  }
  // Saves the object in the newest form and loads it back (null when that fails).
  static NiPointer<NiObject> Resave(NiObject* object) {
    NiNifStream in;
    if (!Load(in, Save({object})) || in.GetObjectCount() != 1) return nullptr;
    return in.GetObjectAt(0);
  }
};

// One block of a class in a file of the given version, with the named-object part first
// (name -1, no extra data, no controller) unless `plain` (the object part only).
inline NifFileLayout OneBlockFile(uint32_t version, const std::string& type) {
  NifFileLayout f;
  f.version = version;
  f.types = {type};
  f.blocks.resize(1);
  f.roots = {0};
  return f;
}

}  // namespace rendertest
