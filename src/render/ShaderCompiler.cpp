#include "render/ShaderCompiler.h"

#include "text/Log.h"

#include <d3dcompiler.h>

#include <string>

using Microsoft::WRL::ComPtr;

namespace {

// A compiler reports one problem a line; the log keeps one entry a line, so they are joined.
std::string oneLine(const std::string& message) {
    std::string line;
    line.reserve(message.size());
    for (size_t i = 0; i < message.size(); ++i) {
        const char c = message[i];
        if (c != '\r' && c != '\n') {
            line += c;
            continue;
        }
        while (i + 1 < message.size() && (message[i + 1] == '\r' || message[i + 1] == '\n')) ++i;
        line += " | ";
    }
    return line;
}

}  // namespace

ComPtr<ID3DBlob> compileShader(const ShaderText& source, const char* entryPoint, const char* target,
                               CompileFailureLog failureLog) {
    ComPtr<ID3DBlob> code;
    ComPtr<ID3DBlob> errors;
    const HRESULT hr = D3DCompile(source.text.data(), source.text.size(), source.name, nullptr,
                                  nullptr, entryPoint, target, D3DCOMPILE_OPTIMIZATION_LEVEL3, 0,
                                  &code, &errors);
    if (SUCCEEDED(hr) && code) return code;
    if (failureLog == CompileFailureLog::Report) {
        if (errors && errors->GetBufferSize() > 0) {
            // The message blob is not always NUL-terminated and often ends in a line break.
            std::string message(static_cast<const char*>(errors->GetBufferPointer()),
                                errors->GetBufferSize());
            message.erase(message.find_last_not_of(std::string("\0\r\n ", 4)) + 1);
            Log::error(L"D3DCompile %S failed: %S", entryPoint, oneLine(message).c_str());
        } else {
            Log::error(L"D3DCompile %S failed: 0x%08X", entryPoint, static_cast<unsigned>(hr));
        }
    }
    return nullptr;
}
