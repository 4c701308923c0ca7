/*
 * Keeps a process-wide registry of named functions behind a mutex, and builds functions and
 * libraries from it. registerDefaultFunction adds or replaces entries. makeDefault copies the
 * registry into a new library at that moment, so functions registered later do not reach libraries
 * already made. Per-pixel fragment functions are wrapped into span functions, so the rasteriser
 * calls only one kind.
 */
#include "Metal/MTLLibrary.h"

#include "Metal/MTLKernelPixels.h"

#include <mutex>

namespace {

std::mutex s_registryMutex;

// Never destroyed (SerialExecutor.h): device threads may still make a default library at exit.
std::map<std::string, std::shared_ptr<MTLFunction>>& registry()
{
    static auto* functions = new std::map<std::string, std::shared_ptr<MTLFunction>>;
    return *functions;
}

}

std::shared_ptr<MTLFunction> MTLFunction::makeKernel(std::string name, MTLKernelFunction kernel)
{
    return std::make_shared<MTLFunction>(std::move(name), MTLFunctionTypeKernel, std::move(kernel));
}

std::shared_ptr<MTLFunction> MTLFunction::makeVertex(std::string name, MTLVertexFunction vertex)
{
    auto function = std::make_shared<MTLFunction>(std::move(name), MTLFunctionTypeVertex, nullptr);
    function->m_vertex = std::move(vertex);
    return function;
}

std::shared_ptr<MTLFunction> MTLFunction::makeFragment(std::string name, MTLFragmentFunction fragment)
{
    // A null per-pixel function gives a fragment function with an empty span callable, which
    // newRenderPipelineStateWithDescriptor then refuses.
    if (!fragment)
        return makeFragmentSpan(std::move(name), nullptr);
    return makeFragmentSpan(std::move(name),
        [fragment = std::move(fragment)](const MTLRenderArguments& arguments, const MTLFragmentSpan& span) {
            for (std::size_t i = 0; i < span.count; ++i) {
                std::array<float, 4> varyings;
                for (int k = 0; k < 4; ++k)
                    varyings[k] = span.varyings[k] + static_cast<float>(i) * span.step[k];
                auto colour = fragment(arguments, varyings);
                std::uint8_t* pixel = span.pixels + i * 4;
                // The fragment returns RGBA. For a BGRA target the red and blue channels trade
                // byte positions, and toByte clamps each channel to 0…255.
                pixel[0] = mtl::toByte(span.blueFirst ? colour[2] : colour[0]);
                pixel[1] = mtl::toByte(colour[1]);
                pixel[2] = mtl::toByte(span.blueFirst ? colour[0] : colour[2]);
                pixel[3] = mtl::toByte(colour[3]);
            }
        });
}

std::shared_ptr<MTLFunction> MTLFunction::makeFragmentSpan(std::string name, MTLFragmentSpanFunction fragment)
{
    auto function = std::make_shared<MTLFunction>(std::move(name), MTLFunctionTypeFragment, nullptr);
    function->m_fragment = std::move(fragment);
    return function;
}

MTLFunction::MTLFunction(std::string name, MTLFunctionType type, MTLKernelFunction kernel)
    : m_name(std::move(name))
    , m_functionType(type)
    , m_kernel(std::move(kernel))
{
}

MTLLibrary::MTLLibrary(std::map<std::string, std::shared_ptr<MTLFunction>> functions)
    : m_functions(std::move(functions))
{
}

std::shared_ptr<MTLFunction> MTLLibrary::newFunctionWithName(const std::string& name) const
{
    auto found = m_functions.find(name);
    return found == m_functions.end() ? nullptr : found->second;
}

std::vector<std::string> MTLLibrary::functionNames() const
{
    std::vector<std::string> names;
    // The map keeps its keys sorted, so the names come back in lexicographic order.
    for (const auto& [name, function] : m_functions)
        names.push_back(name);
    return names;
}

void MTLLibrary::registerDefaultFunction(std::shared_ptr<MTLFunction> function)
{
    if (!function)
        return;
    // The lock keeps registrations and makeDefault from touching the map on different threads at
    // once.
    std::lock_guard lock(s_registryMutex);
    registry()[function->name()] = std::move(function);
}

void MTLLibrary::registerDefaultKernel(std::string name, MTLKernelFunction kernel)
{
    registerDefaultFunction(MTLFunction::makeKernel(std::move(name), std::move(kernel)));
}

std::shared_ptr<MTLLibrary> MTLLibrary::makeDefault()
{
    std::lock_guard lock(s_registryMutex);
    if (registry().empty())
        return nullptr;
    // The library gets its own copy of the map, taken under the lock; the functions themselves are
    // shared, not duplicated.
    return std::make_shared<MTLLibrary>(registry());
}
