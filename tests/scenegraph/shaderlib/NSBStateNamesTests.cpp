// The render-state and value names of shader sources, and the translations of the library's
// state and value numbers into Direct3D 9.
#include <d3d9.h>
#include <gtest/gtest.h>

#include <string>

#include "scenegraph/shaderlib/NSBStateNames.h"

namespace nsbnamestest {

// Lookup ignores case but trims nothing, so "ZENABLE " with a trailing space is unknown. A name
// the library recognises but no longer supports gives the deprecated marker, which callers must
// tell apart from both an id and an unknown name. Some ids have two spellings, such as 79 and 100.
TEST(NSBStateNames, RenderStateNamesGiveIdsDeprecatedOrUnknown) {
  struct Case {
    const char* name;
    uint32_t id;
  };
  const Case cases[] = {
      {"ZENABLE", 0},
      {"zEnAbLe", 0},
      {"ZENABLE ", NSB_STATE_UNKNOWN},
      {"", NSB_STATE_UNKNOWN},
      {nullptr, NSB_STATE_UNKNOWN},
      {"NOSUCHSTATE", NSB_STATE_UNKNOWN},
      {"ZBIAS", NSB_STATE_DEPRECATED},
      {"psRgbOutputs7", NSB_STATE_DEPRECATED},
      {"PSCONSTANT1_0", NSB_STATE_DEPRECATED},
      {"ENABLEADAPTIVETESSELATION", 79},
      {"ENABLEADAPTIVETESSELLATION", 79},
      {"SRCBLENDALPHA", 100},
      {"SRCBLENDSEPARATEA", 100},
      {"DESTBLENDALPHA", 101},
      {"DSTBLENDSEPARATEA", 101},
      {"BLENDOPALPHA", 102},
      {"BLENDEQUATIONSEPARATEA", 102},
      {"VIEWPORTENABLE", 103},
      {"WRAP15", 98},
      {"ALPHABLENDENABLE7", 148},
      {"DEPTHBIASCLAMP", 154},
  };
  for (const Case& c : cases) {
    // A null name is a valid argument for the lookup but not for the output stream, so the message
    // replaces it.
    EXPECT_EQ(LookupRenderStateName(c.name), c.id) << (c.name ? c.name : "(null)");
  }
  // Every row is found under its own id: no name shadows another, the ids follow the rows.
  uint32_t expected = 0;
  for (const NSBStateNameRow& row : NSBRenderStateNames()) {
    EXPECT_EQ(LookupRenderStateName(row.name), row.id) << row.name;
    // Rows must come in id order without gaps; a second spelling may repeat the id just before it.
    // After a row with id 79, expected is 80: another 79 passes because 79 + 1 is 80, and so does
    // 80, but 81 would fail.
    EXPECT_TRUE(row.id == expected || row.id + 1 == expected) << row.name;
    expected = row.id + 1;
  }
  // The last row has to end exactly at the number of states, so no id at the end is left without a
  // name.
  EXPECT_EQ(expected, NSB_RENDER_STATES);
}

// The same word can be valid for one state and not for another: "QUADRATIC" is 2 for state 69 but
// refused for 68, while "CUBIC" is the other way round. A deprecated value name still counts as
// found: the call returns true and the value carries the marker, so checking the result alone is
// not enough.
TEST(NSBStateNames, ValueNamesDependOnTheState) {
  struct Case {
    uint32_t state;
    const char* name;
    bool ok;
    uint32_t value;
  };
  const Case cases[] = {
      {69, "QUADRATIC", true, 2},
      {68, "QUADRATIC", false, 0},
      {68, "cubic", true, 3},
      {69, "CUBIC", false, 0},
      {68, "QUINTIC", false, 0},
      {69, "LINEAR", true, 1},
      {50, "2WEIGHTS2MATRICES", true, NSB_STATE_DEPRECATED},
      {50, "TWEENING", true, 4},
      {6, "BLENDFACTOR", true, 13},
      {123, "invBlendFactor", true, 14},
      {101, "INVCONSTANTALPHA", true, 16},
      {67, "ADDSIGNED", true, NSB_STATE_DEPRECATED},
      {124, "MAX", true, 4},
      {38, "UV", true, 4},
      {132, "CCW", true, 2},
      {108, "PEREDGE", true, 2},
      {3, "TRUE", false, 0},   // a state without value names
      {17, "EXP2 ", false, 0},
      {0, "", false, 0},
      {0, nullptr, false, 0},
  };
  for (const Case& c : cases) {
    // The odd starting value shows that the lookup writes its output even on failure, since the
    // refused cases expect 0 and not 0xDEAD.
    uint32_t value = 0xDEADu;
    EXPECT_EQ(LookupRenderStateValueName(c.state, c.name, value), c.ok) << c.state << " " << (c.name ? c.name : "");
    EXPECT_EQ(value, c.value) << c.state << " " << (c.name ? c.name : "");
  }
}

// Selects which pair of translation functions a row goes through; the three kinds number their
// states separately, so id 6 means something different in each.
enum Kind { RENDER, STAGE, SAMPLER };

TEST(NSBStateNames, TranslationsIntoDirect3D) {
  struct Case {
    Kind kind;
    uint32_t id, value;
    bool ok;
    uint32_t d3dState, d3dValue;
  };
  // Outputs start with this value, so a row expecting it says that the function left its output
  // alone. Unlike the name lookup above, a refused translation does not write 0.
  constexpr uint32_t none = 0xDEADu;
  // Some values are rebuilt from parts. A texture argument of 0xC0000005 is TEXTURE (2) with the
  // two top bits turned into complement (0x10) and alpha-replicate (0x20), giving 0x32. In a
  // coordinate index, an unknown generator is dropped and the set kept: 0x70000003 gives 3. Wrap
  // values are renumbered into Direct3D's bits, so 3 becomes 4 and 4 becomes 3, while colours and
  // floats pass through bit for bit.
  const Case cases[] = {
      {RENDER, 34, 3, true, D3DRS_WRAP3, 4},  // W
      {RENDER, 91, 4, true, D3DRS_WRAP8, 3},  // UV
      {RENDER, 91, 7, true, D3DRS_WRAP8, 7},
      {RENDER, 100, 1, true, D3DRS_SRCBLENDALPHA, D3DBLEND_ONE},
      {RENDER, 6, 1, true, D3DRS_SRCBLEND, D3DBLEND_ONE},
      {RENDER, 7, 14, true, D3DRS_DESTBLEND, D3DBLEND_INVBLENDFACTOR},
      {RENDER, 6, 15, false, D3DRS_SRCBLEND, none},
      {RENDER, 8, 2, true, D3DRS_CULLMODE, 3},
      {RENDER, 8, 3, false, D3DRS_CULLMODE, none},
      {RENDER, 84, 7, true, D3DRS_CCW_STENCILFUNC, 8},
      {RENDER, 50, 4, true, D3DRS_VERTEXBLEND, 255},
      {RENDER, 50, 5, true, D3DRS_VERTEXBLEND, 256},
      {RENDER, 67, 4, true, D3DRS_BLENDOP, 5},
      {RENDER, 68, 5, true, D3DRS_POSITIONDEGREE, 5},
      {RENDER, 68, 4, false, D3DRS_POSITIONDEGREE, none},
      {RENDER, 79, 1, true, D3DRS_ENABLEADAPTIVETESSELLATION, 1},
      {RENDER, 88, 0x80FF00FFu, true, D3DRS_BLENDFACTOR, 0x80FF00FFu},
      {RENDER, 18, 0x3F800000u, true, D3DRS_FOGSTART, 0x3F800000u},
      {RENDER, 108, 0, false, none, none},
      {RENDER, 103, 1, false, none, 1},
      {STAGE, 2, 0xC0000005u, true, D3DTSS_COLORARG1, 0x32},  // TEXTURE, alpha-replicate and complement
      {STAGE, 8, 4, true, D3DTSS_RESULTARG, D3DTA_TEMP},
      {STAGE, 1, 0x7FFFFFFFu, false, D3DTSS_COLORARG0, none},
      {STAGE, 6, 7, false, D3DTSS_ALPHAARG1, none},
      {STAGE, 0, 25, true, D3DTSS_COLOROP, D3DTOP_LERP},
      {STAGE, 4, 26, false, D3DTSS_ALPHAOP, none},
      {STAGE, 15, 0x20000001u, true, D3DTSS_TEXCOORDINDEX, 0x20001},
      {STAGE, 15, 0x40000002u, true, D3DTSS_TEXCOORDINDEX, 0x40002},
      {STAGE, 15, 0x70000003u, true, D3DTSS_TEXCOORDINDEX, 3},
      {STAGE, 16, 0x104, true, D3DTSS_TEXTURETRANSFORMFLAGS, 0x104},
      {STAGE, 16, 5, false, D3DTSS_TEXTURETRANSFORMFLAGS, none},
      {STAGE, 13, 0x3F000000u, true, D3DTSS_BUMPENVLSCALE, 0x3F000000u},
      {STAGE, 17, 0, false, none, none},
      {SAMPLER, 6, 4, true, 6, 6},  // MIPFILTER pyramidal
      {SAMPLER, 5, 5, true, 5, 7},
      {SAMPLER, 5, 6, false, 5, none},
      {SAMPLER, 0, 4, true, 0, 5},
      {SAMPLER, 2, 5, false, 2, none},
      {SAMPLER, 3, 0xFF00FF00u, true, 3, 0xFF00FF00u},
      {SAMPLER, 13, 0, false, 13, none},
  };
  for (const Case& c : cases) {
    const std::string where = std::to_string(c.kind) + ":" + std::to_string(c.id) + "=" + std::to_string(c.value);
    uint32_t state = none;
    uint32_t value = none;
    // Stays true for samplers, which have no state translation that could fail.
    bool stateOk = true;
    bool valueOk = false;
    switch (c.kind) {
      case RENDER:
        stateOk = ToD3DRenderState(c.id, state);
        // The value is translated even when the state was refused, because the two functions do
        // not depend on each other: state 103 has no Direct3D 9 state, yet its value 1 comes
        // through.
        valueOk = ToD3DRenderStateValue(c.id, c.value, value);
        break;
      case STAGE:
        stateOk = ToD3DTextureStageState(c.id, state);
        valueOk = ToD3DTextureStageStateValue(c.id, c.value, value);
        break;
      case SAMPLER:
        state = c.id;  // sampler ids are not translated
        valueOk = ToD3DSamplerStateValue(c.id, c.value, value);
        break;
    }
    // The row's flag covers both halves together; the two checks after it show which half failed.
    // For state 6 with value 15 the state is still D3DRS_SRCBLEND and only the value is left
    // unwritten.
    EXPECT_EQ(stateOk && valueOk, c.ok) << where;
    EXPECT_EQ(state, c.d3dState) << where;
    EXPECT_EQ(value, c.d3dValue) << where;
  }
}

}  // namespace nsbnamestest
