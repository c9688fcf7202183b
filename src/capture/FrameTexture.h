#pragma once

#include <d3d11.h>

#include <cstdint>

// How a frame is held on the device: one mip, no multisampling, readable by shaders; a
// GDI-compatible one is also a render target, which IDXGISurface1::GetDC requires.
D3D11_TEXTURE2D_DESC frameTextureDesc(uint32_t width, uint32_t height, DXGI_FORMAT format, bool gdiCompatible);
