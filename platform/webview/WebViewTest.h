// Test seams of the web view stand-in: the pages, and what a user or a page does in a host.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "windows.h"

namespace platform::test {

// A page: its elements' ids and its frames' addresses (each frame page looked up the same way).
struct WebPage {
  std::vector<std::u16string> elementIds;
  std::vector<std::string> frames;
};
// Pages by address (exact); an unknown address loads an empty page.
void SetWebPage(const std::string& url, const WebPage& page);
void ClearWebPages();

// Hosts alive, in creation order.
std::vector<HWND> WebViewHosts();
// The addresses navigated in a host (UTF-8 from the UTF-16 given), its host flags (-1 before any
// call), its silent flag and whether it holds an external object.
std::vector<std::string> WebViewNavigations(HWND host);
int64_t WebViewHostFlags(HWND host);
bool WebViewSilent(HWND host);
bool WebViewHasExternal(HWND host);
// Completes the host's pending navigation now (as its posted message would): NavigateComplete2
// of the top page, NavigateComplete2 and DocumentComplete of each frame, DocumentComplete of the
// top page. False without one.
bool WebViewComplete(HWND host);
// Frame index (0-based) navigates alone to a new document.
bool WebViewNavigateFrame(HWND host, int frame, const std::string& url);
// A click on the element of that id in the top document (frame -1) or a frame's: onclick with the
// element as source; the number of sinks called.
int WebViewClick(HWND host, int frame, const std::u16string& id);
// Page script calling window.external.<name>(args...): a string or a number per argument.
struct WebArg {
  bool isText = true;
  std::u16string text;
  int32_t number = 0;
};
HRESULT WebViewCallExternal(HWND host, const std::u16string& name, const std::vector<WebArg>& args);
// Mouse messages that reached the page view window, as "down/up left|right x,y".
std::vector<std::string> WebViewInput(HWND host);
// The pixel the view paints at (x, y) of a loaded page: 0x00RRGGBB with R = x, G = y, B = 0x80
// (low bytes). Before any page the view is white.
inline uint32_t WebViewPixel(int x, int y) { return uint32_t(x & 0xFF) << 16 | uint32_t(y & 0xFF) << 8 | 0x80u; }
// Fails the next n-th (0: every) CreateControlEx.
void FailWebControl(int n);

}  // namespace platform::test
