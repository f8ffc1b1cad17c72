// The effect rotations of a spell instance: the matrices face back along the direction, and the
// yaws the stage functions hand to the scripts take the same direction.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "GameSource/ZQGameLib/spells/SpellUnitServices.h"
#include "GameSource/ZQGameLib/spells/USpellInstance.h"
#include "tests/support/EngineMemory.h"

namespace spell_effect_rotation_test {

// kGone gets no entry in the positions below, so a target with this id is a unit that cannot be
// found.
constexpr uint64_t kCaster = 10, kEnemy = 30, kGone = 99;

struct Units : SpellUnitServices {
  std::map<uint64_t, GePoint3> positions{{kCaster, {10, 10, 5}}, {kEnemy, {10, 60, 0}}};
  bool GetUnitPosition(uint64_t id, GePoint3& out) override {
    auto it = positions.find(id);
    if (it == positions.end()) return false;
    out = it->second;
    return true;
  }
  // Each place has the height 1, whatever z the points carry (5, 0, 7 and 9 here). Directions
  // taken between ground points are therefore level.
  float GetGroundHeight(float, float) override { return 1.0f; }
};

TEST(SpellEffectRotation, YawsAndMatricesTakeOneDirection) {
  StartEngineMemory();
  Units units;
  SetSpellUnitServices(&units);
  struct Case {
    const char* name;
    SpellTarget target;
    bool found;
    float yaw;  // of the direction
  };
  SpellTarget unit, point, two, gone, none;
  // From the caster at (10, 10) to the enemy at (10, 60) the direction is (0, 50), a yaw of pi /
  // 2.
  unit.kind = SpellTarget::kUnit, unit.id = kEnemy;
  // From (10, 10) to (-40, 10) the direction is (-50, 0), a yaw of pi. The caster's position
  // counts for this kind too.
  point.kind = SpellTarget::kPoint, point.point = GePoint3{-40, 10, 7};
  // The caster plays no part here: from (0, -30) to (0, 0) the direction is (0, 30), so the yaw is
  // pi / 2. Taken the other way round it would be -pi / 2.
  two.kind = SpellTarget::kPointDir, two.point = GePoint3{0, 0, 0}, two.point2 = GePoint3{0, -30, 9};
  gone.kind = SpellTarget::kUnit, gone.id = kGone;
  const float pi = 3.14159265f;
  for (const Case& c : {Case{"a unit", unit, true, pi / 2}, Case{"a point", point, true, pi},
                        Case{"two points: from the second to the first", two, true, pi / 2},
                        Case{"a unit gone", gone, false, 0}, Case{"no target", none, false, 0}}) {
    SCOPED_TRACE(c.name);
    NiPointer<USpellInstance> s = new USpellInstance(1);
    s->SetCasterId(kCaster);
    s->SetTarget(c.target);
    const GeMatrix3 m = s->GetGroundEffectRotation();
    // Without a direction the matrix equals a default-constructed one and the yaw is exactly 0, so
    // no tolerance is needed.
    if (!c.found) {
      EXPECT_TRUE(m == GeMatrix3());
      EXPECT_EQ(s->GetGroundEffectRotate(), 0.0f);
      continue;
    }
    EXPECT_NEAR(s->GetGroundEffectRotate(), c.yaw, 1e-5f);
    GePoint3 r, f, up;
    m.GetCol(0, r), m.GetCol(1, f), m.GetCol(2, up);
    EXPECT_NEAR(f.x, -std::cos(c.yaw), 1e-5f);
    EXPECT_NEAR(f.y, -std::sin(c.yaw), 1e-5f);
    EXPECT_NEAR(f.z, 0.0f, 1e-5f) << "ground-height points";
    // The side column is the facing column turned a quarter in the plane: for a yaw of pi / 2 the
    // facing is (0, -1) and the side (-1, 0).
    EXPECT_NEAR(r.x, f.y, 1e-5f);
    EXPECT_NEAR(r.y, -f.x, 1e-5f);
    EXPECT_TRUE(up.x == 0.0f && up.y == 0.0f && up.z == 1.0f);
  }
  // A zero direction normalises to zero: both side columns vanish, up stays.
  const GeMatrix3 zero = SpellEffectRotation(GePoint3{0, 0, 0});
  GePoint3 r, f;
  zero.GetCol(0, r), zero.GetCol(1, f);
  // Lengths are not negative, so a sum of 0 proves that both columns are zero.
  EXPECT_EQ(r.Length() + f.Length(), 0.0f);
  // Not level: up stays straight up.
  GePoint3 up;
  SpellEffectRotation(GePoint3{3, 0, 4}).GetCol(2, up);
  EXPECT_TRUE(up.x == 0.0f && up.y == 0.0f && up.z == 1.0f);
  // The services object lives on this function's stack, so the global pointer to it must be
  // withdrawn before the function returns.
  SetSpellUnitServices(nullptr);
}

}  // namespace spell_effect_rotation_test
