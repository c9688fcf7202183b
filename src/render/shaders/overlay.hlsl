// Scales the visible part of the captured frame over the whole overlay.

Texture2D tex0 : register(t0);
SamplerState samp0 : register(s0);

cbuffer ZoomCB : register(b0)
{
    float2 uvMin;   // texture coordinates of the viewport's top-left corner
    float2 uvMax;   // texture coordinates of the viewport's bottom-right corner
    float4 viewPx;  // visible area in source pixels: left, top, width, height
    float4 sizes;   // source width, height; output width, height
    float4 extra;   // x: sharpening in stops
};

struct VSOut
{
    float4 pos : SV_Position;
    float2 uv : TEXCOORD0;
};

// One triangle that covers the viewport, made from the vertex id alone.
VSOut vs_main(uint id : SV_VertexID)
{
    float2 t = float2((id << 1) & 2, id & 2);
    VSOut o;
    o.pos = float4(t.x * 2.0 - 1.0, 1.0 - t.y * 2.0, 0.0, 1.0);
    o.uv = uvMin + t * (uvMax - uvMin);
    return o;
}

// Bilinear; the border sampler makes everything outside the frame opaque black.
float4 ps_main(VSOut i) : SV_Target
{
    return tex0.Sample(samp0, i.uv);
}

// Nearest neighbour: the source pixel the output pixel's centre falls in, unchanged.
float4 ps_nearest(VSOut i) : SV_Target
{
    float2 pos = floor(i.uv * sizes.xy);
    if (pos.x < 0.0 || pos.y < 0.0 || pos.x >= sizes.x || pos.y >= sizes.y)
        return float4(0.0, 0.0, 0.0, 1.0);
    return float4(tex0.Load(int3(int2(pos), 0)).rgb, 1.0);
}

static const float kPi = 3.14159265;

float lanczos3(float x)
{
    x = abs(x);
    if (x < 1e-4)
        return 1.0;
    if (x >= 3.0)
        return 0.0;
    float px = kPi * x;
    return 3.0 * sin(px) * sin(px / 3.0) / (px * px);
}

// Lanczos-3 with separable weights in one pass. When the picture is reduced the kernel widens
// with the reduction (at most threefold), so fine detail averages out instead of aliasing.
float4 ps_lanczos(VSOut i) : SV_Target
{
    float2 srcSize = sizes.xy;
    float2 pos = i.uv * srcSize;
    if (pos.x < 0.0 || pos.y < 0.0 || pos.x > srcSize.x || pos.y > srcSize.y)
        return float4(0.0, 0.0, 0.0, 1.0);

    float2 ks = clamp(viewPx.zw / sizes.zw, 1.0, 3.0);
    float2 q = pos - 0.5;
    float2 cell = floor(q);
    int2 base = int2(cell);
    float2 fr = q - cell;
    int2 radius = int2(ceil(3.0 * ks));
    int2 maxP = int2(srcSize) - 1;

    float3 sum = float3(0.0, 0.0, 0.0);
    float weightSum = 0.0;
    [loop]
    for (int y = -radius.y + 1; y <= radius.y; ++y)
    {
        float wy = lanczos3((y - fr.y) / ks.y);
        [loop]
        for (int x = -radius.x + 1; x <= radius.x; ++x)
        {
            float w = lanczos3((x - fr.x) / ks.x) * wy;
            int2 p = clamp(base + int2(x, y), int2(0, 0), maxP);
            sum += tex0.Load(int3(p, 0)).rgb * w;
            weightSum += w;
        }
    }
    return float4(saturate(sum / max(weightSum, 1e-4)), 1.0);
}
