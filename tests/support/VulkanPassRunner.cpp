/*
 * Runs one full-screen shader pass on a Vulkan device and returns the resulting pixels to the CPU.
 * The constructor loads vulkan-1.dll, sets up a device with a graphics queue, and builds what the
 * passes share: the sampler, layouts, render pass, and one pipeline for each pixel stage. A call
 * to draw then uploads the input picture, records upload, draw and read-back into one command
 * buffer, submits it and waits for the queue. Handles free their objects through the function
 * table in fn_, so that table, the loaded library and the device must outlive the objects made
 * from them. Failures are reported as std::runtime_error.
 */
#include "VulkanPassRunner.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace vk;

// Every entry point used, looked up through vkGetInstanceProcAddr.
#define LUMENVIK_VK_FUNCTIONS(X)                                                                   \
    X(vkDestroyInstance) X(vkEnumeratePhysicalDevices) X(vkGetPhysicalDeviceProperties)            \
    X(vkGetPhysicalDeviceQueueFamilyProperties) X(vkGetPhysicalDeviceMemoryProperties)             \
    X(vkCreateDevice) X(vkDestroyDevice) X(vkGetDeviceQueue) X(vkDeviceWaitIdle) X(vkCreateBuffer) \
    X(vkDestroyBuffer) X(vkGetBufferMemoryRequirements) X(vkBindBufferMemory) X(vkCreateImage)     \
    X(vkDestroyImage) X(vkGetImageMemoryRequirements) X(vkBindImageMemory) X(vkAllocateMemory)     \
    X(vkFreeMemory) X(vkMapMemory) X(vkCreateImageView) X(vkDestroyImageView) X(vkCreateSampler)   \
    X(vkDestroySampler) X(vkCreateShaderModule) X(vkDestroyShaderModule)                           \
    X(vkCreateDescriptorSetLayout) X(vkDestroyDescriptorSetLayout) X(vkCreatePipelineLayout)       \
    X(vkDestroyPipelineLayout) X(vkCreateRenderPass) X(vkDestroyRenderPass)                        \
    X(vkCreateGraphicsPipelines) X(vkDestroyPipeline) X(vkCreateFramebuffer)                       \
    X(vkDestroyFramebuffer) X(vkCreateDescriptorPool) X(vkDestroyDescriptorPool)                   \
    X(vkAllocateDescriptorSets) X(vkUpdateDescriptorSets) X(vkCreateCommandPool)                   \
    X(vkDestroyCommandPool) X(vkAllocateCommandBuffers) X(vkFreeCommandBuffers)                    \
    X(vkBeginCommandBuffer) X(vkEndCommandBuffer) X(vkCmdPipelineBarrier)                          \
    X(vkCmdCopyBufferToImage) X(vkCmdCopyImageToBuffer) X(vkCmdBeginRenderPass)                    \
    X(vkCmdEndRenderPass) X(vkCmdBindPipeline) X(vkCmdBindDescriptorSets) X(vkCmdSetViewport)      \
    X(vkCmdSetScissor) X(vkCmdDraw) X(vkQueueSubmit) X(vkQueueWaitIdle)

// The table of looked-up entry points. Its members have the same names as the prototypes, so the
// types are taken from the qualified vk:: names. Each starts as null and is set in the constructor
// before its first use.
struct VulkanPassRunner::Functions {
    decltype(&vk::vkGetInstanceProcAddr) vkGetInstanceProcAddr = nullptr;
    // Kept out of the list, together with vkGetInstanceProcAddr, because both are needed before
    // there is an instance to look the others up with.
    decltype(&vk::vkCreateInstance) vkCreateInstance = nullptr;
#define LUMENVIK_VK_MEMBER(name) decltype(&vk::name) name = nullptr;
    LUMENVIK_VK_FUNCTIONS(LUMENVIK_VK_MEMBER)
#undef LUMENVIK_VK_MEMBER
};

// Members are destroyed from last to first, so the memory is freed before the buffer, which is not
// used in between. The mapped address belongs to memory and is valid only as long as that handle
// lives.
struct VulkanPassRunner::Buffer {
    VulkanHandle<VkBuffer> buffer;
    VulkanHandle<VkDeviceMemory> memory;
    void* mapped = nullptr;
};

// The view refers to the image and is declared last, so it is destroyed first, followed by the
// memory and then the image.
struct VulkanPassRunner::Image {
    VulkanHandle<VkImage> image;
    VulkanHandle<VkDeviceMemory> memory;
    VulkanHandle<VkImageView> view;
};

namespace {

// Turns anything but VK_SUCCESS into an exception that names the call and the number, for example
// "vkCreateDevice failed: VkResult -3".
void check(VkResult result, const char* call) {
    if (result != VK_SUCCESS) throw std::runtime_error(std::string(call) + " failed: VkResult " + std::to_string(result));
}

// Casts a generic entry point to its real pointer type. A null result throws with the function's
// name here, rather than crashing later at the first call.
template <typename Pointer>
Pointer lookUp(PFN_vkVoidFunction function, const char* name) {
    if (!function) throw std::runtime_error(std::string("vulkan-1.dll has no ") + name);
    return reinterpret_cast<Pointer>(function);
}

// Colour aspect, from mip level 0 for one level, from array layer 0 for one layer: all there is of
// the images made by makeImage.
constexpr VkImageSubresourceRange kWholeColour{VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
// The form used by copies, in which the second value is a single mip level: level 0, from layer 0,
// one layer.
constexpr VkImageSubresourceLayers kColourLayer{VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};

// Builds a barrier that orders the accesses and changes the layout of the whole image without
// moving it to another queue family. The pipeline stages are not part of it; the caller passes
// stages that fit the access bits to vkCmdPipelineBarrier.
VkImageMemoryBarrier imageBarrier(VkImage image, VkFlags srcAccess, VkFlags dstAccess, VkEnum from, VkEnum to) {
    return {VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER, nullptr, srcAccess, dstAccess, from, to,
            VK_QUEUE_FAMILY_IGNORED, VK_QUEUE_FAMILY_IGNORED, image, kWholeColour};
}

}  // namespace

// Each object is put into a handle member soon after it is created, so an exception further on
// releases the members already filled. The order follows Vulkan's dependencies: library, instance,
// device, shared objects, and pipelines last, because they need both layout and render pass.
VulkanPassRunner::VulkanPassRunner(const std::wstring& spirvFolder, const std::vector<std::string>& pixelStages)
    : fn_(std::make_unique<Functions>()) {
    HMODULE library = LoadLibraryW(L"vulkan-1.dll");
    if (!library) throw std::runtime_error("no vulkan-1.dll: this system has no Vulkan loader");
    // The function pointers point into this library, so it may be unloaded only after the last
    // handle has called its release function.
    library_ = VulkanHandle<HMODULE>(library, [](HMODULE m) { FreeLibrary(m); });
    Functions& f = *fn_;
    // GetProcAddress returns a pointer with an unrelated signature. It is carried as a plain
    // function pointer and cast back to the true type before it is called.
    f.vkGetInstanceProcAddr = lookUp<decltype(f.vkGetInstanceProcAddr)>(
        reinterpret_cast<PFN_vkVoidFunction>(reinterpret_cast<void (*)()>(GetProcAddress(library, "vkGetInstanceProcAddr"))),
        "vkGetInstanceProcAddr");
    // No instance exists yet, hence the null first argument.
    f.vkCreateInstance = lookUp<decltype(f.vkCreateInstance)>(f.vkGetInstanceProcAddr(nullptr, "vkCreateInstance"),
                                                              "vkCreateInstance");

    // draw uses a viewport with negative height, which is part of core Vulkan from 1.1 on, so a
    // lower version here would take that away.
    const VkApplicationInfo app{VK_STRUCTURE_TYPE_APPLICATION_INFO, nullptr, "Lumenvik tests", 1, nullptr, 0,
                                VK_API_VERSION_1_1};
    // No layers and no extensions, not even for surfaces: the result is copied to memory and never
    // presented to a window.
    const VkInstanceCreateInfo instanceInfo{VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO, nullptr, 0, &app, 0, nullptr, 0, nullptr};
    VkInstance instance = nullptr;
    const VkResult created = f.vkCreateInstance(&instanceInfo, nullptr, &instance);
    // Tested before the general check so that a machine with a loader but no driver gets a message
    // saying what to install instead of a bare number.
    if (created == VK_ERROR_INCOMPATIBLE_DRIVER) {
        throw std::runtime_error("the Vulkan loader found no driver (bench/setup installs Mesa's software one)");
    }
    check(created, "vkCreateInstance");
// Expands to one assignment for each name in the list, using the name both as member and as lookup
// string. It needs the live instance, so it comes after vkCreateInstance; a function missing from
// the loader throws here.
#define LUMENVIK_VK_LOAD(name) f.name = lookUp<decltype(f.name)>(f.vkGetInstanceProcAddr(instance, #name), #name);
    LUMENVIK_VK_FUNCTIONS(LUMENVIK_VK_LOAD)
#undef LUMENVIK_VK_LOAD
    instance_ = VulkanHandle<VkInstance>(instance, [&f](VkInstance i) { f.vkDestroyInstance(i, nullptr); });

    uint32_t count = 0;
    check(f.vkEnumeratePhysicalDevices(instance, &count, nullptr), "vkEnumeratePhysicalDevices");
    std::vector<VkPhysicalDevice> devices(count);
    // Skipped for zero devices, where there is nothing to fill. The loop below then has nothing to
    // visit either, and the error after it reports 0 devices.
    if (count) check(f.vkEnumeratePhysicalDevices(instance, &count, devices.data()), "vkEnumeratePhysicalDevices");
    // Takes the first device that has a graphics queue family, and its first such family. If
    // device 0 had none and device 1 had one at index 1, the result would be device 1 with
    // queueFamily_ 1.
    for (VkPhysicalDevice candidate : devices) {
        uint32_t families = 0;
        f.vkGetPhysicalDeviceQueueFamilyProperties(candidate, &families, nullptr);
        std::vector<VkQueueFamilyProperties> properties(families);
        f.vkGetPhysicalDeviceQueueFamilyProperties(candidate, &families, properties.data());
        // The test of physical_ ends the scan at the first match, so a later graphics family does
        // not replace the chosen index.
        for (uint32_t i = 0; i < families && !physical_; ++i) {
            if (properties[i].queueFlags & VK_QUEUE_GRAPHICS_BIT) {
                physical_ = candidate;
                queueFamily_ = i;
            }
        }
        if (physical_) break;
    }
    if (!physical_) throw std::runtime_error("no Vulkan device with a graphics queue (" + std::to_string(count) + " devices)");
    VkPhysicalDeviceProperties properties{};
    f.vkGetPhysicalDeviceProperties(physical_, &properties);
    deviceName_ = properties.deviceName;
    // memoryType searches this table, so it has to be filled before the first buffer or image is
    // made.
    f.vkGetPhysicalDeviceMemoryProperties(physical_, &memory_);

    // Has to stay alive until vkCreateDevice returns, because queueInfo holds its address. With a
    // single queue the value has nothing to compete with.
    const float priority = 1.0f;
    const VkDeviceQueueCreateInfo queueInfo{VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO, nullptr, 0, queueFamily_, 1, &priority};
    const VkDeviceCreateInfo deviceInfo{VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO, nullptr, 0, 1, &queueInfo, 0, nullptr, 0, nullptr, nullptr};
    VkDevice device = nullptr;
    check(f.vkCreateDevice(physical_, &deviceInfo, nullptr, &device), "vkCreateDevice");
    // A device may be destroyed only when it has no work running, so the release waits first. The
    // function table is captured by reference, here and in the other release functions, which is
    // why it must outlive them.
    device_ = VulkanHandle<VkDevice>(device, [&f](VkDevice d) {
        f.vkDeviceWaitIdle(d);
        f.vkDestroyDevice(d, nullptr);
    });
    // The queue belongs to the device and has no destroy function, so it is kept as a plain value
    // rather than in a handle.
    f.vkGetDeviceQueue(device, queueFamily_, 0, &queue_);

    // The pool is bound to the queue family, and its command buffers can be submitted only to
    // queues of that family, hence the same queueFamily_ as for the device.
    const VkCommandPoolCreateInfo poolInfo{VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO, nullptr, 0, queueFamily_};
    VkCommandPool pool = nullptr;
    check(f.vkCreateCommandPool(device, &poolInfo, nullptr, &pool), "vkCreateCommandPool");
    commandPool_ = VulkanHandle<VkCommandPool>(pool, [&f, device](VkCommandPool p) { f.vkDestroyCommandPool(device, p, nullptr); });

    // The renderer's sampler: linear, opaque black outside the picture.
    VkSamplerCreateInfo samplerInfo{};
    samplerInfo.sType = VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO;
    samplerInfo.magFilter = VK_FILTER_LINEAR;
    samplerInfo.minFilter = VK_FILTER_LINEAR;
    samplerInfo.mipmapMode = VK_SAMPLER_MIPMAP_MODE_LINEAR;
    // The border colour set further down is used only with this address mode; clamping to the edge
    // would repeat the outermost pixels instead.
    samplerInfo.addressModeU = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_BORDER;
    samplerInfo.addressModeV = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_BORDER;
    samplerInfo.addressModeW = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_BORDER;
    // Has no effect, because compareEnable stays 0 from the zero initialization.
    samplerInfo.compareOp = VK_COMPARE_OP_NEVER;
    samplerInfo.maxLod = VK_LOD_CLAMP_NONE;
    samplerInfo.borderColor = VK_BORDER_COLOR_FLOAT_OPAQUE_BLACK;
    VkSampler sampler = nullptr;
    check(f.vkCreateSampler(device, &samplerInfo, nullptr, &sampler), "vkCreateSampler");
    sampler_ = VulkanHandle<VkSampler>(sampler, [&f, device](VkSampler s) { f.vkDestroySampler(device, s, nullptr); });

    // The binding numbers and types have to agree with those compiled into the SPIR-V and with the
    // descriptor writes in draw. Only the constants are visible to both stages; texture and
    // sampler are read by the pixel stage alone.
    const VkDescriptorSetLayoutBinding bindings[] = {
        {kConstantsBinding, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, 1, VK_SHADER_STAGE_VERTEX_BIT | VK_SHADER_STAGE_FRAGMENT_BIT, nullptr},
        {kTextureBinding, VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE, 1, VK_SHADER_STAGE_FRAGMENT_BIT, nullptr},
        {kSamplerBinding, VK_DESCRIPTOR_TYPE_SAMPLER, 1, VK_SHADER_STAGE_FRAGMENT_BIT, nullptr},
    };
    const VkDescriptorSetLayoutCreateInfo setInfo{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO, nullptr, 0, 3, bindings};
    VkDescriptorSetLayout setLayout = nullptr;
    check(f.vkCreateDescriptorSetLayout(device, &setInfo, nullptr, &setLayout), "vkCreateDescriptorSetLayout");
    setLayout_ = VulkanHandle<VkDescriptorSetLayout>(
        setLayout, [&f, device](VkDescriptorSetLayout l) { f.vkDestroyDescriptorSetLayout(device, l, nullptr); });

    // One set layout, which becomes set 0, and no push constants. draw binds its descriptor set
    // through this same layout.
    const VkPipelineLayoutCreateInfo layoutInfo{VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO, nullptr, 0, 1, &setLayout, 0, nullptr};
    VkPipelineLayout pipelineLayout = nullptr;
    check(f.vkCreatePipelineLayout(device, &layoutInfo, nullptr, &pipelineLayout), "vkCreatePipelineLayout");
    pipelineLayout_ = VulkanHandle<VkPipelineLayout>(
        pipelineLayout, [&f, device](VkPipelineLayout l) { f.vkDestroyPipelineLayout(device, l, nullptr); });

    // The target, like the renderer's back buffer and intermediate texture, is B8G8R8A8; it is
    // cleared to opaque black and left ready to be copied out.
    const VkAttachmentDescription attachment{0, VK_FORMAT_B8G8R8A8_UNORM, VK_SAMPLE_COUNT_1_BIT,
                                             VK_ATTACHMENT_LOAD_OP_CLEAR, VK_ATTACHMENT_STORE_OP_STORE,
                                             VK_ATTACHMENT_LOAD_OP_DONT_CARE, VK_ATTACHMENT_STORE_OP_DONT_CARE,
                                             VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL};
    // Refers to attachment 0 of the pass. During the subpass the image is in this layout, and the
    // pass makes the change from undefined and then to transfer source.
    const VkAttachmentReference colour{0, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL};
    const VkSubpassDescription subpass{0, VK_PIPELINE_BIND_POINT_GRAPHICS, 0, nullptr, 1, &colour, nullptr, nullptr, 0, nullptr};
    // Makes the copy after the pass wait until the colour writes are finished and visible. Without
    // it the copy in draw could read the target before the triangle has been written, since no
    // other barrier stands between them.
    const VkSubpassDependency toCopy{0, VK_SUBPASS_EXTERNAL, VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT,
                                     VK_PIPELINE_STAGE_TRANSFER_BIT, VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT,
                                     VK_ACCESS_TRANSFER_READ_BIT, 0};
    const VkRenderPassCreateInfo passInfo{VK_STRUCTURE_TYPE_RENDER_PASS_CREATE_INFO, nullptr, 0, 1, &attachment, 1, &subpass, 1, &toCopy};
    VkRenderPass renderPass = nullptr;
    check(f.vkCreateRenderPass(device, &passInfo, nullptr, &renderPass), "vkCreateRenderPass");
    renderPass_ = VulkanHandle<VkRenderPass>(renderPass, [&f, device](VkRenderPass p) { f.vkDestroyRenderPass(device, p, nullptr); });

    // The vertex stage is loaded first, so that front() below is the vertex module, which is then
    // shared by all pipelines.
    modules_.push_back(loadModule(spirvFolder + L"\\vs_main.spv"));
    const VkShaderModule vertex = modules_.front().get();
    // A stage name does three jobs: it is the file name without .spv, the entry point inside that
    // file, and the key by which draw finds the pipeline.
    for (const std::string& stage : pixelStages) {
        // The name is widened character by character without any decoding, which is correct for
        // ASCII names.
        modules_.push_back(loadModule(spirvFolder + L"\\" + std::wstring(stage.begin(), stage.end()) + L".spv"));
        pipelines_.emplace(stage, makePipeline(vertex, modules_.back().get(), stage.c_str()));
    }
}

// Defined here, where Functions is a complete type, because the unique_ptr in fn_ needs that to
// delete it.
VulkanPassRunner::~VulkanPassRunner() = default;

// Returns the first type that the resource allows and that has all wanted properties. With allowed
// 0b110, wanted 0x6, and flags 0x6, 0x1 and 0x6 for types 0 to 2, type 0 is not allowed, type 1
// lacks the bits, and the result is 2. With wanted 0 the first allowed type, 1, is returned.
uint32_t VulkanPassRunner::memoryType(uint32_t allowed, VkFlags wanted) const {
    for (uint32_t i = 0; i < memory_.memoryTypeCount; ++i) {
        if ((allowed & (1u << i)) && (memory_.memoryTypes[i].propertyFlags & wanted) == wanted) return i;
    }
    throw std::runtime_error("no Vulkan memory type with the properties needed");
}

// Creates a buffer with its own memory and leaves it mapped, so that callers can use memcpy on
// mapped directly. The size must not be zero, which Vulkan does not accept for a buffer.
VulkanPassRunner::Buffer VulkanPassRunner::makeBuffer(VkDeviceSize bytes, VkFlags usage) {
    Functions& f = *fn_;
    const VkDevice device = device_.get();
    Buffer result;
    const VkBufferCreateInfo info{VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO, nullptr, 0, bytes, usage, VK_SHARING_MODE_EXCLUSIVE, 0, nullptr};
    VkBuffer buffer = nullptr;
    check(f.vkCreateBuffer(device, &info, nullptr, &buffer), "vkCreateBuffer");
    result.buffer = VulkanHandle<VkBuffer>(buffer, [&f, device](VkBuffer b) { f.vkDestroyBuffer(device, b, nullptr); });
    VkMemoryRequirements needs{};
    f.vkGetBufferMemoryRequirements(device, buffer, &needs);
    // needs.size may be larger than bytes because of the driver's rounding. Coherent memory is
    // requested because no code here flushes or invalidates the mapped range.
    const VkMemoryAllocateInfo allocation{
        VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO, nullptr, needs.size,
        memoryType(needs.memoryTypeBits, VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT)};
    VkDeviceMemory memory = nullptr;
    check(f.vkAllocateMemory(device, &allocation, nullptr, &memory), "vkAllocateMemory");
    result.memory = VulkanHandle<VkDeviceMemory>(memory, [&f, device](VkDeviceMemory m) { f.vkFreeMemory(device, m, nullptr); });
    // Each buffer has its own allocation, so offset 0 satisfies any alignment.
    check(f.vkBindBufferMemory(device, buffer, memory, 0), "vkBindBufferMemory");
    // Stays mapped for the buffer's whole life. Freeing the memory also ends the mapping, so no
    // unmap call is needed.
    check(f.vkMapMemory(device, memory, 0, bytes, 0, &result.mapped), "vkMapMemory");
    return result;
}

// Creates a 2D image with one mip level, its memory and a view of all of it. The contents are
// undefined at first, so a caller has to move it out of the undefined layout and fill it before
// reading.
VulkanPassRunner::Image VulkanPassRunner::makeImage(uint32_t width, uint32_t height, VkFlags usage) {
    Functions& f = *fn_;
    const VkDevice device = device_.get();
    Image result;
    const VkImageCreateInfo info{VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO, nullptr, 0, VK_IMAGE_TYPE_2D,
                                 VK_FORMAT_B8G8R8A8_UNORM, {width, height, 1}, 1, 1, VK_SAMPLE_COUNT_1_BIT,
                                 VK_IMAGE_TILING_OPTIMAL, usage, VK_SHARING_MODE_EXCLUSIVE, 0, nullptr,
                                 VK_IMAGE_LAYOUT_UNDEFINED};
    VkImage image = nullptr;
    check(f.vkCreateImage(device, &info, nullptr, &image), "vkCreateImage");
    result.image = VulkanHandle<VkImage>(image, [&f, device](VkImage i) { f.vkDestroyImage(device, i, nullptr); });
    VkMemoryRequirements needs{};
    f.vkGetImageMemoryRequirements(device, image, &needs);
    // No property is required: the CPU does not touch images directly, because pixels pass through
    // the mapped buffers instead.
    const VkMemoryAllocateInfo allocation{VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO, nullptr, needs.size,
                                          memoryType(needs.memoryTypeBits, 0)};
    VkDeviceMemory memory = nullptr;
    check(f.vkAllocateMemory(device, &allocation, nullptr, &memory), "vkAllocateMemory");
    result.memory = VulkanHandle<VkDeviceMemory>(memory, [&f, device](VkDeviceMemory m) { f.vkFreeMemory(device, m, nullptr); });
    check(f.vkBindImageMemory(device, image, memory, 0), "vkBindImageMemory");
    // Made only after the memory is bound, which Vulkan requires for a view. The identity swizzle
    // leaves each channel in its place.
    const VkImageViewCreateInfo viewInfo{VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO, nullptr, 0, image,
                                         VK_IMAGE_VIEW_TYPE_2D, VK_FORMAT_B8G8R8A8_UNORM,
                                         {VK_COMPONENT_SWIZZLE_IDENTITY, VK_COMPONENT_SWIZZLE_IDENTITY,
                                          VK_COMPONENT_SWIZZLE_IDENTITY, VK_COMPONENT_SWIZZLE_IDENTITY},
                                         kWholeColour};
    VkImageView view = nullptr;
    check(f.vkCreateImageView(device, &viewInfo, nullptr, &view), "vkCreateImageView");
    result.view = VulkanHandle<VkImageView>(view, [&f, device](VkImageView v) { f.vkDestroyImageView(device, v, nullptr); });
    return result;
}

// Reads a whole file as 32-bit words. The result is empty for a missing or empty file and for a
// size that is not a multiple of 4: 10 bytes make room for 2 words, but the remainder of 2 clears
// them again.
std::vector<uint32_t> readSpirv(const std::wstring& path) {
    std::ifstream file(std::filesystem::path(path), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::vector<uint32_t> words(bytes.size() / 4);
    // Copying the bytes avoids reading a char buffer through a uint32_t pointer, which could be
    // misaligned. The words keep the byte order of the file.
    if (!words.empty() && bytes.size() % 4 == 0) std::memcpy(words.data(), bytes.data(), bytes.size());
    else words.clear();
    return words;
}

// Treats an empty result from readSpirv as an error, so a shader that was not built is reported
// with its path and does not reach the driver.
VulkanHandle<VkShaderModule> VulkanPassRunner::loadModule(const std::wstring& path) {
    const std::vector<uint32_t> words = readSpirv(path);
    if (words.empty()) {
        throw std::runtime_error("no SPIR-V in " + std::filesystem::path(path).string() + " (the glslang step writes it)");
    }
    Functions& f = *fn_;
    const VkDevice device = device_.get();
    // The size is converted back from words to bytes. The words are needed only until
    // vkCreateShaderModule returns, so the local vector is enough.
    const VkShaderModuleCreateInfo info{VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO, nullptr, 0, words.size() * 4, words.data()};
    VkShaderModule module = nullptr;
    check(f.vkCreateShaderModule(device, &info, nullptr, &module), "vkCreateShaderModule");
    return VulkanHandle<VkShaderModule>(module, [&f, device](VkShaderModule m) { f.vkDestroyShaderModule(device, m, nullptr); });
}

// Combines the shared vertex stage with one pixel stage into a pipeline fixed to this render pass
// and pipeline layout. It therefore has to run after both of those have been created.
VulkanHandle<VkPipeline> VulkanPassRunner::makePipeline(VkShaderModule vertex, VkShaderModule pixel, const char* pixelEntry) {
    Functions& f = *fn_;
    const VkDevice device = device_.get();
    const VkPipelineShaderStageCreateInfo stages[] = {
        {VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO, nullptr, 0, VK_SHADER_STAGE_VERTEX_BIT, vertex, "vs_main", nullptr},
        {VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO, nullptr, 0, VK_SHADER_STAGE_FRAGMENT_BIT, pixel, pixelEntry, nullptr},
    };
    // No vertex buffer: the triangle comes from the vertex index.
    const VkPipelineVertexInputStateCreateInfo vertexInput{VK_STRUCTURE_TYPE_PIPELINE_VERTEX_INPUT_STATE_CREATE_INFO, nullptr, 0, 0, nullptr, 0, nullptr};
    const VkPipelineInputAssemblyStateCreateInfo assembly{VK_STRUCTURE_TYPE_PIPELINE_INPUT_ASSEMBLY_STATE_CREATE_INFO, nullptr, 0,
                                                          VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST, 0};
    // One viewport and one scissor, with null pointers because both are dynamic. The output size
    // can thus differ between draws without a new pipeline.
    const VkPipelineViewportStateCreateInfo viewport{VK_STRUCTURE_TYPE_PIPELINE_VIEWPORT_STATE_CREATE_INFO, nullptr, 0, 1, nullptr, 1, nullptr};
    // The renderer's rasterizer: solid, no culling, no depth bias, depth clip on.
    VkPipelineRasterizationStateCreateInfo raster{};
    raster.sType = VK_STRUCTURE_TYPE_PIPELINE_RASTERIZATION_STATE_CREATE_INFO;
    raster.polygonMode = VK_POLYGON_MODE_FILL;
    raster.cullMode = VK_CULL_MODE_NONE;
    raster.frontFace = VK_FRONT_FACE_CLOCKWISE;
    // Zero from the initialization above would not be valid, even though only filled triangles are
    // drawn.
    raster.lineWidth = 1.0f;
    VkPipelineMultisampleStateCreateInfo multisample{};
    multisample.sType = VK_STRUCTURE_TYPE_PIPELINE_MULTISAMPLE_STATE_CREATE_INFO;
    multisample.rasterizationSamples = VK_SAMPLE_COUNT_1_BIT;
    // blendEnable stays 0, so the shader's output replaces the cleared colour. The mask has to
    // name all four channels, because zero would write nothing.
    VkPipelineColorBlendAttachmentState blend{};
    blend.colorWriteMask = VK_COLOR_COMPONENT_R_BIT | VK_COLOR_COMPONENT_G_BIT | VK_COLOR_COMPONENT_B_BIT | VK_COLOR_COMPONENT_A_BIT;
    // The single blend attachment matches the single colour attachment of the subpass. The logic
    // operation is ignored because it is switched off.
    const VkPipelineColorBlendStateCreateInfo blending{VK_STRUCTURE_TYPE_PIPELINE_COLOR_BLEND_STATE_CREATE_INFO, nullptr, 0, 0,
                                                       VK_LOGIC_OP_COPY, 1, &blend, {0, 0, 0, 0}};
    // Whatever is listed here has to be set in the command buffer before the draw call, as draw
    // does for both.
    const VkEnum dynamicStates[] = {VK_DYNAMIC_STATE_VIEWPORT, VK_DYNAMIC_STATE_SCISSOR};
    const VkPipelineDynamicStateCreateInfo dynamic{VK_STRUCTURE_TYPE_PIPELINE_DYNAMIC_STATE_CREATE_INFO, nullptr, 0, 2, dynamicStates};
    const VkGraphicsPipelineCreateInfo info{VK_STRUCTURE_TYPE_GRAPHICS_PIPELINE_CREATE_INFO, nullptr, 0, 2, stages,
                                            &vertexInput, &assembly, nullptr, &viewport, &raster, &multisample,
                                            nullptr, &blending, &dynamic, pipelineLayout_.get(), renderPass_.get(),
                                            0, nullptr, -1};
    VkPipeline pipeline = nullptr;
    // The null handle means that no pipeline cache is used, and the 1 is the number of pipelines
    // created.
    check(f.vkCreateGraphicsPipelines(device, nullptr, 1, &info, nullptr, &pipeline), "vkCreateGraphicsPipelines");
    return VulkanHandle<VkPipeline>(pipeline, [&f, device](VkPipeline p) { f.vkDestroyPipeline(device, p, nullptr); });
}

// Runs one pass from start to end and returns only when the pixels are on the CPU. All objects
// made here last for this call only; the pipelines, sampler and layouts come from the constructor.
// An unknown stage name throws before anything is created.
Picture VulkanPassRunner::draw(const std::string& pixelStage, const Picture& input, const ZoomCB& constants) {
    const auto found = pipelines_.find(pixelStage);
    if (found == pipelines_.end()) throw std::runtime_error("no pipeline for " + pixelStage);
    Functions& f = *fn_;
    const VkDevice device = device_.get();
    // The output size comes from the same constants that the shader receives, so the target and
    // the shader's idea of it cannot be set differently.
    const uint32_t outW = static_cast<uint32_t>(constants.sizes[2]);
    const uint32_t outH = static_cast<uint32_t>(constants.sizes[3]);
    // Widened to 64 bits before multiplying, so large sizes do not wrap at 32 bits. At 4 bytes a
    // pixel, 640 x 480 gives 1228800 bytes.
    const VkDeviceSize inBytes = VkDeviceSize{input.width} * input.height * 4;
    const VkDeviceSize outBytes = VkDeviceSize{outW} * outH * 4;

    // Objects of this pass, released in reverse order once the queue is idle.
    Buffer upload = makeBuffer(inBytes, VK_BUFFER_USAGE_TRANSFER_SRC_BIT);
    // The input has to hold width * height pixels of 4 bytes in B, G, R, A order with no gaps
    // between rows, because the copy takes inBytes in one piece.
    std::memcpy(upload.mapped, input.pixels.data(), inBytes);
    // The usages follow the image's path: written by a copy, then sampled. The target below is the
    // reverse case, drawn to and then copied from.
    Image source = makeImage(input.width, input.height, VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT);
    Image target = makeImage(outW, outH, VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT);
    Buffer readBack = makeBuffer(outBytes, VK_BUFFER_USAGE_TRANSFER_DST_BIT);
    Buffer uniforms = makeBuffer(sizeof(ZoomCB), VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT);
    std::memcpy(uniforms.mapped, &constants, sizeof(ZoomCB));

    const VkImageView targetView = target.view.get();
    const VkFramebufferCreateInfo framebufferInfo{VK_STRUCTURE_TYPE_FRAMEBUFFER_CREATE_INFO, nullptr, 0, renderPass_.get(), 1, &targetView, outW, outH, 1};
    VkFramebuffer rawFramebuffer = nullptr;
    check(f.vkCreateFramebuffer(device, &framebufferInfo, nullptr, &rawFramebuffer), "vkCreateFramebuffer");
    // Declared after target, so it is destroyed before the view it refers to.
    const VulkanHandle<VkFramebuffer> framebuffer(rawFramebuffer, [&f, device](VkFramebuffer b) { f.vkDestroyFramebuffer(device, b, nullptr); });

    // Room for exactly one set with one descriptor of each type, matching the set layout from the
    // constructor.
    const VkDescriptorPoolSize poolSizes[] = {
        {VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, 1}, {VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE, 1}, {VK_DESCRIPTOR_TYPE_SAMPLER, 1}};
    const VkDescriptorPoolCreateInfo poolInfo{VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO, nullptr, 0, 1, 3, poolSizes};
    VkDescriptorPool rawPool = nullptr;
    check(f.vkCreateDescriptorPool(device, &poolInfo, nullptr, &rawPool), "vkCreateDescriptorPool");
    const VulkanHandle<VkDescriptorPool> pool(rawPool, [&f, device](VkDescriptorPool p) { f.vkDestroyDescriptorPool(device, p, nullptr); });
    const VkDescriptorSetLayout setLayout = setLayout_.get();
    const VkDescriptorSetAllocateInfo setInfo{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO, nullptr, rawPool, 1, &setLayout};
    // Has no handle of its own, because destroying the pool frees the sets allocated from it.
    VkDescriptorSet set = nullptr;
    check(f.vkAllocateDescriptorSets(device, &setInfo, &set), "vkAllocateDescriptorSets");
    const VkDescriptorBufferInfo bufferInfo{uniforms.buffer.get(), 0, sizeof(ZoomCB)};
    // The layout named here is the one the image must have when the draw runs; the toRead barrier
    // below puts it there.
    const VkDescriptorImageInfo textureInfo{nullptr, source.view.get(), VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL};
    // For a plain sampler descriptor only the sampler is read, so the view and layout are
    // placeholders.
    const VkDescriptorImageInfo samplerInfo{sampler_.get(), nullptr, VK_IMAGE_LAYOUT_UNDEFINED};
    const VkWriteDescriptorSet writes[] = {
        {VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET, nullptr, set, kConstantsBinding, 0, 1, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, nullptr, &bufferInfo, nullptr},
        {VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET, nullptr, set, kTextureBinding, 0, 1, VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE, &textureInfo, nullptr, nullptr},
        {VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET, nullptr, set, kSamplerBinding, 0, 1, VK_DESCRIPTOR_TYPE_SAMPLER, &samplerInfo, nullptr, nullptr},
    };
    // Done before the set is bound in the command buffer, because changing a set after binding it
    // would invalidate the recorded commands.
    f.vkUpdateDescriptorSets(device, 3, writes, 0, nullptr);

    const VkCommandBufferAllocateInfo commandInfo{VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO, nullptr, commandPool_.get(),
                                                  VK_COMMAND_BUFFER_LEVEL_PRIMARY, 1};
    VkCommandBuffer rawCommands = nullptr;
    check(f.vkAllocateCommandBuffers(device, &commandInfo, &rawCommands), "vkAllocateCommandBuffers");
    const VkCommandPool commandPool = commandPool_.get();
    // Declared after the objects it refers to, so it is freed first, while the command pool it
    // came from is still alive.
    const VulkanHandle<VkCommandBuffer> commands(
        rawCommands, [&f, device, commandPool](VkCommandBuffer c) { f.vkFreeCommandBuffers(device, commandPool, 1, &c); });

    const VkCommandBufferBeginInfo begin{VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO, nullptr, VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT, nullptr};
    check(f.vkBeginCommandBuffer(rawCommands, &begin), "vkBeginCommandBuffer");
    // The new image has no contents to keep and no earlier access to wait for, hence the undefined
    // layout and source access 0. The copy needs the transfer destination layout.
    const VkImageMemoryBarrier toUpload = imageBarrier(source.image.get(), 0, VK_ACCESS_TRANSFER_WRITE_BIT,
                                                       VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
    f.vkCmdPipelineBarrier(rawCommands, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT, 0, 0, nullptr, 0, nullptr, 1, &toUpload);
    const VkBufferImageCopy inputRegion{0, 0, 0, kColourLayer, {0, 0, 0}, {input.width, input.height, 1}};
    f.vkCmdCopyBufferToImage(rawCommands, upload.buffer.get(), source.image.get(), VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &inputRegion);
    // Makes the uploaded pixels visible to the pixel shader and changes the layout to the one
    // promised in textureInfo. Without it the shader could sample the image before the copy has
    // finished.
    const VkImageMemoryBarrier toRead = imageBarrier(source.image.get(), VK_ACCESS_TRANSFER_WRITE_BIT, VK_ACCESS_SHADER_READ_BIT,
                                                     VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
    f.vkCmdPipelineBarrier(rawCommands, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT, 0, 0, nullptr, 0, nullptr, 1, &toRead);

    VkClearValue opaqueBlack{};
    // The other three channels are already 0 from the initialization; without this line the target
    // would be cleared to transparent black.
    opaqueBlack.color[3] = 1.0f;
    const VkRenderPassBeginInfo passBegin{VK_STRUCTURE_TYPE_RENDER_PASS_BEGIN_INFO, nullptr, renderPass_.get(), rawFramebuffer,
                                          {{0, 0}, {outW, outH}}, 1, &opaqueBlack};
    // Clears the target on entry, since the attachment's load operation is clear. Inline means
    // that the commands are recorded in this buffer and not in secondary ones.
    f.vkCmdBeginRenderPass(rawCommands, &passBegin, VK_SUBPASS_CONTENTS_INLINE);
    f.vkCmdBindPipeline(rawCommands, VK_PIPELINE_BIND_POINT_GRAPHICS, found->second.get());
    f.vkCmdBindDescriptorSets(rawCommands, VK_PIPELINE_BIND_POINT_GRAPHICS, pipelineLayout_.get(), 0, 1, &set, 0, nullptr);
    // Flipped, so that clip-space y points up as in D3D: (x, 1) is the top row.
    const VkViewport viewport{0.0f, static_cast<float>(outH), static_cast<float>(outW), -static_cast<float>(outH), 0.0f, 1.0f};
    // With outH = 100 the viewport has y = 100 and height -100, so its centre is at 50. Clip-space
    // y = 1 lands at 50 - 50 = 0, the top row, and y = -1 at 100, the bottom.
    f.vkCmdSetViewport(rawCommands, 0, 1, &viewport);
    // Given in framebuffer pixels, which the flipped viewport does not affect, so the rectangle
    // starts at the top left with a positive size.
    const VkRect2D scissor{{0, 0}, {outW, outH}};
    f.vkCmdSetScissor(rawCommands, 0, 1, &scissor);
    // Three vertices, one instance: a single triangle whose corners the vertex shader derives from
    // the indices 0, 1 and 2.
    f.vkCmdDraw(rawCommands, 3, 1, 0, 0);
    // Ending the pass also moves the target to the transfer source layout, which is why the copy
    // below needs no image barrier before it.
    f.vkCmdEndRenderPass(rawCommands);

    const VkBufferImageCopy outputRegion{0, 0, 0, kColourLayer, {0, 0, 0}, {outW, outH, 1}};
    f.vkCmdCopyImageToBuffer(rawCommands, target.image.get(), VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, readBack.buffer.get(), 1, &outputRegion);
    // Waiting for the queue shows that the copy has finished, but the barrier is what makes its
    // writes visible to reads by the CPU.
    const VkMemoryBarrier toHost{VK_STRUCTURE_TYPE_MEMORY_BARRIER, nullptr, VK_ACCESS_TRANSFER_WRITE_BIT, VK_ACCESS_HOST_READ_BIT};
    f.vkCmdPipelineBarrier(rawCommands, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_HOST_BIT, 0, 1, &toHost, 0, nullptr, 0, nullptr);
    check(f.vkEndCommandBuffer(rawCommands), "vkEndCommandBuffer");

    const VkSubmitInfo submit{VK_STRUCTURE_TYPE_SUBMIT_INFO, nullptr, 0, nullptr, nullptr, 1, &rawCommands, 0, nullptr};
    // No fence is passed, because the next line waits for the whole queue. The command buffer and
    // everything it refers to must stay alive until then.
    check(f.vkQueueSubmit(queue_, 1, &submit, nullptr), "vkQueueSubmit");
    // Must come before readBack.mapped is read and before the objects of this pass are released on
    // return.
    check(f.vkQueueWaitIdle(queue_), "vkQueueWaitIdle");

    Picture output(outW, outH);
    // The rows in the buffer are tightly packed, as outputRegion asks, so one copy of outBytes is
    // enough. Output.pixels must already have room for outW * outH pixels of 4 bytes.
    std::memcpy(output.pixels.data(), readBack.mapped, outBytes);
    return output;
}
