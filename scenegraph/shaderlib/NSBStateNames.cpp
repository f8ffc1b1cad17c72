/*
 * Resolves render-state names and their value names to the library's own numbers, and turns those
 * numbers into Direct3D 9 states and values. A name goes through LookupRenderStateName first, and
 * the id it gives then selects the vocabulary in which LookupRenderStateValueName searches. The
 * ToD3D functions do the second half when a state group is set up: one call for the state, one for
 * the value, both keyed by the library's id. Everything rests on constant tables, so the calls
 * share no changing state. In several tables the position is the id, which makes their order part
 * of the meaning.
 */
#include "scenegraph/shaderlib/NSBStateNames.h"

#include <d3d9.h>

#include <array>
#include <iterator>
#include <string_view>

#include "base/GeGbk.h"

namespace {

// The id stands in each row, so two spellings can share one: SRCBLENDALPHA and SRCBLENDSEPARATEA
// both give 100. State groups save these ids in their records, so renumbering a row would change
// what saved data means. Ids from 103 up can be looked up by name but have no place in
// kD3DRenderStates.
constexpr NSBStateNameRow kRenderStateNames[] = {
    {"ZENABLE", 0}, {"FILLMODE", 1}, {"SHADEMODE", 2}, {"ZWRITEENABLE", 3}, {"ALPHATESTENABLE", 4},
    {"LASTPIXEL", 5}, {"SRCBLEND", 6}, {"DESTBLEND", 7}, {"CULLMODE", 8}, {"ZFUNC", 9}, {"ALPHAREF", 10},
    {"ALPHAFUNC", 11}, {"DITHERENABLE", 12}, {"ALPHABLENDENABLE", 13}, {"FOGENABLE", 14}, {"SPECULARENABLE", 15},
    {"FOGCOLOR", 16}, {"FOGTABLEMODE", 17}, {"FOGSTART", 18}, {"FOGEND", 19}, {"FOGDENSITY", 20},
    {"RANGEFOGENABLE", 21}, {"STENCILENABLE", 22}, {"STENCILFAIL", 23}, {"STENCILZFAIL", 24}, {"STENCILPASS", 25},
    {"STENCILFUNC", 26}, {"STENCILREF", 27}, {"STENCILMASK", 28}, {"STENCILWRITEMASK", 29}, {"TEXTUREFACTOR", 30},
    {"WRAP0", 31}, {"WRAP1", 32}, {"WRAP2", 33}, {"WRAP3", 34}, {"WRAP4", 35}, {"WRAP5", 36}, {"WRAP6", 37},
    {"WRAP7", 38}, {"CLIPPING", 39}, {"LIGHTING", 40}, {"AMBIENT", 41}, {"FOGVERTEXMODE", 42}, {"COLORVERTEX", 43},
    {"LOCALVIEWER", 44}, {"NORMALIZENORMALS", 45}, {"DIFFUSEMATERIALSOURCE", 46}, {"SPECULARMATERIALSOURCE", 47},
    {"AMBIENTMATERIALSOURCE", 48}, {"EMISSIVEMATERIALSOURCE", 49}, {"VERTEXBLEND", 50}, {"CLIPPLANEENABLE", 51},
    {"POINTSIZE", 52}, {"POINTSIZE_MIN", 53}, {"POINTSPRITEENABLE", 54}, {"POINTSCALEENABLE", 55},
    {"POINTSCALE_A", 56}, {"POINTSCALE_B", 57}, {"POINTSCALE_C", 58}, {"MULTISAMPLEANTIALIAS", 59},
    {"MULTISAMPLEMASK", 60}, {"PATCHEDGESTYLE", 61}, {"DEBUGMONITORTOKEN", 62}, {"POINTSIZE_MAX", 63},
    {"INDEXEDVERTEXBLENDENABLE", 64}, {"COLORWRITEENABLE", 65}, {"TWEENFACTOR", 66}, {"BLENDOP", 67},
    {"POSITIONDEGREE", 68}, {"NORMALDEGREE", 69}, {"SCISSORTESTENABLE", 70}, {"SLOPESCALEDEPTHBIAS", 71},
    {"ANTIALIASEDLINEENABLE", 72}, {"MINTESSELLATIONLEVEL", 73}, {"MAXTESSELLATIONLEVEL", 74},
    {"ADAPTIVETESS_X", 75}, {"ADAPTIVETESS_Y", 76}, {"ADAPTIVETESS_Z", 77}, {"ADAPTIVETESS_W", 78},
    {"ENABLEADAPTIVETESSELATION", 79}, {"ENABLEADAPTIVETESSELLATION", 79}, {"TWOSIDEDSTENCILMODE", 80},
    {"CCW_STENCILFAIL", 81}, {"CCW_STENCILZFAIL", 82}, {"CCW_STENCILPASS", 83}, {"CCW_STENCILFUNC", 84},
    {"COLORWRITEENABLE1", 85}, {"COLORWRITEENABLE2", 86}, {"COLORWRITEENABLE3", 87}, {"BLENDFACTOR", 88},
    {"SRGBWRITEENABLE", 89}, {"DEPTHBIAS", 90}, {"WRAP8", 91}, {"WRAP9", 92}, {"WRAP10", 93}, {"WRAP11", 94},
    {"WRAP12", 95}, {"WRAP13", 96}, {"WRAP14", 97}, {"WRAP15", 98}, {"SEPARATEALPHABLENDENABLE", 99},
    {"SRCBLENDALPHA", 100}, {"SRCBLENDSEPARATEA", 100}, {"DESTBLENDALPHA", 101}, {"DSTBLENDSEPARATEA", 101},
    {"BLENDOPALPHA", 102}, {"BLENDEQUATIONSEPARATEA", 102}, {"VIEWPORTENABLE", 103},
    {"HIGHPRECISIONBLENDENABLE", 104}, {"HIGHPRECISIONBLENDENABLE1", 105}, {"HIGHPRECISIONBLENDENABLE2", 106},
    {"HIGHPRECISIONBLENDENABLE3", 107}, {"TESSELLATIONMODE", 108}, {"COLORLOGICOPENABLE", 109},
    {"CULLFACEENABLE", 110}, {"MULTISAMPLEENABLE", 111}, {"POINTSMOOTHENABLE", 112},
    {"POLYGONOFFSETFILLENABLE", 113}, {"SAMPLEALPHATOCOVERAGEENABLE", 114}, {"SAMPLEALPHATOONEENABLE", 115},
    {"SAMPLECOVERAGEENABLE", 116}, {"VERTEXPROGRAMPOINTSIZEENABLE", 117}, {"BLENDCOLORR", 118},
    {"BLENDCOLORG", 119}, {"BLENDCOLORB", 120}, {"BLENDCOLORA", 121}, {"SRCBLENDSEPARATERGB", 122},
    {"DSTBLENDSEPARATERGB", 123}, {"BLENDEQUATIONSEPARATERGB", 124}, {"CULLFACE", 125}, {"COLORMASKR", 126},
    {"COLORMASKG", 127}, {"COLORMASKB", 128}, {"COLORMASKA", 129}, {"DEPTHRANGENEAR", 130},
    {"DEPTHRANGEFAR", 131}, {"FRONTFACE", 132}, {"LINEWIDTH", 133}, {"POINTSPRITECOORDREPLACE", 134},
    {"POLYGONMODEFACE", 135}, {"POLYGONOFFSETFACTOR", 136}, {"POLYGONOFFSETUNITS", 137}, {"SCISSORX", 138},
    {"SCISSORY", 139}, {"SCISSORWIDTH", 140}, {"SCISSORHEIGHT", 141}, {"ALPHABLENDENABLE1", 142},
    {"ALPHABLENDENABLE2", 143}, {"ALPHABLENDENABLE3", 144}, {"ALPHABLENDENABLE4", 145},
    {"ALPHABLENDENABLE5", 146}, {"ALPHABLENDENABLE6", 147}, {"ALPHABLENDENABLE7", 148},
    {"COLORWRITEENABLE4", 149}, {"COLORWRITEENABLE5", 150}, {"COLORWRITEENABLE6", 151},
    {"COLORWRITEENABLE7", 152}, {"FRONTCCW", 153}, {"DEPTHBIASCLAMP", 154},
};
// The 4 stands for the second spellings of ids 79, 100, 101 and 102. A further alias has to raise
// it, while a new id has to raise NSB_RENDER_STATES.
static_assert(std::size(kRenderStateNames) == NSB_RENDER_STATES + 4);

// Names that are recognised but have no id. LookupRenderStateName answers them with
// NSB_STATE_DEPRECATED, so a caller can tell them from a misspelt name. Whole names are compared,
// so BLENDCOLOR here does not catch the live BLENDCOLORR.
constexpr const char* kDeprecatedNames[] = {
    "LINEPATTERN", "EDGEANTIALIAS", "ZBIAS", "SOFTWAREVERTEXPROCESSING", "PATCHSEGMENTS", "POSITIONORDER",
    "NORMALORDER", "BLENDCOLOR", "SWATHWIDTH", "POLYGONOFFSETZSLOPESCALE", "POLYGONOFFSETZOFFSET",
    "POINTOFFSETENABLE", "WIREFRAMEOFFSETENABLE", "SOLIDOFFSETENABLE", "DEPTHCLIPCONTROL", "STIPPLEENABLE",
    "BACKSPECULARMATERIALSOURCE", "BACKDIFFUSEMATERIALSOURCE", "BACKAMBIENTMATERIALSOURCE",
    "BACKEMISSIVEMATERIALSOURCE", "BACKAMBIENT", "SWAPFILTER", "PRESENTATIONINTERVAL", "BACKFILLMODE",
    "TWOSIDEDLIGHTING", "LOGICOP", "MULTISAMPLEMODE", "MULTISAMPLERENDERTARGETMODE", "SHADOWFUNC", "SAMPLEALPHA",
    "DXT1NOISEENABLE", "YUVENABLE", "OCCLUSIONCULLENABLE", "STENCILCULLENABLE", "ROPZCMPALWAYSREAD", "ROPZREAD",
    "DONOTCULLUNCOMPRESSED", "PSTEXTUREMODES",
    "PSALPHAINPUTS0", "PSALPHAINPUTS1", "PSALPHAINPUTS2", "PSALPHAINPUTS3",
    "PSALPHAINPUTS4", "PSALPHAINPUTS5", "PSALPHAINPUTS6", "PSALPHAINPUTS7",
    "PSFINALCOMBINERINPUTSABCD", "PSFINALCOMBINERINPUTSEFG",
    "PSCONSTANT0_0", "PSCONSTANT0_1", "PSCONSTANT0_2", "PSCONSTANT0_3",
    "PSCONSTANT0_4", "PSCONSTANT0_5", "PSCONSTANT0_6", "PSCONSTANT0_7",
    "PSCONSTANT1_0", "PSCONSTANT1_1", "PSCONSTANT1_2", "PSCONSTANT1_3",
    "PSCONSTANT1_4", "PSCONSTANT1_5", "PSCONSTANT1_6", "PSCONSTANT1_7",
    "PSALPHAOUTPUTS0", "PSALPHAOUTPUTS1", "PSALPHAOUTPUTS2", "PSALPHAOUTPUTS3",
    "PSALPHAOUTPUTS4", "PSALPHAOUTPUTS5", "PSALPHAOUTPUTS6", "PSALPHAOUTPUTS7",
    "PSRGBINPUTS0", "PSRGBINPUTS1", "PSRGBINPUTS2", "PSRGBINPUTS3",
    "PSRGBINPUTS4", "PSRGBINPUTS5", "PSRGBINPUTS6", "PSRGBINPUTS7",
    "PSCOMPAREMODE", "PSFINALCOMBINERCONSTANT0", "PSFINALCOMBINERCONSTANT1",
    "PSRGBOUTPUTS0", "PSRGBOUTPUTS1", "PSRGBOUTPUTS2", "PSRGBOUTPUTS3",
    "PSRGBOUTPUTS4", "PSRGBOUTPUTS5", "PSRGBOUTPUTS6", "PSRGBOUTPUTS7",
    "PSCOMBINERCOUNT", "PSDOTMAPPING", "PSINPUTTEXTURE",
};

// ---- value names ----
constexpr uint32_t kZStates[] = {0};
// These numbers already equal D3DZB_FALSE, D3DZB_TRUE and D3DZB_USEW, so kKeep3 later leaves them
// as they are.
constexpr NSBStateNameRow kZNames[] = {{"ZB_FALSE", 0}, {"ZB_TRUE", 1}, {"ZB_USEW", 2}};
constexpr uint32_t kFillStates[] = {1};
// Counted from 0, while Direct3D counts from 1: SOLID is 2 here and becomes 3, D3DFILL_SOLID,
// through kOneBased3.
constexpr NSBStateNameRow kFillNames[] = {{"POINT", 0}, {"WIREFRAME", 1}, {"SOLID", 2}};
constexpr uint32_t kShadeStates[] = {2};
constexpr NSBStateNameRow kShadeNames[] = {{"FLAT", 0}, {"GOURAUD", 1}, {"PHONG", 2}};
// States 122 and 123 accept the blend names too, but are left out of kD3DBlendStates because they
// have no Direct3D 9 state.
constexpr uint32_t kBlendStates[] = {6, 7, 100, 101, 122, 123};
// CONSTANTCOLOR and BLENDFACTOR are one value, 13, and their inverses are 14. CONSTANTALPHA and
// INVCONSTANTALPHA, 15 and 16, lie past the end of kBlendValues, so they can be named but are
// refused on translation.
constexpr NSBStateNameRow kBlendNames[] = {
    {"ZERO", 0}, {"ONE", 1}, {"SRCCOLOR", 2}, {"INVSRCCOLOR", 3}, {"SRCALPHA", 4}, {"INVSRCALPHA", 5},
    {"DESTALPHA", 6}, {"INVDESTALPHA", 7}, {"DESTCOLOR", 8}, {"INVDESTCOLOR", 9}, {"SRCALPHASAT", 10},
    {"BOTHSRCALPHA", 11}, {"BOTHINVSRCALPHA", 12}, {"CONSTANTCOLOR", 13}, {"BLENDFACTOR", 13},
    {"INVCONSTANTCOLOR", 14}, {"INVBLENDFACTOR", 14}, {"CONSTANTALPHA", 15}, {"INVCONSTANTALPHA", 16}};
constexpr uint32_t kCullStates[] = {8, 132};
constexpr NSBStateNameRow kCullNames[] = {{"NONE", 0}, {"CW", 1}, {"CCW", 2}};
// Used both for the names and for the translation rows, so a state added here gets both. The same
// holds for the fog, stencil operation, wrap and tessellation lists.
constexpr uint32_t kCompareStates[] = {9, 11, 26, 84};
constexpr NSBStateNameRow kCompareNames[] = {{"NEVER", 0},   {"LESS", 1},     {"EQUAL", 2},        {"LESSEQUAL", 3},
                                             {"GREATER", 4}, {"NOTEQUAL", 5}, {"GREATEREQUAL", 6}, {"ALWAYS", 7}};
constexpr uint32_t kFogStates[] = {17, 42};
constexpr NSBStateNameRow kFogNames[] = {{"NONE", 0}, {"EXP", 1}, {"EXP2", 2}, {"LINEAR", 3}};
constexpr uint32_t kStencilOpStates[] = {23, 24, 25, 81, 82, 83};
constexpr NSBStateNameRow kStencilOpNames[] = {{"KEEP", 0},    {"ZERO", 1},   {"REPLACE", 2}, {"INCRSAT", 3},
                                               {"DECRSAT", 4}, {"INVERT", 5}, {"INCR", 6},    {"DECR", 7}};
// Two runs, because WRAP0 to WRAP7 have ids 31 to 38 and WRAP8 to WRAP15 have ids 91 to 98.
constexpr uint32_t kWrapStates[] = {31, 32, 33, 34, 35, 36, 37, 38, 91, 92, 93, 94, 95, 96, 97, 98};
// The numbers are a plain list and not bits: W is 3, so U and V must not be combined with an OR to
// get UV, which is 4.
constexpr NSBStateNameRow kWrapNames[] = {{"DISABLED", 0}, {"U", 1},  {"V", 2},  {"W", 3},
                                          {"UV", 4},       {"UW", 5}, {"VW", 6}, {"UVW", 7}};
constexpr uint32_t kMaterialSourceStates[] = {46, 47, 48, 49};
constexpr NSBStateNameRow kMaterialSourceNames[] = {{"MATERIAL", 0}, {"COLOR1", 1}, {"COLOR2", 2}};
constexpr uint32_t kVertexBlendStates[] = {50};
// The three names with matrices are found, but with NSB_STATE_DEPRECATED as their value. The
// lookup returns true for them, so a caller has to look at the value as well as the result.
constexpr NSBStateNameRow kVertexBlendNames[] = {
    {"DISABLE", 0},  {"1WEIGHTS", 1}, {"2WEIGHTS", 2}, {"3WEIGHTS", 3},
    {"TWEENING", 4}, {"0WEIGHTS", 5}, {"2WEIGHTS2MATRICES", NSB_STATE_DEPRECATED},
    {"3WEIGHTS3MATRICES", NSB_STATE_DEPRECATED}, {"4WEIGHTS4MATRICES", NSB_STATE_DEPRECATED}};
constexpr uint32_t kPatchEdgeStates[] = {61};
constexpr NSBStateNameRow kPatchEdgeNames[] = {{"DISCRETE", 0}, {"CONTINUOUS", 1}};
constexpr uint32_t kDebugMonitorStates[] = {62};
// ENABLE is 0 and DISABLE is 1, the reverse of a usual switch, matching D3DDMT_ENABLE and
// D3DDMT_DISABLE.
constexpr NSBStateNameRow kDebugMonitorNames[] = {{"ENABLE", 0}, {"DISABLE", 1}};
constexpr uint32_t kBlendOpStates[] = {67, 102, 124};
// ADDSIGNED and REVSUBTRACTSIGNED are known names without a usable value, as with the matrix names
// of the vertex blend.
constexpr NSBStateNameRow kBlendOpNames[] = {
    {"ADD", 0}, {"SUBTRACT", 1}, {"REVSUBTRACT", 2}, {"MIN", 3}, {"MAX", 4},
    {"ADDSIGNED", NSB_STATE_DEPRECATED}, {"REVSUBTRACTSIGNED", NSB_STATE_DEPRECATED}};
constexpr uint32_t kPositionDegreeStates[] = {68};
// The degrees are already the D3DDEGREETYPE numbers, hence the gap between 1 and 3.
constexpr NSBStateNameRow kPositionDegreeNames[] = {{"LINEAR", 1}, {"CUBIC", 3}};
constexpr uint32_t kNormalDegreeStates[] = {69};
constexpr NSBStateNameRow kNormalDegreeNames[] = {{"LINEAR", 1}, {"QUADRATIC", 2}};
constexpr uint32_t kTessellationStates[] = {108};
// These names can be looked up, but the empty row for this state in kRenderValueTranslations
// refuses each value.
constexpr NSBStateNameRow kTessellationNames[] = {{"DISCRETE", 0}, {"CONTINUOUS", 1}, {"PEREDGE", 2}};
constexpr uint32_t kFaceStates[] = {125, 135};
// Only the names exist for states 125 and 135; ToD3DRenderState refuses both ids.
constexpr NSBStateNameRow kFaceNames[] = {{"FRONT", 0}, {"BACK", 1}, {"FRONT_AND_BACK", 2}};

// The lookup stops at the first row that lists the state, so a state must stand in one row only.
// Names added for it in a second row would never be found.
constexpr NSBValueVocabulary kValueNames[] = {
    {kZStates, kZNames},
    {kFillStates, kFillNames},
    {kShadeStates, kShadeNames},
    {kBlendStates, kBlendNames},
    {kCullStates, kCullNames},
    {kCompareStates, kCompareNames},
    {kFogStates, kFogNames},
    {kStencilOpStates, kStencilOpNames},
    {kWrapStates, kWrapNames},
    {kMaterialSourceStates, kMaterialSourceNames},
    {kVertexBlendStates, kVertexBlendNames},
    {kPatchEdgeStates, kPatchEdgeNames},
    {kDebugMonitorStates, kDebugMonitorNames},
    {kBlendOpStates, kBlendOpNames},
    {kPositionDegreeStates, kPositionDegreeNames},
    {kNormalDegreeStates, kNormalDegreeNames},
    {kTessellationStates, kTessellationNames},
    {kFaceStates, kFaceNames},
};

// ---- Direct3D 9 render states and values ----
constexpr uint32_t kD3DRenderStates[] = {
    D3DRS_ZENABLE, D3DRS_FILLMODE, D3DRS_SHADEMODE, D3DRS_ZWRITEENABLE, D3DRS_ALPHATESTENABLE, D3DRS_LASTPIXEL,
    D3DRS_SRCBLEND, D3DRS_DESTBLEND, D3DRS_CULLMODE, D3DRS_ZFUNC, D3DRS_ALPHAREF, D3DRS_ALPHAFUNC,
    D3DRS_DITHERENABLE, D3DRS_ALPHABLENDENABLE, D3DRS_FOGENABLE, D3DRS_SPECULARENABLE, D3DRS_FOGCOLOR,
    D3DRS_FOGTABLEMODE, D3DRS_FOGSTART, D3DRS_FOGEND, D3DRS_FOGDENSITY, D3DRS_RANGEFOGENABLE, D3DRS_STENCILENABLE,
    D3DRS_STENCILFAIL, D3DRS_STENCILZFAIL, D3DRS_STENCILPASS, D3DRS_STENCILFUNC, D3DRS_STENCILREF,
    D3DRS_STENCILMASK, D3DRS_STENCILWRITEMASK, D3DRS_TEXTUREFACTOR, D3DRS_WRAP0, D3DRS_WRAP1, D3DRS_WRAP2,
    D3DRS_WRAP3, D3DRS_WRAP4, D3DRS_WRAP5, D3DRS_WRAP6, D3DRS_WRAP7, D3DRS_CLIPPING, D3DRS_LIGHTING, D3DRS_AMBIENT,
    D3DRS_FOGVERTEXMODE, D3DRS_COLORVERTEX, D3DRS_LOCALVIEWER, D3DRS_NORMALIZENORMALS, D3DRS_DIFFUSEMATERIALSOURCE,
    D3DRS_SPECULARMATERIALSOURCE, D3DRS_AMBIENTMATERIALSOURCE, D3DRS_EMISSIVEMATERIALSOURCE, D3DRS_VERTEXBLEND,
    D3DRS_CLIPPLANEENABLE, D3DRS_POINTSIZE, D3DRS_POINTSIZE_MIN, D3DRS_POINTSPRITEENABLE, D3DRS_POINTSCALEENABLE,
    D3DRS_POINTSCALE_A, D3DRS_POINTSCALE_B, D3DRS_POINTSCALE_C, D3DRS_MULTISAMPLEANTIALIAS, D3DRS_MULTISAMPLEMASK,
    D3DRS_PATCHEDGESTYLE, D3DRS_DEBUGMONITORTOKEN, D3DRS_POINTSIZE_MAX, D3DRS_INDEXEDVERTEXBLENDENABLE,
    D3DRS_COLORWRITEENABLE, D3DRS_TWEENFACTOR, D3DRS_BLENDOP, D3DRS_POSITIONDEGREE, D3DRS_NORMALDEGREE,
    D3DRS_SCISSORTESTENABLE, D3DRS_SLOPESCALEDEPTHBIAS, D3DRS_ANTIALIASEDLINEENABLE, D3DRS_MINTESSELLATIONLEVEL,
    D3DRS_MAXTESSELLATIONLEVEL, D3DRS_ADAPTIVETESS_X, D3DRS_ADAPTIVETESS_Y, D3DRS_ADAPTIVETESS_Z,
    D3DRS_ADAPTIVETESS_W, D3DRS_ENABLEADAPTIVETESSELLATION, D3DRS_TWOSIDEDSTENCILMODE, D3DRS_CCW_STENCILFAIL,
    D3DRS_CCW_STENCILZFAIL, D3DRS_CCW_STENCILPASS, D3DRS_CCW_STENCILFUNC, D3DRS_COLORWRITEENABLE1,
    D3DRS_COLORWRITEENABLE2, D3DRS_COLORWRITEENABLE3, D3DRS_BLENDFACTOR, D3DRS_SRGBWRITEENABLE, D3DRS_DEPTHBIAS,
    D3DRS_WRAP8, D3DRS_WRAP9, D3DRS_WRAP10, D3DRS_WRAP11, D3DRS_WRAP12, D3DRS_WRAP13, D3DRS_WRAP14, D3DRS_WRAP15,
    D3DRS_SEPARATEALPHABLENDENABLE, D3DRS_SRCBLENDALPHA, D3DRS_DESTBLENDALPHA, D3DRS_BLENDOPALPHA,
};
// Checks the length, not the order. The position is the library's id, so place 22 must hold
// D3DRS_STENCILENABLE, and two swapped entries would still compile.
static_assert(std::size(kD3DRenderStates) == NSB_D3D_RENDER_STATES);

// Marks a hole inside a value array: a position that exists but has no Direct3D value.
constexpr uint32_t kNoValue = NSB_NO_D3D_VALUE;
// In this and the following value arrays the index is the library's value and the element the
// Direct3D one. A value past the end is refused, so the length of an array is also its range
// check.
constexpr uint32_t kKeep3[] = {0, 1, 2};
constexpr uint32_t kOneBased3[] = {1, 2, 3};
// Covers library values 0 to 14, ending with INVBLENDFACTOR at 14, which becomes 15,
// D3DBLEND_INVBLENDFACTOR.
constexpr uint32_t kBlendValues[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
constexpr uint32_t kOneBased8[] = {1, 2, 3, 4, 5, 6, 7, 8};
constexpr uint32_t kKeep4[] = {0, 1, 2, 3};
// For example, UV goes from 4 to 3, which is D3DWRAPCOORD_0 | D3DWRAPCOORD_1, and W goes from 3 to
// 4, D3DWRAPCOORD_2.
constexpr uint32_t kWrapValues[] = {0, 1, 2, 4, 3, 5, 6, 7};  // UV and W trade places: D3DWRAPCOORD bits
// The last two do not follow the count: TWEENING, 4, becomes D3DVBF_TWEENING, 255, and 0WEIGHTS,
// 5, becomes D3DVBF_0WEIGHTS, 256.
constexpr uint32_t kVertexBlendValues[] = {0, 1, 2, 3, 255, 256};
constexpr uint32_t kKeep2[] = {0, 1};
constexpr uint32_t kBlendOpValues[] = {1, 2, 3, 4, 5};
// Values 0 and 4 are holes, since D3DDEGREETYPE has only 1, 2, 3 and 5. Both degree states share
// the array, so 2 passes for the position degree although no name there gives it.
constexpr uint32_t kDegreeValues[] = {kNoValue, 1, 2, 3, kNoValue, 5};
// Depth test and material sources share a row only because their values 0 to 2 need no change.
constexpr uint32_t kZMaterialStates[] = {0, 46, 47, 48, 49};
constexpr uint32_t kFillShadeCullStates[] = {1, 2, 8};
constexpr uint32_t kD3DBlendStates[] = {6, 7, 100, 101};
constexpr uint32_t kPatchDebugStates[] = {61, 62};
// State 124 takes the same names as these two but has no Direct3D 9 state, so it is not listed.
constexpr uint32_t kD3DBlendOpStates[] = {67, 102};
constexpr uint32_t kDegreeStates[] = {68, 69};

// Being absent and having an empty row differ: a state in no row, such as ALPHAREF (10), keeps its
// value, while the empty last row refuses every value. A state should stand in one row, because
// the index built from this table keeps the last row that lists it.
constexpr NSBValueTranslation kRenderValueTranslations[] = {
    {kZMaterialStates, kKeep3},
    {kFillShadeCullStates, kOneBased3},
    {kD3DBlendStates, kBlendValues},
    {kCompareStates, kOneBased8},
    {kStencilOpStates, kOneBased8},
    {kFogStates, kKeep4},
    {kWrapStates, kWrapValues},
    {kVertexBlendStates, kVertexBlendValues},
    {kPatchDebugStates, kKeep2},
    {kD3DBlendOpStates, kBlendOpValues},
    {kDegreeStates, kDegreeValues},
    {kTessellationStates, {}},
};

// ---- texture stages and samplers ----
constexpr uint32_t kD3DStageStates[] = {
    D3DTSS_COLOROP,      D3DTSS_COLORARG0,     D3DTSS_COLORARG1,    D3DTSS_COLORARG2,       D3DTSS_ALPHAOP,
    D3DTSS_ALPHAARG0,    D3DTSS_ALPHAARG1,     D3DTSS_ALPHAARG2,    D3DTSS_RESULTARG,       D3DTSS_BUMPENVMAT00,
    D3DTSS_BUMPENVMAT01, D3DTSS_BUMPENVMAT10,  D3DTSS_BUMPENVMAT11, D3DTSS_BUMPENVLSCALE,   D3DTSS_BUMPENVLOFFSET,
    D3DTSS_TEXCOORDINDEX, D3DTSS_TEXTURETRANSFORMFLAGS,
};
// As with the render states, only the length is checked. The order has to agree with the NSB_TSS_
// numbers used in the value switch.
static_assert(std::size(kD3DStageStates) == NSB_STAGE_STATES);
// Operations 0-25: D3DTOP_DISABLE to D3DTOP_LERP.
constexpr uint32_t kTextureOpCount = 26;
// Argument selectors 0-6.
constexpr uint32_t kArgumentSelectors[] = {D3DTA_CURRENT, D3DTA_DIFFUSE, D3DTA_SELECTMASK, D3DTA_SPECULAR,
                                           D3DTA_TEMP,    D3DTA_TEXTURE, D3DTA_TFACTOR};
// Coordinate generation modes 0-4.
constexpr uint32_t kTexCoordModes[] = {D3DTSS_TCI_PASSTHRU, D3DTSS_TCI_CAMERASPACENORMAL,
                                       D3DTSS_TCI_CAMERASPACEPOSITION, D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR,
                                       D3DTSS_TCI_SPHEREMAP};

// The sampler states that take an addressing mode. Their ids are the library's own and reach the
// stage untranslated.
constexpr uint32_t kAddressStates[] = {0, 1, 2};
constexpr uint32_t kAddressValues[] = {1, 2, 3, 4, 5};  // D3DTADDRESS_WRAP to MIRRORONCE
constexpr uint32_t kFilterStates[] = {4, 5, 6};
// Indexes 4 and 5 jump to 6 and 7, since D3DTEXTUREFILTERTYPE leaves a gap after ANISOTROPIC.
constexpr uint32_t kFilterValues[] = {0, 1, 2, 3, 6, 7};  // NONE, POINT, LINEAR, ANISOTROPIC, PYRAMIDAL, GAUSSIAN
// A sampler state in neither row, such as 3, keeps its value.
constexpr NSBValueTranslation kSamplerValueTranslations[] = {
    {kAddressStates, kAddressValues},
    {kFilterStates, kFilterValues},
};

// The row of each render state in the value translations (-1: the value passes unchanged), so
// that setting a group up looks each entry's row up at once.
constexpr std::array<int8_t, NSB_RENDER_STATES> MakeRenderValueRows() {
  std::array<int8_t, NSB_RENDER_STATES> rows{};
  // Row 0 is a real row, so "no row" needs a value of its own.
  for (int8_t& row : rows) row = -1;
  for (size_t r = 0; r < std::size(kRenderValueTranslations); ++r) {
    // Cull mode, state 8, stands in the second row, so rows[8] becomes 1. The result is a constant
    // expression, so a state outside the array stops the build instead of writing past the end.
    for (uint32_t state : kRenderValueTranslations[r].states) rows[state] = int8_t(r);
  }
  return rows;
}
constexpr std::array<int8_t, NSB_RENDER_STATES> kRenderValueRows = MakeRenderValueRows();

// An empty list contains nothing. The search is linear, which suits these short lists.
bool Contains(std::span<const uint32_t> states, uint32_t state) {
  for (uint32_t s : states) {
    if (s == state) return true;
  }
  return false;
}

bool NameEquals(const char* tableName, const char* name) {
  // Letter case is ignored, so "zenable" finds ZENABLE. Both pointers must be non-null, because a
  // string_view made from a pointer reads up to the terminating zero; the lookups test the name
  // beforehand.
  return GbkEqualNoCase(std::string_view(tableName), std::string_view(name));
}

// The row holding the state; false when no row does. A row's failure is reported through ok.
bool Translate(std::span<const NSBValueTranslation> rows, uint32_t state, uint32_t value, uint32_t& out, bool& ok) {
  for (const NSBValueTranslation& row : rows) {
    if (!Contains(row.states, state)) continue;
    // The size test comes first, as it guards the index. It fails for a value past the end as well
    // as for a hole, and out then stays untouched.
    ok = value < row.values.size() && row.values[value] != NSB_NO_D3D_VALUE;
    if (ok) out = row.values[value];
    // True means that a row was found, even when ok is false. The caller must not mistake a
    // refused value for a state without a row, whose value passes unchanged.
    return true;
  }
  return false;
}

}  // namespace

// This and the next six functions give views of constant tables with static lifetime, so a caller
// may keep the span and has nothing to free.
std::span<const NSBStateNameRow> NSBRenderStateNames() { return kRenderStateNames; }
std::span<const char* const> NSBDeprecatedRenderStateNames() { return kDeprecatedNames; }
std::span<const NSBValueVocabulary> NSBRenderStateValueNames() { return kValueNames; }
std::span<const uint32_t> NSBRenderStateD3DStates() { return kD3DRenderStates; }
std::span<const NSBValueTranslation> NSBRenderStateValueTranslations() { return kRenderValueTranslations; }
std::span<const uint32_t> NSBStageStateD3DStates() { return kD3DStageStates; }
std::span<const NSBValueTranslation> NSBSamplerValueTranslations() { return kSamplerValueTranslations; }

uint32_t LookupRenderStateName(const char* name) {
  // A null or empty name leaves before the comparison, which could not take null.
  if (!name || !name[0]) return NSB_STATE_UNKNOWN;
  for (const NSBStateNameRow& row : kRenderStateNames) {
    if (NameEquals(row.name, name)) return row.id;
  }
  // Reached only when no live name matches, so a name in both lists would give its id. "ZBIAS"
  // ends here with NSB_STATE_DEPRECATED.
  for (const char* deprecated : kDeprecatedNames) {
    if (NameEquals(deprecated, name)) return NSB_STATE_DEPRECATED;
  }
  return NSB_STATE_UNKNOWN;
}

bool LookupRenderStateValueName(uint32_t state, const char* name, uint32_t& value) {
  // Gives the output a defined value on each failing path. As 0 is also a real value, ZERO for a
  // blend state for one, only the result tells success from failure.
  value = 0;
  if (!name || !name[0]) return false;
  for (const NSBValueVocabulary& vocabulary : kValueNames) {
    if (!Contains(vocabulary.states, state)) continue;
    for (const NSBStateNameRow& row : vocabulary.names) {
      if (NameEquals(row.name, name)) {
        // With state 7 and "InvSrcAlpha" this gives 5.
        value = row.id;
        return true;
      }
    }
    // The state's own vocabulary lacks the name. The others are not tried, since the same word can
    // mean different numbers: ZERO is 0 as a blend factor but 1 as a stencil operation.
    return false;
  }
  return false;
}

bool ToD3DRenderState(uint32_t id, uint32_t& d3dState) {
  // The table ends at id 102, BLENDOPALPHA. Ids beyond it are refused and d3dState is left alone.
  if (id >= NSB_D3D_RENDER_STATES) return false;
  d3dState = kD3DRenderStates[id];
  return true;
}

bool ToD3DRenderStateValue(uint32_t id, uint32_t value, uint32_t& d3dValue) {
  // The range test guards the index. An id outside the table is treated like one without a row, so
  // its value passes; refusing the state itself is the work of ToD3DRenderState, which the group
  // setup calls first.
  const int row = id < NSB_RENDER_STATES ? kRenderValueRows[id] : -1;
  if (row < 0) {
    d3dValue = value;
    return true;
  }
  const std::span<const uint32_t> values = kRenderValueTranslations[row].values;
  // For ZFUNC, state 9, LESSEQUAL is 3 and becomes 4, D3DCMP_LESSEQUAL, while 8 is past the end
  // and is refused.
  if (value >= values.size() || values[value] == NSB_NO_D3D_VALUE) return false;
  d3dValue = values[value];
  return true;
}

bool ToD3DTextureStageState(uint32_t id, uint32_t& d3dState) {
  if (id >= NSB_STAGE_STATES) return false;
  d3dState = kD3DStageStates[id];
  return true;
}

bool ToD3DTextureStageStateValue(uint32_t id, uint32_t value, uint32_t& d3dValue) {
  switch (id) {
    case NSB_TSS_COLOROP:
    case NSB_TSS_ALPHAOP:
      // The operations run in Direct3D's order, so an offset does the work of a table: 3 becomes
      // 4, D3DTOP_MODULATE, and 25 becomes 26, D3DTOP_LERP.
      if (value >= kTextureOpCount) return false;
      d3dValue = value + D3DTOP_DISABLE;
      return true;
    case NSB_TSS_COLORARG0:
    case NSB_TSS_COLORARG1:
    case NSB_TSS_COLORARG2:
    case NSB_TSS_ALPHAARG0:
    case NSB_TSS_ALPHAARG1:
    case NSB_TSS_ALPHAARG2:
    case NSB_TSS_RESULTARG: {
      // Tested on the whole value, before the mask below takes it apart.
      if (value == NSB_STATE_UNKNOWN) return false;
      const uint32_t selector = value & NSB_TA_SELECTOR_MASK;
      if (selector >= std::size(kArgumentSelectors)) return false;
      // The selectors are numbered differently from Direct3D, so the table is needed, and the two
      // modifier bits are carried over one by one. Selector 5 with the complement bit becomes
      // D3DTA_TEXTURE | D3DTA_COMPLEMENT, 0x12.
      uint32_t result = kArgumentSelectors[selector];
      if (value & NSB_TA_ALPHAREPLICATE) result |= D3DTA_ALPHAREPLICATE;
      if (value & NSB_TA_COMPLEMENT) result |= D3DTA_COMPLEMENT;
      d3dValue = result;
      return true;
    }
    case NSB_TSS_BUMPENVMAT00:
    case NSB_TSS_BUMPENVMAT01:
    case NSB_TSS_BUMPENVMAT10:
    case NSB_TSS_BUMPENVMAT11:
    case NSB_TSS_BUMPENVLSCALE:
    case NSB_TSS_BUMPENVLOFFSET:
      // Direct3D takes these as floats stored in a DWORD, so the bits must pass unchanged.
      d3dValue = value;
      return true;
    case NSB_TSS_TEXCOORDINDEX: {
      const uint32_t mode = value >> NSB_TCI_MODE_SHIFT;
      // The upper part picks the generation mode and the lower part is the coordinate set: mode 2
      // with set 1 gives 0x00020001. An unknown mode is not refused as a bad argument would be; it
      // adds 0, which equals D3DTSS_TCI_PASSTHRU, and keeps the set.
      d3dValue = (value & NSB_TCI_INDEX_MASK) | (mode < std::size(kTexCoordModes) ? kTexCoordModes[mode] : 0);
      return true;
    }
    case NSB_TSS_TEXTURETRANSFORMFLAGS:
      // The projected bit is masked out only for the range test, which admits counts 0 to 4; the
      // value handed on still has it.
      if ((value & ~NSB_TTFF_PROJECTED) > D3DTTFF_COUNT4) return false;
      d3dValue = value;
      return true;
    default:
      // Reached by an id that no case names; d3dValue is left as it was.
      return false;
  }
}

bool ToD3DSamplerStateValue(uint32_t id, uint32_t value, uint32_t& d3dValue) {
  if (id >= NSB_SAMPLER_STATES) return false;
  bool ok = false;
  // With a row, its verdict is final: for state 5, value 4 becomes 6 and value 6 is refused. Only
  // a state without a row goes on to keep its value.
  if (Translate(kSamplerValueTranslations, id, value, d3dValue, ok)) return ok;
  d3dValue = value;
  return true;
}
