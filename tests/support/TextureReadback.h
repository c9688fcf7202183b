#pragma once

// The pixels of a texture, read back through a staging copy, for tests that look at what a
// copy or a draw left in it.
#include <d3d11.h>
#include <wrl/client.h>

#include <cstdint>
#include <cstring>
#include <vector>

// As 0x00RRGGBB for B8G8R8A8 textures; empty when the texture could not be read.
struct TexturePixels {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(uint32_t x, uint32_t y) const { return pixels[size_t{y} * width + x] & 0xFFFFFF; }
};

inline TexturePixels readTexture(ID3D11Device* device, ID3D11DeviceContext* context, ID3D11Texture2D* texture) {
    D3D11_TEXTURE2D_DESC desc{};
    texture->GetDesc(&desc);
    desc.Usage = D3D11_USAGE_STAGING;
    desc.BindFlags = 0;
    desc.MiscFlags = 0;
    desc.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
    TexturePixels read;
    Microsoft::WRL::ComPtr<ID3D11Texture2D> staging;
    if (FAILED(device->CreateTexture2D(&desc, nullptr, &staging))) return read;
    context->CopyResource(staging.Get(), texture);
    D3D11_MAPPED_SUBRESOURCE mapped{};
    if (FAILED(context->Map(staging.Get(), 0, D3D11_MAP_READ, 0, &mapped))) return read;
    read.width = desc.Width;
    read.height = desc.Height;
    read.pixels.resize(size_t{desc.Width} * desc.Height);
    for (uint32_t y = 0; y < desc.Height; ++y)
        std::memcpy(&read.pixels[size_t{y} * desc.Width],
                    static_cast<const uint8_t*>(mapped.pData) + size_t{y} * mapped.RowPitch, size_t{desc.Width} * 4);
    context->Unmap(staging.Get(), 0);
    return read;
}
