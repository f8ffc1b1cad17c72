// The scripts' decorations of characters: effect models hung on a character's actor, models
// whose geometries show drawn texts (portal names, custom titles), and texts drawn into the
// character's own text geometry. Layout settings come from the "macro" function's "Entity"
// section; a missing character, actor, model or entity module makes a function do nothing.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "base/GeTypes.h"
#include "engine/entity/GeEntity.h"

using client_id_type = uint32_t;

// The text laid into its width (code page 936 characters, by the tree's GBK boundary rule; a cut
// keeps the bytes of the characters it keeps): unchanged when it fits exactly or for format 0;
// format 1 centres it (blanks or cuts split d / 2 in front, the rest behind); any other format
// aligns it right (blanks in front, or the last iTextMaxNum characters kept).
std::string LayoutAttachText(const std::string& text, int32_t format, int32_t width);
// Characters of the code page 936 text.
size_t CountGbkChars(const std::string& text);

// The "Entity" macro of the key as an int, a text and a number (0 or "" when the call fails).
int32_t EntityMacroInt(const char* key);
std::string EntityMacroText(const char* key);
float EntityMacroNumber(const char* key);

// An effect model of the file at the actor's "Root", placed by the transform; the three flags
// go to the effect's follow options.
void AxAttachNifToUnit(AxIdType id, const char* nifFile, const GeTransform& transform, bool followPosition = true,
                       bool followRotation = true, bool followScale = true);
// The same, then each string (laid out, after the text macro of prefixKey) drawn into the model's
// geometry of its name at the font size of the int macro of fontSizeKey.
void AxAttachNifToUnitEx(AxIdType id, const char* nifFile, const GeTransform& transform,
                         const std::vector<AxNifAttachString>& strings, const char* prefixKey, const char* fontSizeKey,
                         bool clientCharacter = false, bool followPosition = true, bool followRotation = true,
                         bool followScale = true);
// A drawn-text model (kind 10) registered under styleKey + fontSizeKey at "Root", an earlier one
// of the key replaced; moved "CustomTranslateLength" along the actor's facing.
void AxAttachNifDrawTextToUnit(AxIdType id, const std::string& nifFile, const std::vector<AxNifAttachString>& strings,
                               const std::string& styleKey, const std::string& fontSizeKey, const GeTransform& transform,
                               bool clientCharacter = false, bool followPosition = true, bool followRotation = true,
                               bool followScale = true);
// The strings drawn into the character's own text geometry (kind 11), under the same key.
void AxDrawTextToUnit(AxIdType id, const std::vector<AxNifAttachString>& strings, const std::string& styleKey,
                      const std::string& fontSizeKey, bool clientCharacter = false);

// A portal's destination name over the unit of the client id, padded in front to
// "MaxTeleportTitleSize" characters.
void AttachTeleportNameToEntity(client_id_type clientId, const std::string& name);
// The custom-title record of the name ("TextTextureGeometryName", "CustomTitleAlignment",
// nodes "FX_01" / "FX_02", the odd flag from the name's length).
AxNifAttachString BuildCustomTitleString(const std::string& name, int32_t maxChars);
void AttachCustomNameToEntity(client_id_type clientId, const std::string& name, int32_t maxChars,
                              bool clientCharacter = false);
void AttachCustomNameToEntityByServerId(AxIdType id, const std::string& name, int32_t maxChars,
                                        bool clientCharacter = false);
void DrawCustomNameToEntity(client_id_type clientId, const std::string& name, int32_t maxChars,
                            bool clientCharacter = false);

// ---- world-map marks: forwarded to the world-map panel of the main layer (panel 10); nothing
// without the layer or the panel, and the panel ignores placements while it is closed.
struct WorldMapFamilymateInfo;
void AxSetWorldmapInfernoRelive(int32_t x, int32_t y, int32_t index, const std::string& image,
                                const std::string& tooltip);
void AxClearWorldmapInfernoRelive();
void AxClearOneWorldmapInfernoRelive(int32_t index);
void AxSetWorldmapInfernoTower(int32_t x, int32_t y, int32_t index, const std::string& image,
                               const std::string& tooltip);
void AxClearAllWorldmapInfernoTower();
void AxClearOneWorldMapInfernoTower(int32_t index);
void AxSetWorldmapInfernoBase(int32_t x, int32_t y, int32_t index, const std::string& image,
                              const std::string& familyName, const std::string& tooltip);
void AxSetWorldmapInfernoBaseFamilyName(int32_t x, int32_t y, int32_t index, const std::string& familyName);
void AxClearAllWorldmapinfernoBase();
void AxClearOneWorldmapInfernoBase(int32_t index);
// The flag stays with the local player when he is the owner, else it stands at the packed point.
void AxSetWorldmapInfernoFlag(int32_t packedPosition, const std::string& image, const std::string& ownerName,
                              const std::string& tooltip);
void AxClearWorldmapInfernoFlag();
void AxSetWorldmapInfernoEmptyBlock(int32_t x, int32_t y, int32_t index, int32_t width, int32_t height,
                                    const std::string& image);
void AxClearAllWorldmapInfernoEmptyBlock();
void AxClearOneWorldmapInfernoEmptyBlock(int32_t index);
void AxSetWorldBossInfo(int32_t x, int32_t y, const std::string& image);
void AxClearWorldBossInfo();
// Teammates, the player himself and entries without a valid packed point are left out.
void AxSetWorldmapFamilymate(const std::vector<WorldMapFamilymateInfo>& mates);
