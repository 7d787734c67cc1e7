// Thread descriptions (Windows 10, 1607 and later). Debian's MinGW-w64
// headers do not declare them; its kernel32 import library has both.
#pragma once

#include <windows.h>

extern "C" {
WINBASEAPI HRESULT WINAPI SetThreadDescription(HANDLE thread, PCWSTR description);
WINBASEAPI HRESULT WINAPI GetThreadDescription(HANDLE thread, PWSTR* description);
}
