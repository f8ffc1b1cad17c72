// The farm's script queries: a seed's description from the seed tables, the special seed of a
// class name, and the lands the player's level holds now and at the next step.
#pragma once
#include <cstdint>
#include <string>
#include <utility>

// A normal seed at the player's level: valid once the level's output row was found.
class AxFarmNormalSeedInfo {
public:
  const char* GetSeedImage() const { return m_seedImage.c_str(); }
  // The text up to its first zero byte; the length is not used. A null text keeps the image.
  void SetSeedImage(const char* image, uint32_t length);
  const char* GetSeedName() const { return m_seedName.c_str(); }
  // A null text keeps the name.
  void SetSeedName(const char* name);
  uint32_t GetRipeTime() const { return m_ripeTime; }
  void SetRipeTime(uint32_t time) { m_ripeTime = time; }
  bool GetValid() const { return m_valid; }
  void SetValid(bool valid) { m_valid = valid; }
  int32_t GetIFamily_count() const { return m_familyCount; }
  void SetIFamily_count(int32_t count) { m_familyCount = count; }
  int32_t GetIBase_count() const { return m_baseCount; }
  void SetIBase_count(int32_t count) { m_baseCount = count; }
  int32_t GetIOutput_type() const { return m_outputType; }
  void SetIOutput_type(int32_t type) { m_outputType = type; }
  int32_t GetLevel() const { return m_level; }
  void SetLevel(int32_t level) { m_level = level; }

private:
  std::string m_seedImage;
  std::string m_seedName;
  uint32_t m_ripeTime = 0;
  int32_t m_familyCount = 0;
  int32_t m_baseCount = 0;
  int32_t m_outputType = 0;
  bool m_valid = false;
  int32_t m_level = 0;
};

// A special seed (the tree or the chicken).
class AxFarmSpecialSeedInfo {
public:
  bool GetValid() const { return m_valid; }
  void SetValid(bool valid) { m_valid = valid; }
  uint32_t GetFeedCount() const { return m_feedCount; }
  void SetFeedCount(uint32_t count) { m_feedCount = count; }
  std::string GetSeedName() const { return m_seedName; }
  void SetSeedName(std::string name) { m_seedName = std::move(name); }
  uint32_t GetMatureTime() const { return m_matureTime; }
  void SetMatureTime(uint32_t time) { m_matureTime = time; }
  std::string GetSeedClassName() const { return m_seedClassName; }
  void SetSeedClassName(std::string name) { m_seedClassName = std::move(name); }

private:
  bool m_valid = false;
  uint32_t m_feedCount = 0;
  std::string m_seedName;
  uint32_t m_matureTime = 0;
  std::string m_seedClassName;
};

// The lands of the player's level and of the next level step; valid when both steps exist.
struct AxFarmLandNumInfo {
  uint32_t uiCurrNum = 0;
  uint32_t uiNextNum = 0;
  uint32_t uiNextLevel = 0;
  bool bValid = false;

  bool GetValid() const { return bValid; }
};

// Tables 213 and 214 at the main player's level; empty without the player or the seed's row.
AxFarmNormalSeedInfo AxFarmGetNormalSeedInfo(int32_t seedId);
// Table 215.
AxFarmSpecialSeedInfo AxFarmGetSpecialSeedInfo(int32_t seedId);
// The first table-215 seed whose class name matches, ASCII case ignored; -1 for none.
int32_t AxFarmGetSpecialSeedIdByName(const char* className);
// Table 217 at the player's level.
AxFarmLandNumInfo AxFarmGetLandNumInfo();
int32_t AxFarmGetPowerCostPerStolen();
