// The stand-in's project description, read from its text form:
//   # comment
//   category <name>                 (the rest of the line, spaces included)
//   reverb <name> [environment=<n>] [decay=<seconds>]
//   group <path>
//   event <name> [length=<ms>] [loop=0|1] [mode=8|16] [fade=<ms>] [bank=<name>] [wave=<name>]
//                [category=<name>] [param00=<min>:<max>] [pan=<min>:<max>] [distance=<min>:<max>]
// Events belong to the group above them; an event plays the wave of its bank named by wave= (its
// own name without), at the volume of its category (blanks of a category name written as '_').
// Sizes are bounded; anything malformed fails the load.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::fmod {

struct EventDef {
  std::string name;
  int32_t lengthMs = 1000;
  bool loop = false;
  uint32_t mode = 8;
  int32_t fadeMs = 0;
  std::string bank;
  std::string wave;      // empty: the event's name
  std::string category;  // empty: the master category only
  bool hasParam = false;
  float paramMin = 0, paramMax = 1;
  bool hasPan = false;
  float panMin = 0, panMax = 1;
  float minDistance = 1, maxDistance = 10000;
};
struct GroupDef {
  std::string path;
  std::vector<EventDef> events;
};
struct ReverbDef {
  std::string name;
  int32_t environment = 0;
  float decay = 1.49f;
};
struct ProjectDef {
  std::vector<std::string> categories;
  std::vector<ReverbDef> reverbs;
  std::vector<GroupDef> groups;
};

constexpr size_t kMaxProjectBytes = 1u << 20;
constexpr size_t kMaxLineBytes = 1024;
constexpr size_t kMaxGroups = 1024;
constexpr size_t kMaxEvents = 8192;

// False, with a line-numbered reason in *error, for malformed or oversized text.
bool ParseProject(const char* data, size_t size, ProjectDef& out, std::string* error);

}  // namespace platform::fmod
