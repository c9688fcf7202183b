// Compiles a tiny pixel shader with the functions the renderer relies on (sin, ceil, frac, sqrt,
// a dynamic loop). Older Wine HLSL compilers reject it; the bench stops with a clear message then.
#include <windows.h>

#include <d3dcompiler.h>

#include <cstdio>
#include <cstring>

int main() {
    const char* source =
        "float4 main(float4 p : SV_Position) : SV_Target {\n"
        "  float s = 0;\n"
        "  for (int i = 0; i < (int)p.x; ++i) s += sin(p.x * i);\n"
        "  return float4(frac(s), ceil(p.y), sqrt(p.x), 1);\n"
        "}\n";
    ID3DBlob* code = nullptr;
    ID3DBlob* errors = nullptr;
    const HRESULT hr = D3DCompile(source, std::strlen(source), "check", nullptr, nullptr, "main",
                                  "ps_5_0", 0, 0, &code, &errors);
    if (FAILED(hr)) {
        std::printf("D3DCompile failed: 0x%08lX %s\n", static_cast<unsigned long>(hr),
                    errors ? static_cast<const char*>(errors->GetBufferPointer()) : "");
    }
    if (errors) errors->Release();
    if (code) code->Release();
    return FAILED(hr) ? 1 : 0;
}
