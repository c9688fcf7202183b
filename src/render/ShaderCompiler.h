#pragma once

#include "render/ShaderSources.h"

#include <d3dcommon.h>
#include <wrl/client.h>

// Whether a failed compile writes the compiler's own error line; callers that log a line of their
// own instead pass Quiet.
enum class CompileFailureLog { Report, Quiet };

// Compiles one entry point of a shader text for a target such as "vs_5_0" or "ps_5_0", with the
// highest optimisation. Null on failure, logged as "D3DCompile <entry> failed: ..." with the
// compiler's message, or its HRESULT when it gave none. Safe from any thread.
Microsoft::WRL::ComPtr<ID3DBlob> compileShader(const ShaderText& source, const char* entryPoint,
                                               const char* target,
                                               CompileFailureLog failureLog = CompileFailureLog::Report);
