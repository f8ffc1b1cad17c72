// The scripts' web functions (HTTP requests of kinds 1-9 and the HTTP cache readers), the
// launcher's values and the server request channels 800, 17000 and 5122.
#pragma once
#include <cstdint>
#include <string>

struct AxCONSOLE_SCRIPT_REQ;
struct AxSC_GENERIC_CHANNEL_DATA;
struct HttpRequest;

bool AxGetDynamicImage(const char* url);
// Speed limit in KiB/s: its low 24 bits times 1024 bytes per second; 0 is none.
bool AxHttpDownloadToCache(const char* url, const char* name, const char* check, uint32_t speedKiB);
bool AxCheckWebIdentical(const char* url, const char* key);
bool AxRequestVqloginSKey(const char* url, bool flag);
bool AxRequestMurmurAccessKey(const char* url, const char* referer, bool sendCookie);
// AxSendMurmurText and AxSendMurmurUrlPic: a POST of kind 7 tagged with the key.
bool AxSendMurmurText(const char* url, const char* key, const char* body);
bool AxCheckMurmurIsFans(const char* url);
bool AxMurmurFollow(const char* url, const char* body);

// The cache file of a cache name: the "HTTPCache" folder and the name's MD5 in hexadecimal.
std::string AxHttpCacheFileName(const char* name);
// The text up to the first zero byte; signed: the text after a signature whose length (1..1024,
// inside the file) leads the file, unverified. "" on any failure.
std::string AxGetTextFromCache(const char* name, bool signedBlock);
bool AxIsHttpCacheValid(const char* name, const char* check);
bool AxGetDynamicImageFromCache(const char* name);

// The logged-in player's account number (0 outside a login), as AxGetRoleAccount.
uint32_t AxGetPZNum();
// Upper-case hexadecimal; "" when the launcher gave none. Never logged.
const char* AxGetPZJumpSig();
// 4294967295 when the launcher selected no zone in range.
uint32_t AxGetServerZoneId();

void AxDynamicResCfgPullReq();
void AxConsoleScriptReq(const AxCONSOLE_SCRIPT_REQ& request);
void AxGenericReq(const AxSC_GENERIC_CHANNEL_DATA& record);

// Where the web functions start their requests (postData null for a GET); the HTTP manager
// unless a test puts another in place. Null restores the manager.
using AxWebRequestStarter = bool (*)(const HttpRequest& request, const char* postData);
void SetWebRequestStarter(AxWebRequestStarter starter);
