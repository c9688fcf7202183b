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

// The overview inset: a frame, the whole source averaged over each inset pixel's footprint, and
// the outline of the zoomed view. Drawn with the viewport on the frame; positions are back-buffer
// pixels.
cbuffer InsetCB : register(b1)
{
    float4 insetFrame;    // left, top, right, bottom
    float4 insetPicture;
    float4 insetView;
    float4 insetSource;   // source width, height; view line width
    float4 insetFrameColor;
    float4 insetViewColor;
};

float4 ps_inset(VSOut i) : SV_Target
{
    float2 p = i.pos.xy;
    if (p.x < insetPicture.x || p.y < insetPicture.y || p.x >= insetPicture.z || p.y >= insetPicture.w)
        return insetFrameColor;
    float lineWidth = insetSource.z;
    bool inView = p.x >= insetView.x && p.y >= insetView.y && p.x < insetView.z && p.y < insetView.w;
    bool onEdge = p.x < insetView.x + lineWidth || p.y < insetView.y + lineWidth ||
                  p.x >= insetView.z - lineWidth || p.y >= insetView.w - lineWidth;
    if (inView && onEdge)
        return insetViewColor;

    // The source pixels under this inset pixel, each weighted by how much of it lies there.
    float2 scale = insetSource.xy / (insetPicture.zw - insetPicture.xy);
    float2 lo = (floor(p) - insetPicture.xy) * scale;
    float2 hi = lo + scale;
    int2 first = int2(floor(lo));
    int2 last = int2(ceil(hi)) - 1;
    int2 maxP = int2(insetSource.xy) - 1;
    float3 sum = float3(0.0, 0.0, 0.0);
    [loop]
    for (int y = first.y; y <= last.y; ++y)
    {
        float wy = min(hi.y, y + 1.0) - max(lo.y, (float)y);
        [loop]
        for (int x = first.x; x <= last.x; ++x)
        {
            float wx = min(hi.x, x + 1.0) - max(lo.x, (float)x);
            sum += tex0.Load(int3(clamp(int2(x, y), int2(0, 0), maxP), 0)).rgb * (wx * wy);
        }
    }
    return float4(saturate(sum / (scale.x * scale.y)), 1.0);
}
