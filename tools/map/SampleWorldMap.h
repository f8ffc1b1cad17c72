// The sample world's map: a square scene map of 4 x 4 terrain chunks over hills, a valley and a
// path (three ground layers), trees, rocks and two houses placed on it, free walk cells, its logic
// files (one music zone around the spawn point; the artist file's sun and fog in two regions, the sky, the rain and two
// map models), the
// map table's row (table 19) that names its folder, and the world translate table joining it to a
// neighbour map. The sample game server sends its id and the spawn point below.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/image/ProceduralTextures.h"

namespace mapgen {

constexpr int32_t kSampleWorldMapId = 1001;
constexpr char kSampleWorldFolder[] = "sample_world";
constexpr char kSampleWorldMusic[] = "music/sample_world";
// The neighbour map of the world translate table and its transfer NPC's template and function.
constexpr int32_t kSampleNeighbourMapId = 1002;
constexpr int32_t kSampleRouteNpcTemplate = 9001;
constexpr int32_t kSampleRouteNpcFunction = 9001;

// The walk grid's cells a side (104 units each) and the map's side.
constexpr int32_t kSampleWorldCells = 128;
constexpr float kSampleWorldSize = kSampleWorldCells * 104.0f;
// Where the sample server puts the main player (the world camera then looks along -x).
constexpr float kSampleSpawn[2] = {3328.0f, 3328.0f};
// The house the path leads to (its door faces +x) and the shed in the rainy north.
constexpr float kSampleHouse[2] = {2150.0f, 3950.0f};
constexpr float kSampleShed[2] = {4300.0f, 6300.0f};
// The stele ("stele.nif", set 5 units into the ground as every model), in the world camera's view
// left of the spawn point.
constexpr float kSampleStele[2] = {3050.0f, 2950.0f};
// The flip-book marker board on the way from the sample NPC to the house, left of the house's
// lantern as the world camera sees it from the spawn point (its board faces +x, towards it).
constexpr float kSampleMarker[2] = {2900.0f, 3600.0f};
// The kite ("kite.nif", set unturned) circling beside the house, on the lantern's right as the
// world camera sees it from the spawn point.
constexpr float kSampleKite[2] = {2560.0f, 3780.0f};
// The sparks ("sparks.nif", set unturned) rising before the house's front wall, clear of the
// ferryman's name plate and right of the marker board as the world camera sees it from the spawn
// point, on the plateau just before its fall to the house's terrace: from there down, the
// terrace's rim hides the ground and everything within about 150 units of it from that camera.
constexpr float kSampleSparks[2] = {2660.0f, 3740.0f};

// The map models of the artist file's ROU1 chunk (models of the actor folder's "MapModel"): a
// signpost made as the logic is read (a path of one key where it stands) on the left of the way
// ahead, and a barrel made with its terrain chunk right of the way ahead, both on the ground.
constexpr float kSampleSignpost[2] = {2980.0f, 3180.0f};
constexpr float kSampleBarrel[2] = {2900.0f, 3420.0f};
// The sample scripts' client-only double of the ferryman ("SampleActors.lua"): made beside the
// path, it walks up the path towards the house and turns towards the spawn point.
constexpr float kSampleDoubleStart[2] = {3060.0f, 3600.0f};
constexpr float kSampleDoubleGoal[2] = {3000.0f, 3800.0f};
// The ferry hand the sample scripts make at the sample map's notice 27 ("SampleActors.lua"): left
// of the player, under his custom title, he walks towards the world camera (+x).
constexpr float kSampleFerryHandStart[2] = {3050.0f, 3200.0f};
constexpr float kSampleFerryHandGoal[2] = {3200.0f, 3200.0f};

// The pond in a hollow left of the spawn point as the world camera sees it: its centre, the
// hollow's radius and depth and its water type's colour constants. Its first two layers are
// ripple maps (greys from kSampleRippleLow to 255, multiplied into the colour, tiled every
// kSampleRippleTile world units) that the water drifts over the surface, the first along +x and the
// second along -y, kSampleRippleDrift[layer] tiles every second of map time (rates of no small
// ratio, so the pair seldom comes back to a look it had); its fourth layer is the
// shore map, one tile over the pond's square, whose alpha lightens the water towards
// kSamplePondRim (at most by kSampleShoreStrength) where the hollow is shallower than
// kSampleShoreDepth.
constexpr float kSamplePond[2] = {3350.0f, 2700.0f};
constexpr float kSamplePondRadius = 380.0f;
constexpr float kSamplePondDepth = 100.0f;
constexpr float kSamplePondColour[3] = {0.2f, 0.45f, 0.6f};
constexpr float kSamplePondRim[3] = {0.62f, 0.78f, 0.82f};
constexpr uint8_t kSampleRippleLow = 196;
constexpr float kSampleRippleTile = 200.0f;
constexpr float kSampleRippleDrift[2] = {0.15f, 0.11f};
constexpr float kSampleShoreDepth = 18.0f;
constexpr float kSampleShoreStrength = 0.6f;
// The sample map's region table: a rectangle round the spawn point (full width and height) and a
// circle over the pond, each with its id and name ("SampleActors.lua" looks both up).
constexpr int32_t kSampleYardRegionId = 1, kSamplePondRegionId = 2;
constexpr const char* kSampleYardRegionName = "渡口";
constexpr const char* kSamplePondRegionName = "池塘";
constexpr uint32_t kSampleYardRegionSize[2] = {800, 600};
constexpr uint32_t kSampleRippleSide = 64;
constexpr const char* kSamplePondLayers[] = {"data\\scene\\terrain\\pond0.dds", "data\\scene\\terrain\\pond1.dds"};
constexpr const char* kSamplePondShore = "data\\scene\\terrain\\pondshore.dds";
// A texel of ripple layer 0 or 1 (x, y from 0 to kSampleRippleSide - 1): its grey.
uint8_t SamplePondRipple(uint32_t layer, uint32_t x, uint32_t y);
// Two clumps of grass (on two chunks) and their radius: tufts of kSampleTuftQuads crossed quads
// of knee height (kSampleTuftScale x 160 units, +- a tenth) on the blade cells within it. The
// blade texture (kSampleBladeSide a side) holds kSampleBladeCount thin blades, each from the dark
// kSampleBladeRoot at the foot to the light kSampleBladeTip at its tip, times its own tint.
constexpr float kSampleGrassClumps[2][2] = {{3800.0f, 3650.0f}, {3600.0f, 2900.0f}};
constexpr float kSampleGrassRadius = 110.0f;
constexpr uint32_t kSampleTuftQuads = 3;
constexpr float kSampleTuftScale = 0.32f;
constexpr uint32_t kSampleBladeSide = 64;
constexpr uint32_t kSampleBladeCount = 7;
constexpr uint8_t kSampleBladeRoot[3] = {46, 78, 26};
constexpr uint8_t kSampleBladeTip[3] = {182, 210, 96};
constexpr char kSampleBladeTexture[] = "data\\scene\\terrain\\blade.dds";
// The grass root's alpha test passes texels of at least this alpha.
constexpr uint8_t kSampleBladeAlphaRef = 160;
// A texel of the blade texture's top level (x, y from 0 to kSampleBladeSide - 1, y down from the
// tips' edge): RGBA, alpha 255 on a blade and 0 between them (whose colour is the nearest
// blade's, so that filtering keeps the blades' colours).
std::array<uint8_t, 4> SampleBladeTexel(uint32_t x, uint32_t y);
// The blade texture's levels as written: SampleBladeTexel's at the top, then halves whose alpha
// keeps the top's share of texels passing kSampleBladeAlphaRef.
std::vector<texgen::Image> SampleBladeLevels();
// The pond's water level: below the lowest ground around the hollow.
float SamplePondLevel();

// The environment: the region grid's cell (the description's third size) and its side, the first
// row of the rainy north region, and the two regions' settings (the 18 values of an "SLFG" record:
// the direction towards the sun, ambient, diffuse, fog colour, fog start, range and density, height
// fog start, range and density).
constexpr float kRegionCell = 416.0f;
constexpr uint32_t kRegionSide = 32;
constexpr uint32_t kRainFirstRow = 13;
constexpr float kRainStartY = kRainFirstRow * kRegionCell;
using EnvironmentSetting = std::array<float, 18>;
constexpr EnvironmentSetting kMeadowSetting = {0.55f, -0.45f, 0.70f,  0.30f, 0.31f, 0.34f, 0.44f, 0.42f, 0.37f,
                                               0.66f, 0.76f,  0.88f,  2400.0f, 9000.0f, 0.85f, 0.0f, 1.0f, 0.0f};
constexpr EnvironmentSetting kRainSetting = {0.55f, -0.45f, 0.70f,  0.27f, 0.28f, 0.31f, 0.22f, 0.23f, 0.25f,
                                             0.50f, 0.53f,  0.58f,  600.0f, 4500.0f, 0.95f, 0.0f, 1.0f, 0.0f};
// The map's fog preset the sample scripts lay over the live fog on their key: a red fog that
// covers everything beyond the first unit at three quarters (fog start 0, range 1, density 0.75).
constexpr char kRedFogPresetFile[] = "fog_red.env";
constexpr EnvironmentSetting kRedFogSetting = {0.55f, -0.45f, 0.70f, 0.30f, 0.31f, 0.34f, 0.44f, 0.42f, 0.37f,
                                               0.85f, 0.10f,  0.08f, 0.0f,  1.0f,  0.75f, 0.0f,  1.0f,  0.0f};
// The sky dome and rain model files (under the "SceneSkyEffect" and "SceneWeatherEffect" folders)
// and the static models' folder under the data folder.
constexpr char kSkyFile[] = "sky.nif";
constexpr char kRainFile[] = "rain.nif";
constexpr char kModelFolder[] = "Data\\Scene\\Model\\";

// The ground height of the sample world at a world point.
float SampleWorldHeight(float x, float y);

// The mini-map picture of the sample world: the whole map seen from above, north (+y) up, one
// pixel per half walk cell (the mini-map shows two pixels a cell, so at its full size), written as
// "worldMap/<kMiniMapFile>" into the interface's imageset folder and named by the map's .ini
// section "MapImg" (its clip the whole picture) and by the map record's mini-map field.
constexpr int kMiniMapSide = 256;
constexpr char kMiniMapFile[] = "sample_world.tga";
// The picture's colours (0xAARRGGBB, opaque): the ground's layers, the pond, the houses' roofs,
// the trees' crowns and the rocks.
constexpr uint32_t kMiniMapGrass = 0xFF5E8A3Eu, kMiniMapEarth = 0xFFA88A5Cu, kMiniMapStone = 0xFF8C8A84u;
constexpr uint32_t kMiniMapWater = 0xFF3A7CA8u, kMiniMapShore = 0xFF7FA8B8u;
constexpr uint32_t kMiniMapRoof = 0xFF8E3A2Cu, kMiniMapRoofEdge = 0xFF4A2018u;
constexpr uint32_t kMiniMapTree = 0xFF2F5A2Au, kMiniMapRock = 0xFF6E6A66u;
// The picture's texel (x right, y down from the north edge) as 0xAARRGGBB.
uint32_t SampleMiniMapTexel(int x, int y);
// The world point at the middle of a picture texel.
void SampleMiniMapWorldPoint(int x, int y, float& wx, float& wy);
// Writes "<imagesetDir>worldMap/<kMiniMapFile>" (imagesetDir ends with a separator).
bool WriteSampleMiniMap(const std::string& imagesetDir, std::string& error);

// Writes "<dataDir>Map/sample_world/...", the layer textures under "<dataDir>Scene/Terrain",
// "<dataDir>Config/WorldTranslateInfo.bin" and "<dataDir>Table/<table 19's file>" (dataDir ends
// with a separator; its "Map" and "Table" folders must exist). False with a message in error on
// the first file that cannot be written.
bool WriteSampleWorldMap(const std::string& dataDir, std::string& error);

}  // namespace mapgen
