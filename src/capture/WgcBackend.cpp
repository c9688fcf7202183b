#include "capture/WgcBackend.h"

#include "capture/CaptureSession.h"
#include "text/ErrorText.h"
#include "text/Log.h"

#include <windows.h>

#include <d3d11.h>
#include <dxgi.h>
#include <objidl.h>
#include <roapi.h>
#include <winstring.h>

#include <atomic>
#include <cwchar>
#include <memory>
#include <mutex>
#include <new>
#include <string>

using Microsoft::WRL::ComPtr;

namespace {

constexpr auto kPixelFormat = wgcabi::DirectXPixelFormat::B8G8R8A8UIntNormalized;
// Two buffers: the system fills one while the handler copies the other.
constexpr int32_t kPoolBuffers = 2;

void logStartFailure(HRESULT hr) {
    Log::warn(L"StartWgc exception: 0x%08X %s", static_cast<unsigned>(hr), errorText(hr).c_str());
}

void logFrameFailure(HRESULT hr) {
    Log::warn(L"WGC FrameArrived: 0x%08X %s", static_cast<unsigned>(hr), errorText(hr).c_str());
}

template <class Interface>
HRESULT queryAs(IUnknown* object, ComPtr<Interface>& result) {
    return object->QueryInterface(Interface::iid, reinterpret_cast<void**>(result.ReleaseAndGetAddressOf()));
}

// Close through IClosable, which every closable runtime object also answers.
HRESULT closeObject(IUnknown* object) {
    ComPtr<wgcabi::IClosable> closable;
    const HRESULT hr = queryAs(object, closable);
    return FAILED(hr) ? hr : closable->Close();
}

// The activation factory of one runtime class, looked up once and kept for the life of the
// process (never released: the process may end after the apartment is gone). A failed lookup is
// tried again on the next call. One instantiation per factory interface, each used for one class.
template <class Factory>
HRESULT activationFactory(const wchar_t* className, Factory** factory) {
    static std::mutex lock;
    static Factory* cached = nullptr;
    const std::lock_guard<std::mutex> guard(lock);
    if (!cached) {
        HSTRING_HEADER header{};
        HSTRING name = nullptr;
        HRESULT hr = WindowsCreateStringReference(className, static_cast<UINT32>(wcslen(className)), &header, &name);
        if (SUCCEEDED(hr)) hr = RoGetActivationFactory(name, Factory::iid, reinterpret_cast<void**>(&cached));
        if (FAILED(hr)) {
            cached = nullptr;
            return hr;
        }
        if (!cached) return E_NOINTERFACE;
    }
    *factory = cached;
    return S_OK;
}

wgcabi::CreateDirect3D11DeviceFromDXGIDeviceFn deviceWrapFunction() {
    HMODULE d3d11 = GetModuleHandleW(L"d3d11.dll");
    FARPROC proc = d3d11 ? GetProcAddress(d3d11, "CreateDirect3D11DeviceFromDXGIDevice") : nullptr;
    return reinterpret_cast<wgcabi::CreateDirect3D11DeviceFromDXGIDeviceFn>(reinterpret_cast<void (*)()>(proc));
}

// The session's Direct3D 11 device as a Windows Runtime IDirect3DDevice; null when it cannot be
// wrapped (only the wrapping call itself logs).
ComPtr<wgcabi::IDirect3DDevice> wrapDevice(ID3D11Device* device) {
    if (!device) return {};
    ComPtr<IDXGIDevice> dxgiDevice;
    if (FAILED(device->QueryInterface(__uuidof(IDXGIDevice), reinterpret_cast<void**>(dxgiDevice.GetAddressOf()))))
        return {};
    const auto wrap = deviceWrapFunction();
    ComPtr<IInspectable> wrapped;
    HRESULT hr = wrap ? wrap(dxgiDevice.Get(), wrapped.GetAddressOf()) : HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
    if (SUCCEEDED(hr) && !wrapped) hr = E_POINTER;
    if (FAILED(hr)) {
        Log::error(L"CreateDirect3D11DeviceFromDXGIDevice failed: 0x%08X", static_cast<unsigned>(hr));
        return {};
    }
    ComPtr<wgcabi::IDirect3DDevice> result;
    queryAs(wrapped.Get(), result);
    return result;
}

// A delegate as the Windows Runtime wants it: IUnknown plus Invoke, agile, so that the system may
// call it from any thread without marshalling.
template <class Interface>
class EventHandler : public Interface {
public:
    EventHandler(const EventHandler&) = delete;
    EventHandler& operator=(const EventHandler&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        if (!object) return E_POINTER;
        if (riid == __uuidof(IUnknown) || riid == Interface::iid || riid == __uuidof(IAgileObject)) {
            *object = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

protected:
    EventHandler() = default;
    virtual ~EventHandler() = default;

private:
    std::atomic<ULONG> references_{1};
};

class FrameHandler final : public EventHandler<wgcabi::IFrameArrivedHandler> {
public:
    FrameHandler(CaptureSession& owner, wgcabi::IDirect3DDevice* device, wgcabi::SizeInt32 poolSize,
                 std::shared_ptr<WgcFrameGate> gate)
        : owner_(owner), device_(device), gate_(std::move(gate)), poolSize_(poolSize) {}

    // Runs on the pool's worker thread. Whatever fails drops this frame only: the system always
    // gets success back, and no exception leaves.
    HRESULT STDMETHODCALLTYPE Invoke(wgcabi::IDirect3D11CaptureFramePool* sender, IInspectable*) override {
        if (!gate_->enter()) return S_OK;
        try {
            handleFrame(sender);
        } catch (const std::bad_alloc&) {
            logFrameFailure(E_OUTOFMEMORY);
        } catch (...) {
            logFrameFailure(E_UNEXPECTED);
        }
        gate_->leave();
        return S_OK;
    }

private:
    void handleFrame(wgcabi::IDirect3D11CaptureFramePool* pool) {
        // After stop or the close event the frame is not even taken.
        if (!owner_.running() || !pool) return;
        ComPtr<wgcabi::IDirect3D11CaptureFrame> frame;
        HRESULT hr = pool->TryGetNextFrame(frame.GetAddressOf());
        if (FAILED(hr)) {
            logFrameFailure(hr);
            return;
        }
        if (!frame) return;
        // A frame of a window that changed size still has the pool's old size: stored, it would
        // stand for the whole client area and shift the view, so only the pool is recreated.
        wgcabi::SizeInt32 content{};
        const HRESULT sized = frame->get_ContentSize(&content);
        if (SUCCEEDED(sized) && takeResize(content))
            hr = recreatePool(pool, content);
        else
            hr = storeSurface(frame.Get());
        if (SUCCEEDED(hr)) hr = sized;
        // Closed on every path, so that the pool gets its buffer back at once.
        const HRESULT closed = closeObject(frame.Get());
        if (FAILED(hr)) logFrameFailure(hr);
        else if (FAILED(closed)) logFrameFailure(closed);
    }

    HRESULT storeSurface(wgcabi::IDirect3D11CaptureFrame* frame) {
        ComPtr<wgcabi::IDirect3DSurface> surface;
        HRESULT hr = frame->get_Surface(surface.GetAddressOf());
        if (FAILED(hr)) return hr;
        if (!surface) return E_POINTER;
        ComPtr<wgcabi::IDirect3DDxgiInterfaceAccess> access;
        hr = queryAs(surface.Get(), access);
        if (FAILED(hr)) return hr;
        ComPtr<ID3D11Texture2D> texture;
        if (SUCCEEDED(access->GetInterface(__uuidof(ID3D11Texture2D), reinterpret_cast<void**>(texture.GetAddressOf()))) &&
            texture) {
            owner_.storeFrame(texture.Get());
        }
        return S_OK;
    }

    // Whether the pool must follow the content to this size. The size is taken at once, so that
    // a failing Recreate is reported once, not every frame.
    bool takeResize(wgcabi::SizeInt32 content) {
        const std::lock_guard<std::mutex> guard(poolLock_);
        if (!wgcPoolResizeNeeded(content, poolSize_)) return false;
        poolSize_ = content;
        return true;
    }

    // Outside the session's lock.
    HRESULT recreatePool(wgcabi::IDirect3D11CaptureFramePool* pool, wgcabi::SizeInt32 content) {
        const HRESULT recreated = pool->Recreate(device_.Get(), kPixelFormat, kPoolBuffers, content);
        if (FAILED(recreated)) return recreated;
        Log::info(L"WGC pool resized to %dx%d", content.Width, content.Height);
        return S_OK;
    }

    CaptureSession& owner_;
    // Its own reference, so that a frame in flight while stop runs can still recreate the pool.
    ComPtr<wgcabi::IDirect3DDevice> device_;
    const std::shared_ptr<WgcFrameGate> gate_;
    std::mutex poolLock_;
    wgcabi::SizeInt32 poolSize_;
};

class ClosedHandler final : public EventHandler<wgcabi::ICaptureItemClosedHandler> {
public:
    explicit ClosedHandler(CaptureSession& owner) : owner_(owner) {}

    // Any thread. The objects stay until stop; the game tracking notices the lost window itself.
    HRESULT STDMETHODCALLTYPE Invoke(wgcabi::IGraphicsCaptureItem*, IInspectable*) override {
        Log::warn(L"WGC: целевое окно закрыто");
        owner_.markSourceLost();
        return S_OK;
    }

private:
    CaptureSession& owner_;
};

// Takes over the one reference a new object is born with. (MinGW's ComPtr::Attach adds a
// reference of its own, unlike the platform's, so it cannot be used for this.)
template <class Interface>
ComPtr<Interface> adopt(Interface* object) {
    ComPtr<Interface> owner;
    *owner.GetAddressOf() = object;
    return owner;
}

// Handlers off, session closed, then the pool (left open when the session would not close),
// references dropped in reverse order of creation.
void tearDown(WgcState& state) {
    if (state.framePool && state.frameArrivedRegistered) state.framePool->remove_FrameArrived(state.frameArrivedToken);
    if (state.item && state.closedRegistered) state.item->remove_Closed(state.closedToken);
    state.frameArrivedRegistered = false;
    state.closedRegistered = false;
    const bool sessionClosed = !state.session || SUCCEEDED(closeObject(state.session.Get()));
    if (state.framePool && sessionClosed) closeObject(state.framePool.Get());
    state.device.Reset();
    state.session.Reset();
    state.framePool.Reset();
    state.item.Reset();
}

}  // namespace

bool WgcFrameGate::enter() {
    const std::lock_guard<std::mutex> guard(lock_);
    if (closed_) return false;
    ++inside_;
    return true;
}

void WgcFrameGate::leave() {
    {
        const std::lock_guard<std::mutex> guard(lock_);
        --inside_;
    }
    left_.notify_all();
}

void WgcFrameGate::closeAndWait() {
    std::unique_lock<std::mutex> guard(lock_);
    closed_ = true;
    left_.wait(guard, [this] { return inside_ == 0; });
}

bool wgcItemCapturable(wgcabi::SizeInt32 itemSize) {
    return itemSize.Width >= kWgcMinItemSide && itemSize.Height >= kWgcMinItemSide;
}

bool wgcPoolResizeNeeded(wgcabi::SizeInt32 contentSize, wgcabi::SizeInt32 poolSize) {
    return contentSize.Width > 0 && contentSize.Height > 0 &&
           (contentSize.Width != poolSize.Width || contentSize.Height != poolSize.Height);
}

ComPtr<wgcabi::IFrameArrivedHandler> WgcBackend::makeFrameHandler(CaptureSession& owner,
                                                                  wgcabi::IDirect3DDevice* device,
                                                                  wgcabi::SizeInt32 poolSize,
                                                                  std::shared_ptr<WgcFrameGate> gate) {
    if (!gate) return {};
    return adopt<wgcabi::IFrameArrivedHandler>(new (std::nothrow) FrameHandler(owner, device, poolSize, std::move(gate)));
}

ComPtr<wgcabi::ICaptureItemClosedHandler> WgcBackend::makeClosedHandler(CaptureSession& owner) {
    return adopt<wgcabi::ICaptureItemClosedHandler>(new (std::nothrow) ClosedHandler(owner));
}

bool WgcBackend::start(CaptureSession& session, HWND window) {
    wgcabi::IGraphicsCaptureSessionStatics* sessionStatics = nullptr;
    boolean supported = 0;
    HRESULT hr = activationFactory(wgcabi::kGraphicsCaptureSessionClass, &sessionStatics);
    if (SUCCEEDED(hr)) hr = sessionStatics->IsSupported(&supported);
    if (FAILED(hr)) {
        logStartFailure(hr);
        return false;
    }
    if (!supported) {
        Log::warn(L"Windows.Graphics.Capture не поддерживается этой системой");
        return false;
    }

    WgcStartParts parts;
    parts.device = wrapDevice(session.device());
    if (!parts.device) return false;

    wgcabi::IGraphicsCaptureItemInterop* itemInterop = nullptr;
    hr = activationFactory(wgcabi::kGraphicsCaptureItemClass, &itemInterop);
    if (SUCCEEDED(hr)) hr = activationFactory(wgcabi::kDirect3D11CaptureFramePoolClass, &parts.poolStatics);
    if (FAILED(hr)) {
        logStartFailure(hr);
        return false;
    }
    hr = itemInterop->CreateForWindow(window, wgcabi::IGraphicsCaptureItem::iid,
                                      reinterpret_cast<void**>(parts.item.GetAddressOf()));
    if (SUCCEEDED(hr) && !parts.item) hr = E_POINTER;
    if (FAILED(hr)) {
        Log::warn(L"CreateForWindow failed: 0x%08X", static_cast<unsigned>(hr));
        return false;
    }
    return startWith(session, window, std::move(parts));
}

bool WgcBackend::startWith(CaptureSession& session, HWND window, WgcStartParts parts) {
    if (!parts.device || !parts.item || !parts.poolStatics) return false;
    std::unique_ptr<WgcState> state(new (std::nothrow) WgcState);
    if (!state) return false;
    try {
        state->frames = std::make_shared<WgcFrameGate>();
    } catch (const std::bad_alloc&) {
        return false;
    }
    state->owner = &session;
    state->device = std::move(parts.device);
    state->item = std::move(parts.item);

    bool published = false;
    // Every later failure: withdraw what was published, undo what was made, one line.
    const auto abandon = [&](HRESULT failure) {
        logStartFailure(failure);
        if (published) {
            session.setWgcState(nullptr);
            // Leaves the session with no backend and not running.
            session.markRunning(CaptureBackend::None);
            session.markSourceLost();
        }
        tearDown(*state);
        state->frames->closeAndWait();
        return false;
    };

    wgcabi::SizeInt32 size{};
    HRESULT hr = state->item->get_Size(&size);
    if (FAILED(hr)) return abandon(hr);
    if (!wgcItemCapturable(size)) {
        Log::warn(L"WGC: окно слишком маленькое для захвата: %dx%d", size.Width, size.Height);
        tearDown(*state);
        return false;
    }

    hr = parts.poolStatics->CreateFreeThreaded(state->device.Get(), kPixelFormat, kPoolBuffers, size,
                                               state->framePool.GetAddressOf());
    if (SUCCEEDED(hr) && !state->framePool) hr = E_POINTER;
    if (FAILED(hr)) return abandon(hr);

    const ComPtr<wgcabi::IFrameArrivedHandler> frameHandler = makeFrameHandler(session, state->device.Get(), size, state->frames);
    if (!frameHandler) return abandon(E_OUTOFMEMORY);
    hr = state->framePool->add_FrameArrived(frameHandler.Get(), &state->frameArrivedToken);
    if (FAILED(hr)) return abandon(hr);
    state->frameArrivedRegistered = true;

    const ComPtr<wgcabi::ICaptureItemClosedHandler> closedHandler = makeClosedHandler(session);
    if (!closedHandler) return abandon(E_OUTOFMEMORY);
    hr = state->item->add_Closed(closedHandler.Get(), &state->closedToken);
    if (FAILED(hr)) return abandon(hr);
    state->closedRegistered = true;

    hr = state->framePool->CreateCaptureSession(state->item.Get(), state->session.GetAddressOf());
    if (SUCCEEDED(hr) && !state->session) hr = E_POINTER;
    if (FAILED(hr)) return abandon(hr);

    // Older systems lack these switches; the capture then shows cursor and border as the
    // system decides.
    ComPtr<wgcabi::IGraphicsCaptureSession2> session2;
    if (SUCCEEDED(queryAs(state->session.Get(), session2))) session2->put_IsCursorCaptureEnabled(FALSE);
    ComPtr<wgcabi::IGraphicsCaptureSession3> session3;
    if (SUCCEEDED(queryAs(state->session.Get(), session3))) session3->put_IsBorderRequired(FALSE);

    // Published before the first frame can arrive, so that the handler does not drop it.
    session.setWgcState(state.get());
    session.markRunning(CaptureBackend::Wgc);
    published = true;

    hr = state->session->StartCapture();
    if (FAILED(hr)) return abandon(hr);

    state.release();  // the session holds it now
    Log::info(L"WGC capture started for HWND=%p size=%dx%d", static_cast<void*>(window), size.Width, size.Height);
    return true;
}

void WgcBackend::stop(CaptureSession& session) {
    WgcState* state = session.wgcState();
    if (!state) return;
    session.setWgcState(nullptr);
    tearDown(*state);
    // A handler still storing a frame uses the session's device and context, which the caller
    // may replace as soon as this returns.
    if (state->frames) state->frames->closeAndWait();
    delete state;
}
