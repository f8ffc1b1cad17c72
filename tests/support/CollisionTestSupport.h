// The collision tests' fixture (engine memory and the collision library started for each test,
// stopped after it) and their point comparisons and texts.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/GeTypes.h"
#include "scenegraph/collision/NiCollisionLibrary.h"
#include "tests/support/EngineMemory.h"

namespace collisiontest {

class LibraryTest : public ::testing::Test {
protected:
  void SetUp() override {
    StartEngineMemory();
    NiCollisionStartup();
  }
  void TearDown() override { NiCollisionShutdown(); }
};

// Component by component within the tolerance.
inline bool Near(const GePoint3& a, const GePoint3& b, float tolerance) {
  return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance;
}

inline std::string Text(const GePoint3& p) {
  return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) + ")";
}

}  // namespace collisiontest
