// The sign-on component of the maker's platform ("Brisan\SSOPlatform.dll", with
// "Brisan\SSOCommon.dll"): its class factory export, the login object and its property bags, and
// the byte form of the answers it copies to the application's capture window (WM_COPYDATA).
#pragma once
#include <cstdint>

#include "unknwn.h"
#include "wintypes.h"

#ifndef CO_E_DLLNOTFOUND
#define CO_E_DLLNOTFOUND (static_cast<HRESULT>(0x800401F8u))
#endif
#ifndef CLASS_E_CLASSNOTAVAILABLE
#define CLASS_E_CLASSNOTAVAILABLE (static_cast<HRESULT>(0x80040111u))
#endif

#ifndef GE_ICLASSFACTORY_DEFINED
#define GE_ICLASSFACTORY_DEFINED
struct IClassFactory : IUnknown {
  virtual HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) = 0;
  virtual HRESULT LockServer(BOOL lock) = 0;
};
inline constexpr IID IID_IClassFactory = {0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
#endif

using DllGetClassObjectFn = HRESULT (*)(REFCLSID clsid, REFIID riid, void** object);

// Named values: unsigned numbers, flags, UTF-16 texts, byte blocks and nested bags.
struct ISSOPropertyBag : IUnknown {
  virtual HRESULT PutUInt(const char* name, uint32_t value) = 0;
  virtual HRESULT PutBool(const char* name, BOOL value) = 0;
  // E_INVALIDARG for a missing name or a value of another kind.
  virtual HRESULT GetUInt(const char* name, uint32_t* value) = 0;
  virtual HRESULT GetBool(const char* name, BOOL* value) = 0;
  // At most capacity - 1 units, always terminated; *length: the units copied.
  virtual HRESULT GetText(const char* name, char16_t* buffer, uint32_t capacity, uint32_t* length) = 0;
  // At most capacity bytes; *length: the bytes copied.
  virtual HRESULT GetBytes(const char* name, uint8_t* buffer, uint32_t capacity, uint32_t* length) = 0;
  virtual HRESULT GetBag(const char* name, ISSOPropertyBag** bag) = 0;
};

// Bytes copied from a WM_COPYDATA block, to be parsed into a result bag.
struct ISSOBuffer : IUnknown {
  virtual HRESULT Load(const void* data, uint32_t size) = 0;
};

struct ISSOLoginApi : IUnknown {
  virtual HRESULT Init(uint32_t first, uint32_t second) = 0;
  virtual HRESULT CreatePropertyBag(ISSOPropertyBag** bag) = 0;
  // The application bag holds "dwSSO_Init_hAppHandle" and "strSSO_Init_strAccessKey".
  virtual HRESULT RegisterApp(DWORD processId, const char16_t* appName, HWND capture, uint32_t flags,
                              ISSOPropertyBag* versions, ISSOPropertyBag** app) = 0;
  virtual HRESULT GetSSOAppInterface(uint32_t appHandle, const char16_t* accessKey, IUnknown** app) = 0;
  // The answer comes later as WM_COPYDATA (kind 6528) to the capture window.
  virtual HRESULT RequestServiceTicket(uint32_t appHandle, const char16_t* accessKey, uint32_t serviceId,
                                       const char16_t* account, uint32_t reserved1, uint32_t reserved2,
                                       ISSOPropertyBag* request) = 0;
  virtual HRESULT CreateBuffer(ISSOBuffer** buffer) = 0;
  // E_INVALIDARG when the bytes are not a well-formed answer.
  virtual HRESULT ParseBuffer(ISSOBuffer* buffer, ISSOPropertyBag* result) = 0;
};

// {5B1E43A0-7C1D-4E52-9A1F-2B6D0C11A144}
inline constexpr CLSID CLSID_SSOLogin = {0x5B1E43A0, 0x7C1D, 0x4E52, {0x9A, 0x1F, 0x2B, 0x6D, 0x0C, 0x11, 0xA1, 0x44}};
// {5B1E43A1-7C1D-4E52-9A1F-2B6D0C11A144}
inline constexpr IID IID_ISSOLoginApi = {0x5B1E43A1, 0x7C1D, 0x4E52, {0x9A, 0x1F, 0x2B, 0x6D, 0x0C, 0x11, 0xA1, 0x44}};

// WM_COPYDATA kinds (dwData) of the platform's answers; 6528 is the ticket answer.
inline constexpr uint32_t kSsoCopyDataFirst = 6528;
inline constexpr uint32_t kSsoCopyDataLast = 6534;
inline constexpr uint32_t kSsoCopyDataTicket = 6528;

// Byte form of an answer: records of (kind u8, name length u8, name, value length u32 LE, value).
enum SsoValueKind : uint8_t { kSsoUInt = 1, kSsoBool = 2, kSsoText = 3, kSsoBytes = 4, kSsoBag = 5 };
