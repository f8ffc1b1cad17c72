// The scripts' 2D interface sounds, the sound length, the background music's instance, the
// client's version text and the login queue's report.
#pragma once
#include <cstdint>
#include <string>

// The instance id; -1 without the audio module or when the event cannot be played. A segment
// above 0 sets the event's "param00" to segment + 0.5 first.
int32_t AxPlay2DSound(const char* path, int32_t segment);
void AxChange2DSoundSegment(int32_t instance, float value);
// Seconds; endless sounds add 1000000; -1 when the length cannot be found.
float AxGetSoundLength(const char* path);
int32_t AxGetBgSoundInstance();
// The first run of digits and points anywhere in the caption of "ZQGameModule" under "Config".
std::string GetCurVersionString();
// The same scan over a caption.
std::string VersionFromCaption(const std::string& caption);
// Reported only for a launcher text of exactly four ';' fields.
void AxRkasReportLoginQueueInfo(uint32_t milliseconds, uint32_t number, bool finished);
