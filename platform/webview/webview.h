// The embedded browser's calls the browser host makes: the ActiveX host window class
// "AtlAxWin80" and its host object, the WebBrowser control (IWebBrowser2, IOleWindow), page
// documents with click events, event sinks by connection, and the document host settings.
#pragma once
#include "oleauto.h"
#include "windows.h"

// {8856F961-340A-11D0-A96B-00C04FD705A2}
#define CLSID_WebBrowser_Text u"{8856F961-340A-11D0-A96B-00C04FD705A2}"
// {34A715A0-6587-11D0-924A-0020AFC7AC4D}
inline constexpr IID DIID_DWebBrowserEvents2 = {0x34A715A0, 0x6587, 0x11D0, {0x92, 0x4A, 0x00, 0x20, 0xAF, 0xC7, 0xAC, 0x4D}};
// {3050F613-98B5-11CF-BB82-00AA00BDCE0B}
inline constexpr IID DIID_HTMLDocumentEvents2 = {0x3050F613, 0x98B5, 0x11CF, {0xBB, 0x82, 0x00, 0xAA, 0x00, 0xBD, 0xCE, 0x0B}};
// {D30C1661-CDAF-11D0-8A3E-00C04FC9E26E}
inline constexpr IID IID_IWebBrowser2 = {0xD30C1661, 0xCDAF, 0x11D0, {0x8A, 0x3E, 0x00, 0xC0, 0x4F, 0xC9, 0xE2, 0x6E}};
// {00000114-0000-0000-C000-000000000046}
inline constexpr IID IID_IOleWindow = {0x00000114, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// {332C4425-26CB-11D0-B483-00C04FD90119}
inline constexpr IID IID_IHTMLDocument2 = {0x332C4425, 0x26CB, 0x11D0, {0xB4, 0x83, 0x00, 0xC0, 0x4F, 0xD9, 0x01, 0x19}};
// {3050F1FF-98B5-11CF-BB82-00AA00BDCE0B}
inline constexpr IID IID_IHTMLElement = {0x3050F1FF, 0x98B5, 0x11CF, {0xBB, 0x82, 0x00, 0xAA, 0x00, 0xBD, 0xCE, 0x0B}};
// {3050F32D-98B5-11CF-BB82-00AA00BDCE0B}
inline constexpr IID IID_IHTMLEventObj = {0x3050F32D, 0x98B5, 0x11CF, {0xBB, 0x82, 0x00, 0xAA, 0x00, 0xBD, 0xCE, 0x0B}};
// {B6EA2050-048A-11D1-82B9-00C04FB9942E}
inline constexpr IID IID_IAxWinHostWindow = {0xB6EA2050, 0x048A, 0x11D1, {0x82, 0xB9, 0x00, 0xC0, 0x4F, 0xB9, 0x94, 0x2E}};
// {B2D0778B-AC99-4C58-A5C8-E7724E5316B5}
inline constexpr IID IID_IAxWinAmbientDispatchEx = {0xB2D0778B, 0xAC99, 0x4C58, {0xA5, 0xC8, 0xE7, 0x72, 0x4E, 0x53, 0x16, 0xB5}};

#define DISPID_NAVIGATECOMPLETE2 252
#define DISPID_DOCUMENTCOMPLETE 259
#define DISPID_HTMLDOCUMENTEVENTS2_ONCLICK (-600)
#define DOCHOSTUIFLAG_NO3DBORDER 0x4u
#define DOCHOSTUIFLAG_SCROLL_NO 0x8u

struct IStream;

struct IOleWindow : IUnknown {
  virtual HRESULT GetWindow(HWND* window) = 0;
};

struct IWebBrowser2 : IDispatch {
  // Empty flags, target frame, post data and headers are accepted (null or VT_EMPTY).
  virtual HRESULT Navigate(BSTR url, VARIANT* flags, VARIANT* targetFrame, VARIANT* postData, VARIANT* headers) = 0;
  virtual HRESULT put_Silent(VARIANT_BOOL silent) = 0;
  virtual HRESULT get_Document(IDispatch** document) = 0;
  virtual HRESULT get_LocationURL(BSTR* url) = 0;
};

struct IHTMLElement : IDispatch {
  virtual HRESULT get_id(BSTR* id) = 0;
};

struct IHTMLEventObj : IDispatch {
  virtual HRESULT get_srcElement(IHTMLElement** element) = 0;
};

struct IHTMLDocument2 : IDispatch {
  virtual HRESULT get_URL(BSTR* url) = 0;
};

struct IAxWinHostWindow : IUnknown {
  virtual HRESULT CreateControlEx(LPCOLESTR clsid, HWND window, IStream* stream, IUnknown** control, REFIID sinkIid,
                                  IUnknown* sink) = 0;
  virtual HRESULT QueryControl(REFIID riid, void** object) = 0;
  virtual HRESULT SetExternalDispatch(IDispatch* external) = 0;
};

struct IAxWinAmbientDispatchEx : IDispatch {
  virtual HRESULT put_DocHostFlags(DWORD flags) = 0;
};

// Registers "AtlAxWin80" (again after the window system was reset).
BOOL AtlAxWinInit();
// The host object of a host window (S_OK), E_FAIL for any other window.
HRESULT AtlAxGetHost(HWND window, IUnknown** host);
// Connects a dispatch sink to the object's events of that interface; the cookie undoes it.
HRESULT AtlAdvise(IUnknown* source, IUnknown* sink, REFIID iid, DWORD* cookie);
HRESULT AtlUnadvise(IUnknown* source, REFIID iid, DWORD cookie);
