/*
 * Compiles the overlay and cursor shaders with the real compiler and compares their constant
 * buffers, through reflection, with the C++ structs copied into them. A mismatch there would raise
 * no error at run time; the shader would just read wrong values. The last test feeds in broken
 * source to fix how a failure is logged. Each test starts its own log, which serves both to show
 * that good shaders log no error and to inspect the entry a bad one leaves.
 */
#include "render/OverlayConstants.h"
#include "render/ShaderCompiler.h"
#include "render/ShaderSources.h"

#include "TestLog.h"

#include <gtest/gtest.h>

// Defines the reflection interface's id here; the import libraries do not carry it.
#include <initguid.h>

#include <d3d11shader.h>
#include <d3dcompiler.h>

#include <cstddef>
#include <string>

using Microsoft::WRL::ComPtr;

namespace {

struct EntryCase {
    // A function rather than a text, so the source is fetched when the test runs, not during
    // static initialisation.
    ShaderText (*source)();
    const char* entry;
    const char* target;
};

const EntryCase kEntries[] = {
    {overlayShaderText, "vs_main", "vs_5_0"},  {overlayShaderText, "ps_main", "ps_5_0"},
    {overlayShaderText, "ps_lanczos", "ps_5_0"}, {overlayShaderText, "ps_inset", "ps_5_0"},
    {cursorShaderText, "vs_cursor", "vs_5_0"},
    {cursorShaderText, "ps_cursor", "ps_5_0"},
};

class ShaderCompileTest : public testing::Test {
protected:
    void SetUp() override { log_.start(); }

    TestLog log_{L"shaders.log"};
};

TEST_F(ShaderCompileTest, EveryEntryPointCompiles) {
    for (const EntryCase& c : kEntries) {
        const ShaderText source = c.source();
        // Catches an empty or cut-off source under its own name. EXPECT lets the remaining entries
        // be tried too.
        EXPECT_GT(source.text.size(), 100u) << source.name;
        EXPECT_EQ(source.text.find('\0'), std::string_view::npos) << source.name;
        const ComPtr<ID3DBlob> code = compileShader(source, c.entry, c.target);
        EXPECT_TRUE(code) << source.name << " " << c.entry;
    }
    EXPECT_EQ(log_.text().find("[ERROR]"), std::string::npos) << log_.text();
}

// The constant buffers are written from C++ structs: their layout must be the shader's.
struct BufferField {
    const char* name;
    size_t offset;
};

// The entry point must really use the buffer, because the compiler drops unused ones from the
// bytecode and reflection then can't find them. That is why callers pass a different entry for
// each buffer. A failed ASSERT leaves only this helper, and the caller goes on to its next buffer.
void expectBufferLayout(const ShaderText& source, const char* entry, const char* target,
                        const char* bufferName, size_t size,
                        std::initializer_list<BufferField> fields) {
    const ComPtr<ID3DBlob> code = compileShader(source, entry, target);
    ASSERT_TRUE(code) << entry;
    ComPtr<ID3D11ShaderReflection> reflection;
    ASSERT_TRUE(SUCCEEDED(D3DReflect(code->GetBufferPointer(), code->GetBufferSize(),
                                     IID_ID3D11ShaderReflection,
                                     reinterpret_cast<void**>(reflection.GetAddressOf()))))
        << entry;
    // Not null for an unknown name: reflection returns a placeholder whose GetDesc fails, so the
    // GetDesc result is the existence check, here and for the variables below. The pointer belongs
    // to reflection and is not released.
    ID3D11ShaderReflectionConstantBuffer* buffer = reflection->GetConstantBufferByName(bufferName);
    D3D11_SHADER_BUFFER_DESC bufferDesc{};
    ASSERT_TRUE(SUCCEEDED(buffer->GetDesc(&bufferDesc))) << entry << " has no " << bufferName;
    // HLSL rounds a buffer up to 16 bytes, so 20 bytes of members give 32. The struct needs
    // matching padding at its end.
    EXPECT_EQ(bufferDesc.Size, size) << entry;
    for (const BufferField& field : fields) {
        D3D11_SHADER_VARIABLE_DESC variable{};
        ASSERT_TRUE(SUCCEEDED(buffer->GetVariableByName(field.name)->GetDesc(&variable)))
            << entry << " " << field.name;
        EXPECT_EQ(variable.StartOffset, field.offset) << entry << " " << field.name;
    }
}

TEST_F(ShaderCompileTest, ConstantBuffersMatchTheStructsWrittenToThem) {
    const std::initializer_list<BufferField> zoomFields = {
        {"uvMin", offsetof(ZoomCB, uvMin)},   {"uvMax", offsetof(ZoomCB, uvMax)},
        {"viewPx", offsetof(ZoomCB, viewPx)}, {"sizes", offsetof(ZoomCB, sizes)},
        {"extra", offsetof(ZoomCB, extra)},
    };
    expectBufferLayout(overlayShaderText(), "ps_lanczos", "ps_5_0", "ZoomCB", sizeof(ZoomCB),
                       zoomFields);
    expectBufferLayout(cursorShaderText(), "ps_cursor", "ps_5_0", "CursorCB", sizeof(CursorCB),
                       {{"cursor", offsetof(CursorCB, cursor)},
                        {"style", offsetof(CursorCB, style)},
                        {"outline", offsetof(CursorCB, outline)}});
    // The shader names carry a prefix the struct members lack, so each pair is matched by hand.
    // Renaming on either side means editing this list.
    expectBufferLayout(overlayShaderText(), "ps_inset", "ps_5_0", "InsetCB", sizeof(InsetCB),
                       {{"insetFrame", offsetof(InsetCB, frame)},
                        {"insetPicture", offsetof(InsetCB, picture)},
                        {"insetView", offsetof(InsetCB, view)},
                        {"insetSource", offsetof(InsetCB, source)},
                        {"insetFrameColor", offsetof(InsetCB, frameColor)},
                        {"insetViewColor", offsetof(InsetCB, viewColor)}});
}

TEST_F(ShaderCompileTest, AFailedCompileIsLoggedWithTheCompilerMessageUnlessQuiet) {
    // Two faults: the compiler's message has a line for each, the log one line for all.
    const ShaderText broken{"broken.hlsl",
                            "float4 ps_main() : SV_Target {\n"
                            "  float a = undefinedThing;\n"
                            "  return otherUndefinedThing + a;\n"
                            "}\n"};
    EXPECT_FALSE(compileShader(broken, "ps_main", "ps_5_0"));
    const std::string text = log_.text();
    const size_t line = text.find("[ERROR] D3DCompile ps_main failed: ");
    ASSERT_NE(line, std::string::npos) << text;
    // Cuts the entry at its first CRLF. A bare line feed from the compiler's message would stay
    // inside and be caught below.
    const std::string rest = text.substr(line, text.find("\r\n", line) - line);
    EXPECT_GT(rest.size(), std::string("[ERROR] D3DCompile ps_main failed: ").size() + 5)
        << "no compiler message in: " << rest;
    EXPECT_EQ(rest.find("0x"), std::string::npos) << "the message, not the HRESULT: " << rest;
    EXPECT_EQ(rest.find('\n'), std::string::npos) << "a log entry of more than one line: " << rest;
    // The search is case-sensitive, so otherUndefinedThing does not satisfy it; the first fault
    // itself must be named.
    EXPECT_NE(rest.find("undefinedThing"), std::string::npos) << rest;

    // An entry name not used before, so its absence from the shared log shows that Quiet held.
    EXPECT_FALSE(compileShader(broken, "ps_missing", "ps_5_0", CompileFailureLog::Quiet));
    EXPECT_EQ(log_.text().find("ps_missing"), std::string::npos);
}

}  // namespace
