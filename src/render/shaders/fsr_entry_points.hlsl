// The two FSR 1 passes, drawn with vs_main's full-screen triangle.

// EASU from the visible area, which may start anywhere in the source, to the whole output.
float4 ps_easu(VSOut i) : SV_Target
{
    AU4 con0, con1, con2, con3;
    FsrEasuConOffset(con0, con1, con2, con3, viewPx.z, viewPx.w, sizes.x, sizes.y, sizes.z, sizes.w,
                     viewPx.x, viewPx.y);
    AF3 colour;
    FsrEasuF(colour, AU2(i.pos.xy), con0, con1, con2, con3);
    return float4(colour, 1.0);
}

// RCAS at extra.x stops: 0 is the strongest, each further stop halves it.
float4 ps_rcas(VSOut i) : SV_Target
{
    AU4 con;
    FsrRcasCon(con, extra.x);
    AF1 r, g, b;
    FsrRcasF(r, g, b, AU2(i.pos.xy), con);
    return float4(r, g, b, 1.0);
}
