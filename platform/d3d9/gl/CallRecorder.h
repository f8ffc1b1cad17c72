// A frame's OpenGL calls kept as the backend made them, to be issued again by a flat loop with
// none of the device's or the backend's own work: for measuring a frame against the driver's cost
// of the same calls. Calls that only ask the driver (errors, strings, integers, locations, logs,
// status) are passed on and not kept; calls that make or delete objects, read pixels or use
// queries make the recording incomplete (a replay would not repeat them), and Replay refuses it.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/d3d9/gl/GlApi.h"

namespace platform::d3d9::gl {

class CallRecorder {
 public:
  // Starts recording: the OpenGL entries of Recording() keep each call and pass it on to real's
  // (the EGL entries are real's own). One recorder records at a time in a process; a second one
  // made while another records keeps nothing and is incomplete.
  explicit CallRecorder(const Api& real);
  ~CallRecorder();
  CallRecorder(const CallRecorder&) = delete;
  CallRecorder& operator=(const CallRecorder&) = delete;

  const Api& Recording() const { return recording_; }
  // The entries keep nothing from now on (they still pass calls on).
  void Stop();
  bool Active() const;
  // Issues the kept calls again through api in their order; false (nothing issued) when the
  // recording is still running, incomplete or empty.
  bool Replay(const Api& api) const;
  bool Complete() const { return refused_.empty() && !calls_.empty(); }
  // The first entry that made the recording incomplete ("" when none).
  const std::string& Refused() const { return refused_; }
  size_t Calls() const { return calls_.size(); }

  // For the entries.
  using Call = std::function<void(const Api&)>;
  void Keep(Call call) { calls_.push_back(std::move(call)); }
  void Refuse(const char* entry) {
    if (refused_.empty()) refused_ = entry;
  }
  struct Mapped {
    GLenum target = 0;
    GLintptr offset = 0;
    GLsizeiptr length = 0;
    GLbitfield access = 0;
    void* pointer = nullptr;
  };
  std::vector<Mapped> mapped;  // ranges mapped and not yet unmapped, by target
  // The unpack state texture uploads read their pixels with.
  GLint unpackAlignment = 4, unpackRowLength = 0, unpackSkipRows = 0, unpackSkipPixels = 0, unpackBuffer = 0;

 private:
  Api recording_;
  std::vector<Call> calls_;
  std::string refused_;
  bool stopped_ = false;
};

}  // namespace platform::d3d9::gl
