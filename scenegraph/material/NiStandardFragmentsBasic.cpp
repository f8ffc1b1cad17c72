// Fragments 1 to 33 of the standard library.
#include "scenegraph/material/NiStandardFragmentCatalogue.h"

namespace NiStandardFragments {

namespace {

// Vectors are multiplied from the left, mul(vector, matrix), so translation sits in the last row
// and the float3x3 cast drops it for normals. Skinning weights must sum to 1, since the fourth is
// derived: 0.5, 0.3 and 0.1 leave 0.1. Light adds to the incoming accumulators, so several lights
// can be chained. CalculateFog returns the share of unfogged colour that ApplyFog expects: linear
// fog from 10 to 50 at distance 20 gives 30 / 40 = 0.75. In ApplyAlphaTest clip discards on
// negative input, so value 0.3 against reference 0.5 gives -0.2 and a y factor of 1 discards it.
const FragmentRow kBasicFragments[] = {
    {"TransformNormal", "Vertex/Pixel",
     "This fragment is responsible for applying the world transform to\n"
     "the normal. The result is not normalized.",
     kBoth, R"HLSL(    WorldNrm = mul( Normal, (float3x3)World );)HLSL", nullptr},
    {"TransformNBT", "Vertex/Pixel",
     "This fragment is responsible for applying the world transform to the\n"
     "normal, binormal and tangent. None of them is normalized.",
     kBoth,
     R"HLSL(    WorldNrm = mul( Normal, (float3x3)World );
    WorldBinormal = mul( Binormal, (float3x3)World );
    WorldTangent = mul( Tangent, (float3x3)World );)HLSL",
     nullptr},
    {"TransformPosition", "Vertex/Pixel",
     "This fragment is responsible for applying the world transform to the\n"
     "incoming vertex position.",
     kBoth, R"HLSL(    WorldPos = mul( float4(Position, 1.0f), World );)HLSL", nullptr},
    {"WorldToTangent", "Vertex/Pixel",
     "This fragment is responsible for transforming a world-space vector into\n"
     "tangent space.",
     kBoth,
     R"HLSL(    float3x3 xForm = float3x3(WorldTangentIn, WorldBinormalIn, WorldNormalIn);
    VectorOut = mul(xForm, VectorIn.xyz);)HLSL",
     nullptr},
    {"TransformSkinnedPosition", "Vertex/Pixel",
     "This fragment is responsible for applying the skinning transform of four\n"
     "indexed bones, then the skin-to-world transform, to the vertex position.",
     kBoth,
     R"HLSL(    // The fourth weight is implied.
    float fWeight3 = 1.0 - BlendWeights[0] - BlendWeights[1] - BlendWeights[2];
    float4x3 ShortSkinBoneTransform;
    ShortSkinBoneTransform = Bones[BlendIndices[0]] * BlendWeights[0];
    ShortSkinBoneTransform += Bones[BlendIndices[1]] * BlendWeights[1];
    ShortSkinBoneTransform += Bones[BlendIndices[2]] * BlendWeights[2];
    ShortSkinBoneTransform += Bones[BlendIndices[3]] * fWeight3;
    SkinBoneTransform = float4x4(ShortSkinBoneTransform[0], 0.0,
        ShortSkinBoneTransform[1], 0.0,
        ShortSkinBoneTransform[2], 0.0,
        ShortSkinBoneTransform[3], 1.0);

    WorldPos.xyz = mul(float4(Position, 1.0), ShortSkinBoneTransform);
    WorldPos = mul(float4(WorldPos.xyz, 1.0), SkinToWorldTransform);)HLSL",
     nullptr},
    {"TransformSkinnedPositionNoIndices", "Vertex/Pixel",
     "This fragment is responsible for applying the skinning transform of the\n"
     "first four bones, then the skin-to-world transform, to the vertex position.",
     kBoth,
     R"HLSL(    // The fourth weight is implied.
    float fWeight3 = 1.0 - BlendWeights[0] - BlendWeights[1] - BlendWeights[2];
    float4x3 ShortSkinBoneTransform;
    ShortSkinBoneTransform = Bones[0] * BlendWeights[0];
    ShortSkinBoneTransform += Bones[1] * BlendWeights[1];
    ShortSkinBoneTransform += Bones[2] * BlendWeights[2];
    ShortSkinBoneTransform += Bones[3] * fWeight3;
    SkinBoneTransform = float4x4(ShortSkinBoneTransform[0], 0.0,
        ShortSkinBoneTransform[1], 0.0,
        ShortSkinBoneTransform[2], 0.0,
        ShortSkinBoneTransform[3], 1.0);

    WorldPos.xyz = mul(float4(Position, 1.0), ShortSkinBoneTransform);
    WorldPos = mul(float4(WorldPos.xyz, 1.0), SkinToWorldTransform);)HLSL",
     nullptr},
    {"ProjectPositionWorldToProj", "Vertex/Pixel",
     "This fragment is responsible for applying the view-projection matrix to\n"
     "the world position.",
     kBoth, R"HLSL(    ProjPos = mul(WorldPosition, ViewProjection);)HLSL", nullptr},
    {"ProjectPositionWorldToViewToProj", "Vertex/Pixel",
     "This fragment is responsible for transforming the world position into\n"
     "view space and then into projection space.",
     kBoth,
     R"HLSL(    ViewPos = mul(WorldPosition, ViewTransform);
    ProjPos = mul(ViewPos, ProjTransform);)HLSL",
     nullptr},
    {"9thOrderSphericalHarmonicLighting", "Vertex/Pixel",
     "This fragment is responsible for computing the diffuse light of nine\n"
     "spherical harmonic coefficients at the world normal.",
     kBoth,
     R"HLSL(    DiffuseColorOut.rgb  = SHCoefficients[0];
    DiffuseColorOut.rgb += SHCoefficients[1] * WorldNormal.x;
    DiffuseColorOut.rgb += SHCoefficients[2] * WorldNormal.y;
    DiffuseColorOut.rgb += SHCoefficients[3] * WorldNormal.z;
    DiffuseColorOut.rgb += SHCoefficients[4] * WorldNormal.x * WorldNormal.z;
    DiffuseColorOut.rgb += SHCoefficients[5] * WorldNormal.y * WorldNormal.z;
    DiffuseColorOut.rgb += SHCoefficients[6] * WorldNormal.x * WorldNormal.y;
    DiffuseColorOut.rgb += SHCoefficients[7] *
        (3.0 * WorldNormal.z * WorldNormal.z - 1.0);
    DiffuseColorOut.rgb += SHCoefficients[8] *
        (WorldNormal.x * WorldNormal.x - WorldNormal.y * WorldNormal.y);
    DiffuseColorOut.a = 1.0;)HLSL",
     nullptr},
    {"CalculateNormalFromColor", "Pixel",
     "This fragment is responsible for calculating the world-space normal from\n"
     "a normal map sample (standard, two-channel or DXT5 map).",
     kPixel,
     R"HLSL(    // Unpack from 0..1 to -1..1.
    NormalMap = NormalMap * 2.0 - 1.0;

    if (NormalMapType == 1)
    {
        // Two-channel map: the third component is rebuilt.
        NormalMap.rgb = float3(NormalMap.r, NormalMap.g,
            sqrt(1 - NormalMap.r * NormalMap.r - NormalMap.g * NormalMap.g));
    }
    else if (NormalMapType == 2)
    {
        // DXT5 map: the vector is in alpha and green.
        NormalMap.rg = NormalMap.ag;
        NormalMap.b = sqrt(1 - NormalMap.r * NormalMap.r - NormalMap.g * NormalMap.g);
    }

    float3x3 xForm = float3x3(WorldTangentIn, WorldBinormalIn, WorldNormalIn);
    xForm = transpose(xForm);
    WorldNormalOut = mul(xForm, NormalMap.rgb);
    WorldNormalOut = normalize(WorldNormalOut);)HLSL",
     nullptr},
    {"CalculateParallaxOffset", "Pixel",
     "This fragment is responsible for calculating the parallax-shifted texture\n"
     "coordinates from a height sample and the tangent-space eye vector.",
     kPixel,
     R"HLSL(    float2 Bias = float2(OffsetScale, OffsetScale) * -0.5;
    float2 Offset = Height.rg * OffsetScale + Bias;
    ParallaxOffsetUV = TexCoord + Offset * TangentSpaceEyeVec.xy;)HLSL",
     nullptr},
    {"CalculateBumpOffset", "Pixel",
     "This fragment is responsible for calculating the texture coordinate\n"
     "offset of a du/dv bump map sample through the bump matrix.",
     kPixel,
     R"HLSL(    BumpOffset.x = DuDv.x * BumpMatrix[0] + DuDv.y * BumpMatrix[2];
    BumpOffset.y = DuDv.x * BumpMatrix[1] + DuDv.y * BumpMatrix[3];)HLSL",
     nullptr},
    {"OffsetUVFloat2", "Vertex/Pixel", "This fragment is responsible for offsetting float2 texture coordinates.",
     kBoth, R"HLSL(    TexCoordOut = TexCoordIn + TexCoordOffset;)HLSL", nullptr},
    {"OffsetUVFloat3", "Vertex/Pixel", "This fragment is responsible for offsetting float3 texture coordinates.",
     kBoth, R"HLSL(    TexCoordOut = TexCoordIn + float3(TexCoordOffset.x, TexCoordOffset.y, 0.0);)HLSL", nullptr},
    {"OffsetUVFloat4", "Vertex/Pixel", "This fragment is responsible for offsetting float4 texture coordinates.",
     kBoth, R"HLSL(    TexCoordOut = TexCoordIn + float4(TexCoordOffset.x, TexCoordOffset.y, 0.0, 0.0);)HLSL",
     nullptr},
    {"TexTransformApply", "Vertex/Pixel",
     "This fragment is responsible for applying a transform to the input set\n"
     "of texture coordinates.",
     kBoth, R"HLSL(    TexCoordOut = mul(float4(TexCoord.x, TexCoord.y, 0.0, 1.0), TexTransform);)HLSL", nullptr},
    {"ProjectTextureCoordinates", "Vertex/Pixel",
     "This fragment is responsible for applying a projective transform to the\n"
     "input set of texture coordinates.",
     kBoth, R"HLSL(    TexCoordOut = mul(float4(TexCoord, 1.0), TexTransform);)HLSL", nullptr},
    {"TextureRGBSample", "Pixel", "This fragment is responsible for sampling the colour of a 2D texture.", kPixel,
     R"HLSL(    ColorOut.rgb = tex2D(Sampler, TexCoord).rgb;
    if (Saturate)
    {
        ColorOut.rgb = saturate(ColorOut.rgb);
    })HLSL",
     nullptr},
    {"TextureRGBASample", "Pixel",
     "This fragment is responsible for sampling the colour and alpha of a 2D\n"
     "texture.",
     kPixel,
     R"HLSL(    ColorOut = tex2D(Sampler, TexCoord);
    if (Saturate)
    {
        ColorOut = saturate(ColorOut);
    })HLSL",
     nullptr},
    {"TextureRGBProjectSample", "Pixel",
     "This fragment is responsible for sampling the colour of a 2D texture\n"
     "through projective texture coordinates.",
     kPixel,
     R"HLSL(    float4 ProjTexCoord = TexCoord.xyzz;
    ColorOut.rgb = tex2Dproj(Sampler, ProjTexCoord).rgb;
    if (Saturate)
    {
        ColorOut.rgb = saturate(ColorOut.rgb);
    })HLSL",
     nullptr},
    {"TextureRGBCubeSample", "Pixel", "This fragment is responsible for sampling the colour of a cube map.", kPixel,
     R"HLSL(    ColorOut.rgb = texCUBE(Sampler, TexCoord).rgb;
    if (Saturate)
    {
        ColorOut.rgb = saturate(ColorOut.rgb);
    })HLSL",
     nullptr},
    {"CalculateFog", "Vertex/Pixel",
     "This fragment is responsible for calculating the fog factor: none,\n"
     "exponential, squared exponential or linear. 1.0 means no fog.",
     kBoth,
     R"HLSL(    float d;
    if (FogRange)
    {
        d = length(ViewPosition);
    }
    else
    {
        d = ViewPosition.z;
    }

    if (FogType == 0) // none
    {
        FogOut = 1.0;
    }
    else if (FogType == 1) // exponential
    {
        FogOut = 1.0 / exp( d * FogDensity);
    }
    else if (FogType == 2) // squared exponential
    {
        FogOut = 1.0 / exp( pow( d * FogDensity, 2));
    }
    else if (FogType == 3) // linear
    {
        FogOut = saturate((FogStartEnd.y - d) / (FogStartEnd.y - FogStartEnd.x));
    })HLSL",
     nullptr},
    {"WorldReflect", "Vertex/Pixel",
     "This fragment is responsible for computing the reflection vector of the\n"
     "view vector about the world normal.",
     kBoth,
     R"HLSL(    if (NormalizeNormal)
        WorldNrm = normalize(WorldNrm);
    WorldReflect = reflect(-WorldViewVector, WorldNrm);)HLSL",
     nullptr},
    {"CalculateViewVector", "Vertex/Pixel",
     "This fragment is responsible for calculating the vector from the point to\n"
     "the camera. It is not normalized.",
     kBoth, R"HLSL(    WorldViewVector = CameraPos - WorldPos;)HLSL", nullptr},
    {"ClippingPlaneTest", "Vertex/Pixel",
     "This fragment is responsible for testing the point against a clipping\n"
     "plane: 1.0 on the positive side, 0.0 otherwise (or the reverse).",
     kBoth,
     R"HLSL(    float fDistance = dot(WorldClipPlane.xyz, WorldPos.xyz) - WorldClipPlane.w;
    if (InvertClip)
        Scalar = fDistance > 0.0 ? 0.0 : 1.0;
    else
        Scalar = fDistance > 0.0 ? 1.0 : 0.0;)HLSL",
     nullptr},
    {"Light", "Vertex/Pixel",
     "This fragment is responsible for accumulating the ambient, diffuse and\n"
     "specular share of one light. LightType should be a compile-time\n"
     "constant, not a uniform: most Shader Model 2.0 hardware cannot branch on\n"
     "it. 0 is directional, 1 point, 2 spot.",
     kBoth,
     R"HLSL(    float3 LightVector;
    float DistanceToLight = 0.0;
    float DistanceToLightSquared = 0.0;

    if (LightType == 0)
    {
        LightVector = -LightDirection;
    }
    else
    {
        LightVector = LightPos - WorldPos;
        DistanceToLightSquared = dot(LightVector, LightVector);
        DistanceToLight = length(LightVector);
        LightVector = normalize(LightVector);
    }

    float LightNDotL = dot(LightVector, WorldNrm);
    float LightIntensity = max(0, LightNDotL);

    float Attenuate = Shadow;
    if (LightType != 0)
    {
        // Constant, linear and quadratic attenuation.
        Attenuate = LightAttenuation.x +
            LightAttenuation.y * DistanceToLight +
            LightAttenuation.z * DistanceToLightSquared;
        Attenuate = max(1.0, Attenuate);
        Attenuate = 1.0 / Attenuate;
        Attenuate *= Shadow;

        if (LightType == 2)
        {
            float CosAlpha = dot(-LightVector, LightDirection);
            CosAlpha = saturate((CosAlpha - LightSpotAttenuation.y) /
                (LightSpotAttenuation.x - LightSpotAttenuation.y));
            CosAlpha = pow(CosAlpha, LightSpotAttenuation.z);
            Attenuate *= CosAlpha;
        }
    }

    DiffuseAccumOut = DiffuseAccum;
    DiffuseAccumOut.rgb += LightDiffuse.rgb * LightIntensity * Attenuate;

    AmbientAccumOut = AmbientAccum;
    AmbientAccumOut.rgb += LightAmbient.rgb * Attenuate;

    SpecularAccumOut = SpecularAccum;
    if (SpecularEnable)
    {
        float3 LightHalfVector = LightVector + WorldViewVector;
        LightHalfVector = normalize(LightHalfVector);
        float LightNDotH = max(0, dot(WorldNrm, LightHalfVector));
        float LightSpecIntensity = pow(LightNDotH, SpecularPower.x);
        float SpecularMultiplier = LightNDotL > 0.0 ? 1.0 : 0.0;
        LightSpecIntensity = LightSpecIntensity * Attenuate * SpecularMultiplier;
        SpecularAccumOut.rgb += LightSpecIntensity * LightSpecular;
    })HLSL",
     nullptr},
    {"ApplyFog", "Pixel/Vertex", "This fragment is responsible for blending a colour towards the fog colour.",
     kBoth, R"HLSL(    FoggedColor = lerp(FogColor, UnfoggedColor, FogAmount);)HLSL", nullptr},
    {"ApplyAlphaTest", "Vertex",
     "This fragment is responsible for discarding the pixel by the alpha test.\n"
     "The function's factors discard values above, below or equal to the\n"
     "reference.",
     kPixel,
     R"HLSL(    float fLessTest = (AlphaTestValue - AlphaTestRef);
    float fGreaterTest = -fLessTest;
    float fEqualTest = 0.0;
    if (fLessTest == 0.0)
        fEqualTest = -1.0;

    clip(fGreaterTest * AlphaTestFunction.x);
    clip(fLessTest * AlphaTestFunction.y);
    clip(fEqualTest * AlphaTestFunction.z);)HLSL",
     nullptr},
    {"ComputeShadingCoefficients", "Pixel/Vertex",
     "This fragment is responsible for multiplying the material colours by the\n"
     "accumulated light.",
     kBoth,
     R"HLSL(    Diffuse = MatEmissive + MatAmbient * LightAmbientAccum + MatDiffuse * LightDiffuseAccum;
    Specular = MatSpecular * LightSpecularAccum;
    if (Saturate)
    {
        Diffuse = saturate(Diffuse);
        Specular = saturate(Specular);
    })HLSL",
     nullptr},
    {"SplitColorAndOpacity", "Pixel/Vertex", "This fragment is responsible for splitting a float4 into colour and opacity.",
     kBoth,
     R"HLSL(    Color.rgb = ColorAndOpacity.rgb;
    Opacity = ColorAndOpacity.a;)HLSL",
     nullptr},
    {"SplitRGBA", "Pixel/Vertex", "This fragment is responsible for splitting a float4 into four floats.", kBoth,
     R"HLSL(    Red = ColorAndOpacity.r;
    Green = ColorAndOpacity.g;
    Blue = ColorAndOpacity.b;
    Alpha = ColorAndOpacity.a;)HLSL",
     nullptr},
    {"CompositeFinalRGBColor", "Pixel/Vertex", "This fragment is responsible for adding diffuse and specular colour.",
     kBoth, R"HLSL(    OutputColor.rgb = DiffuseColor.rgb + SpecularColor.rgb;)HLSL", nullptr},
    {"CompositeFinalRGBAColor", "Pixel/Vertex",
     "This fragment is responsible for joining colour and saturated opacity\n"
     "into a float4.",
     kBoth,
     R"HLSL(    OutputColor.rgb = FinalColor.rgb;
    OutputColor.a = saturate(FinalOpacity);)HLSL",
     nullptr},
};

// The runs stand in the same order as the rows of kBasicFragments, and a new fragment needs an
// entry in both tables under the same name. Counts above 1 declare arrays that the code indexes:
// 30 bones, so BlendIndices must stay within 0 to 29; 4 bones for the version without indices,
// which reads Bones[0] to Bones[3]; and 9 spherical harmonic coefficients. The sampler type has to
// suit the lookup, samplerCUBE for texCUBE and sampler2D for tex2D. ApplyAlphaTest has no output
// row, because its whole effect is the clip calls.
const SocketRow kBasicSockets[] = {
    {"TransformNormal", kIn, "Normal", "float3", "Normal", "Local", nullptr, 1},
    {nullptr, kIn, "World", "float4x4", "WorldMatrix", nullptr, nullptr, 1},
    {nullptr, kOut, "WorldNrm", "float3", "Normal", "World", nullptr, 1},

    {"TransformNBT", kIn, "Normal", "float3", "Normal", "Local", nullptr, 1},
    {nullptr, kIn, "Binormal", "float3", "Binormal", "Local", nullptr, 1},
    {nullptr, kIn, "Tangent", "float3", "Tangent", "Local", nullptr, 1},
    {nullptr, kIn, "World", "float4x4", "WorldMatrix", nullptr, nullptr, 1},
    {nullptr, kOut, "WorldNrm", "float3", "Normal", "World", nullptr, 1},
    {nullptr, kOut, "WorldBinormal", "float3", "Normal", "World", nullptr, 1},
    {nullptr, kOut, "WorldTangent", "float3", "Normal", "World", nullptr, 1},

    {"TransformPosition", kIn, "Position", "float3", "Position", "Local", nullptr, 1},
    {nullptr, kIn, "World", "float4x4", "WorldMatrix", nullptr, nullptr, 1},
    {nullptr, kOut, "WorldPos", "float4", "Position", "World", nullptr, 1},

    {"WorldToTangent", kIn, "VectorIn", "float3", nullptr, "World", nullptr, 1},
    {nullptr, kIn, "WorldNormalIn", "float3", "Normal", "World", nullptr, 1},
    {nullptr, kIn, "WorldBinormalIn", "float3", "Binormal", "World", nullptr, 1},
    {nullptr, kIn, "WorldTangentIn", "float3", "Tangent", "World", nullptr, 1},
    {nullptr, kOut, "VectorOut", "float3", nullptr, "Tangent", nullptr, 1},

    {"TransformSkinnedPosition", kIn, "Position", "float3", "Position", "Local", nullptr, 1},
    {nullptr, kIn, "BlendIndices", "int4", "BlendIndices", nullptr, nullptr, 1},
    {nullptr, kIn, "BlendWeights", "float4", "BlendWeight", "Local", nullptr, 1},
    {nullptr, kIn, "Bones", "float4x3", "SkinBoneMatrix", "World", nullptr, 30},
    {nullptr, kIn, "SkinToWorldTransform", "float4x4", "WorldMatrix", nullptr, nullptr, 1},
    {nullptr, kOut, "WorldPos", "float4", "Position", "World", nullptr, 1},
    {nullptr, kOut, "SkinBoneTransform", "float4x4", "WorldMatrix", nullptr, nullptr, 1},

    {"TransformSkinnedPositionNoIndices", kIn, "Position", "float3", "Position", "Local", nullptr, 1},
    {nullptr, kIn, "BlendWeights", "float4", "BlendWeight", "Local", nullptr, 1},
    {nullptr, kIn, "Bones", "float4x3", "SkinBoneMatrix", "World", nullptr, 4},
    {nullptr, kIn, "SkinToWorldTransform", "float4x4", "WorldMatrix", nullptr, nullptr, 1},
    {nullptr, kOut, "WorldPos", "float4", "Position", "World", nullptr, 1},
    {nullptr, kOut, "SkinBoneTransform", "float4x4", "WorldMatrix", nullptr, nullptr, 1},

    {"ProjectPositionWorldToProj", kIn, "WorldPosition", "float4", "Position", "World", nullptr, 1},
    {nullptr, kIn, "ViewProjection", "float4x4", "ViewProjMatrix", nullptr, nullptr, 1},
    {nullptr, kOut, "ProjPos", "float4", "Position", "Proj", nullptr, 1},

    {"ProjectPositionWorldToViewToProj", kIn, "WorldPosition", "float4", "Position", "World", nullptr, 1},
    {nullptr, kIn, "ViewTransform", "float4x4", "ViewMatrix", nullptr, nullptr, 1},
    {nullptr, kIn, "ProjTransform", "float4x4", "ProjMatrix", nullptr, nullptr, 1},
    {nullptr, kOut, "ViewPos", "float4", "Position", "View", nullptr, 1},
    {nullptr, kOut, "ProjPos", "float4", "Position", "Proj", nullptr, 1},

    {"9thOrderSphericalHarmonicLighting", kIn, "WorldNormal", "float3", "Normal", "World", nullptr, 1},
    {nullptr, kIn, "SHCoefficients", "float3", "SHCoefficients", nullptr, nullptr, 9},
    {nullptr, kOut, "DiffuseColorOut", "float4", "Color", nullptr, nullptr, 1},

    {"CalculateNormalFromColor", kIn, "NormalMap", "float4", "Color", nullptr, nullptr, 1},
    {nullptr, kIn, "WorldNormalIn", "float3", "Normal", "World", nullptr, 1},
    {nullptr, kIn, "WorldBinormalIn", "float3", "Binormal", "World", nullptr, 1},
    {nullptr, kIn, "WorldTangentIn", "float3", "Tangent", "World", nullptr, 1},
    {nullptr, kIn, "NormalMapType", "int", "NormalMapType", nullptr, "(0)", 1},
    {nullptr, kOut, "WorldNormalOut", "float3", "Normal", "World", nullptr, 1},

    {"CalculateParallaxOffset", kIn, "TexCoord", "float2", "TexCoord", nullptr, nullptr, 1},
    {nullptr, kIn, "Height", "float2", "Color", nullptr, nullptr, 1},
    {nullptr, kIn, "OffsetScale", "float", "ParallaxOffsetScale", nullptr, "(0.05)", 1},
    {nullptr, kIn, "TangentSpaceEyeVec", "float3", "ViewVector", "Tangent", "(1.0, 0.0, 0.0)", 1},
    {nullptr, kOut, "ParallaxOffsetUV", "float2", "TexCoord", nullptr, nullptr, 1},

    {"CalculateBumpOffset", kIn, "DuDv", "float2", "Color", nullptr, nullptr, 1},
    {nullptr, kIn, "BumpMatrix", "float4", "BumpMatrix", nullptr, "(1.0, 1.0, 1.0, 1.0)", 1},
    {nullptr, kOut, "BumpOffset", "float2", "UVSet", nullptr, nullptr, 1},

    {"OffsetUVFloat2", kIn, "TexCoordIn", "float2", "TexCoord", nullptr, nullptr, 1},
    {nullptr, kIn, "TexCoordOffset", "float2", "TexCoord", nullptr, nullptr, 1},
    {nullptr, kOut, "TexCoordOut", "float2", "UVSet", nullptr, nullptr, 1},

    {"OffsetUVFloat3", kIn, "TexCoordIn", "float3", "TexCoord", nullptr, nullptr, 1},
    {nullptr, kIn, "TexCoordOffset", "float2", "TexCoord", nullptr, nullptr, 1},
    {nullptr, kOut, "TexCoordOut", "float3", "UVSet", nullptr, nullptr, 1},

    {"OffsetUVFloat4", kIn, "TexCoordIn", "float4", "TexCoord", nullptr, nullptr, 1},
    {nullptr, kIn, "TexCoordOffset", "float2", "TexCoord", nullptr, nullptr, 1},
    {nullptr, kOut, "TexCoordOut", "float4", "UVSet", nullptr, nullptr, 1},

    {"TexTransformApply", kIn, "TexCoord", "float2", "TexCoord", nullptr, nullptr, 1},
    {nullptr, kIn, "TexTransform", "float4x4", "TexTransform", nullptr, nullptr, 1},
    {nullptr, kOut, "TexCoordOut", "float2", "TexCoord", nullptr, nullptr, 1},

    {"ProjectTextureCoordinates", kIn, "TexCoord", "float3", "TexCoord", nullptr, nullptr, 1},
    {nullptr, kIn, "TexTransform", "float4x4", "TexTransform", nullptr, nullptr, 1},
    {nullptr, kOut, "TexCoordOut", "float4", "TexCoord", nullptr, nullptr, 1},

    {"TextureRGBSample", kIn, "TexCoord", "float2", "TexCoord", nullptr, nullptr, 1},
    {nullptr, kIn, "Sampler", "sampler2D", "Texture", nullptr, nullptr, 1},
    {nullptr, kIn, "Saturate", "bool", nullptr, nullptr, "(true)", 1},
    {nullptr, kOut, "ColorOut", "float3", "Color", nullptr, nullptr, 1},

    {"TextureRGBASample", kIn, "TexCoord", "float2", "TexCoord", nullptr, nullptr, 1},
    {nullptr, kIn, "Sampler", "sampler2D", "Texture", nullptr, nullptr, 1},
    {nullptr, kIn, "Saturate", "bool", nullptr, nullptr, "(true)", 1},
    {nullptr, kOut, "ColorOut", "float4", "Color", nullptr, nullptr, 1},

    {"TextureRGBProjectSample", kIn, "TexCoord", "float3", "TexCoord", nullptr, nullptr, 1},
    {nullptr, kIn, "Sampler", "sampler2D", "Texture", nullptr, nullptr, 1},
    {nullptr, kIn, "Saturate", "bool", nullptr, nullptr, "(true)", 1},
    {nullptr, kOut, "ColorOut", "float3", "Color", nullptr, nullptr, 1},

    {"TextureRGBCubeSample", kIn, "TexCoord", "float3", "TexCoord", nullptr, nullptr, 1},
    {nullptr, kIn, "Sampler", "samplerCUBE", "Texture", nullptr, nullptr, 1},
    {nullptr, kIn, "Saturate", "bool", nullptr, nullptr, "(true)", 1},
    {nullptr, kOut, "ColorOut", "float3", "Color", nullptr, nullptr, 1},

    {"CalculateFog", kIn, "FogType", "int", "FogType", nullptr, nullptr, 1},
    {nullptr, kIn, "FogDensity", "float", "FogDensity", nullptr, "(1.0)", 1},
    {nullptr, kIn, "ViewPosition", "float4", "Position", "View", "(0.0, 0.0, 0.0, 0.0)", 1},
    {nullptr, kIn, "FogRange", "bool", "FogRange", nullptr, "(false)", 1},
    {nullptr, kIn, "FogStartEnd", "float2", "FogStartEnd", nullptr, "(0.0, 1.0)", 1},
    {nullptr, kOut, "FogOut", "float", "Fog", nullptr, nullptr, 1},

    {"WorldReflect", kIn, "WorldNrm", "float3", "Normal", "World", nullptr, 1},
    {nullptr, kIn, "WorldViewVector", "float3", "ViewVector", "World", nullptr, 1},
    {nullptr, kIn, "NormalizeNormal", "bool", "NormalizeNormal", nullptr, "(true)", 1},
    {nullptr, kOut, "WorldReflect", "float3", nullptr, nullptr, nullptr, 1},

    {"CalculateViewVector", kIn, "WorldPos", "float4", "Position", "World", nullptr, 1},
    {nullptr, kIn, "CameraPos", "float3", "CameraPosition", "World", "(0.0, 0.0, 0.0)", 1},
    {nullptr, kOut, "WorldViewVector", "float3", "ViewVector", "World", nullptr, 1},

    {"ClippingPlaneTest", kIn, "WorldPos", "float4", "Position", "World", nullptr, 1},
    {nullptr, kIn, "WorldClipPlane", "float4", "ClippingPlane", "World", "(1.0, 0.0, 0.0, 0.0)", 1},
    {nullptr, kIn, "InvertClip", "bool", "InvertClip", nullptr, "(false)", 1},
    {nullptr, kOut, "Scalar", "float", "Scale", "World", nullptr, 1},

    {"Light", kIn, "WorldPos", "float4", "Position", "World", nullptr, 1},
    {nullptr, kIn, "WorldNrm", "float3", "Normal", "World", nullptr, 1},
    {nullptr, kIn, "LightType", "int", "LightType", nullptr, "(0)", 1},
    {nullptr, kIn, "SpecularEnable", "bool", "Specularity", nullptr, "(false)", 1},
    {nullptr, kIn, "Shadow", "float", "Shadow", nullptr, "(1.0)", 1},
    {nullptr, kIn, "WorldViewVector", "float3", "ViewVector", "World", "(0.0, 0.0, 0.0)", 1},
    {nullptr, kIn, "LightPos", "float4", "LightPos", "World", "(0.0, 0.0, 0.0, 0.0)", 1},
    {nullptr, kIn, "LightAmbient", "float3", "LightAmbient", nullptr, "(1.0, 1.0, 1.0)", 1},
    {nullptr, kIn, "LightDiffuse", "float3", "LightDiffuse", nullptr, "(1.0, 1.0, 1.0)", 1},
    {nullptr, kIn, "LightSpecular", "float3", "LightSpecular", nullptr, "(1.0, 1.0, 1.0)", 1},
    {nullptr, kIn, "LightAttenuation", "float3", "LightAttenuation", nullptr, "(0.0, 1.0, 0.0)", 1},
    {nullptr, kIn, "LightSpotAttenuation", "float3", "LightSpotAttenuation", nullptr, "(-1.0, -1.0, 0.0)", 1},
    {nullptr, kIn, "LightDirection", "float3", "LightDirection", nullptr, "(1.0, 0.0, 0.0)", 1},
    {nullptr, kIn, "SpecularPower", "float4", "Color", "Specular", "(1.0, 1.0, 1.0, 1.0)", 1},
    {nullptr, kIn, "AmbientAccum", "float3", "Color", "Ambient", "(0.0, 0.0, 0.0)", 1},
    {nullptr, kIn, "DiffuseAccum", "float3", "Color", "Diffuse", "(0.0, 0.0, 0.0)", 1},
    {nullptr, kIn, "SpecularAccum", "float3", "Color", "Specular", "(0.0, 0.0, 0.0)", 1},
    {nullptr, kOut, "AmbientAccumOut", "float3", "Color", "Ambient", nullptr, 1},
    {nullptr, kOut, "DiffuseAccumOut", "float3", "Color", "Diffuse", nullptr, 1},
    {nullptr, kOut, "SpecularAccumOut", "float3", "Color", "Specular", nullptr, 1},

    {"ApplyFog", kIn, "UnfoggedColor", "float3", "Color", nullptr, "(0.0, 0.0, 0.0)", 1},
    {nullptr, kIn, "FogColor", "float3", "Color", nullptr, "(0.0, 0.0, 0.0)", 1},
    {nullptr, kIn, "FogAmount", "float", "Fog", nullptr, "(1.0)", 1},
    {nullptr, kOut, "FoggedColor", "float3", "Color", nullptr, nullptr, 1},

    {"ApplyAlphaTest", kIn, "AlphaTestValue", "float", "Alpha", nullptr, "(1.0)", 1},
    {nullptr, kIn, "AlphaTestFunction", "float3", "Function", nullptr, "(0.0, 0.0, 0.0)", 1},
    {nullptr, kIn, "AlphaTestRef", "float", "Fog", nullptr, "(0.0)", 1},

    {"ComputeShadingCoefficients", kIn, "MatEmissive", "float3", "Color", nullptr, "(0.0, 0.0, 0.0)", 1},
    {nullptr, kIn, "MatDiffuse", "float3", "Color", nullptr, "(0.0, 0.0, 0.0)", 1},
    {nullptr, kIn, "MatAmbient", "float3", "Color", nullptr, "(0.0, 0.0, 0.0)", 1},
    {nullptr, kIn, "MatSpecular", "float3", "Color", nullptr, "(0.0, 0.0, 0.0)", 1},
    {nullptr, kIn, "LightSpecularAccum", "float3", "Color", nullptr, "(0.0, 0.0, 0.0)", 1},
    {nullptr, kIn, "LightDiffuseAccum", "float3", "Color", nullptr, "(0.0, 0.0, 0.0)", 1},
    {nullptr, kIn, "LightAmbientAccum", "float3", "Color", nullptr, "(0.0, 0.0, 0.0)", 1},
    {nullptr, kIn, "Saturate", "bool", nullptr, nullptr, "(true)", 1},
    {nullptr, kOut, "Diffuse", "float3", "Color", nullptr, nullptr, 1},
    {nullptr, kOut, "Specular", "float3", "Color", nullptr, nullptr, 1},

    {"SplitColorAndOpacity", kIn, "ColorAndOpacity", "float4", "Color", nullptr, "(1.0, 1.0, 1.0, 1.0)", 1},
    {nullptr, kOut, "Color", "float3", "Color", nullptr, nullptr, 1},
    {nullptr, kOut, "Opacity", "float", "Opacity", nullptr, nullptr, 1},

    {"SplitRGBA", kIn, "ColorAndOpacity", "float4", "Color", nullptr, "(1.0, 1.0, 1.0, 1.0)", 1},
    {nullptr, kOut, "Red", "float", nullptr, nullptr, nullptr, 1},
    {nullptr, kOut, "Green", "float", nullptr, nullptr, nullptr, 1},
    {nullptr, kOut, "Blue", "float", nullptr, nullptr, nullptr, 1},
    {nullptr, kOut, "Alpha", "float", "Opacity", nullptr, nullptr, 1},

    {"CompositeFinalRGBColor", kIn, "DiffuseColor", "float3", "Color", nullptr, "(0.0, 0.0, 0.0)", 1},
    {nullptr, kIn, "SpecularColor", "float3", "Color", nullptr, "(0.0, 0.0, 0.0)", 1},
    {nullptr, kOut, "OutputColor", "float3", "Color", nullptr, nullptr, 1},

    {"CompositeFinalRGBAColor", kIn, "FinalColor", "float3", "Color", nullptr, "(0.0, 0.0, 0.0)", 1},
    {nullptr, kIn, "FinalOpacity", "float", "Color", nullptr, "(1.0)", 1},
    {nullptr, kOut, "OutputColor", "float4", "Color", nullptr, nullptr, 1},
};

}  // namespace

// Adds the 33 basic fragments in table order. Unlike AppendArithmeticFragments it has no families
// to expand, so every name, socket type and code text is found literally in the two tables above.
// To give these fragments the numbers 1 to 33 it has to run on an empty library, before
// AppendArithmeticFragments. The tables are constant and only read here, so the one thing this
// function changes is the library passed in.
void AppendBasicFragments(NiMaterialFragmentLibrary& library) {
  // Each fragment table must be passed with its own socket table, since the sockets are found by
  // the fragment's name within the rows given here. The element counts come from sizeof, array
  // bytes divided by row bytes, which makes 33 for the fragments and stays right when rows are
  // added or removed. All rows here are kBoth or kPixel, so their second code text is null; a
  // kPair row would have to supply it.
  AppendFragments(library, kBasicFragments, sizeof kBasicFragments / sizeof kBasicFragments[0], kBasicSockets,
                  sizeof kBasicSockets / sizeof kBasicSockets[0]);
}

}  // namespace NiStandardFragments
