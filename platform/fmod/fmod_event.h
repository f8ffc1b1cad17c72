// Sound event system stand-in (FMOD Ex and its event layer, the subset the audio module calls).
// Nothing is heard: events run on the tick count and report their end from update(). Projects
// are text files (see FmodProject.cpp); banks are plain files named "<bank>.fsb" in the media
// path, read through the file callbacks when an event that needs them is first fetched.
#pragma once
#include <cstdint>

enum FMOD_RESULT : int32_t {
  FMOD_OK = 0,
  FMOD_ERR_EVENT_FAILED = 4,
  FMOD_ERR_EVENT_NOTFOUND = 6,
  FMOD_ERR_FILE_BAD = 19,
  FMOD_ERR_FILE_EOF = 22,
  FMOD_ERR_FILE_NOTFOUND = 23,
  FMOD_ERR_INITIALIZED = 31,
  FMOD_ERR_INVALID_HANDLE = 36,
  FMOD_ERR_INVALID_PARAM = 37,
  FMOD_ERR_OUTPUT_INIT = 60,
  FMOD_ERR_UNINITIALIZED = 81,
};

// What the error text of a result says.
const char* FMOD_ErrorString(FMOD_RESULT result);

struct FMOD_VECTOR {
  float x = 0, y = 0, z = 0;
};

enum FMOD_OUTPUTTYPE : int32_t { FMOD_OUTPUTTYPE_AUTODETECT = 0, FMOD_OUTPUTTYPE_NOSOUND = 2, FMOD_OUTPUTTYPE_DSOUND = 6 };
enum FMOD_SPEAKERMODE : int32_t { FMOD_SPEAKERMODE_RAW = 0, FMOD_SPEAKERMODE_MONO = 1, FMOD_SPEAKERMODE_STEREO = 2 };
using FMOD_CAPS = uint32_t;
using FMOD_INITFLAGS = uint32_t;
using FMOD_EVENT_INITFLAGS = uint32_t;
using FMOD_EVENT_MODE = uint32_t;
using FMOD_MODE = uint32_t;
constexpr FMOD_EVENT_INITFLAGS FMOD_EVENT_INIT_NORMAL = 0;
constexpr FMOD_EVENT_MODE FMOD_EVENT_DEFAULT = 0;
constexpr FMOD_MODE FMOD_2D = 0x8;
constexpr FMOD_MODE FMOD_3D = 0x10;

// Event properties read by index.
enum FMOD_EVENT_PROPERTY : int32_t {
  FMOD_EVENTPROPERTY_MODE = 14,
  FMOD_EVENTPROPERTY_3D_MINDISTANCE = 17,
  FMOD_EVENTPROPERTY_3D_MAXDISTANCE = 18,
};

enum FMOD_EVENT_CALLBACKTYPE : int32_t {
  FMOD_EVENT_CALLBACKTYPE_SYNCPOINT = 0,
  FMOD_EVENT_CALLBACKTYPE_SOUNDDEF_START = 1,
  FMOD_EVENT_CALLBACKTYPE_SOUNDDEF_END = 2,
  FMOD_EVENT_CALLBACKTYPE_STOLEN = 3,
  FMOD_EVENT_CALLBACKTYPE_EVENTFINISHED = 4,
};

struct FMOD_EVENT_WAVEBANKINFO {
  char name[256] = {};
};
struct FMOD_EVENT_INFO {
  int32_t lengthms = 0;    // negative for an endless event
  int32_t positionms = 0;  // since start, while playing
  int32_t maxwavebanks = 0;                         // in: room in wavebankinfo; out: banks the event uses
  FMOD_EVENT_WAVEBANKINFO* wavebankinfo = nullptr;  // filled up to the room given
};

struct FMOD_REVERB_PROPERTIES {
  int32_t Instance = 0;
  int32_t Environment = -1;
  float EnvSize = 7.5f;
  float DecayTime = 1.49f;
  int32_t Room = -1000;
};

namespace FMOD {
class Event;
}
using FMOD_EVENT = FMOD::Event;
using FMOD_EVENT_CALLBACK = FMOD_RESULT (*)(FMOD_EVENT* event, FMOD_EVENT_CALLBACKTYPE type, void* param1,
                                            void* param2, void* userdata);

// File callbacks: the system reads projects and banks only through them once installed.
using FMOD_FILE_OPENCALLBACK = FMOD_RESULT (*)(const char* name, int unicode, unsigned int* filesize, void** handle,
                                               void** userdata);
using FMOD_FILE_CLOSECALLBACK = FMOD_RESULT (*)(void* handle, void* userdata);
using FMOD_FILE_READCALLBACK = FMOD_RESULT (*)(void* handle, void* buffer, unsigned int sizebytes,
                                               unsigned int* bytesread, void* userdata);
using FMOD_FILE_SEEKCALLBACK = FMOD_RESULT (*)(void* handle, unsigned int pos, void* userdata);

struct FMOD_EVENT_LOADINFO;

namespace FMOD {

class System {
public:
  virtual ~System() = default;
  virtual FMOD_RESULT setOutput(FMOD_OUTPUTTYPE output) = 0;
  virtual FMOD_RESULT setFileSystem(FMOD_FILE_OPENCALLBACK open, FMOD_FILE_CLOSECALLBACK close,
                                    FMOD_FILE_READCALLBACK read, FMOD_FILE_SEEKCALLBACK seek, int blockalign) = 0;
  virtual FMOD_RESULT getDriverCaps(int id, FMOD_CAPS* caps, int* minfrequency, int* maxfrequency,
                                    FMOD_SPEAKERMODE* controlpanelspeakermode) = 0;
  virtual FMOD_RESULT setSpeakerMode(FMOD_SPEAKERMODE mode) = 0;
  virtual FMOD_RESULT update() = 0;
};

class EventParameter {
public:
  virtual ~EventParameter() = default;
  virtual FMOD_RESULT getRange(float* rangemin, float* rangemax) = 0;
  virtual FMOD_RESULT setValue(float value) = 0;
  virtual FMOD_RESULT getValue(float* value) = 0;
};

class Event {
public:
  virtual ~Event() = default;
  virtual FMOD_RESULT start() = 0;
  virtual FMOD_RESULT stop(bool immediate = false) = 0;
  virtual FMOD_RESULT setCallback(FMOD_EVENT_CALLBACK callback, void* userdata) = 0;
  virtual FMOD_RESULT getParameter(const char* name, EventParameter** parameter) = 0;
  virtual FMOD_RESULT set3DAttributes(const FMOD_VECTOR* position, const FMOD_VECTOR* velocity,
                                      const FMOD_VECTOR* orientation = nullptr) = 0;
  virtual FMOD_RESULT get3DAttributes(FMOD_VECTOR* position, FMOD_VECTOR* velocity,
                                      FMOD_VECTOR* orientation = nullptr) = 0;
  virtual FMOD_RESULT getPropertyByIndex(int propertyindex, void* value, bool this_instance = false) = 0;
  virtual FMOD_RESULT getInfo(int* index, char** name, FMOD_EVENT_INFO* info) = 0;
  virtual FMOD_RESULT setVolume(float volume) = 0;
  virtual FMOD_RESULT getVolume(float* volume) = 0;
};

class EventGroup {
public:
  virtual ~EventGroup() = default;
  virtual FMOD_RESULT getEvent(const char* name, FMOD_EVENT_MODE mode, Event** event) = 0;
};

class EventProject {
public:
  virtual ~EventProject() = default;
  virtual FMOD_RESULT getGroup(const char* name, bool cacheevents, EventGroup** group) = 0;
};

class EventCategory {
public:
  virtual ~EventCategory() = default;
  virtual FMOD_RESULT setVolume(float volume) = 0;
  virtual FMOD_RESULT getVolume(float* volume) = 0;
  virtual FMOD_RESULT setMute(bool mute) = 0;
  virtual FMOD_RESULT getMute(bool* mute) = 0;
};

class EventSystem {
public:
  virtual FMOD_RESULT init(int maxchannels, FMOD_INITFLAGS flags, void* extradriverdata,
                           FMOD_EVENT_INITFLAGS eventflags = FMOD_EVENT_INIT_NORMAL) = 0;
  virtual FMOD_RESULT release() = 0;
  virtual FMOD_RESULT update() = 0;
  virtual FMOD_RESULT getSystemObject(System** system) = 0;
  virtual FMOD_RESULT setMediaPath(const char* path) = 0;
  virtual FMOD_RESULT load(const char* name, FMOD_EVENT_LOADINFO* loadinfo, EventProject** project) = 0;
  virtual FMOD_RESULT getCategory(const char* name, EventCategory** category) = 0;
  virtual FMOD_RESULT getReverbPreset(const char* name, FMOD_REVERB_PROPERTIES* prop, int* index = nullptr) = 0;
  virtual FMOD_RESULT setReverbProperties(const FMOD_REVERB_PROPERTIES* prop) = 0;
  virtual FMOD_RESULT set3DListenerAttributes(int listener, const FMOD_VECTOR* pos, const FMOD_VECTOR* vel,
                                              const FMOD_VECTOR* forward, const FMOD_VECTOR* up) = 0;

protected:
  virtual ~EventSystem() = default;
};

// Creates the event system (one at a time); release() frees it.
FMOD_RESULT EventSystem_Create(EventSystem** eventsystem);

}  // namespace FMOD
