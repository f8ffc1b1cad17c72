// Processes and handle inheritance. A child started with bInheritHandles sees every inheritable
// handle (events created with bInheritHandle, duplicated process handles) under the same value.
// CreateProcessW, the waits, SetEvent, ReadProcessMemory and CloseHandle on these handles, and
// TerminateProcess, use only async-signal-safe calls: a crash handler may use them.
#pragma once
#include "winkernel.h"

#define PROCESS_TERMINATE 0x0001u
#define PROCESS_VM_READ 0x0010u
#define PROCESS_VM_WRITE 0x0020u
#define PROCESS_DUP_HANDLE 0x0040u
#define PROCESS_QUERY_INFORMATION 0x0400u
#define PROCESS_ALL_ACCESS 0x001FFFFFu
#define DUPLICATE_CLOSE_SOURCE 0x00000001u
#define DUPLICATE_SAME_ACCESS 0x00000002u
#define STARTF_USESHOWWINDOW 0x00000001u
#define ERROR_PARTIAL_COPY 299L
#define ERROR_NOACCESS 998L
#define ERROR_BAD_EXE_FORMAT 193L

struct STARTUPINFOW {
  DWORD cb;
  LPWSTR lpReserved;
  LPWSTR lpDesktop;
  LPWSTR lpTitle;
  DWORD dwX, dwY, dwXSize, dwYSize, dwXCountChars, dwYCountChars, dwFillAttribute;
  DWORD dwFlags;
  WORD wShowWindow;
  WORD cbReserved2;
  LPBYTE lpReserved2;
  HANDLE hStdInput, hStdOutput, hStdError;
};
using LPSTARTUPINFOW = STARTUPINFOW*;

struct PROCESS_INFORMATION {
  HANDLE hProcess;
  HANDLE hThread;
  DWORD dwProcessId;
  DWORD dwThreadId;
};
using LPPROCESS_INFORMATION = PROCESS_INFORMATION*;

// Starts an executable (the application name, or the command line's first word) given by a
// Windows path; the command line is split into arguments as Windows programs split it. The
// environment and current folder are the caller's (lpEnvironment and lpCurrentDirectory must be null).
BOOL CreateProcessW(LPCWSTR applicationName, LPWSTR commandLine, LPSECURITY_ATTRIBUTES processAttributes,
                    LPSECURITY_ATTRIBUTES threadAttributes, BOOL inheritHandles, DWORD creationFlags,
                    LPVOID environment, LPCWSTR currentDirectory, LPSTARTUPINFOW startupInfo,
                    LPPROCESS_INFORMATION processInformation);
BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode);
// The current process (GetCurrentProcess()) ends at once with the code (_exit: the status Linux
// keeps is its low 8 bits); a started process is killed.
BOOL TerminateProcess(HANDLE process, UINT exitCode);
// Only the current process's own pseudo handle can be duplicated: a process handle with the
// rights asked (PROCESS_VM_READ lets a holder, also a child that inherited it, read the memory).
BOOL DuplicateHandle(HANDLE sourceProcess, HANDLE sourceHandle, HANDLE targetProcess, HANDLE* targetHandle,
                     DWORD desiredAccess, BOOL inheritHandle, DWORD options);
// Reads through a process handle with PROCESS_VM_READ, or the current process's pseudo handle;
// unreadable memory gives FALSE with ERROR_PARTIAL_COPY.
BOOL ReadProcessMemory(HANDLE process, LPCVOID address, LPVOID buffer, SIZE_T size, SIZE_T* read);
// Writes only the entry bytes of the system functions that may be patched in this process
// (SetUnhandledExceptionFilter's first five bytes); anything else is refused with ERROR_NOACCESS.
BOOL WriteProcessMemory(HANDLE process, LPVOID address, LPCVOID buffer, SIZE_T size, SIZE_T* written);
