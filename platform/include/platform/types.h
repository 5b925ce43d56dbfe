// Win32-style type names at their Windows sizes, so code written against the
// WinSNMP and Win32 conventions keeps its field widths and buffer arithmetic.
#pragma once

#ifdef __cplusplus
#include <cstddef>
#include <cstdint>
#else
// The libraries' public headers are also read by C programs.
#include <stddef.h>
#include <stdint.h>
#include <uchar.h>
#endif

typedef int32_t BOOL;
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef uint64_t DWORD64;
typedef uint64_t QWORD;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef int64_t LONGLONG;
typedef uint64_t ULONGLONG;
typedef int32_t INT;
typedef uint32_t UINT;
typedef int16_t SHORT;
typedef uint16_t USHORT;
typedef uint8_t UCHAR;
typedef char CHAR;
typedef char16_t WCHAR;
typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
typedef uintptr_t DWORD_PTR;
typedef size_t SIZE_T;
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;

typedef void *LPVOID;
typedef const void *LPCVOID;
typedef char *LPSTR;
typedef const char *LPCSTR;
typedef WCHAR *LPWSTR;
typedef const WCHAR *LPCWSTR;
typedef BYTE *LPBYTE;
typedef DWORD *LPDWORD;

// Opaque handles. Kernel objects (events, threads, processes) are HANDLE;
// windows are HWND, a handle to a registered message receiver.
typedef void *HANDLE;
typedef struct HWND__ *HWND;
typedef struct HINSTANCE__ *HINSTANCE;
typedef HINSTANCE HMODULE;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)))
#define INFINITE 0xFFFFFFFFu
#define MAX_PATH 260

#define LOWORD(l) (static_cast<WORD>(static_cast<DWORD_PTR>(l) & 0xffff))
#define HIWORD(l) (static_cast<WORD>((static_cast<DWORD_PTR>(l) >> 16) & 0xffff))
#define MAKELONG(a, b) (static_cast<LONG>((static_cast<WORD>(a)) | (static_cast<DWORD>(static_cast<WORD>(b))) << 16))

// Functions of the platform layer (libkxplatform.so), shared by every deliverable.
#define KX_PLATFORM_API __attribute__((visibility("default")))
// Exported C functions of the suite's libraries.
#ifdef __cplusplus
#define KX_EXPORT extern "C" __attribute__((visibility("default")))
#else
#define KX_EXPORT __attribute__((visibility("default")))
#endif
// The Windows calling-convention keywords have no meaning on x86-64 Linux.
#define WINAPI
#define CALLBACK
#define APIENTRY
