#include "capture/WgcAbi.h"

#include <gmock/gmock.h>

#include <windows.h>

#include <wincrypt.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

namespace {

// An object whose every vtable slot records its own number: calling a declared method through
// it shows which slot the declaration really uses. On x64 the caller cleans the stack, so a slot
// may ignore the arguments it is given.
struct SlotRecorder {
    const void* const* vtable;
    int calledSlot;
};

template <int N>
long STDMETHODCALLTYPE recordSlot(SlotRecorder* self) {
    self->calledSlot = N;
    return 0;
}

template <int... N>
std::array<const void*, sizeof...(N)> slotTable(std::integer_sequence<int, N...>) {
    return {reinterpret_cast<const void*>(&recordSlot<N>)...};
}

const auto kSlots = slotTable(std::make_integer_sequence<int, 16>{});

static_assert(sizeof(void*) == 8, "the slot recorder relies on the x64 calling convention");

template <class Interface>
Interface* as(SlotRecorder& recorder) {
    return reinterpret_cast<Interface*>(&recorder);
}

struct SlotCase {
    const char* method;
    int documentedSlot;  // 0-2 IUnknown, 3-5 IInspectable, then the interface's own methods
    void (*call)(SlotRecorder& recorder);
};

// Slot numbers as the platform documents each interface's methods, in declaration order.
const SlotCase kSlotCases[] = {
    {"IInspectable::GetIids (through IGraphicsCaptureItem)", 3,
     [](SlotRecorder& r) {
         ULONG count = 0;
         IID* ids = nullptr;
         as<wgcabi::IGraphicsCaptureItem>(r)->GetIids(&count, &ids);
     }},
    {"IInspectable::GetTrustLevel (through IDirect3D11CaptureFramePool)", 5,
     [](SlotRecorder& r) {
         TrustLevel level{};
         as<wgcabi::IDirect3D11CaptureFramePool>(r)->GetTrustLevel(&level);
     }},
    {"IClosable::Close", 6, [](SlotRecorder& r) { as<wgcabi::IClosable>(r)->Close(); }},
    {"IDirect3DDevice::Trim", 6, [](SlotRecorder& r) { as<wgcabi::IDirect3DDevice>(r)->Trim(); }},
    {"IDirect3DSurface::get_Description", 6,
     [](SlotRecorder& r) {
         wgcabi::Direct3DSurfaceDescription description{};
         as<wgcabi::IDirect3DSurface>(r)->get_Description(&description);
     }},
    {"IDirect3DDxgiInterfaceAccess::GetInterface", 3,
     [](SlotRecorder& r) {
         void* object = nullptr;
         as<wgcabi::IDirect3DDxgiInterfaceAccess>(r)->GetInterface(__uuidof(ID3D11Texture2D), &object);
     }},
    {"TypedEventHandler<GraphicsCaptureItem>::Invoke", 3,
     [](SlotRecorder& r) { as<wgcabi::ICaptureItemClosedHandler>(r)->Invoke(nullptr, nullptr); }},
    {"TypedEventHandler<Direct3D11CaptureFramePool>::Invoke", 3,
     [](SlotRecorder& r) { as<wgcabi::IFrameArrivedHandler>(r)->Invoke(nullptr, nullptr); }},
    {"IGraphicsCaptureItem::get_DisplayName", 6,
     [](SlotRecorder& r) {
         HSTRING name = nullptr;
         as<wgcabi::IGraphicsCaptureItem>(r)->get_DisplayName(&name);
     }},
    {"IGraphicsCaptureItem::get_Size", 7,
     [](SlotRecorder& r) {
         wgcabi::SizeInt32 size{};
         as<wgcabi::IGraphicsCaptureItem>(r)->get_Size(&size);
     }},
    {"IGraphicsCaptureItem::add_Closed", 8,
     [](SlotRecorder& r) {
         EventRegistrationToken token{};
         as<wgcabi::IGraphicsCaptureItem>(r)->add_Closed(nullptr, &token);
     }},
    {"IGraphicsCaptureItem::remove_Closed", 9,
     [](SlotRecorder& r) { as<wgcabi::IGraphicsCaptureItem>(r)->remove_Closed(EventRegistrationToken{}); }},
    {"IGraphicsCaptureItemInterop::CreateForWindow", 3,
     [](SlotRecorder& r) {
         void* item = nullptr;
         as<wgcabi::IGraphicsCaptureItemInterop>(r)->CreateForWindow(nullptr, wgcabi::IGraphicsCaptureItem::iid, &item);
     }},
    {"IGraphicsCaptureItemInterop::CreateForMonitor", 4,
     [](SlotRecorder& r) {
         void* item = nullptr;
         as<wgcabi::IGraphicsCaptureItemInterop>(r)->CreateForMonitor(nullptr, wgcabi::IGraphicsCaptureItem::iid, &item);
     }},
    {"IDirect3D11CaptureFrame::get_Surface", 6,
     [](SlotRecorder& r) {
         wgcabi::IDirect3DSurface* surface = nullptr;
         as<wgcabi::IDirect3D11CaptureFrame>(r)->get_Surface(&surface);
     }},
    {"IDirect3D11CaptureFrame::get_SystemRelativeTime", 7,
     [](SlotRecorder& r) {
         wgcabi::TimeSpan time{};
         as<wgcabi::IDirect3D11CaptureFrame>(r)->get_SystemRelativeTime(&time);
     }},
    {"IDirect3D11CaptureFrame::get_ContentSize", 8,
     [](SlotRecorder& r) {
         wgcabi::SizeInt32 size{};
         as<wgcabi::IDirect3D11CaptureFrame>(r)->get_ContentSize(&size);
     }},
    {"IDirect3D11CaptureFramePool::Recreate", 6,
     [](SlotRecorder& r) {
         as<wgcabi::IDirect3D11CaptureFramePool>(r)->Recreate(
             nullptr, wgcabi::DirectXPixelFormat::B8G8R8A8UIntNormalized, 2, wgcabi::SizeInt32{640, 480});
     }},
    {"IDirect3D11CaptureFramePool::TryGetNextFrame", 7,
     [](SlotRecorder& r) {
         wgcabi::IDirect3D11CaptureFrame* frame = nullptr;
         as<wgcabi::IDirect3D11CaptureFramePool>(r)->TryGetNextFrame(&frame);
     }},
    {"IDirect3D11CaptureFramePool::add_FrameArrived", 8,
     [](SlotRecorder& r) {
         EventRegistrationToken token{};
         as<wgcabi::IDirect3D11CaptureFramePool>(r)->add_FrameArrived(nullptr, &token);
     }},
    {"IDirect3D11CaptureFramePool::remove_FrameArrived", 9,
     [](SlotRecorder& r) {
         as<wgcabi::IDirect3D11CaptureFramePool>(r)->remove_FrameArrived(EventRegistrationToken{});
     }},
    {"IDirect3D11CaptureFramePool::CreateCaptureSession", 10,
     [](SlotRecorder& r) {
         wgcabi::IGraphicsCaptureSession* session = nullptr;
         as<wgcabi::IDirect3D11CaptureFramePool>(r)->CreateCaptureSession(nullptr, &session);
     }},
    {"IDirect3D11CaptureFramePool::get_DispatcherQueue", 11,
     [](SlotRecorder& r) {
         IInspectable* queue = nullptr;
         as<wgcabi::IDirect3D11CaptureFramePool>(r)->get_DispatcherQueue(&queue);
     }},
    {"IDirect3D11CaptureFramePoolStatics2::CreateFreeThreaded", 6,
     [](SlotRecorder& r) {
         wgcabi::IDirect3D11CaptureFramePool* pool = nullptr;
         as<wgcabi::IDirect3D11CaptureFramePoolStatics2>(r)->CreateFreeThreaded(
             nullptr, wgcabi::DirectXPixelFormat::B8G8R8A8UIntNormalized, 2, wgcabi::SizeInt32{640, 480}, &pool);
     }},
    {"IGraphicsCaptureSession::StartCapture", 6,
     [](SlotRecorder& r) { as<wgcabi::IGraphicsCaptureSession>(r)->StartCapture(); }},
    {"IGraphicsCaptureSession2::get_IsCursorCaptureEnabled", 6,
     [](SlotRecorder& r) {
         boolean value = 0;
         as<wgcabi::IGraphicsCaptureSession2>(r)->get_IsCursorCaptureEnabled(&value);
     }},
    {"IGraphicsCaptureSession2::put_IsCursorCaptureEnabled", 7,
     [](SlotRecorder& r) { as<wgcabi::IGraphicsCaptureSession2>(r)->put_IsCursorCaptureEnabled(0); }},
    {"IGraphicsCaptureSession3::get_IsBorderRequired", 6,
     [](SlotRecorder& r) {
         boolean value = 0;
         as<wgcabi::IGraphicsCaptureSession3>(r)->get_IsBorderRequired(&value);
     }},
    {"IGraphicsCaptureSession3::put_IsBorderRequired", 7,
     [](SlotRecorder& r) { as<wgcabi::IGraphicsCaptureSession3>(r)->put_IsBorderRequired(0); }},
    {"IGraphicsCaptureSessionStatics::IsSupported", 6,
     [](SlotRecorder& r) {
         boolean supported = 0;
         as<wgcabi::IGraphicsCaptureSessionStatics>(r)->IsSupported(&supported);
     }},
};

TEST(WgcAbi, EveryMethodCallsItsDocumentedSlot) {
    for (const SlotCase& c : kSlotCases) {
        SCOPED_TRACE(c.method);
        SlotRecorder recorder{kSlots.data(), -1};
        c.call(recorder);
        EXPECT_EQ(recorder.calledSlot, c.documentedSlot);
    }
}

// ---- Interface ids of the two delegates ----
// A parameterised Windows Runtime interface gets its id from a name-based (SHA-1, version 5)
// UUID over its signature, which names the runtime class's default interface id. Deriving the
// delegate ids here checks them and the pool's and item's ids against one another.

std::string guidText(const GUID& id) {
    char text[40];
    snprintf(text, sizeof text, "{%08lx-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x}",
             static_cast<unsigned long>(id.Data1), id.Data2, id.Data3, id.Data4[0], id.Data4[1], id.Data4[2],
             id.Data4[3], id.Data4[4], id.Data4[5], id.Data4[6], id.Data4[7]);
    return text;
}

bool sha1(const std::string& data, unsigned char (&digest)[20]) {
    HCRYPTPROV provider = 0;
    if (!CryptAcquireContextW(&provider, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT)) return false;
    HCRYPTHASH hash = 0;
    bool ok = CryptCreateHash(provider, CALG_SHA1, 0, 0, &hash);
    DWORD length = 20;
    ok = ok && CryptHashData(hash, reinterpret_cast<const BYTE*>(data.data()), static_cast<DWORD>(data.size()), 0) &&
         CryptGetHashParam(hash, HP_HASHVAL, digest, &length, 0) && length == 20;
    if (hash) CryptDestroyHash(hash);
    CryptReleaseContext(provider, 0);
    return ok;
}

// The Windows Runtime's namespace for parameterised interface ids, in network byte order.
constexpr unsigned char kPinterfaceNamespace[16] = {0x11, 0xf4, 0x7a, 0xd5, 0x7b, 0x73, 0x42, 0xc0,
                                                    0xab, 0xae, 0x87, 0x8b, 0x1e, 0x16, 0xad, 0xee};

GUID parameterisedIid(const std::string& signature) {
    std::string data(reinterpret_cast<const char*>(kPinterfaceNamespace), 16);
    data += signature;
    unsigned char digest[20] = {};
    EXPECT_TRUE(sha1(data, digest));
    digest[6] = static_cast<unsigned char>((digest[6] & 0x0f) | 0x50);
    digest[8] = static_cast<unsigned char>((digest[8] & 0x3f) | 0x80);
    GUID id{};
    id.Data1 = (static_cast<unsigned long>(digest[0]) << 24) | (static_cast<unsigned long>(digest[1]) << 16) |
               (static_cast<unsigned long>(digest[2]) << 8) | digest[3];
    id.Data2 = static_cast<unsigned short>((digest[4] << 8) | digest[5]);
    id.Data3 = static_cast<unsigned short>((digest[6] << 8) | digest[7]);
    std::memcpy(id.Data4, digest + 8, 8);
    return id;
}

// TypedEventHandler<runtimeClass, IInspectable>.
std::string typedEventHandlerSignature(const std::string& runtimeClass, const GUID& defaultInterface) {
    return "pinterface({9de1c534-6ae1-11e0-84e1-18a905bcc53f};rc(" + runtimeClass + ";" + guidText(defaultInterface) +
           ");cinterface(IInspectable))";
}

TEST(WgcAbi, DelegateIdsFollowFromTheirRuntimeClasses) {
    struct DelegateCase {
        const char* runtimeClass;
        GUID defaultInterface;
        GUID declared;
    };
    const DelegateCase cases[] = {
        {"Windows.Graphics.Capture.Direct3D11CaptureFramePool", wgcabi::IDirect3D11CaptureFramePool::iid,
         wgcabi::IFrameArrivedHandler::iid},
        {"Windows.Graphics.Capture.GraphicsCaptureItem", wgcabi::IGraphicsCaptureItem::iid,
         wgcabi::ICaptureItemClosedHandler::iid},
    };
    for (const DelegateCase& c : cases) {
        SCOPED_TRACE(c.runtimeClass);
        EXPECT_EQ(guidText(parameterisedIid(typedEventHandlerSignature(c.runtimeClass, c.defaultInterface))),
                  guidText(c.declared));
    }
}

}  // namespace
