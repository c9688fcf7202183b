#pragma once

#include <functional>
#include <utility>

// Owns one Vulkan object (or any handle) and releases it once, with the function it was given.
// Kept as members in the order of creation, a set of them is released in the reverse order.
template <typename Handle>
class VulkanHandle {
public:
    VulkanHandle() = default;
    VulkanHandle(Handle handle, std::function<void(Handle)> release)
        : handle_(handle), release_(std::move(release)) {}
    ~VulkanHandle() { reset(); }

    VulkanHandle(VulkanHandle&& other) noexcept
        : handle_(std::exchange(other.handle_, Handle{})), release_(std::move(other.release_)) {}
    VulkanHandle& operator=(VulkanHandle&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, Handle{});
            release_ = std::move(other.release_);
        }
        return *this;
    }
    VulkanHandle(const VulkanHandle&) = delete;
    VulkanHandle& operator=(const VulkanHandle&) = delete;

    Handle get() const { return handle_; }

    void reset() {
        if (handle_ && release_) release_(handle_);
        handle_ = Handle{};
    }

private:
    Handle handle_{};
    std::function<void(Handle)> release_;
};
