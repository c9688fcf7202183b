// The program's own arrow cursor, drawn over the magnified picture.
// Local units: the pixels of the arrow at scale 1, tip at (0, 0), x to the right, y downwards.
// The program puts kArrowOutline, the arrow's five corners in order round it, at the start of
// this text's first line.

cbuffer CursorCB : register(b0)
{
    float4 cursor;   // tip in back-buffer pixels; back-buffer width, height
    float4 style;    // scale; fill red, green, blue
    float4 outline;  // ring mode; ring width in output pixels
};

struct CursorOut
{
    float4 pos : SV_Position;
    float2 local : TEXCOORD0;
};

// Two overlapping triangles whose union is the arrow, as corners of the outline.
static const uint kArrowTriangles[6] = { 0, 4, 1, 0, 1, 2 };

CursorOut vs_cursor(uint id : SV_VertexID)
{
    float2 local = kArrowOutline[kArrowTriangles[id]];
    float2 pixel = cursor.xy + local * style.x;
    CursorOut o;
    o.pos = float4(pixel.x / cursor.z * 2.0 - 1.0, 1.0 - pixel.y / cursor.w * 2.0, 0.0, 1.0);
    o.local = local;
    return o;
}

float segDist(float2 p, float2 a, float2 b)
{
    float2 pa = p - a;
    float2 ba = b - a;
    float h = saturate(dot(pa, ba) / dot(ba, ba));
    return length(pa - ba * h);
}

float4 ps_cursor(CursorOut i) : SV_Target
{
    float2 p = i.local;
    float edge = segDist(p, kArrowOutline[0], kArrowOutline[1]);
    [unroll] for (uint k = 1; k < 5; ++k)
        edge = min(edge, segDist(p, kArrowOutline[k], kArrowOutline[(k + 1) % 5]));

    // Rings are measured in output pixels, so their width does not grow with the scale.
    float d = edge * style.x;
    float w = outline.y;
    int mode = (int)(outline.x + 0.5);
    float3 black = float3(0.0, 0.0, 0.0);
    float3 white = float3(1.0, 1.0, 1.0);
    float3 colour = style.yzw;
    if (mode == 1)
    {
        if (d < w)
            colour = black;
    }
    else if (mode == 2)
    {
        if (d < w)
            colour = white;
    }
    else if (mode == 3)
    {
        if (d < w)
            colour = black;
        else if (d < 2.0 * w)
            colour = white;
    }
    else if (mode == 4)
    {
        if (d < w)
            colour = white;
        else if (d < 2.0 * w)
            colour = black;
    }
    return float4(colour, 1.0);
}
