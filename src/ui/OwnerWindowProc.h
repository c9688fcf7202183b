#pragma once

#include <windows.h>

// The window procedure of a class whose windows each belong to one object, the last argument of
// CreateWindowExW: kept in GWLP_USERDATA from WM_NCCREATE on, it gets every message up to
// WM_NCDESTROY through `handle`. A message before WM_NCCREATE, or to a window made without an
// owner, goes to DefWindowProcW.
template <typename Owner, LRESULT (Owner::*handle)(HWND, UINT, WPARAM, LPARAM)>
LRESULT CALLBACK ownerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* owner = reinterpret_cast<Owner*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!owner) return DefWindowProcW(window, message, wParam, lParam);
    // The owner may be gone once its window is: nothing may reach it through the handle after this.
    if (message == WM_NCDESTROY) SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    return (owner->*handle)(window, message, wParam, lParam);
}
