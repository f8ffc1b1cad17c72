// Structured exceptions: records, contexts, vectored handlers and the unhandled-exception filter.
// Faults arrive as signals (SEGV, BUS, ILL, FPE, ABRT), handled on a 64 KB alternate stack per
// thread; RaiseException dispatches the same way without a signal.
#pragma once
#include "winkernel.h"

#define EXCEPTION_ACCESS_VIOLATION 0xC0000005u
#define EXCEPTION_IN_PAGE_ERROR 0xC0000006u
#define EXCEPTION_ILLEGAL_INSTRUCTION 0xC000001Du
#define EXCEPTION_FLT_DIVIDE_BY_ZERO 0xC000008Eu
#define EXCEPTION_FLT_INVALID_OPERATION 0xC0000090u
#define EXCEPTION_INT_DIVIDE_BY_ZERO 0xC0000094u
#define EXCEPTION_INT_OVERFLOW 0xC0000095u
#define EXCEPTION_STACK_OVERFLOW 0xC00000FDu
#define STATUS_HEAP_CORRUPTION 0xC0000374u
#define STATUS_FATAL_APP_EXIT 0x40000015u

#define EXCEPTION_NONCONTINUABLE 0x01u
#define EXCEPTION_NESTED_CALL 0x10u
#define EXCEPTION_MAXIMUM_PARAMETERS 15

#define EXCEPTION_EXECUTE_HANDLER 1
#define EXCEPTION_CONTINUE_SEARCH 0
#define EXCEPTION_CONTINUE_EXECUTION (-1)

#define SEM_FAILCRITICALERRORS 0x0001u
#define SEM_NOGPFAULTERRORBOX 0x0002u
#define SEM_NOOPENFILEERRORBOX 0x8000u

struct EXCEPTION_RECORD {
  DWORD ExceptionCode;
  DWORD ExceptionFlags;
  EXCEPTION_RECORD* ExceptionRecord;
  PVOID ExceptionAddress;
  DWORD NumberParameters;
  ULONG_PTR ExceptionInformation[EXCEPTION_MAXIMUM_PARAMETERS];
};
using PEXCEPTION_RECORD = EXCEPTION_RECORD*;

// The registers of the interrupted thread (the x64 names).
#define CONTEXT_AMD64 0x00100000u
#define CONTEXT_CONTROL (CONTEXT_AMD64 | 0x1u)
#define CONTEXT_INTEGER (CONTEXT_AMD64 | 0x2u)
#define CONTEXT_SEGMENTS (CONTEXT_AMD64 | 0x4u)
#define CONTEXT_FULL (CONTEXT_CONTROL | CONTEXT_INTEGER)
struct CONTEXT {
  DWORD ContextFlags;
  DWORD EFlags;
  WORD SegCs, SegDs, SegEs, SegFs, SegGs, SegSs;
  DWORD64 Rax, Rcx, Rdx, Rbx, Rsp, Rbp, Rsi, Rdi;
  DWORD64 R8, R9, R10, R11, R12, R13, R14, R15;
  DWORD64 Rip;
};
using PCONTEXT = CONTEXT*;

struct EXCEPTION_POINTERS {
  PEXCEPTION_RECORD ExceptionRecord;
  PCONTEXT ContextRecord;
};
using PEXCEPTION_POINTERS = EXCEPTION_POINTERS*;
using LPEXCEPTION_POINTERS = EXCEPTION_POINTERS*;

using PVECTORED_EXCEPTION_HANDLER = LONG (*)(EXCEPTION_POINTERS* info);
using LPTOP_LEVEL_EXCEPTION_FILTER = LONG (*)(EXCEPTION_POINTERS* info);

// Thread and process information blocks: the stack bounds of each thread.
struct PEB;
struct NT_TIB {
  PVOID ExceptionList;
  PVOID StackBase;   // highest address of the stack
  PVOID StackLimit;  // lowest usable address
  PVOID SubSystemTib;
  PVOID FiberData;
  PVOID ArbitraryUserPointer;
  NT_TIB* Self;
};
struct TEB {
  NT_TIB NtTib;
  PEB* ProcessEnvironmentBlock;
};
// The calling thread's block; safe inside a signal handler. The stack bounds are known for
// threads of _beginthreadex/CreateThread and the thread that armed the dispatch (0 for others).
TEB* NtCurrentTeb();

// The last filter stays in force; returns the previous one.
LPTOP_LEVEL_EXCEPTION_FILTER SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER filter);
PVOID AddVectoredExceptionHandler(ULONG first, PVECTORED_EXCEPTION_HANDLER handler);
ULONG RemoveVectoredExceptionHandler(PVOID handle);
UINT SetErrorMode(UINT mode);
UINT GetErrorMode();
// Dispatches like a fault: vectored handlers, then the filter; unhandled, the process ends with
// the code as its exit code.
void RaiseException(DWORD code, DWORD flags, DWORD argumentCount, const ULONG_PTR* arguments);
