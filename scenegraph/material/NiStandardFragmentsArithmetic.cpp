// Fragments 34 to 68 of the standard library: arithmetic families, conversions and shadow-map
// lookups.
#include <string>

#include "scenegraph/material/NiStandardFragmentCatalogue.h"

namespace NiStandardFragments {

namespace {

// Members of a family by component type: the name suffix and the type it stands for.
constexpr const char* kMemberSuffix[] = {"Float4", "Float3", "Float2", "Float"};
// Runs parallel to kMemberSuffix: AppendFamily reads both arrays with the same index, so their
// order and length must stay the same. Index 1, for example, gives the name suffix "Float3" and
// the socket type "float3". The widest type comes first, so a smaller member count drops types
// from the narrow end. A fifth entry would also need the bound of 4 in AppendFamily raised, or it
// would not be reached.
constexpr const char* kMemberType[] = {"float4", "float3", "float2", "float"};

// A family over T: members Float4, Float3, Float2 and, unless it stops at Float2, Float.
// A socket of null type is of type T. Both stages serve every member.
struct FamilySocket {
  // Holds kIn or kOut, which are false and true, and is handed unchanged to the SocketRow that
  // AppendFamily builds. Within a family the inputs are listed before the output, the same order
  // that the socket rows follow.
  bool output;
  // Must be spelled exactly as in the family's code text, because the shader code refers to the
  // socket by this name. A null here also marks the end of the used slots: AppendFamily stops at
  // the first one, so a used slot placed after an empty one would not be added.
  const char* variable;
  // Null makes the socket follow the member, so V1 of AddFloat2 is a float2 and V1 of AddFloat4 a
  // float4. A fixed text is kept for every member: the Scale input of the Scale family and
  // LerpAmount of the Lerp family stay "float" whatever the width of the values.
  const char* type;
  // The text is the same for every member of the family, so it suits a socket of fixed type. One
  // written for a socket of type T would have to fit all widths from float4 down. LerpAmount is
  // the one socket here that has a default, "(0.5)", which gives an even blend; the others pass
  // null.
  const char* defaultValue;
};
// A template for several fragments rather than one. AppendFamily expands each row into as many
// library fragments as it has members, which differ only in the name suffix and in the type of the
// sockets whose type is null. Type text, description and code are shared, so nothing in them may
// depend on the width.
struct FamilyRow {
  // The front part of the fragment name. The member suffix is joined to it without a separator, so
  // "Lerp" with the suffix "Float2" becomes "LerpFloat2". The resulting names should not collide
  // with those in kArithmeticFragments, which go into the same library.
  const char* stem;
  // Counts from the Float4 end: 4 gives Float4, Float3, Float2 and Float, while 3 stops at Float2.
  // Scale and Normalize use 3, so there is no ScaleFloat or NormalizeFloat. Zero would add
  // nothing, and a value above 4 is cut to 4 by the loop in AppendFamily.
  uint32_t members;
  // Descriptive text that is passed on as it stands. It does not choose the code blocks:
  // AppendFamily asks for Blocks::BothStages for every member, whichever way round the text names
  // the two stages.
  const char* type;
  // Shared word for word by all members, so it speaks of values or vectors and names no component
  // count.
  const char* description;
  // Four slots are the most a family can have, and Lerp fills all of them. Slots that a row leaves
  // out are value-initialized by the aggregate initialization, so their variable is null, and that
  // is what ends the socket loop early. A fifth entry in a row would not compile until this size
  // is raised.
  FamilySocket sockets[4];
  // One text serves every width because the HLSL operators and intrinsics used here accept scalars
  // and vectors alike. "Output = V1 + V2;" adds four components in AddFloat4 and one in AddFloat.
  // A swizzle such as .rgb would tie the text to some widths and break the narrower members.
  const char* code;
};

// The order of the rows, and of the members within each, is the order in which the fragments reach
// the library. The member counts 4, 4, 3, 4, 4 and 3 make 22 fragments. Multiply works per
// component and is not a dot product: (1, 2) times (3, 4) gives (3, 8). Lerp returns V1 at amount
// 0 and V2 at amount 1, so values 2 and 6 with the default amount 0.5 give 4. Changing a count or
// inserting a row shifts the position of every later fragment.
const FamilyRow kFamilies[] = {
    {"Add", 4, "Pixel/Vertex", "This fragment is responsible for adding two values.",
     {{kIn, "V1", nullptr, nullptr}, {kIn, "V2", nullptr, nullptr}, {kOut, "Output", nullptr, nullptr}},
     "    Output = V1 + V2;"},
    {"Multiply", 4, "Pixel/Vertex", "This fragment is responsible for multiplying two values per component.",
     {{kIn, "V1", nullptr, nullptr}, {kIn, "V2", nullptr, nullptr}, {kOut, "Output", nullptr, nullptr}},
     "    Output = V1 * V2;"},
    {"Scale", 3, "Pixel/Vertex", "This fragment is responsible for scaling a value by a float.",
     {{kIn, "V1", nullptr, nullptr}, {kIn, "Scale", "float", nullptr}, {kOut, "Output", nullptr, nullptr}},
     "    Output = Scale * V1;"},
    {"Saturate", 4, "Pixel/Vertex", "This fragment is responsible for clamping a value to 0..1.",
     {{kIn, "V1", nullptr, nullptr}, {kOut, "Output", nullptr, nullptr}},
     "    Output = saturate(V1);"},
    {"Lerp", 4, "Pixel/Vertex", "This fragment is responsible for blending two values by an amount.",
     {{kIn, "V1", nullptr, nullptr},
      {kIn, "V2", nullptr, nullptr},
      {kIn, "LerpAmount", "float", "(0.5)"},
      {kOut, "Output", nullptr, nullptr}},
     "    Output = lerp(V1, V2, LerpAmount);"},
    {"Normalize", 3, "Vertex/Pixel", "This fragment is responsible for normalizing a vector.",
     {{kIn, "VectorIn", nullptr, nullptr}, {kOut, "VectorOut", nullptr, nullptr}},
     "    VectorOut = normalize(VectorIn);"},
};

// The 2D shadow lookups divide by w, map -1..1 to 0..1 and flip y, since texture rows run
// downwards: x = y = 2 with w = 4 gives 0.5, then 0.75, and y ends at 0.25. The 2x2 filter
// compares first and blends the 0 or 1 results afterwards, because blended depths would describe
// no real surface. The 4x4 kernel weights each axis 1-f, 1, 1, f, which sums to 3, so
// fTotalPercent is 9 and the division brings the result back to 0..1. In kPair rows the ps_2_0
// text comes first.
const FragmentRow kArithmeticFragments[] = {
    {"MultiplyScalarSatAddFloat3", "Pixel",
     "This fragment is responsible for multiplying V1 by V2 plus a scalar,\n"
     "clamped to 0..1.",
     kPixel, "    Output = V1 * saturate(V2.rgb + Scalar.rrr);", nullptr},
    {"MultiplyAddFloat3", "Vertex/Pixel", "This fragment is responsible for multiplying two values and adding a third.",
     kPixel, "    Output = (V1 * V2) + V3;", nullptr},
    {"FloatToFloat3", "Vertex/Pixel", "This fragment is responsible for widening a float to a float3.", kPixel,
     "    Output = Input.rrr;", nullptr},
    {"FloatToFloat4", "Vertex/Pixel", "This fragment is responsible for widening a float to a float4.", kPixel,
     "    Output = Input.rrrr;", nullptr},
    {"Float4ToFloat", "Vertex/Pixel", "This fragment is responsible for taking the first component of a float4.",
     kPixel, "    Output = Input.r;", nullptr},
    {"Float3ToFloat", "Vertex/Pixel", "This fragment is responsible for taking the first component of a float3.",
     kPixel, "    Output = Input.r;", nullptr},
    {"ShadowMap", "Pixel",
     "This fragment is responsible for the shadow of a directional light from a\n"
     "shadow map. 1.0 is lit, 0.0 in shadow; other lights are in shadow.",
     kPixel, 
     R"HLSL(    if (LightType != 0)
    {
        ShadowOut = 0.0;
    }
    else
    {
        float4 LightProjPos = mul(WorldPos, WorldToLightProjMat);
        float2 ShadowTexC = 0.5 * LightProjPos.xy / LightProjPos.w + float2(0.5, 0.5);
        ShadowTexC.y = 1.0f - ShadowTexC.y;
        float LightSpaceDepth = LightProjPos.z / LightProjPos.w;
        // Outside the map counts as lit.
        float2 borderTest = saturate(ShadowTexC) - ShadowTexC;
        float ShadowLookup = tex2D(ShadowMap, ShadowTexC).r;
        if (ShadowLookup > LightSpaceDepth - ShadowBias || any(borderTest))
            ShadowOut = 1.0;
        else
            ShadowOut = 0.0;
    })HLSL", nullptr},
    {"VSMShadowMap", "Pixel",
     "This fragment is responsible for the shadow of a directional light from a\n"
     "variance shadow map. ShadowVSMPowerEpsilon holds the exponent and the\n"
     "variance offset.",
     kPixel, 
     R"HLSL(    if (LightType != 0)
    {
        ShadowOut = 0.0;
    }
    else
    {
        float4 LightProjPos = mul(WorldPos, WorldToLightProjMat);
        float2 ShadowTexC = 0.5 * LightProjPos.xy / LightProjPos.w + float2(0.5, 0.5);
        ShadowTexC.y = 1.0f - ShadowTexC.y;
        float LightSpaceDepth = LightProjPos.z / LightProjPos.w;
        // Outside the map counts as lit.
        float2 borderTest = saturate(ShadowTexC) - ShadowTexC;
        float4 vVSM = tex2D(ShadowMap, ShadowTexC);
        float fAvgZ = vVSM.r;   // mean depth
        float fAvgZ2 = vVSM.g;  // mean squared depth

        if((LightSpaceDepth) - ShadowBias <= fAvgZ || any(borderTest))
        {
            ShadowOut = 1.0f;
        }
        else
        {
            float variance = ( fAvgZ2 ) - ( fAvgZ * fAvgZ );
            variance = min(1.0, max(0.0, variance + ShadowVSMPowerEpsilon.y));
            float d = LightSpaceDepth - fAvgZ;
            float p_max    = variance / ( variance + d*d );
            ShadowOut = pow( p_max, ShadowVSMPowerEpsilon.x);
        }
    })HLSL", nullptr},
    {"PCFShadowMap", "Pixel",
     "This fragment is responsible for the filtered shadow of a directional\n"
     "light: a 2x2 bilinear filter, or a 4x4 kernel on Shader Model 3.0.",
     kPair, 
     R"HLSL(    if (LightType != 0)
    {
        ShadowOut = 0.0;
    }
    else
    {
        float4 LightProjPos = mul(WorldPos, WorldToLightProjMat);
        float2 ShadowTexC = 0.5 * LightProjPos.xy / LightProjPos.w + float2(0.5, 0.5);
        ShadowTexC.y = 1.0f - ShadowTexC.y;
        float LightSpaceDepth = LightProjPos.z / LightProjPos.w;
        // Outside the map counts as lit.
        float2 borderTest = saturate(ShadowTexC) - ShadowTexC;
        float ShadowMapSizeInverse = 1.0f / ShadowMapSize;
        if (any(borderTest))
        {
            ShadowOut = 1.0;
        }
        else
        {
            LightSpaceDepth -= ShadowBias;
            // 2x2 bilinear filter.
            float2 lerps = frac( ShadowTexC * ShadowMapSize);
            float4 SourceVals;
            SourceVals.x = tex2D(ShadowMap, ShadowTexC).r;
            ShadowTexC.x += ShadowMapSizeInverse;
            SourceVals.y = tex2D(ShadowMap, ShadowTexC).r;
            ShadowTexC.y += ShadowMapSizeInverse;
            SourceVals.w = tex2D(ShadowMap, ShadowTexC).r;
            ShadowTexC.x -= ShadowMapSizeInverse;
            SourceVals.z = tex2D(ShadowMap, ShadowTexC).r;
            float4 Shade = (LightSpaceDepth < SourceVals);
            ShadowOut = lerp(lerp(Shade.x, Shade.y, lerps.x), lerp(Shade.z, Shade.w, lerps.x), lerps.y);
        }
    })HLSL", 
     R"HLSL(    if (LightType != 0)
    {
        ShadowOut = 0.0;
    }
    else
    {
        float4 LightProjPos = mul(WorldPos, WorldToLightProjMat);
        float2 ShadowTexC = 0.5 * LightProjPos.xy / LightProjPos.w + float2(0.5, 0.5);
        ShadowTexC.y = 1.0f - ShadowTexC.y;
        float LightSpaceDepth = LightProjPos.z / LightProjPos.w;
        // Outside the map counts as lit.
        float2 borderTest = saturate(ShadowTexC) - ShadowTexC;
        float ShadowMapSizeInverse = 1.0f / ShadowMapSize;
        if (any(borderTest))
        {
            ShadowOut = 1.0;
        }
        else
        {
            LightSpaceDepth -= ShadowBias;
            // 4x4 weighted kernel.
            ShadowOut = 0;
            float4 fOnes = float4(1.0, 1.0, 1.0, 1.0);
            float4 fKernels = float4(1.0 - frac(ShadowTexC.x * ShadowMapSize.x), 1.0, 1.0,
                frac(ShadowTexC.x * ShadowMapSize.x));
            float faKernels[4] = {1.0 - frac(ShadowTexC.y * ShadowMapSize.y), 1.0, 1.0,
                frac(ShadowTexC.y * ShadowMapSize.y)};
            float fTotalPercent = 0;
            {
                float2 pos = ShadowTexC.xy;
                float4 shadowMapDepth;
                shadowMapDepth.x = tex2D(ShadowMap, pos).x;
                shadowMapDepth.y = tex2D(ShadowMap, float2(pos.x + 1 * ShadowMapSizeInverse, pos.y)).x;
                shadowMapDepth.z = tex2D(ShadowMap, float2(pos.x + 2 * ShadowMapSizeInverse, pos.y)).x;
                shadowMapDepth.w = tex2D(ShadowMap, float2(pos.x + 3 * ShadowMapSizeInverse, pos.y)).x;
                float4 shad = (LightSpaceDepth < shadowMapDepth);
                ShadowOut += dot(shad, fKernels) * faKernels[0];
                fTotalPercent += dot(fOnes, fKernels) * faKernels[0];
            }
            {
                float2 pos = ShadowTexC.xy;
                pos.y += 1 * ShadowMapSizeInverse;
                float4 shadowMapDepth;
                shadowMapDepth.x = tex2D(ShadowMap, pos).x;
                shadowMapDepth.y = tex2D(ShadowMap, float2(pos.x + 1 * ShadowMapSizeInverse, pos.y)).x;
                shadowMapDepth.z = tex2D(ShadowMap, float2(pos.x + 2 * ShadowMapSizeInverse, pos.y)).x;
                shadowMapDepth.w = tex2D(ShadowMap, float2(pos.x + 3 * ShadowMapSizeInverse, pos.y)).x;
                float4 shad = (LightSpaceDepth < shadowMapDepth);
                ShadowOut += dot(shad, fKernels) * faKernels[1];
                fTotalPercent += dot(fOnes, fKernels) * faKernels[1];
            }
            {
                float2 pos = ShadowTexC.xy;
                pos.y += 2 * ShadowMapSizeInverse;
                float4 shadowMapDepth;
                shadowMapDepth.x = tex2D(ShadowMap, pos).x;
                shadowMapDepth.y = tex2D(ShadowMap, float2(pos.x + 1 * ShadowMapSizeInverse, pos.y)).x;
                shadowMapDepth.z = tex2D(ShadowMap, float2(pos.x + 2 * ShadowMapSizeInverse, pos.y)).x;
                shadowMapDepth.w = tex2D(ShadowMap, float2(pos.x + 3 * ShadowMapSizeInverse, pos.y)).x;
                float4 shad = (LightSpaceDepth < shadowMapDepth);
                ShadowOut += dot(shad, fKernels) * faKernels[2];
                fTotalPercent += dot(fOnes, fKernels) * faKernels[2];
            }
            {
                float2 pos = ShadowTexC.xy;
                pos.y += 3 * ShadowMapSizeInverse;
                float4 shadowMapDepth;
                shadowMapDepth.x = tex2D(ShadowMap, pos).x;
                shadowMapDepth.y = tex2D(ShadowMap, float2(pos.x + 1 * ShadowMapSizeInverse, pos.y)).x;
                shadowMapDepth.z = tex2D(ShadowMap, float2(pos.x + 2 * ShadowMapSizeInverse, pos.y)).x;
                shadowMapDepth.w = tex2D(ShadowMap, float2(pos.x + 3 * ShadowMapSizeInverse, pos.y)).x;
                float4 shad = (LightSpaceDepth < shadowMapDepth);
                ShadowOut += dot(shad, fKernels) * faKernels[3];
                fTotalPercent += dot(fOnes, fKernels) * faKernels[3];
            }
            ShadowOut = ShadowOut / fTotalPercent;
        }
    })HLSL"},
    {"SpotShadowMap", "Pixel",
     "This fragment is responsible for the shadow of a spot light from a shadow\n"
     "map. Other lights are lit; points outside the cone are in shadow.",
     kPixel, 
     R"HLSL(    if (LightType != 2)
    {
        ShadowOut = 1.0;
    }
    else
    {
        float3 LightToWorldPos = normalize(float3(WorldPos - LightPos));
        if (dot(LightDirection, LightToWorldPos) > CosOfCutoff)
        {
            float4 LightProjPos = mul(WorldPos, WorldToLightProjMat);
            float3 ShadowTexC = LightProjPos.xyz / LightProjPos.w;
            ShadowTexC.xy = 0.5 * ShadowTexC.xy + float2(0.5, 0.5);
            ShadowTexC.y = 1.0f - ShadowTexC.y;
            float LightSpaceDepth = clamp(ShadowTexC.z - ShadowBias, 0.0, 1.0);
            float ShadowLookup = tex2D(ShadowMap, ShadowTexC.xy).r;
            ShadowOut = ShadowLookup < LightSpaceDepth ? 0.0 : 1.0;
        }
        else
        {
            // Outside the cone.
            ShadowOut = 0.0;
        }
    })HLSL", nullptr},
    {"SpotVSMShadowMap", "Pixel",
     "This fragment is responsible for the shadow of a spot light from a\n"
     "variance shadow map.",
     kPixel, 
     R"HLSL(    if (LightType != 2)
    {
        ShadowOut = 1.0;
    }
    else
    {
        float3 LightToWorldPos = normalize(float3(WorldPos - LightPos));
        if (dot(LightDirection, LightToWorldPos) > CosOfCutoff)
        {
            float4 LightProjPos = mul(WorldPos, WorldToLightProjMat);
            float3 ShadowTexC = LightProjPos.xyz / LightProjPos.w;
            ShadowTexC.xy = 0.5 * ShadowTexC.xy + float2(0.5, 0.5);
            ShadowTexC.y = 1.0f - ShadowTexC.y;
            float LightSpaceDepth = clamp(ShadowTexC.z - ShadowBias, 0.0, 1.0);
            float4 vVSM = tex2D(ShadowMap, ShadowTexC.xy);
            float fAvgZ = vVSM.r;   // mean depth
            float fAvgZ2 = vVSM.g;  // mean squared depth

            if( (LightSpaceDepth - ShadowBias) <= fAvgZ)
            {
                ShadowOut = 1.0f;
            }
            else
            {
                float variance = ( fAvgZ2 ) - ( fAvgZ * fAvgZ );
                variance = min(1.0, max(0.0, variance + ShadowVSMPowerEpsilon.y));
                float d = LightSpaceDepth - fAvgZ;
                float p_max    = variance / ( variance + d*d );
                ShadowOut = pow( p_max, ShadowVSMPowerEpsilon.x);
            }
        }
        else
        {
            // Outside the cone.
            ShadowOut = 0.0;
        }
    })HLSL", nullptr},
    {"ShadowCubeMap", "Pixel",
     "This fragment is responsible for the shadow of a point light from a cube\n"
     "shadow map. Other lights are lit; a stored depth of 0 is lit.",
     kPixel, 
     R"HLSL(    if (LightType == 0 || LightType == 2)
    {
        ShadowOut = 1.0;
    }
    else
    {
        float3 ViewVector = WorldPos - LightPos;
        ViewVector.z = -ViewVector.z;
        float3 ViewVectorNrm = normalize(ViewVector);
        // The bias scales the light distance into the map's depth range.
        float fDepth = dot(ViewVector, ViewVector);
        fDepth = sqrt(fDepth) * ShadowBias;
        float ShadowLookup = texCUBE(ShadowMap, ViewVectorNrm).r;
        if (ShadowLookup == 0 || ShadowLookup > fDepth )
            ShadowOut = 1.0;
        else
            ShadowOut = 0.0;
    })HLSL", nullptr},
    {"SpotPCFShadowMap", "Pixel",
     "This fragment is responsible for the filtered shadow of a spot light: a\n"
     "2x2 bilinear filter, or a 4x4 kernel on Shader Model 3.0.",
     kPair, 
     R"HLSL(    if (LightType != 2)
    {
        ShadowOut = 1.0;
    }
    else
    {
        float3 LightToWorldPos = normalize(float3(WorldPos - LightPos));
        if (dot(LightDirection, LightToWorldPos) > CosOfCutoff)
        {
            float4 LightProjPos = mul(WorldPos, WorldToLightProjMat);
            float3 ShadowTexC = LightProjPos.xyz / LightProjPos.w;
            ShadowTexC.xy = 0.5 * ShadowTexC.xy + float2(0.5, 0.5);
            ShadowTexC.y = 1.0f - ShadowTexC.y;
            float LightSpaceDepth = clamp(ShadowTexC.z - ShadowBias, 0.0, 1.0);
            float2 ShadowMapSizeInverse = 1.0 / ShadowMapSize;
            // 2x2 bilinear filter.
            float2 lerps = frac( ShadowTexC.xy * ShadowMapSize);
            float4 SourceVals;
            SourceVals.x = tex2D(ShadowMap, ShadowTexC.xy).r;
            ShadowTexC.x += ShadowMapSizeInverse.x;
            SourceVals.y = tex2D(ShadowMap, ShadowTexC.xy).r;
            ShadowTexC.y += ShadowMapSizeInverse.x;
            SourceVals.w = tex2D(ShadowMap, ShadowTexC.xy).r;
            ShadowTexC.x -= ShadowMapSizeInverse.x;
            SourceVals.z = tex2D(ShadowMap, ShadowTexC.xy).r;
            float4 Shade = (LightSpaceDepth <= SourceVals);
            ShadowOut = lerp(lerp(Shade.x, Shade.y, lerps.x), lerp(Shade.z, Shade.w, lerps.x), lerps.y);
        }
        else
        {
            // Outside the cone.
            ShadowOut = 0.0;
        }
    })HLSL", 
     R"HLSL(    if (LightType != 2)
    {
        ShadowOut = 1.0;
    }
    else
    {
        float3 LightToWorldPos = normalize(float3(WorldPos - LightPos));
        if (dot(LightDirection, LightToWorldPos) > CosOfCutoff)
        {
            float4 LightProjPos = mul(WorldPos, WorldToLightProjMat);
            float3 ShadowTexC = LightProjPos.xyz / LightProjPos.w;
            ShadowTexC.xy = 0.5 * ShadowTexC.xy + float2(0.5, 0.5);
            ShadowTexC.y = 1.0f - ShadowTexC.y;
            float LightSpaceDepth = clamp(ShadowTexC.z - ShadowBias, 0.0, 1.0);
            float2 ShadowMapSizeInverse = 1.0 / ShadowMapSize;
            // 4x4 weighted kernel, starting one texel up and to the left.
            ShadowTexC.xy -= ShadowMapSizeInverse;
            ShadowOut = 0;
            float4 fOnes = float4(1.0, 1.0, 1.0, 1.0);
            float4 fKernels = float4(1.0 - frac(ShadowTexC.x * ShadowMapSize.x), 1.0, 1.0,
                frac(ShadowTexC.x * ShadowMapSize.x));
            float faKernels[4] = {1.0 - frac(ShadowTexC.y * ShadowMapSize.y), 1.0, 1.0,
                frac(ShadowTexC.y * ShadowMapSize.y)};
            float fTotalPercent = 0;
            {
                float2 pos = ShadowTexC.xy;
                float4 shadowMapDepth;
                shadowMapDepth.x = tex2D(ShadowMap, pos).x;
                shadowMapDepth.y = tex2D(ShadowMap, float2(pos.x + 1 * ShadowMapSizeInverse.x, pos.y)).x;
                shadowMapDepth.z = tex2D(ShadowMap, float2(pos.x + 2 * ShadowMapSizeInverse.x, pos.y)).x;
                shadowMapDepth.w = tex2D(ShadowMap, float2(pos.x + 3 * ShadowMapSizeInverse.x, pos.y)).x;
                float4 shad = (LightSpaceDepth <= shadowMapDepth);
                ShadowOut += dot(shad, fKernels) * faKernels[0];
                fTotalPercent += dot(fOnes, fKernels) * faKernels[0];
            }
            {
                float2 pos = ShadowTexC.xy;
                pos.y += 1 * ShadowMapSizeInverse.x;
                float4 shadowMapDepth;
                shadowMapDepth.x = tex2D(ShadowMap, pos).x;
                shadowMapDepth.y = tex2D(ShadowMap, float2(pos.x + 1 * ShadowMapSizeInverse.x, pos.y)).x;
                shadowMapDepth.z = tex2D(ShadowMap, float2(pos.x + 2 * ShadowMapSizeInverse.x, pos.y)).x;
                shadowMapDepth.w = tex2D(ShadowMap, float2(pos.x + 3 * ShadowMapSizeInverse.x, pos.y)).x;
                float4 shad = (LightSpaceDepth <= shadowMapDepth);
                ShadowOut += dot(shad, fKernels) * faKernels[1];
                fTotalPercent += dot(fOnes, fKernels) * faKernels[1];
            }
            {
                float2 pos = ShadowTexC.xy;
                pos.y += 2 * ShadowMapSizeInverse.x;
                float4 shadowMapDepth;
                shadowMapDepth.x = tex2D(ShadowMap, pos).x;
                shadowMapDepth.y = tex2D(ShadowMap, float2(pos.x + 1 * ShadowMapSizeInverse.x, pos.y)).x;
                shadowMapDepth.z = tex2D(ShadowMap, float2(pos.x + 2 * ShadowMapSizeInverse.x, pos.y)).x;
                shadowMapDepth.w = tex2D(ShadowMap, float2(pos.x + 3 * ShadowMapSizeInverse.x, pos.y)).x;
                float4 shad = (LightSpaceDepth <= shadowMapDepth);
                ShadowOut += dot(shad, fKernels) * faKernels[2];
                fTotalPercent += dot(fOnes, fKernels) * faKernels[2];
            }
            {
                float2 pos = ShadowTexC.xy;
                pos.y += 3 * ShadowMapSizeInverse.x;
                float4 shadowMapDepth;
                shadowMapDepth.x = tex2D(ShadowMap, pos).x;
                shadowMapDepth.y = tex2D(ShadowMap, float2(pos.x + 1 * ShadowMapSizeInverse.x, pos.y)).x;
                shadowMapDepth.z = tex2D(ShadowMap, float2(pos.x + 2 * ShadowMapSizeInverse.x, pos.y)).x;
                shadowMapDepth.w = tex2D(ShadowMap, float2(pos.x + 3 * ShadowMapSizeInverse.x, pos.y)).x;
                float4 shad = (LightSpaceDepth <= shadowMapDepth);
                ShadowOut += dot(shad, fKernels) * faKernels[3];
                fTotalPercent += dot(fOnes, fKernels) * faKernels[3];
            }
            ShadowOut = ShadowOut / fTotalPercent;
        }
        else
        {
            // Outside the cone.
            ShadowOut = 0.0;
        }
    })HLSL"},
};

const SocketRow kArithmeticSockets[] = {
    {"MultiplyScalarSatAddFloat3", kIn, "V1", "float3", "Color", nullptr, "(1.0, 1.0, 1.0)", 1},
    {nullptr, kIn, "V2", "float3", "Color", nullptr, "(1.0, 1.0, 1.0)", 1},
    {nullptr, kIn, "Scalar", "float", "Scalar", nullptr, "(0.0)", 1},
    {nullptr, kOut, "Output", "float3", "Color", nullptr, nullptr, 1},

    {"MultiplyAddFloat3", kIn, "V1", "float3", "Color", nullptr, "(1.0, 1.0, 1.0)", 1},
    {nullptr, kIn, "V2", "float3", "Color", nullptr, "(1.0, 1.0, 1.0)", 1},
    {nullptr, kIn, "V3", "float3", "Scalar", nullptr, "(1.0, 1.0, 1.0)", 1},
    {nullptr, kOut, "Output", "float3", "Color", nullptr, nullptr, 1},

    {"FloatToFloat3", kIn, "Input", "float", nullptr, nullptr, "(1.0)", 1},
    {nullptr, kOut, "Output", "float3", "Color", nullptr, nullptr, 1},

    {"FloatToFloat4", kIn, "Input", "float", nullptr, nullptr, "(1.0)", 1},
    {nullptr, kOut, "Output", "float4", "Color", nullptr, nullptr, 1},

    {"Float4ToFloat", kIn, "Input", "float4", nullptr, nullptr, "(1.0, 1.0, 1.0, 1.0)", 1},
    {nullptr, kOut, "Output", "float", "Color", nullptr, nullptr, 1},

    {"Float3ToFloat", kIn, "Input", "float3", nullptr, nullptr, "(1.0, 1.0, 1.0)", 1},
    {nullptr, kOut, "Output", "float", "Color", nullptr, nullptr, 1},

    {"ShadowMap", kIn, "WorldPos", "float4", "Position", "World", nullptr, 1},
    {nullptr, kIn, "LightType", "int", "LightType", nullptr, "(0)", 1},
    {nullptr, kIn, "ShadowMap", "sampler2D", "Texture", nullptr, nullptr, 1},
    {nullptr, kIn, "ShadowMapSize", "float2", nullptr, nullptr, "(512,512)", 1},
    {nullptr, kIn, "WorldToLightProjMat", "float4x4", nullptr, nullptr, nullptr, 1},
    {nullptr, kIn, "ShadowBias", "float", nullptr, nullptr, "(0.005)", 1},
    {nullptr, kOut, "ShadowOut", "float", "Shadow", nullptr, nullptr, 1},

    {"VSMShadowMap", kIn, "WorldPos", "float4", "Position", "World", nullptr, 1},
    {nullptr, kIn, "LightType", "int", "LightType", nullptr, "(0)", 1},
    {nullptr, kIn, "ShadowMap", "sampler2D", "Texture", nullptr, nullptr, 1},
    {nullptr, kIn, "ShadowMapSize", "float2", nullptr, nullptr, "(512,512)", 1},
    {nullptr, kIn, "WorldToLightProjMat", "float4x4", nullptr, nullptr, nullptr, 1},
    {nullptr, kIn, "ShadowBias", "float", nullptr, nullptr, "(0.005)", 1},
    {nullptr, kIn, "ShadowVSMPowerEpsilon", "float2", nullptr, nullptr, "(10.0, 0.001)", 1},
    {nullptr, kOut, "ShadowOut", "float", "Shadow", nullptr, nullptr, 1},

    {"PCFShadowMap", kIn, "WorldPos", "float4", "Position", "World", nullptr, 1},
    {nullptr, kIn, "LightType", "int", "LightType", nullptr, "(0)", 1},
    {nullptr, kIn, "ShadowMap", "sampler2D", "Texture", nullptr, nullptr, 1},
    {nullptr, kIn, "ShadowMapSize", "float2", nullptr, nullptr, "(512,512)", 1},
    {nullptr, kIn, "WorldToLightProjMat", "float4x4", nullptr, nullptr, nullptr, 1},
    {nullptr, kIn, "ShadowBias", "float", nullptr, nullptr, "(0.005)", 1},
    {nullptr, kOut, "ShadowOut", "float", "Shadow", nullptr, nullptr, 1},

    {"SpotShadowMap", kIn, "WorldPos", "float4", "Position", "World", nullptr, 1},
    {nullptr, kIn, "LightType", "int", "LightType", nullptr, "(0)", 1},
    {nullptr, kIn, "ShadowMap", "sampler2D", "Texture", nullptr, nullptr, 1},
    {nullptr, kIn, "ShadowMapSize", "float2", nullptr, nullptr, "(512,512)", 1},
    {nullptr, kIn, "LightDirection", "float3", "LightDirection", nullptr, "(1.0, 0.0, 0.0)", 1},
    {nullptr, kIn, "LightPos", "float3", "Position", "Light", nullptr, 1},
    {nullptr, kIn, "CosOfCutoff", "float", nullptr, nullptr, "(0.0)", 1},
    {nullptr, kIn, "WorldToLightProjMat", "float4x4", nullptr, nullptr, nullptr, 1},
    {nullptr, kIn, "ShadowBias", "float", nullptr, nullptr, "(0.0005)", 1},
    {nullptr, kOut, "ShadowOut", "float", "Shadow", nullptr, nullptr, 1},

    {"SpotVSMShadowMap", kIn, "WorldPos", "float4", "Position", "World", nullptr, 1},
    {nullptr, kIn, "LightType", "int", "LightType", nullptr, "(0)", 1},
    {nullptr, kIn, "ShadowMap", "sampler2D", "Texture", nullptr, nullptr, 1},
    {nullptr, kIn, "ShadowMapSize", "float2", nullptr, nullptr, "(512,512)", 1},
    {nullptr, kIn, "LightDirection", "float3", "LightDirection", nullptr, "(1.0, 0.0, 0.0)", 1},
    {nullptr, kIn, "LightPos", "float3", "Position", "Light", nullptr, 1},
    {nullptr, kIn, "CosOfCutoff", "float", nullptr, nullptr, "(0.0)", 1},
    {nullptr, kIn, "WorldToLightProjMat", "float4x4", nullptr, nullptr, nullptr, 1},
    {nullptr, kIn, "ShadowBias", "float", nullptr, nullptr, "(0.0005)", 1},
    {nullptr, kIn, "ShadowVSMPowerEpsilon", "float2", nullptr, nullptr, "(10.0, 0.001)", 1},
    {nullptr, kOut, "ShadowOut", "float", "Shadow", nullptr, nullptr, 1},

    {"ShadowCubeMap", kIn, "WorldPos", "float4", "Position", "World", nullptr, 1},
    {nullptr, kIn, "LightType", "int", "LightType", nullptr, "(0)", 1},
    {nullptr, kIn, "ShadowMap", "samplerCUBE", "Texture", nullptr, nullptr, 1},
    {nullptr, kIn, "ShadowMapSize", "float2", nullptr, nullptr, "(512,512)", 1},
    {nullptr, kIn, "LightPos", "float3", "Position", "Light", nullptr, 1},
    {nullptr, kIn, "ShadowBias", "float", nullptr, nullptr, "(0.0005)", 1},
    {nullptr, kOut, "ShadowOut", "float", "Shadow", nullptr, nullptr, 1},

    {"SpotPCFShadowMap", kIn, "WorldPos", "float4", "Position", "World", nullptr, 1},
    {nullptr, kIn, "LightType", "int", "LightType", nullptr, "(0)", 1},
    {nullptr, kIn, "ShadowMap", "sampler2D", "Texture", nullptr, nullptr, 1},
    {nullptr, kIn, "ShadowMapSize", "float2", nullptr, nullptr, "(512,512)", 1},
    {nullptr, kIn, "LightDirection", "float3", "LightDirection", nullptr, "(1.0, 0.0, 0.0)", 1},
    {nullptr, kIn, "LightPos", "float3", "Position", "Light", nullptr, 1},
    {nullptr, kIn, "CosOfCutoff", "float", nullptr, nullptr, "(0.0)", 1},
    {nullptr, kIn, "WorldToLightProjMat", "float4x4", nullptr, nullptr, nullptr, 1},
    {nullptr, kIn, "ShadowBias", "float", nullptr, nullptr, "(0.0005)", 1},
    {nullptr, kOut, "ShadowOut", "float", "Shadow", nullptr, nullptr, 1},
};

// Expands one family row into finished fragments: for each member it builds the name, lets
// MakeFragment create the node with its code, adds the sockets through AddSocket, and gives the
// node to the library. It bypasses AppendFragments because the socket types are worked out per
// member and are not stored in a socket table.
void AppendFamily(NiMaterialFragmentLibrary& library, const FamilyRow& family) {
  // The first bound is the family's own choice, the second protects the two member arrays, which
  // have four entries each. With 3 members m runs over 0, 1 and 2, that is Float4, Float3 and
  // Float2.
  for (uint32_t m = 0; m < family.members && m < 4; ++m) {
    // A named string rather than a temporary kept only as a pointer: the c_str() passed below is
    // valid only while this object lives and is unchanged, which here is until the end of the loop
    // pass. For the stem "Add" and m = 3 it holds "AddFloat".
    const std::string name = std::string(family.stem) + kMemberSuffix[m];
    // MakeFragment returns a raw pointer, and the NiPointer holds the node while its sockets are
    // added and until the library has been given it. The second code argument is null because only
    // Blocks::PixelPair has a second block; BothStages needs just the one text.
    NiPointer<NiMaterialFragmentNode> fragment =
        MakeFragment(name.c_str(), family.type, family.description, Blocks::BothStages, family.code, nullptr);
    // Goes through the slots in declaration order, so the sockets are added in the order in which
    // the row lists them, inputs before the output.
    for (const FamilySocket& s : family.sockets) {
      // Ends the list at the first unused slot. Saturate fills two of the four slots, so the loop
      // stops at the third; Lerp fills all four, and the loop ends by itself. Without this test
      // the empty slots would be added as sockets with a null name.
      if (!s.variable) break;
      // Builds a temporary SocketRow in field order, so a change to the order of SocketRow's
      // fields must be followed here. The fragment name is null because the target node is passed
      // directly and no lookup by name takes place. Semantic and label are null for every family
      // socket, and the count is 1. For LerpFloat2 (m = 2) V1, V2 and Output become "float2",
      // while LerpAmount keeps its own "float".
      AddSocket(*fragment, {nullptr, s.output, s.variable, s.type ? s.type : kMemberType[m], nullptr, nullptr,
                            s.defaultValue, 1});
    }
    // Comes after the socket loop, so the library is given a node that already has its code block
    // and all its sockets. Each pass makes a new node, so the members share no state.
    library.AddNode(fragment);
  }
}

}  // namespace

// Adds the 22 family members first and then the 13 rows of kArithmeticFragments, 35 fragments in
// all, which is the range 34 to 68. The library is appended to and not cleared, so these numbers
// hold only when the 33 basic fragments are already in it and nothing else is.
void AppendArithmeticFragments(NiMaterialFragmentLibrary& library) {
  // Follows the table order, which gives Add 34 to 37, Multiply 38 to 41, Scale 42 to 44, Saturate
  // 45 to 48, Lerp 49 to 52 and Normalize 53 to 55. Running this after the call below would move
  // all of them behind the shadow-map fragments.
  for (const FamilyRow& family : kFamilies) AppendFamily(library, family);
  // These fragments, 56 to 68, have mixed socket types or fixed-width code, so they come from
  // plain rows and not from a family. Both counts are the array's size in bytes divided by that of
  // one row, so they follow when a row is added. This works only while the tables are true arrays
  // visible here; on a pointer the division would give a wrong count.
  AppendFragments(library, kArithmeticFragments, sizeof kArithmeticFragments / sizeof kArithmeticFragments[0], kArithmeticSockets,
                  sizeof kArithmeticSockets / sizeof kArithmeticSockets[0]);
}

}  // namespace NiStandardFragments
