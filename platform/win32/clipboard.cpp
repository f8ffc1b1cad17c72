// The clipboard as an in-process CF_TEXT store, global memory blocks and the input method's
// window placement calls, recorded.
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "PlatformTest.h"
#include "windows.h"

namespace {

// The block's address is the HGLOBAL handed out; the data pointer comes only from GlobalLock.
struct GlobalBlock {
  std::vector<char> bytes;
};

// One state for memory, clipboard and input method calls, all under one lock. The mutex is not
// recursive, so code holding it must not call the public functions here; FindBlock and DropText
// expect it held and do not take it.
struct ClipboardState {
  std::mutex lock;
  // The live blocks. A handle counts as valid only while it is in this set.
  std::set<GlobalBlock*> blocks;
  GlobalBlock* text = nullptr;  // owned through blocks
  // 0 or 1: opening does not nest.
  int openHeld = 0;
  int openCalls = 0;
  bool failOpen = false;
  bool failAlloc = false;
  std::vector<std::string> imeCalls;
  HIMC associated = nullptr;
};

ClipboardState& State() {
  static ClipboardState s;
  return s;
}

// Compares the address without reading through it, so a null, freed or foreign handle can be
// tested and gives null.
GlobalBlock* FindBlock(ClipboardState& s, HANDLE h) {
  auto* b = static_cast<GlobalBlock*>(h);
  return s.blocks.count(b) ? b : nullptr;
}

// The block leaves the set as it is deleted, so handles to the old text stop being valid.
void DropText(ClipboardState& s) {
  if (!s.text) return;
  s.blocks.erase(s.text);
  delete s.text;
  s.text = nullptr;
}

std::string Rect(const POINT& p, const RECT& r) {
  return std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(r.left) + "," +
         std::to_string(r.top) + "," + std::to_string(r.right) + "," + std::to_string(r.bottom);
}

}  // namespace

BOOL OpenClipboard(HWND) {
  ClipboardState& s = State();
  std::lock_guard<std::mutex> g(s.lock);
  ++s.openCalls;
  // A second open fails until CloseClipboard, even from the same caller. Refused attempts have
  // already been counted in openCalls.
  if (s.failOpen || s.openHeld > 0) return FALSE;
  s.openHeld = 1;
  return TRUE;
}

BOOL EmptyClipboard() {
  ClipboardState& s = State();
  std::lock_guard<std::mutex> g(s.lock);
  if (!s.openHeld) return FALSE;
  DropText(s);
  return TRUE;
}

BOOL CloseClipboard() {
  ClipboardState& s = State();
  std::lock_guard<std::mutex> g(s.lock);
  if (!s.openHeld) return FALSE;
  s.openHeld = 0;
  return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
  ClipboardState& s = State();
  std::lock_guard<std::mutex> g(s.lock);
  GlobalBlock* b = FindBlock(s, data);
  // On refusal the caller still owns its block; on success the store owns it and frees it when the
  // text is replaced or emptied.
  if (!s.openHeld || format != CF_TEXT || !b) return nullptr;
  // Setting the block that is already the text must not drop it, or the store would keep a deleted
  // block.
  if (s.text != b) DropText(s);
  s.text = b;
  return data;
}

HANDLE GetClipboardData(UINT format) {
  ClipboardState& s = State();
  std::lock_guard<std::mutex> g(s.lock);
  if (!s.openHeld || format != CF_TEXT) return nullptr;
  // The handle stays owned by the store: the caller locks and reads it but does not free it. Null
  // here means there is no text.
  return s.text;
}

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
  ClipboardState& s = State();
  std::lock_guard<std::mutex> g(s.lock);
  if (s.failAlloc || bytes == 0) return nullptr;
  auto* b = new (std::nothrow) GlobalBlock;
  if (!b) return nullptr;
  try {
    // Without GMEM_ZEROINIT the bytes are 0x5A, so a caller that forgets its terminator does not
    // get one by luck.
    b->bytes.assign(bytes, (flags & GMEM_ZEROINIT) ? 0 : 0x5A);
  } catch (...) {
    // Running out of memory for the bytes is reported as null, like any other failed allocation.
    delete b;
    return nullptr;
  }
  s.blocks.insert(b);
  return b;
}

LPVOID GlobalLock(HGLOBAL memory) {
  ClipboardState& s = State();
  std::lock_guard<std::mutex> g(s.lock);
  GlobalBlock* b = FindBlock(s, memory);
  // No lock count is kept. The pointer holds until the block is freed, since its bytes are never
  // resized after creation.
  return b ? b->bytes.data() : nullptr;
}

BOOL GlobalUnlock(HGLOBAL memory) {
  ClipboardState& s = State();
  std::lock_guard<std::mutex> g(s.lock);
  return FindBlock(s, memory) ? TRUE : FALSE;
}

HGLOBAL GlobalFree(HGLOBAL memory) {
  ClipboardState& s = State();
  std::lock_guard<std::mutex> g(s.lock);
  GlobalBlock* b = FindBlock(s, memory);
  // As on Windows, the handle comes back on failure and null means success.
  if (!b) return memory;
  // Freeing the clipboard's own block also empties the clipboard, so text never points at a
  // deleted block.
  if (s.text == b) s.text = nullptr;
  s.blocks.erase(b);
  delete b;
  return nullptr;
}

SIZE_T GlobalSize(HGLOBAL memory) {
  ClipboardState& s = State();
  std::lock_guard<std::mutex> g(s.lock);
  GlobalBlock* b = FindBlock(s, memory);
  return b ? b->bytes.size() : 0;
}

HIMC ImmGetContext(HWND hwnd) {
  ClipboardState& s = State();
  std::lock_guard<std::mutex> g(s.lock);
  s.imeCalls.push_back("context");
  // The window handle doubles as its context, so a non-null window gets a non-null context without
  // anything to release.
  return hwnd ? static_cast<HIMC>(hwnd) : nullptr;
}

BOOL ImmReleaseContext(HWND, HIMC) { return TRUE; }

BOOL ImmSetCompositionWindow(HIMC context, COMPOSITIONFORM* form) {
  // Refused calls return before recording, so the list holds accepted placements only.
  if (!context || !form) return FALSE;
  ClipboardState& s = State();
  std::lock_guard<std::mutex> g(s.lock);
  s.imeCalls.push_back("composition(" + Rect(form->ptCurrentPos, form->rcArea) + ")");
  return TRUE;
}

BOOL ImmSetCandidateWindow(HIMC context, CANDIDATEFORM* form) {
  if (!context || !form) return FALSE;
  ClipboardState& s = State();
  std::lock_guard<std::mutex> g(s.lock);
  s.imeCalls.push_back("candidate(" + Rect(form->ptCurrentPos, form->rcArea) + ")");
  return TRUE;
}

HIMC ImmAssociateContext(HWND hwnd, HIMC context) {
  if (!hwnd) return nullptr;
  ClipboardState& s = State();
  std::lock_guard<std::mutex> g(s.lock);
  s.imeCalls.push_back(context ? "associate" : "dissociate");
  // One association is kept for all windows, and the caller gets the previous one back to restore
  // later.
  HIMC before = s.associated;
  s.associated = context;
  return before;
}

BOOL ImmSetOpenStatus(HIMC context, BOOL open) {
  if (!context) return FALSE;
  ClipboardState& s = State();
  std::lock_guard<std::mutex> g(s.lock);
  s.imeCalls.push_back(open ? "open" : "shut");
  return TRUE;
}

BOOL ImmSetCompositionFontA(HIMC context, LOGFONTA* font) {
  if (!context || !font) return FALSE;
  // One byte longer than the field, so a face name that fills all LF_FACESIZE bytes is still
  // terminated.
  char face[LF_FACESIZE + 1] = {};
  std::memcpy(face, font->lfFaceName, LF_FACESIZE);
  ClipboardState& s = State();
  std::lock_guard<std::mutex> g(s.lock);
  s.imeCalls.push_back("font(" + std::string(face) + "," + std::to_string(font->lfHeight) + "," +
                       std::to_string(font->lfWeight) + "," + std::to_string(font->lfCharSet) + "," +
                       std::to_string(font->lfPitchAndFamily) + ")");
  return TRUE;
}

namespace platform::test {

// Works without opening the clipboard and replaces any text. "hi" is stored as 3 bytes with its
// terminator.
void SetClipboardText(const std::string& text) {
  ClipboardState& s = State();
  std::lock_guard<std::mutex> g(s.lock);
  DropText(s);
  auto* b = new GlobalBlock;
  b->bytes.assign(text.begin(), text.end());
  b->bytes.push_back('\0');
  s.blocks.insert(b);
  s.text = b;
}

// Leaves the recorded input method calls, the associated context and blocks other than the text as
// they are.
void ClearClipboard() {
  ClipboardState& s = State();
  std::lock_guard<std::mutex> g(s.lock);
  DropText(s);
  s.openHeld = 0;
  s.openCalls = 0;
  s.failOpen = false;
  s.failAlloc = false;
}

bool HasClipboardText() {
  ClipboardState& s = State();
  std::lock_guard<std::mutex> g(s.lock);
  return s.text != nullptr;
}

std::string ClipboardText() {
  ClipboardState& s = State();
  std::lock_guard<std::mutex> g(s.lock);
  if (!s.text) return std::string();
  // Stops at the first zero byte or at the block's end, as a client's block need not be
  // terminated. No text and empty text both give an empty string; HasClipboardText tells them
  // apart.
  return std::string(s.text->bytes.data(), strnlen(s.text->bytes.data(), s.text->bytes.size()));
}

int ClipboardOpenCount() {
  ClipboardState& s = State();
  std::lock_guard<std::mutex> g(s.lock);
  // Whether the clipboard is open now, as 0 or 1; ClipboardOpenCalls gives the number of attempts.
  return s.openHeld;
}

int ClipboardOpenCalls() {
  ClipboardState& s = State();
  std::lock_guard<std::mutex> g(s.lock);
  return s.openCalls;
}

void FailClipboardOpen(bool on) {
  ClipboardState& s = State();
  std::lock_guard<std::mutex> g(s.lock);
  s.failOpen = on;
}

void FailGlobalAlloc(bool on) {
  ClipboardState& s = State();
  std::lock_guard<std::mutex> g(s.lock);
  s.failAlloc = on;
}

std::vector<std::string> ImeCalls() {
  ClipboardState& s = State();
  std::lock_guard<std::mutex> g(s.lock);
  return s.imeCalls;
}

void ClearImeCalls() {
  ClipboardState& s = State();
  std::lock_guard<std::mutex> g(s.lock);
  s.imeCalls.clear();
}

}  // namespace platform::test
