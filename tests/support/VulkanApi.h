/*
 * Declares handles, constants, structures and function prototypes with which a caller can drive a
 * Vulkan loader found at run time, without linking to it. Most structures are filled by position
 * and read as raw memory on the other side of the call, so member order, width and padding are the
 * contract: moving or resizing a member still compiles but makes the driver read wrong data.
 * Create-info structures start with an sType tag and a pNext pointer, and refer to their arrays by
 * a count followed by a pointer. The prototypes supply only types, from which the runner derives
 * its function pointers with decltype.
 */
#pragma once

// The little of the Vulkan 1.1 C interface that VulkanPassRunner uses, declared from the
// documented interface because MinGW carries no Vulkan headers. Names, values and layouts are
// Vulkan's own; the functions are never linked, only looked up in vulkan-1.dll at run time.

#include <cstddef>
#include <cstdint>

// Vulkan makes non-dispatchable handles such as VkImage 64 bits wide on all platforms. In a 32-bit
// build a pointer would take 4 bytes, which would shift the structure members after it and break
// the call arguments, so such a build stops here.
static_assert(sizeof(void*) == 8, "non-dispatchable handles are declared as 64-bit pointers");

namespace vk {

// Each use makes a pointer to its own incomplete struct, so passing a VkImage where a VkBuffer is
// expected does not compile. Being pointers, handles accept nullptr as the null handle and can be
// tested as conditions, which VulkanHandle relies on before it releases one.
#define LUMENVIK_VK_HANDLE(name) using name = struct name##_T*;
LUMENVIK_VK_HANDLE(VkInstance)
LUMENVIK_VK_HANDLE(VkPhysicalDevice)
LUMENVIK_VK_HANDLE(VkDevice)
LUMENVIK_VK_HANDLE(VkQueue)
LUMENVIK_VK_HANDLE(VkCommandBuffer)
LUMENVIK_VK_HANDLE(VkDeviceMemory)
LUMENVIK_VK_HANDLE(VkBuffer)
LUMENVIK_VK_HANDLE(VkImage)
LUMENVIK_VK_HANDLE(VkImageView)
LUMENVIK_VK_HANDLE(VkSampler)
LUMENVIK_VK_HANDLE(VkShaderModule)
LUMENVIK_VK_HANDLE(VkDescriptorSetLayout)
LUMENVIK_VK_HANDLE(VkPipelineLayout)
LUMENVIK_VK_HANDLE(VkRenderPass)
LUMENVIK_VK_HANDLE(VkPipeline)
LUMENVIK_VK_HANDLE(VkFramebuffer)
LUMENVIK_VK_HANDLE(VkDescriptorPool)
LUMENVIK_VK_HANDLE(VkDescriptorSet)
LUMENVIK_VK_HANDLE(VkCommandPool)
LUMENVIK_VK_HANDLE(VkSemaphore)
LUMENVIK_VK_HANDLE(VkBufferView)
LUMENVIK_VK_HANDLE(VkPipelineCache)
LUMENVIK_VK_HANDLE(VkFence)
#undef LUMENVIK_VK_HANDLE

using VkFlags = uint32_t;
using VkBool32 = uint32_t;
using VkDeviceSize = uint64_t;
using VkResult = int32_t;
using VkStructureType = int32_t;
using VkEnum = int32_t;  // every other enumeration: 32 bits, as in C

// These two stay incomplete because they are only pointed to. A null allocator makes Vulkan use
// its own host allocation, and a null specialization leaves the shader constants at their
// defaults.
struct VkAllocationCallbacks;
struct VkSpecializationInfo;

// Zero is the plain success. Vulkan's negative results are errors and its positive ones are
// statuses that are not errors, so a comparison with VK_SUCCESS also rejects the positive ones.
constexpr VkResult VK_SUCCESS = 0;
// Returned by vkCreateInstance when the loader is present but finds no usable driver, which is a
// different case from a missing vulkan-1.dll.
constexpr VkResult VK_ERROR_INCOMPATIBLE_DRIVER = -9;

// The tag has to match the structure it is stored in, since the receiver sees only a pointer. The
// numbers are not contiguous: 20 is followed by 22, for example, because 21 belongs to the
// tessellation state, which has no structure here.
constexpr VkStructureType VK_STRUCTURE_TYPE_APPLICATION_INFO = 0;
constexpr VkStructureType VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO = 1;
constexpr VkStructureType VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO = 2;
constexpr VkStructureType VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO = 3;
constexpr VkStructureType VK_STRUCTURE_TYPE_SUBMIT_INFO = 4;
constexpr VkStructureType VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO = 5;
constexpr VkStructureType VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO = 12;
constexpr VkStructureType VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO = 14;
constexpr VkStructureType VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO = 15;
constexpr VkStructureType VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO = 16;
constexpr VkStructureType VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO = 18;
constexpr VkStructureType VK_STRUCTURE_TYPE_PIPELINE_VERTEX_INPUT_STATE_CREATE_INFO = 19;
constexpr VkStructureType VK_STRUCTURE_TYPE_PIPELINE_INPUT_ASSEMBLY_STATE_CREATE_INFO = 20;
constexpr VkStructureType VK_STRUCTURE_TYPE_PIPELINE_VIEWPORT_STATE_CREATE_INFO = 22;
constexpr VkStructureType VK_STRUCTURE_TYPE_PIPELINE_RASTERIZATION_STATE_CREATE_INFO = 23;
constexpr VkStructureType VK_STRUCTURE_TYPE_PIPELINE_MULTISAMPLE_STATE_CREATE_INFO = 24;
constexpr VkStructureType VK_STRUCTURE_TYPE_PIPELINE_COLOR_BLEND_STATE_CREATE_INFO = 26;
constexpr VkStructureType VK_STRUCTURE_TYPE_PIPELINE_DYNAMIC_STATE_CREATE_INFO = 27;
constexpr VkStructureType VK_STRUCTURE_TYPE_GRAPHICS_PIPELINE_CREATE_INFO = 28;
constexpr VkStructureType VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO = 30;
constexpr VkStructureType VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO = 31;
constexpr VkStructureType VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO = 32;
constexpr VkStructureType VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO = 33;
constexpr VkStructureType VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO = 34;
constexpr VkStructureType VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET = 35;
constexpr VkStructureType VK_STRUCTURE_TYPE_FRAMEBUFFER_CREATE_INFO = 37;
constexpr VkStructureType VK_STRUCTURE_TYPE_RENDER_PASS_CREATE_INFO = 38;
constexpr VkStructureType VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO = 39;
constexpr VkStructureType VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO = 40;
constexpr VkStructureType VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO = 42;
constexpr VkStructureType VK_STRUCTURE_TYPE_RENDER_PASS_BEGIN_INFO = 43;
constexpr VkStructureType VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER = 45;
constexpr VkStructureType VK_STRUCTURE_TYPE_MEMORY_BARRIER = 46;

// The major version sits from bit 22 and the minor from bit 12, with the patch in the low bits:
// 1.1.0 gives 4194304 + 4096 = 4198400.
constexpr uint32_t VK_API_VERSION_1_1 = (1u << 22) | (1u << 12);
// Given as both the source and the destination family of a barrier, it means that the image stays
// with its queue family and only access and layout change.
constexpr uint32_t VK_QUEUE_FAMILY_IGNORED = ~0u;
// Stands for the commands outside the render pass in a subpass dependency: as the destination,
// those recorded after it. It has the same bits as VK_QUEUE_FAMILY_IGNORED but belongs in a
// different field.
constexpr uint32_t VK_SUBPASS_EXTERNAL = ~0u;
// An upper limit for maxLod beyond any real mip chain, so that the sampler does not restrict the
// level.
constexpr float VK_LOD_CLAMP_NONE = 1000.0f;

// The name gives the byte order in memory: blue, green, red, alpha. Read as a little-endian
// uint32_t, a pixel is 0xAARRGGBB, so opaque red is 0xFFFF0000.
constexpr VkEnum VK_FORMAT_B8G8R8A8_UNORM = 44;
constexpr VkEnum VK_IMAGE_TYPE_2D = 1;
constexpr VkEnum VK_IMAGE_VIEW_TYPE_2D = 1;
constexpr VkEnum VK_IMAGE_TILING_OPTIMAL = 0;
constexpr VkEnum VK_SHARING_MODE_EXCLUSIVE = 0;
// As the old layout of a transition, this allows the previous contents to be thrown away. It
// therefore suits an image that is about to be filled or cleared completely, and not one whose
// pixels are still needed.
constexpr VkEnum VK_IMAGE_LAYOUT_UNDEFINED = 0;
constexpr VkEnum VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL = 2;
constexpr VkEnum VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL = 5;
constexpr VkEnum VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL = 6;
constexpr VkEnum VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL = 7;
constexpr VkEnum VK_COMPONENT_SWIZZLE_IDENTITY = 0;
constexpr VkEnum VK_COMMAND_BUFFER_LEVEL_PRIMARY = 0;
// The border colour takes effect only with the clamp-to-border address mode: samples outside the
// image then read as (0, 0, 0, 1).
constexpr VkEnum VK_BORDER_COLOR_FLOAT_OPAQUE_BLACK = 2;
constexpr VkEnum VK_FILTER_LINEAR = 1;
constexpr VkEnum VK_SAMPLER_MIPMAP_MODE_LINEAR = 1;
constexpr VkEnum VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_BORDER = 3;
constexpr VkEnum VK_COMPARE_OP_NEVER = 0;
// The sampler and the sampled image are separate descriptor types, matching shaders that declare a
// texture and a sampler as two objects. A combined image sampler would be another type with
// another value.
constexpr VkEnum VK_DESCRIPTOR_TYPE_SAMPLER = 0;
constexpr VkEnum VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE = 2;
constexpr VkEnum VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER = 6;
constexpr VkEnum VK_PIPELINE_BIND_POINT_GRAPHICS = 0;
constexpr VkEnum VK_DYNAMIC_STATE_VIEWPORT = 0;
constexpr VkEnum VK_DYNAMIC_STATE_SCISSOR = 1;
constexpr VkEnum VK_FRONT_FACE_CLOCKWISE = 1;
constexpr VkEnum VK_LOGIC_OP_COPY = 3;
constexpr VkEnum VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST = 3;
constexpr VkEnum VK_POLYGON_MODE_FILL = 0;
constexpr VkEnum VK_ATTACHMENT_LOAD_OP_CLEAR = 1;
constexpr VkEnum VK_ATTACHMENT_LOAD_OP_DONT_CARE = 2;
constexpr VkEnum VK_ATTACHMENT_STORE_OP_STORE = 0;
constexpr VkEnum VK_ATTACHMENT_STORE_OP_DONT_CARE = 1;
constexpr VkEnum VK_SUBPASS_CONTENTS_INLINE = 0;

// From here on the constants are bits that can be joined with |, unlike the enumerations above,
// whose values are alternatives. The same number means different things in different groups: 0x1
// is a sample count, a usage, a queue capability or a shader stage depending on the field.
constexpr VkFlags VK_SAMPLE_COUNT_1_BIT = 0x1;
constexpr VkFlags VK_IMAGE_USAGE_TRANSFER_SRC_BIT = 0x1;
constexpr VkFlags VK_IMAGE_USAGE_TRANSFER_DST_BIT = 0x2;
constexpr VkFlags VK_IMAGE_USAGE_SAMPLED_BIT = 0x4;
constexpr VkFlags VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT = 0x10;
// Host visible memory can be mapped. Host coherent memory also needs no explicit flush or
// invalidate around CPU access, so code that skips those calls has to ask for both bits, 0x6
// together.
constexpr VkFlags VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT = 0x2;
constexpr VkFlags VK_MEMORY_PROPERTY_HOST_COHERENT_BIT = 0x4;
constexpr VkFlags VK_QUEUE_GRAPHICS_BIT = 0x1;
constexpr VkFlags VK_SHADER_STAGE_VERTEX_BIT = 0x1;
constexpr VkFlags VK_SHADER_STAGE_FRAGMENT_BIT = 0x10;
// As a source stage with no access bits, top of pipe means there is nothing earlier to wait for.
constexpr VkFlags VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT = 0x1;
constexpr VkFlags VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT = 0x80;
constexpr VkFlags VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT = 0x400;
constexpr VkFlags VK_PIPELINE_STAGE_TRANSFER_BIT = 0x1000;
constexpr VkFlags VK_PIPELINE_STAGE_HOST_BIT = 0x4000;
constexpr VkFlags VK_IMAGE_ASPECT_COLOR_BIT = 0x1;
constexpr VkFlags VK_BUFFER_USAGE_TRANSFER_SRC_BIT = 0x1;
constexpr VkFlags VK_BUFFER_USAGE_TRANSFER_DST_BIT = 0x2;
constexpr VkFlags VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT = 0x10;
// An access bit goes with a pipeline stage that can perform that access: shader reads with a
// shader stage, transfer writes with the transfer stage, host reads with the host stage.
constexpr VkFlags VK_ACCESS_SHADER_READ_BIT = 0x20;
constexpr VkFlags VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT = 0x100;
constexpr VkFlags VK_ACCESS_TRANSFER_READ_BIT = 0x800;
constexpr VkFlags VK_ACCESS_TRANSFER_WRITE_BIT = 0x1000;
constexpr VkFlags VK_ACCESS_HOST_READ_BIT = 0x2000;
constexpr VkFlags VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT = 0x1;
constexpr VkFlags VK_COLOR_COMPONENT_R_BIT = 0x1;
constexpr VkFlags VK_COLOR_COMPONENT_G_BIT = 0x2;
constexpr VkFlags VK_COLOR_COMPONENT_B_BIT = 0x4;
constexpr VkFlags VK_COLOR_COMPONENT_A_BIT = 0x8;
// Zero because culling nothing is the absence of the front and back bits.
constexpr VkFlags VK_CULL_MODE_NONE = 0;

struct VkExtent2D {
    uint32_t width;
    uint32_t height;
};
struct VkExtent3D {
    uint32_t width;
    uint32_t height;
    uint32_t depth;
};
struct VkOffset2D {
    int32_t x;
    int32_t y;
};
struct VkOffset3D {
    int32_t x;
    int32_t y;
    int32_t z;
};
// The offset is signed and the extent unsigned, so a braced initializer reads {{x, y}, {width,
// height}}.
struct VkRect2D {
    VkOffset2D offset;
    VkExtent2D extent;
};
// From Vulkan 1.1 the height may be negative, which turns the y axis over; y then names the bottom
// edge instead of the top one.
struct VkViewport {
    float x, y, width, height, minDepth, maxDepth;
};
// Both views share the same 16 bytes, and the attachment's format decides which one is read.
// Braces initialize the first member, so VkClearValue{} sets the four colour floats to zero, alpha
// included.
union VkClearValue {
    float color[4];
    struct {
        float depth;
        uint32_t stencil;
    } depthStencil;
};

// On a 64-bit build pNext starts at offset 8, with 4 bytes of padding after sType. The same holds
// in the other structures that open with this pair.
struct VkApplicationInfo {
    VkStructureType sType;
    const void* pNext;
    const char* pApplicationName;
    uint32_t applicationVersion;
    const char* pEngineName;
    uint32_t engineVersion;
    // The highest Vulkan version the program means to use, not the version of the program itself.
    uint32_t apiVersion;
};
struct VkInstanceCreateInfo {
    VkStructureType sType;
    const void* pNext;
    VkFlags flags;
    const VkApplicationInfo* pApplicationInfo;
    uint32_t enabledLayerCount;
    const char* const* ppEnabledLayerNames;
    uint32_t enabledExtensionCount;
    const char* const* ppEnabledExtensionNames;
};

// Only the name is read; the limits and sparse properties that follow it are kept as bytes of
// their documented size.
struct VkPhysicalDeviceProperties {
    // The driver writes this whole structure, so its total size matters even for members nobody
    // reads. Five 4-byte values take 20 bytes, and the name and UUID bring that to 292.
    uint32_t apiVersion;
    uint32_t driverVersion;
    uint32_t vendorID;
    uint32_t deviceID;
    VkEnum deviceType;
    char deviceName[256];
    uint8_t pipelineCacheUUID[16];
    // The real limits contain 64-bit members and so start on an 8-byte boundary: offset 296, not
    // 292. With the 504 and 20 bytes the content ends at 820 and the size rounds up to 824.
    // Without alignas the structure would be only 816 bytes, and the driver would write past its
    // end.
    alignas(8) uint8_t limits[504];
    uint8_t sparseProperties[20];
};
// Describes one family; its position in the returned array is the family index that queue and
// command pool creation expect.
struct VkQueueFamilyProperties {
    VkFlags queueFlags;
    uint32_t queueCount;
    uint32_t timestampValidBits;
    VkExtent3D minImageTransferGranularity;
};
// One way of using a heap: heapIndex selects an entry of memoryHeaps, and several types may share
// a heap while differing in propertyFlags.
struct VkMemoryType {
    VkFlags propertyFlags;
    uint32_t heapIndex;
};
struct VkMemoryHeap {
    VkDeviceSize size;
    VkFlags flags;
};
// Both arrays have fixed capacity, and only the first memoryTypeCount and memoryHeapCount entries
// are meaningful. An index into memoryTypes is what an allocation takes as memoryTypeIndex.
struct VkPhysicalDeviceMemoryProperties {
    uint32_t memoryTypeCount;
    VkMemoryType memoryTypes[32];
    uint32_t memoryHeapCount;
    VkMemoryHeap memoryHeaps[16];
};
struct VkDeviceQueueCreateInfo {
    VkStructureType sType;
    const void* pNext;
    VkFlags flags;
    uint32_t queueFamilyIndex;
    uint32_t queueCount;
    // Points to queueCount floats from 0 to 1, one priority for each queue.
    const float* pQueuePriorities;
};
struct VkDeviceCreateInfo {
    VkStructureType sType;
    const void* pNext;
    VkFlags flags;
    uint32_t queueCreateInfoCount;
    const VkDeviceQueueCreateInfo* pQueueCreateInfos;
    uint32_t enabledLayerCount;
    const char* const* ppEnabledLayerNames;
    uint32_t enabledExtensionCount;
    const char* const* ppEnabledExtensionNames;
    // A null pointer turns on no optional device features. It is untyped because the features
    // structure is not declared here.
    const void* pEnabledFeatures;
};
struct VkBufferCreateInfo {
    VkStructureType sType;
    const void* pNext;
    VkFlags flags;
    VkDeviceSize size;
    VkFlags usage;
    VkEnum sharingMode;
    // The family list is read only for concurrent sharing; with exclusive sharing a zero count and
    // a null pointer are enough.
    uint32_t queueFamilyIndexCount;
    const uint32_t* pQueueFamilyIndices;
};
// Filled by the driver for one buffer or image. The size can be larger than the one requested, so
// allocations have to use this size. Bit i of memoryTypeBits says that memoryTypes[i] may be used:
// 0b101 allows types 0 and 2.
struct VkMemoryRequirements {
    VkDeviceSize size;
    VkDeviceSize alignment;
    uint32_t memoryTypeBits;
};
struct VkMemoryAllocateInfo {
    VkStructureType sType;
    const void* pNext;
    VkDeviceSize allocationSize;
    uint32_t memoryTypeIndex;
};
// A 2D image still has a three-part extent, with a depth of 1. Each kind of use, such as sampling
// or being copied to, has to be named in usage at creation.
struct VkImageCreateInfo {
    VkStructureType sType;
    const void* pNext;
    VkFlags flags;
    VkEnum imageType;
    VkEnum format;
    VkExtent3D extent;
    uint32_t mipLevels;
    uint32_t arrayLayers;
    VkFlags samples;
    VkEnum tiling;
    VkFlags usage;
    VkEnum sharingMode;
    uint32_t queueFamilyIndexCount;
    const uint32_t* pQueueFamilyIndices;
    VkEnum initialLayout;
};
struct VkComponentMapping {
    VkEnum r, g, b, a;
};
// Covers a span of mip levels and array layers, for views and barriers. VkImageSubresourceLayers
// below looks similar but names a single level, so their braced values cannot be exchanged.
struct VkImageSubresourceRange {
    VkFlags aspectMask;
    uint32_t baseMipLevel;
    uint32_t levelCount;
    uint32_t baseArrayLayer;
    uint32_t layerCount;
};
struct VkImageSubresourceLayers {
    VkFlags aspectMask;
    uint32_t mipLevel;
    uint32_t baseArrayLayer;
    uint32_t layerCount;
};
struct VkImageViewCreateInfo {
    VkStructureType sType;
    const void* pNext;
    VkFlags flags;
    VkImage image;
    VkEnum viewType;
    VkEnum format;
    VkComponentMapping components;
    VkImageSubresourceRange subresourceRange;
};
// Some members count only when their switch is on: maxAnisotropy with anisotropyEnable, and
// compareOp with compareEnable.
struct VkSamplerCreateInfo {
    VkStructureType sType;
    const void* pNext;
    VkFlags flags;
    VkEnum magFilter;
    VkEnum minFilter;
    VkEnum mipmapMode;
    VkEnum addressModeU;
    VkEnum addressModeV;
    VkEnum addressModeW;
    float mipLodBias;
    VkBool32 anisotropyEnable;
    float maxAnisotropy;
    VkBool32 compareEnable;
    VkEnum compareOp;
    float minLod;
    float maxLod;
    VkEnum borderColor;
    VkBool32 unnormalizedCoordinates;
};
struct VkShaderModuleCreateInfo {
    VkStructureType sType;
    const void* pNext;
    VkFlags flags;
    // Counted in bytes although pCode points to 32-bit words, and it has to be a multiple of 4. A
    // module of 300 words has a codeSize of 1200.
    size_t codeSize;
    const uint32_t* pCode;
};
struct VkDescriptorSetLayoutBinding {
    uint32_t binding;
    VkEnum descriptorType;
    uint32_t descriptorCount;
    VkFlags stageFlags;
    // When null, the sampler comes from a descriptor write. Otherwise it points to samplers fixed
    // into the layout.
    const VkSampler* pImmutableSamplers;
};
struct VkDescriptorSetLayoutCreateInfo {
    VkStructureType sType;
    const void* pNext;
    VkFlags flags;
    uint32_t bindingCount;
    const VkDescriptorSetLayoutBinding* pBindings;
};
struct VkPipelineLayoutCreateInfo {
    VkStructureType sType;
    const void* pNext;
    VkFlags flags;
    uint32_t setLayoutCount;
    const VkDescriptorSetLayout* pSetLayouts;
    uint32_t pushConstantRangeCount;
    // Untyped because no push constant structure is declared here, so the count before it has to
    // stay 0.
    const void* pPushConstantRanges;
};
// The render pass itself moves the image from initialLayout to the layout used in the subpass, and
// at the end to finalLayout. No separate barrier is needed for these layout changes.
struct VkAttachmentDescription {
    VkFlags flags;
    VkEnum format;
    VkFlags samples;
    VkEnum loadOp;
    VkEnum storeOp;
    VkEnum stencilLoadOp;
    VkEnum stencilStoreOp;
    VkEnum initialLayout;
    VkEnum finalLayout;
};
// The attachment number is an index into the render pass's pAttachments, and thereby also into the
// framebuffer's views and the clear values.
struct VkAttachmentReference {
    uint32_t attachment;
    VkEnum layout;
};
struct VkSubpassDescription {
    VkFlags flags;
    VkEnum pipelineBindPoint;
    uint32_t inputAttachmentCount;
    const VkAttachmentReference* pInputAttachments;
    uint32_t colorAttachmentCount;
    const VkAttachmentReference* pColorAttachments;
    const VkAttachmentReference* pResolveAttachments;
    const VkAttachmentReference* pDepthStencilAttachment;
    uint32_t preserveAttachmentCount;
    const uint32_t* pPreserveAttachments;
};
// Orders work between two subpasses, or between a subpass and the commands outside the pass. The
// stage masks say what waits for what, and the access masks say which writes become visible to
// which accesses.
struct VkSubpassDependency {
    uint32_t srcSubpass;
    uint32_t dstSubpass;
    VkFlags srcStageMask;
    VkFlags dstStageMask;
    VkFlags srcAccessMask;
    VkFlags dstAccessMask;
    VkFlags dependencyFlags;
};
struct VkRenderPassCreateInfo {
    VkStructureType sType;
    const void* pNext;
    VkFlags flags;
    uint32_t attachmentCount;
    const VkAttachmentDescription* pAttachments;
    uint32_t subpassCount;
    const VkSubpassDescription* pSubpasses;
    uint32_t dependencyCount;
    const VkSubpassDependency* pDependencies;
};
struct VkPipelineShaderStageCreateInfo {
    VkStructureType sType;
    const void* pNext;
    VkFlags flags;
    VkFlags stage;
    VkShaderModule module;
    // Must equal the name of an entry point inside the module, which need not be "main".
    const char* pName;
    const VkSpecializationInfo* pSpecializationInfo;
};
// With both counts at zero the vertex shader receives no attributes and has to build its output
// from built-in values such as the vertex index.
struct VkPipelineVertexInputStateCreateInfo {
    VkStructureType sType;
    const void* pNext;
    VkFlags flags;
    uint32_t vertexBindingDescriptionCount;
    const void* pVertexBindingDescriptions;
    uint32_t vertexAttributeDescriptionCount;
    const void* pVertexAttributeDescriptions;
};
struct VkPipelineInputAssemblyStateCreateInfo {
    VkStructureType sType;
    const void* pNext;
    VkFlags flags;
    VkEnum topology;
    VkBool32 primitiveRestartEnable;
};
// The counts are needed even when viewport and scissor are dynamic. In that case only the two
// pointers are ignored and may be null.
struct VkPipelineViewportStateCreateInfo {
    VkStructureType sType;
    const void* pNext;
    VkFlags flags;
    uint32_t viewportCount;
    const VkViewport* pViewports;
    uint32_t scissorCount;
    const VkRect2D* pScissors;
};
struct VkPipelineRasterizationStateCreateInfo {
    VkStructureType sType;
    const void* pNext;
    VkFlags flags;
    VkBool32 depthClampEnable;
    VkBool32 rasterizerDiscardEnable;
    VkEnum polygonMode;
    VkFlags cullMode;
    VkEnum frontFace;
    VkBool32 depthBiasEnable;
    float depthBiasConstantFactor;
    float depthBiasClamp;
    float depthBiasSlopeFactor;
    // Has to be 1.0 unless the wide lines feature is enabled, even when no lines are drawn, so
    // zero-initializing the structure is not enough.
    float lineWidth;
};
struct VkPipelineMultisampleStateCreateInfo {
    VkStructureType sType;
    const void* pNext;
    VkFlags flags;
    VkFlags rasterizationSamples;
    VkBool32 sampleShadingEnable;
    float minSampleShading;
    // A null mask means that all samples are covered.
    const uint32_t* pSampleMask;
    VkBool32 alphaToCoverageEnable;
    VkBool32 alphaToOneEnable;
};
// With blendEnable at 0 the factors and operations are ignored and the shader's colour replaces
// the old one. The write mask still applies, so a mask of 0 would leave the attachment untouched.
struct VkPipelineColorBlendAttachmentState {
    VkBool32 blendEnable;
    VkEnum srcColorBlendFactor;
    VkEnum dstColorBlendFactor;
    VkEnum colorBlendOp;
    VkEnum srcAlphaBlendFactor;
    VkEnum dstAlphaBlendFactor;
    VkEnum alphaBlendOp;
    VkFlags colorWriteMask;
};
struct VkPipelineColorBlendStateCreateInfo {
    VkStructureType sType;
    const void* pNext;
    VkFlags flags;
    VkBool32 logicOpEnable;
    VkEnum logicOp;
    uint32_t attachmentCount;
    const VkPipelineColorBlendAttachmentState* pAttachments;
    float blendConstants[4];
};
struct VkPipelineDynamicStateCreateInfo {
    VkStructureType sType;
    const void* pNext;
    VkFlags flags;
    uint32_t dynamicStateCount;
    const VkEnum* pDynamicStates;
};
// The pointers must stay valid only during the creation call. The tessellation and depth-stencil
// pointers may be null when the pipeline has no tessellation stages and its subpass has no depth
// attachment.
struct VkGraphicsPipelineCreateInfo {
    VkStructureType sType;
    const void* pNext;
    VkFlags flags;
    uint32_t stageCount;
    const VkPipelineShaderStageCreateInfo* pStages;
    const VkPipelineVertexInputStateCreateInfo* pVertexInputState;
    const VkPipelineInputAssemblyStateCreateInfo* pInputAssemblyState;
    const void* pTessellationState;
    const VkPipelineViewportStateCreateInfo* pViewportState;
    const VkPipelineRasterizationStateCreateInfo* pRasterizationState;
    const VkPipelineMultisampleStateCreateInfo* pMultisampleState;
    const void* pDepthStencilState;
    const VkPipelineColorBlendStateCreateInfo* pColorBlendState;
    const VkPipelineDynamicStateCreateInfo* pDynamicState;
    VkPipelineLayout layout;
    VkRenderPass renderPass;
    uint32_t subpass;
    VkPipeline basePipelineHandle;
    int32_t basePipelineIndex;
};
// The views are matched by position to the render pass's attachments, and each has to be at least
// width by height in size.
struct VkFramebufferCreateInfo {
    VkStructureType sType;
    const void* pNext;
    VkFlags flags;
    VkRenderPass renderPass;
    uint32_t attachmentCount;
    const VkImageView* pAttachments;
    uint32_t width;
    uint32_t height;
    uint32_t layers;
};
struct VkDescriptorPoolSize {
    VkEnum type;
    uint32_t descriptorCount;
};
// Two limits apply together: maxSets for the number of sets, and poolSizes for the total
// descriptors of each type over all those sets.
struct VkDescriptorPoolCreateInfo {
    VkStructureType sType;
    const void* pNext;
    VkFlags flags;
    uint32_t maxSets;
    uint32_t poolSizeCount;
    const VkDescriptorPoolSize* pPoolSizes;
};
struct VkDescriptorSetAllocateInfo {
    VkStructureType sType;
    const void* pNext;
    VkDescriptorPool descriptorPool;
    uint32_t descriptorSetCount;
    const VkDescriptorSetLayout* pSetLayouts;
};
// The descriptor type decides what is read: a sampler descriptor uses only the sampler, and a
// sampled image uses the view and its layout.
struct VkDescriptorImageInfo {
    VkSampler sampler;
    VkImageView imageView;
    VkEnum imageLayout;
};
struct VkDescriptorBufferInfo {
    VkBuffer buffer;
    VkDeviceSize offset;
    VkDeviceSize range;
};
// Only one of the three info pointers is read, chosen by descriptorType, and it points to
// descriptorCount elements.
struct VkWriteDescriptorSet {
    VkStructureType sType;
    const void* pNext;
    VkDescriptorSet dstSet;
    uint32_t dstBinding;
    uint32_t dstArrayElement;
    uint32_t descriptorCount;
    VkEnum descriptorType;
    const VkDescriptorImageInfo* pImageInfo;
    const VkDescriptorBufferInfo* pBufferInfo;
    const VkBufferView* pTexelBufferView;
};
struct VkCommandPoolCreateInfo {
    VkStructureType sType;
    const void* pNext;
    VkFlags flags;
    uint32_t queueFamilyIndex;
};
struct VkCommandBufferAllocateInfo {
    VkStructureType sType;
    const void* pNext;
    VkCommandPool commandPool;
    VkEnum level;
    uint32_t commandBufferCount;
};
struct VkCommandBufferBeginInfo {
    VkStructureType sType;
    const void* pNext;
    VkFlags flags;
    // Read only for secondary command buffers, so null is right for primary ones.
    const void* pInheritanceInfo;
};
struct VkMemoryBarrier {
    VkStructureType sType;
    const void* pNext;
    VkFlags srcAccessMask;
    VkFlags dstAccessMask;
};
struct VkImageMemoryBarrier {
    VkStructureType sType;
    const void* pNext;
    VkFlags srcAccessMask;
    VkFlags dstAccessMask;
    VkEnum oldLayout;
    VkEnum newLayout;
    uint32_t srcQueueFamilyIndex;
    uint32_t dstQueueFamilyIndex;
    VkImage image;
    VkImageSubresourceRange subresourceRange;
};
// A row length and image height of 0 mean that the buffer is tightly packed according to
// imageExtent. Non-zero values are counted in texels, not bytes.
struct VkBufferImageCopy {
    VkDeviceSize bufferOffset;
    uint32_t bufferRowLength;
    uint32_t bufferImageHeight;
    VkImageSubresourceLayers imageSubresource;
    VkOffset3D imageOffset;
    VkExtent3D imageExtent;
};
struct VkRenderPassBeginInfo {
    VkStructureType sType;
    const void* pNext;
    VkRenderPass renderPass;
    VkFramebuffer framebuffer;
    VkRect2D renderArea;
    uint32_t clearValueCount;
    const VkClearValue* pClearValues;
};
struct VkSubmitInfo {
    VkStructureType sType;
    const void* pNext;
    uint32_t waitSemaphoreCount;
    const VkSemaphore* pWaitSemaphores;
    // One stage mask for each wait semaphore, so it may be null when none are waited for.
    const VkFlags* pWaitDstStageMask;
    uint32_t commandBufferCount;
    const VkCommandBuffer* pCommandBuffers;
    uint32_t signalSemaphoreCount;
    const VkSemaphore* pSignalSemaphores;
};

// Prototypes, only for the types of the pointers looked up at run time (never defined).
#define LUMENVIK_VKAPI __stdcall
using PFN_vkVoidFunction = void(LUMENVIK_VKAPI*)();
// With a null instance only the few functions that work before an instance exists can be found,
// vkCreateInstance among them. The returned pointer must be cast to the function's real type
// before it is called.
PFN_vkVoidFunction LUMENVIK_VKAPI vkGetInstanceProcAddr(VkInstance, const char*);
PFN_vkVoidFunction LUMENVIK_VKAPI vkGetDeviceProcAddr(VkDevice, const char*);
VkResult LUMENVIK_VKAPI vkCreateInstance(const VkInstanceCreateInfo*, const VkAllocationCallbacks*, VkInstance*);
void LUMENVIK_VKAPI vkDestroyInstance(VkInstance, const VkAllocationCallbacks*);
// Called twice: with a null array it stores the count, and with an array it fills up to that many
// entries and stores how many it wrote. The queue family query works in the same way.
VkResult LUMENVIK_VKAPI vkEnumeratePhysicalDevices(VkInstance, uint32_t*, VkPhysicalDevice*);
void LUMENVIK_VKAPI vkGetPhysicalDeviceProperties(VkPhysicalDevice, VkPhysicalDeviceProperties*);
void LUMENVIK_VKAPI vkGetPhysicalDeviceQueueFamilyProperties(VkPhysicalDevice, uint32_t*, VkQueueFamilyProperties*);
void LUMENVIK_VKAPI vkGetPhysicalDeviceMemoryProperties(VkPhysicalDevice, VkPhysicalDeviceMemoryProperties*);
VkResult LUMENVIK_VKAPI vkCreateDevice(VkPhysicalDevice, const VkDeviceCreateInfo*, const VkAllocationCallbacks*, VkDevice*);
void LUMENVIK_VKAPI vkDestroyDevice(VkDevice, const VkAllocationCallbacks*);
void LUMENVIK_VKAPI vkGetDeviceQueue(VkDevice, uint32_t, uint32_t, VkQueue*);
VkResult LUMENVIK_VKAPI vkDeviceWaitIdle(VkDevice);
VkResult LUMENVIK_VKAPI vkCreateBuffer(VkDevice, const VkBufferCreateInfo*, const VkAllocationCallbacks*, VkBuffer*);
void LUMENVIK_VKAPI vkDestroyBuffer(VkDevice, VkBuffer, const VkAllocationCallbacks*);
void LUMENVIK_VKAPI vkGetBufferMemoryRequirements(VkDevice, VkBuffer, VkMemoryRequirements*);
VkResult LUMENVIK_VKAPI vkBindBufferMemory(VkDevice, VkBuffer, VkDeviceMemory, VkDeviceSize);
VkResult LUMENVIK_VKAPI vkCreateImage(VkDevice, const VkImageCreateInfo*, const VkAllocationCallbacks*, VkImage*);
void LUMENVIK_VKAPI vkDestroyImage(VkDevice, VkImage, const VkAllocationCallbacks*);
void LUMENVIK_VKAPI vkGetImageMemoryRequirements(VkDevice, VkImage, VkMemoryRequirements*);
VkResult LUMENVIK_VKAPI vkBindImageMemory(VkDevice, VkImage, VkDeviceMemory, VkDeviceSize);
VkResult LUMENVIK_VKAPI vkAllocateMemory(VkDevice, const VkMemoryAllocateInfo*, const VkAllocationCallbacks*, VkDeviceMemory*);
void LUMENVIK_VKAPI vkFreeMemory(VkDevice, VkDeviceMemory, const VkAllocationCallbacks*);
// The arguments after the memory are offset, size and flags, and the last one receives the CPU
// address.
VkResult LUMENVIK_VKAPI vkMapMemory(VkDevice, VkDeviceMemory, VkDeviceSize, VkDeviceSize, VkFlags, void**);
void LUMENVIK_VKAPI vkUnmapMemory(VkDevice, VkDeviceMemory);
VkResult LUMENVIK_VKAPI vkCreateImageView(VkDevice, const VkImageViewCreateInfo*, const VkAllocationCallbacks*, VkImageView*);
void LUMENVIK_VKAPI vkDestroyImageView(VkDevice, VkImageView, const VkAllocationCallbacks*);
VkResult LUMENVIK_VKAPI vkCreateSampler(VkDevice, const VkSamplerCreateInfo*, const VkAllocationCallbacks*, VkSampler*);
void LUMENVIK_VKAPI vkDestroySampler(VkDevice, VkSampler, const VkAllocationCallbacks*);
VkResult LUMENVIK_VKAPI vkCreateShaderModule(VkDevice, const VkShaderModuleCreateInfo*, const VkAllocationCallbacks*, VkShaderModule*);
void LUMENVIK_VKAPI vkDestroyShaderModule(VkDevice, VkShaderModule, const VkAllocationCallbacks*);
VkResult LUMENVIK_VKAPI vkCreateDescriptorSetLayout(VkDevice, const VkDescriptorSetLayoutCreateInfo*, const VkAllocationCallbacks*, VkDescriptorSetLayout*);
void LUMENVIK_VKAPI vkDestroyDescriptorSetLayout(VkDevice, VkDescriptorSetLayout, const VkAllocationCallbacks*);
VkResult LUMENVIK_VKAPI vkCreatePipelineLayout(VkDevice, const VkPipelineLayoutCreateInfo*, const VkAllocationCallbacks*, VkPipelineLayout*);
void LUMENVIK_VKAPI vkDestroyPipelineLayout(VkDevice, VkPipelineLayout, const VkAllocationCallbacks*);
VkResult LUMENVIK_VKAPI vkCreateRenderPass(VkDevice, const VkRenderPassCreateInfo*, const VkAllocationCallbacks*, VkRenderPass*);
void LUMENVIK_VKAPI vkDestroyRenderPass(VkDevice, VkRenderPass, const VkAllocationCallbacks*);
VkResult LUMENVIK_VKAPI vkCreateGraphicsPipelines(VkDevice, VkPipelineCache, uint32_t, const VkGraphicsPipelineCreateInfo*, const VkAllocationCallbacks*, VkPipeline*);
void LUMENVIK_VKAPI vkDestroyPipeline(VkDevice, VkPipeline, const VkAllocationCallbacks*);
VkResult LUMENVIK_VKAPI vkCreateFramebuffer(VkDevice, const VkFramebufferCreateInfo*, const VkAllocationCallbacks*, VkFramebuffer*);
void LUMENVIK_VKAPI vkDestroyFramebuffer(VkDevice, VkFramebuffer, const VkAllocationCallbacks*);
VkResult LUMENVIK_VKAPI vkCreateDescriptorPool(VkDevice, const VkDescriptorPoolCreateInfo*, const VkAllocationCallbacks*, VkDescriptorPool*);
void LUMENVIK_VKAPI vkDestroyDescriptorPool(VkDevice, VkDescriptorPool, const VkAllocationCallbacks*);
VkResult LUMENVIK_VKAPI vkAllocateDescriptorSets(VkDevice, const VkDescriptorSetAllocateInfo*, VkDescriptorSet*);
// Returns nothing, so a mistake in the writes is not reported as a VkResult. The last two
// parameters are for copies between sets.
void LUMENVIK_VKAPI vkUpdateDescriptorSets(VkDevice, uint32_t, const VkWriteDescriptorSet*, uint32_t, const void*);
VkResult LUMENVIK_VKAPI vkCreateCommandPool(VkDevice, const VkCommandPoolCreateInfo*, const VkAllocationCallbacks*, VkCommandPool*);
void LUMENVIK_VKAPI vkDestroyCommandPool(VkDevice, VkCommandPool, const VkAllocationCallbacks*);
VkResult LUMENVIK_VKAPI vkAllocateCommandBuffers(VkDevice, const VkCommandBufferAllocateInfo*, VkCommandBuffer*);
void LUMENVIK_VKAPI vkFreeCommandBuffers(VkDevice, VkCommandPool, uint32_t, const VkCommandBuffer*);
VkResult LUMENVIK_VKAPI vkBeginCommandBuffer(VkCommandBuffer, const VkCommandBufferBeginInfo*);
VkResult LUMENVIK_VKAPI vkEndCommandBuffer(VkCommandBuffer);
// After the two stage masks and the dependency flags come three count and pointer pairs: memory,
// buffer and image barriers. The buffer ones are untyped because their structure is not declared
// here.
void LUMENVIK_VKAPI vkCmdPipelineBarrier(VkCommandBuffer, VkFlags, VkFlags, VkFlags, uint32_t, const VkMemoryBarrier*, uint32_t, const void*, uint32_t, const VkImageMemoryBarrier*);
void LUMENVIK_VKAPI vkCmdCopyBufferToImage(VkCommandBuffer, VkBuffer, VkImage, VkEnum, uint32_t, const VkBufferImageCopy*);
void LUMENVIK_VKAPI vkCmdCopyImageToBuffer(VkCommandBuffer, VkImage, VkEnum, VkBuffer, uint32_t, const VkBufferImageCopy*);
void LUMENVIK_VKAPI vkCmdBeginRenderPass(VkCommandBuffer, const VkRenderPassBeginInfo*, VkEnum);
void LUMENVIK_VKAPI vkCmdEndRenderPass(VkCommandBuffer);
void LUMENVIK_VKAPI vkCmdBindPipeline(VkCommandBuffer, VkEnum, VkPipeline);
void LUMENVIK_VKAPI vkCmdBindDescriptorSets(VkCommandBuffer, VkEnum, VkPipelineLayout, uint32_t, uint32_t, const VkDescriptorSet*, uint32_t, const uint32_t*);
void LUMENVIK_VKAPI vkCmdSetViewport(VkCommandBuffer, uint32_t, uint32_t, const VkViewport*);
void LUMENVIK_VKAPI vkCmdSetScissor(VkCommandBuffer, uint32_t, uint32_t, const VkRect2D*);
// The four numbers are vertex count, instance count, first vertex and first instance.
void LUMENVIK_VKAPI vkCmdDraw(VkCommandBuffer, uint32_t, uint32_t, uint32_t, uint32_t);
VkResult LUMENVIK_VKAPI vkQueueSubmit(VkQueue, uint32_t, const VkSubmitInfo*, VkFence);
VkResult LUMENVIK_VKAPI vkQueueWaitIdle(VkQueue);

}  // namespace vk
