#pragma once

#include <windows.h>

#include <string>

// The system's message for an HRESULT or a Win32 error code, without the trailing line break;
// empty when the system has none.
std::wstring errorText(HRESULT code);
