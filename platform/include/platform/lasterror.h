// The calling thread's last error, as the Win32 GetLastError/SetLastError pair.
#pragma once

#include "platform/types.h"

KX_PLATFORM_API DWORD GetLastError();
KX_PLATFORM_API void SetLastError(DWORD code);
