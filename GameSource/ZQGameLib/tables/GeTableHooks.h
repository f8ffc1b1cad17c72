// Services the table reader and templates take from the layers below them: opening a file
// through the file system, the "Table" folder of the path manager, the failure message box
// and the main window caption. Each is one replaceable function, so that tests and tools can
// run the tables without an application.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

class GeTableFile {
public:
  virtual ~GeTableFile() = default;
  virtual uint64_t Length() = 0;
  // Reads up to size bytes; returns the number read.
  virtual uint32_t Read(void* dst, uint32_t size) = 0;
};

struct GeTableHooks {
  // Opens a file for reading; null when it cannot be opened.
  std::unique_ptr<GeTableFile> (*openRead)(const char* path);
  // The folder of the table files, to which a file name is appended directly.
  std::string (*tableFolder)();
  // Shows a failure message (an OK box without owner).
  void (*showMessage)(const char* text, const char* caption);
  // Appends a wide text to the caption of the application's main window.
  void (*extendCaption)(const char16_t* suffix);
};

// The hooks in use; tests may replace single members and restore them with DefaultTableHooks.
GeTableHooks& TableHooks();
GeTableHooks DefaultTableHooks();

// Opens a file of the local disk (a path with '\' or '/').
std::unique_ptr<GeTableFile> OpenDiskTableFile(const char* path);
