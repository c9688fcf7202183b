/*
 * Describes the texture that storeFrameWith creates whenever the frame's shape changes.
 */
#include "capture/FrameTexture.h"

D3D11_TEXTURE2D_DESC frameTextureDesc(uint32_t width, uint32_t height, DXGI_FORMAT format, bool gdiCompatible) {
    D3D11_TEXTURE2D_DESC desc{};
    desc.Width = width;
    desc.Height = height;
    desc.MipLevels = 1;
    desc.ArraySize = 1;
    desc.Format = format;
    desc.SampleDesc = {1, 0};
    // Default usage allows both GPU copies and UpdateSubresource to write the texture.
    desc.Usage = D3D11_USAGE_DEFAULT;
    desc.BindFlags = D3D11_BIND_SHADER_RESOURCE;
    if (gdiCompatible) {
        desc.BindFlags |= D3D11_BIND_RENDER_TARGET;
        desc.MiscFlags = D3D11_RESOURCE_MISC_GDI_COMPATIBLE;
    }
    return desc;
}
