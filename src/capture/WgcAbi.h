#pragma once

// The few Windows Runtime interfaces of Windows.Graphics.Capture that the capture backend calls,
// declared at the binary level because MinGW ships no header for them. Each interface lists its
// methods in the vtable order of the platform's own declaration (IUnknown or IInspectable first),
// and carries its interface id as `iid`. Objects are released through Release, never deleted
// through an interface, hence the protected destructors. Own namespace, so that an SDK that does have the
// projection headers can be included beside this one.

#include <windows.h>

#include <d3d11.h>
#include <dxgi.h>
#include <eventtoken.h>
#include <inspectable.h>

#include <cstdint>

#if defined(__GNUC__)
#pragma GCC diagnostic push
// The platform's IUnknown and IInspectable have no virtual destructor, by design.
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#endif

namespace wgcabi {

// Windows.Graphics.SizeInt32.
struct SizeInt32 {
    int32_t Width;
    int32_t Height;
};

// Windows.Foundation.TimeSpan: 100-nanosecond units.
struct TimeSpan {
    int64_t Duration;
};

// Windows.Graphics.DirectX.DirectXPixelFormat; only the value the capture asks for.
enum class DirectXPixelFormat : int32_t {
    B8G8R8A8UIntNormalized = 87,
};

// Windows.Graphics.DirectX.Direct3D11.Direct3DSurfaceDescription.
struct Direct3DMultisampleDescription {
    int32_t Count;
    int32_t Quality;
};
struct Direct3DSurfaceDescription {
    int32_t Width;
    int32_t Height;
    DirectXPixelFormat Format;
    Direct3DMultisampleDescription MultisampleDescription;
};

// Windows.Foundation.IClosable.
struct IClosable : IInspectable {
    static constexpr GUID iid{0x30d5a829, 0x7fa4, 0x4026, {0x83, 0xbb, 0xd7, 0x5b, 0xae, 0x4e, 0xa9, 0x9e}};
    virtual HRESULT STDMETHODCALLTYPE Close() = 0;

protected:
    ~IClosable() = default;
};

// Windows.Graphics.DirectX.Direct3D11.IDirect3DDevice (also IClosable).
struct IDirect3DDevice : IInspectable {
    static constexpr GUID iid{0xa37624ab, 0x8d5f, 0x4650, {0x9d, 0x3e, 0x9e, 0xae, 0x3d, 0x9b, 0xc6, 0x70}};
    virtual HRESULT STDMETHODCALLTYPE Trim() = 0;

protected:
    ~IDirect3DDevice() = default;
};

// Windows.Graphics.DirectX.Direct3D11.IDirect3DSurface (also IClosable).
struct IDirect3DSurface : IInspectable {
    static constexpr GUID iid{0x0bf4a146, 0x13c1, 0x4694, {0xbe, 0xe3, 0x7a, 0xbf, 0x15, 0xea, 0xf5, 0x86}};
    virtual HRESULT STDMETHODCALLTYPE get_Description(Direct3DSurfaceDescription* value) = 0;

protected:
    ~IDirect3DSurface() = default;
};

// Desktop interop: the DXGI or Direct3D 11 object behind a Windows Runtime surface or device.
struct IDirect3DDxgiInterfaceAccess : IUnknown {
    static constexpr GUID iid{0xa9b3d012, 0x3df2, 0x4ee3, {0xb8, 0xd1, 0x86, 0x95, 0xf4, 0x57, 0xd3, 0xc1}};
    virtual HRESULT STDMETHODCALLTYPE GetInterface(REFIID riid, void** object) = 0;

protected:
    ~IDirect3DDxgiInterfaceAccess() = default;
};

struct IGraphicsCaptureItem;
struct IGraphicsCaptureSession;
struct IDirect3D11CaptureFrame;
struct IDirect3D11CaptureFramePool;

// TypedEventHandler<GraphicsCaptureItem, IInspectable>: the item's Closed event.
struct ICaptureItemClosedHandler : IUnknown {
    static constexpr GUID iid{0xe9c610c0, 0xa68c, 0x5bd9, {0x80, 0x21, 0x85, 0x89, 0x34, 0x6e, 0xee, 0xe2}};
    virtual HRESULT STDMETHODCALLTYPE Invoke(IGraphicsCaptureItem* sender, IInspectable* args) = 0;

protected:
    ~ICaptureItemClosedHandler() = default;
};

// TypedEventHandler<Direct3D11CaptureFramePool, IInspectable>: the pool's FrameArrived event.
struct IFrameArrivedHandler : IUnknown {
    static constexpr GUID iid{0x51a947f7, 0x79cf, 0x5a3e, {0xa3, 0xa5, 0x12, 0x89, 0xcf, 0xa6, 0xdf, 0xe8}};
    virtual HRESULT STDMETHODCALLTYPE Invoke(IDirect3D11CaptureFramePool* sender, IInspectable* args) = 0;

protected:
    ~IFrameArrivedHandler() = default;
};

// Windows.Graphics.Capture.IGraphicsCaptureItem.
struct IGraphicsCaptureItem : IInspectable {
    static constexpr GUID iid{0x79c3f95b, 0x31f7, 0x4ec2, {0xa4, 0x64, 0x63, 0x2e, 0xf5, 0xd3, 0x07, 0x60}};
    virtual HRESULT STDMETHODCALLTYPE get_DisplayName(HSTRING* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Size(SizeInt32* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE add_Closed(ICaptureItemClosedHandler* handler, EventRegistrationToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_Closed(EventRegistrationToken token) = 0;

protected:
    ~IGraphicsCaptureItem() = default;
};

// Desktop interop of the GraphicsCaptureItem activation factory.
struct IGraphicsCaptureItemInterop : IUnknown {
    static constexpr GUID iid{0x3628e81b, 0x3cac, 0x4c60, {0xb7, 0xf4, 0x23, 0xce, 0x0e, 0x0c, 0x33, 0x56}};
    virtual HRESULT STDMETHODCALLTYPE CreateForWindow(HWND window, REFIID riid, void** result) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateForMonitor(HMONITOR monitor, REFIID riid, void** result) = 0;

protected:
    ~IGraphicsCaptureItemInterop() = default;
};

// Windows.Graphics.Capture.IDirect3D11CaptureFrame (also IClosable).
struct IDirect3D11CaptureFrame : IInspectable {
    static constexpr GUID iid{0xfa50c623, 0x38da, 0x4b32, {0xac, 0xf3, 0xfa, 0x97, 0x34, 0xad, 0x80, 0x0e}};
    virtual HRESULT STDMETHODCALLTYPE get_Surface(IDirect3DSurface** value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_SystemRelativeTime(TimeSpan* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ContentSize(SizeInt32* value) = 0;

protected:
    ~IDirect3D11CaptureFrame() = default;
};

// Windows.Graphics.Capture.IDirect3D11CaptureFramePool (also IClosable).
struct IDirect3D11CaptureFramePool : IInspectable {
    static constexpr GUID iid{0x24eb6d22, 0x1975, 0x422e, {0x82, 0xe7, 0x78, 0x0d, 0xbd, 0x8d, 0xdf, 0x24}};
    virtual HRESULT STDMETHODCALLTYPE Recreate(IDirect3DDevice* device, DirectXPixelFormat pixelFormat,
                                               int32_t numberOfBuffers, SizeInt32 size) = 0;
    virtual HRESULT STDMETHODCALLTYPE TryGetNextFrame(IDirect3D11CaptureFrame** result) = 0;
    virtual HRESULT STDMETHODCALLTYPE add_FrameArrived(IFrameArrivedHandler* handler, EventRegistrationToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_FrameArrived(EventRegistrationToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateCaptureSession(IGraphicsCaptureItem* item,
                                                           IGraphicsCaptureSession** result) = 0;
    // Windows.System.DispatcherQueue; unused by a free-threaded pool.
    virtual HRESULT STDMETHODCALLTYPE get_DispatcherQueue(IInspectable** value) = 0;

protected:
    ~IDirect3D11CaptureFramePool() = default;
};

// Windows.Graphics.Capture.IDirect3D11CaptureFramePoolStatics2 (Direct3D11CaptureFramePool's factory).
struct IDirect3D11CaptureFramePoolStatics2 : IInspectable {
    static constexpr GUID iid{0x589b103f, 0x6bbc, 0x5df5, {0xa9, 0x91, 0x02, 0xe2, 0x8b, 0x3b, 0x66, 0xd5}};
    virtual HRESULT STDMETHODCALLTYPE CreateFreeThreaded(IDirect3DDevice* device, DirectXPixelFormat pixelFormat,
                                                         int32_t numberOfBuffers, SizeInt32 size,
                                                         IDirect3D11CaptureFramePool** result) = 0;

protected:
    ~IDirect3D11CaptureFramePoolStatics2() = default;
};

// Windows.Graphics.Capture.IGraphicsCaptureSession (also IClosable).
struct IGraphicsCaptureSession : IInspectable {
    static constexpr GUID iid{0x814e42a9, 0xf70f, 0x4ad7, {0x93, 0x9b, 0xfd, 0xdc, 0xc6, 0xeb, 0x88, 0x0d}};
    virtual HRESULT STDMETHODCALLTYPE StartCapture() = 0;

protected:
    ~IGraphicsCaptureSession() = default;
};

// Windows.Graphics.Capture.IGraphicsCaptureSession2 (build 19041 and later).
struct IGraphicsCaptureSession2 : IInspectable {
    static constexpr GUID iid{0x2c39ae40, 0x7d2e, 0x5044, {0x80, 0x4e, 0x8b, 0x67, 0x99, 0xd4, 0xcf, 0x9e}};
    virtual HRESULT STDMETHODCALLTYPE get_IsCursorCaptureEnabled(boolean* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_IsCursorCaptureEnabled(boolean value) = 0;

protected:
    ~IGraphicsCaptureSession2() = default;
};

// Windows.Graphics.Capture.IGraphicsCaptureSession3 (build 20348 and later).
struct IGraphicsCaptureSession3 : IInspectable {
    static constexpr GUID iid{0xf2cdd966, 0x22ae, 0x5ea1, {0x95, 0x96, 0x3a, 0x28, 0x93, 0x44, 0xc3, 0xbe}};
    virtual HRESULT STDMETHODCALLTYPE get_IsBorderRequired(boolean* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_IsBorderRequired(boolean value) = 0;

protected:
    ~IGraphicsCaptureSession3() = default;
};

// Windows.Graphics.Capture.IGraphicsCaptureSessionStatics (GraphicsCaptureSession's factory).
struct IGraphicsCaptureSessionStatics : IInspectable {
    static constexpr GUID iid{0x2224a540, 0x5974, 0x49aa, {0xb2, 0x32, 0x08, 0x82, 0x53, 0x6f, 0x4c, 0xb5}};
    virtual HRESULT STDMETHODCALLTYPE IsSupported(boolean* result) = 0;

protected:
    ~IGraphicsCaptureSessionStatics() = default;
};

// Runtime class names, for RoGetActivationFactory.
inline constexpr wchar_t kGraphicsCaptureSessionClass[] = L"Windows.Graphics.Capture.GraphicsCaptureSession";
inline constexpr wchar_t kGraphicsCaptureItemClass[] = L"Windows.Graphics.Capture.GraphicsCaptureItem";
inline constexpr wchar_t kDirect3D11CaptureFramePoolClass[] = L"Windows.Graphics.Capture.Direct3D11CaptureFramePool";

// d3d11.dll's CreateDirect3D11DeviceFromDXGIDevice: wraps a DXGI device as an IDirect3DDevice.
// Looked up at run time, since a d3d11.dll without it must not keep the program from loading.
using CreateDirect3D11DeviceFromDXGIDeviceFn = HRESULT(WINAPI*)(IDXGIDevice* dxgiDevice, IInspectable** graphicsDevice);

}  // namespace wgcabi

#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
