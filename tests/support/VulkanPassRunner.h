#pragma once

#include "Picture.h"
#include "VulkanApi.h"
#include "VulkanHandle.h"

#include "render/OverlayConstants.h"

#include <windows.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// The words of a SPIR-V file; none when it is missing or not whole words.
std::vector<uint32_t> readSpirv(const std::wstring& path);

// Draws the renderer's passes on a Vulkan device from their SPIR-V: vs_main's full-screen
// triangle and one pixel stage over an output of sizes.z x sizes.w, the input picture at t0
// through the renderer's border sampler at s0, a ZoomCB at b0, the target cleared to opaque black
// first, as OverlayRenderer draws one pass with Direct3D 11.
//
// The D3D conventions on Vulkan: clip-space y points up in D3D and down in Vulkan, so the
// viewport is flipped (negative height, Vulkan 1.1) and vs_main's (-1, 1) lands on the top-left
// pixel as in D3D; pixel centres sit at +0.5 and the origin is the top-left in both, so a pixel
// stage reads the same SV_Position. glslang puts register b0 at binding 0, t0 at binding 1 and
// s0 at binding 2 of set 0 (its texture and sampler shifts), and lays the cbuffer out by HLSL's
// packing rules, which ZoomCB follows byte for byte.
class VulkanPassRunner {
public:
    // Binding numbers of the three resources in set 0.
    static constexpr uint32_t kConstantsBinding = 0;
    static constexpr uint32_t kTextureBinding = 1;
    static constexpr uint32_t kSamplerBinding = 2;

    // Opens the first Vulkan device with a graphics queue and builds a pipeline for each pixel
    // stage, reading "<entry>.spv" for vs_main and each stage from `spirvFolder`. Throws
    // std::runtime_error saying what was missing.
    VulkanPassRunner(const std::wstring& spirvFolder, const std::vector<std::string>& pixelStages);
    ~VulkanPassRunner();
    VulkanPassRunner(const VulkanPassRunner&) = delete;
    VulkanPassRunner& operator=(const VulkanPassRunner&) = delete;

    const std::string& deviceName() const { return deviceName_; }

    // One pass; throws std::runtime_error when a Vulkan call fails.
    Picture draw(const std::string& pixelStage, const Picture& input, const ZoomCB& constants);

private:
    struct Functions;
    struct Buffer;
    struct Image;

    uint32_t memoryType(uint32_t allowed, vk::VkFlags wanted) const;
    Buffer makeBuffer(vk::VkDeviceSize bytes, vk::VkFlags usage);
    Image makeImage(uint32_t width, uint32_t height, vk::VkFlags usage);
    VulkanHandle<vk::VkShaderModule> loadModule(const std::wstring& path);
    VulkanHandle<vk::VkPipeline> makePipeline(vk::VkShaderModule vertex, vk::VkShaderModule pixel,
                                              const char* pixelEntry);

    // Members in the order of creation; released in reverse.
    VulkanHandle<HMODULE> library_;
    std::unique_ptr<Functions> fn_;
    VulkanHandle<vk::VkInstance> instance_;
    vk::VkPhysicalDevice physical_ = nullptr;
    std::string deviceName_;
    vk::VkPhysicalDeviceMemoryProperties memory_{};
    uint32_t queueFamily_ = 0;
    VulkanHandle<vk::VkDevice> device_;
    vk::VkQueue queue_ = nullptr;
    VulkanHandle<vk::VkCommandPool> commandPool_;
    VulkanHandle<vk::VkSampler> sampler_;
    VulkanHandle<vk::VkDescriptorSetLayout> setLayout_;
    VulkanHandle<vk::VkPipelineLayout> pipelineLayout_;
    VulkanHandle<vk::VkRenderPass> renderPass_;
    std::vector<VulkanHandle<vk::VkShaderModule>> modules_;
    std::map<std::string, VulkanHandle<vk::VkPipeline>> pipelines_;
};
