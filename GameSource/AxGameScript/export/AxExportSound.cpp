/*
 * Serves the scripts with interface sounds, the client's version text and the login queue report.
 * The sound calls fetch the audio module anew and keep no pointer, so before the module exists
 * they answer -1 or do nothing. GetCurVersionString loads a config document and hands its caption
 * to VersionFromCaption. The queue report is built from the launcher's data and sent within one
 * call.
 */
#include "GameSource/AxGameScript/export/AxExportSound.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "GameSource/ZQGameLib/systems/AxSoundManager.h"
#include "engine/config/FcfDocument.h"
#include "engine/config/PathManager.h"
#include "engine/modules/GeAudioModule.h"
#include "engine/report/RkasReport.h"
#include "net/LaunchInfo.h"
#include "platform/selproxy/SelProxy.h"

int32_t AxPlay2DSound(const char* path, int32_t segment) {
  GeAudioModule* audio = GeAudioModuleImpl::Peek();
  return audio && path ? audio->PlayEvent(path, segment) : -1;
}

void AxChange2DSoundSegment(int32_t instance, float value) {
  if (GeAudioModule* audio = GeAudioModuleImpl::Peek()) audio->SetEventParameter(instance, value);
}

float AxGetSoundLength(const char* path) {
  GeAudioModule* audio = GeAudioModuleImpl::Peek();
  int32_t lengthMs = 0;
  bool endless = false;
  if (!audio || !path || !audio->GetEventLength(path, lengthMs, endless)) return -1.0f;
  float seconds = float(lengthMs) * 0.001f;
  // 2500 ms gives 2.5; an endless sound of that length gives 1000002.5, so the sheer size marks
  // it.
  if (endless) seconds += 1000000.0f;
  return seconds;
}

int32_t AxGetBgSoundInstance() { return AxSoundManager::Instance().GetBgMusicInstance(); }

std::string VersionFromCaption(const std::string& caption) {
  const auto inVersion = [](char c) { return (c >= '0' && c <= '9') || c == '.'; };
  // "Client 1.2.30 beta" gives "1.2.30". With no digit or point, start stops at the caption's size
  // and substr returns an empty string instead of throwing.
  size_t start = 0;
  while (start < caption.size() && !inVersion(caption[start])) ++start;
  size_t end = start;
  while (end < caption.size() && inVersion(caption[end])) ++end;
  return caption.substr(start, end - start);
}

std::string GetCurVersionString() {
  PathManager* paths = PathManager::Instance();
  const char* folder = paths ? paths->GetFolder("Config") : nullptr;
  const std::string name = std::string(folder ? folder : "") + "ZQGameModule.fcf";
  const std::unique_ptr<FcfDocument> doc = FcfDocument::Load(name.c_str());
  return doc ? VersionFromCaption(doc->GetText("Caption", "")) : std::string();
}

void AxRkasReportLoginQueueInfo(uint32_t milliseconds, uint32_t number, bool finished) {
  const std::string text = LaunchInfo::GetLauncherText();
  // Starting with one empty field keeps empty parts: "a;b;;d" makes four fields, the third empty,
  // and a closing ';' adds another.
  std::vector<std::string> fields(1);
  for (char c : text) {
    if (c == ';') fields.emplace_back();
    else fields.back() += c;
  }
  if (fields.size() != 4) return;
  const uint8_t* record = LaunchInfo::Get();
  char account[16], figure[16], seconds[16];
  std::snprintf(account, sizeof account, "%u", record ? launch_layout::ReadU32(record, launch_layout::kUserId) : 0u);
  std::snprintf(figure, sizeof figure, "%d", int32_t(number));
  // Whole seconds, rounded down: 1999 gives 1. Dividing before the cast keeps the largest input in
  // range.
  std::snprintf(seconds, sizeof seconds, "%d", int32_t(milliseconds / 1000));
  RkasReport report;
  report.Begin(1);
  report.SetType(16);
  report.AddText(fields[0].c_str(), fields[3].c_str(), account, figure);
  report.AddText(seconds, finished ? "完成排队" : "取消排队");
  report.Send();
}
