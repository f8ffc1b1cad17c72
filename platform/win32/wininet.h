// WinINet: the system browser's cookie store, as the client asks it (include as <wininet.h>).
#pragma once
#include "windows.h"

#define ERROR_NO_MORE_ITEMS 259L

// The cookie string the store holds for the URL (name null or empty: all cookies, "a=1; b=2").
// data null: TRUE and *size = the bytes needed, terminator included. A buffer of *size bytes
// too short: FALSE, ERROR_INSUFFICIENT_BUFFER and *size = the bytes needed. No cookie:
// FALSE and ERROR_NO_MORE_ITEMS.
BOOL InternetGetCookieA(LPCSTR url, LPCSTR cookieName, LPSTR data, LPDWORD size);
