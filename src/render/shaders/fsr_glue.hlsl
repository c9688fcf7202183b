// What the FSR 1 stages read: the picture at t0 through the border sampler, and the renderer's
// constants. Placed between the library's portability header and its FSR 1 header.

Texture2D tex0 : register(t0);
SamplerState samp0 : register(s0);

cbuffer ZoomCB : register(b0)
{
    float2 uvMin;
    float2 uvMax;
    float4 viewPx;  // visible area in source pixels: left, top, width, height
    float4 sizes;   // source width, height; output width, height
    float4 extra;   // x: sharpening in stops
};

struct VSOut
{
    float4 pos : SV_Position;
    float2 uv : TEXCOORD0;
};

// EASU gathers four texels per channel; outside the source the border sampler gives black.
AF4 FsrEasuRF(AF2 p) { return tex0.GatherRed(samp0, p); }
AF4 FsrEasuGF(AF2 p) { return tex0.GatherGreen(samp0, p); }
AF4 FsrEasuBF(AF2 p) { return tex0.GatherBlue(samp0, p); }

// RCAS reads the output-sized picture of the first pass, one exact texel at a time.
AF4 FsrRcasLoadF(ASU2 p)
{
    ASU2 last = ASU2(sizes.zw) - ASU2(1, 1);
    return tex0.Load(int3(clamp(p, ASU2(0, 0), last), 0));
}

void FsrRcasInputF(inout AF1 r, inout AF1 g, inout AF1 b) {}
