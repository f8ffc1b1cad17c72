// Automation basics the web view stand-in speaks: BSTR (UTF-16, length-prefixed), VARIANT
// (empty, I4, BOOL, BSTR, DISPATCH), DISPPARAMS and IDispatch.
#pragma once
#include <cstdint>

#include "unknwn.h"

using OLECHAR = char16_t;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;
using BSTR = OLECHAR*;
using VARIANT_BOOL = int16_t;
using VARTYPE = uint16_t;
using DISPID = LONG;
using LCID = DWORD;
using MEMBERID = DISPID;

// All sixteen bits are set, so a true value is -1; comparing a VARIANT_BOOL with 1 fails, while
// testing it against VARIANT_FALSE works.
#define VARIANT_TRUE (static_cast<VARIANT_BOOL>(-1))
#define VARIANT_FALSE (static_cast<VARIANT_BOOL>(0))
#define DISPID_UNKNOWN (-1)
#define DISPATCH_METHOD 0x1
// The cast makes these codes negative, which is what FAILED tests for.
#define DISP_E_UNKNOWNNAME (static_cast<HRESULT>(0x80020006u))
#define DISP_E_MEMBERNOTFOUND (static_cast<HRESULT>(0x80020003u))
#define CONNECT_E_NOCONNECTION (static_cast<HRESULT>(0x80040200u))

enum VARENUM : VARTYPE { VT_EMPTY = 0, VT_I4 = 3, VT_BSTR = 8, VT_DISPATCH = 9, VT_BOOL = 11 };

struct IDispatch;

// vt says which union member is valid. The members share storage, so reading another one
// reinterprets the same bytes; set vt together with the value.
struct VARIANT {
  VARTYPE vt;
  uint16_t wReserved1, wReserved2, wReserved3;
  union {
    LONG lVal;
    VARIANT_BOOL boolVal;
    BSTR bstrVal;
    IDispatch* pdispVal;
  };
};
using VARIANTARG = VARIANT;

// For a call f(a, b), cArgs is 2, rgvarg[0] holds b and rgvarg[1] holds a; argument i of the call
// is at rgvarg[cArgs - 1 - i].
struct DISPPARAMS {
  VARIANTARG* rgvarg;  // the arguments, last one first
  DISPID* rgdispidNamedArgs;
  UINT cArgs;
  UINT cNamedArgs;
};

struct EXCEPINFO;
struct ITypeInfo;

// {00020400-0000-0000-C000-000000000046}
inline constexpr IID IID_IDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

struct IDispatch : IUnknown {
  virtual HRESULT GetTypeInfoCount(UINT* count) = 0;
  virtual HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) = 0;
  // Callers turn a name into an id here, then pass that id to Invoke.
  virtual HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) = 0;
  virtual HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                         EXCEPINFO* exception, UINT* argError) = 0;
};

// Null for a null text.
BSTR SysAllocString(const OLECHAR* text);
// The length counts UTF-16 units, not bytes, and the text may contain zeros.
BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
void SysFreeString(BSTR text);
UINT SysStringLen(BSTR text);
void VariantInit(VARIANT* v);
// Frees a BSTR, releases a dispatch; the variant becomes empty.
HRESULT VariantClear(VARIANT* v);
