#pragma once

#include "Metal/MTLKernel.h"
#include "Metal/MTLRenderFunctions.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

enum MTLFunctionType : std::uint32_t {
    MTLFunctionTypeVertex = 1,
    MTLFunctionTypeFragment = 2,
    MTLFunctionTypeKernel = 3,
};

class MTLFunction {
public:
    static std::shared_ptr<MTLFunction> makeKernel(std::string name, MTLKernelFunction kernel);
    static std::shared_ptr<MTLFunction> makeVertex(std::string name, MTLVertexFunction vertex);
    // Called once per covered pixel, from several device threads at once.
    static std::shared_ptr<MTLFunction> makeFragment(std::string name, MTLFragmentFunction fragment);
    static std::shared_ptr<MTLFunction> makeFragmentSpan(std::string name, MTLFragmentSpanFunction fragment);

    const std::string& name() const { return m_name; }
    MTLFunctionType functionType() const { return m_functionType; }
    const MTLKernelFunction& kernel() const { return m_kernel; }
    const MTLVertexFunction& vertex() const { return m_vertex; }
    // Every fragment function, per pixel or not, as the rasteriser calls it.
    const MTLFragmentSpanFunction& fragment() const { return m_fragment; }

    MTLFunction(std::string name, MTLFunctionType type, MTLKernelFunction kernel);

private:
    std::string m_name;
    MTLFunctionType m_functionType;
    MTLKernelFunction m_kernel;
    MTLVertexFunction m_vertex;
    MTLFragmentSpanFunction m_fragment;
};

// A set of functions by name. The device's default library holds the functions compiled into
// the program, which register themselves with MTLLibrary::registerDefaultFunction.
class MTLLibrary {
public:
    explicit MTLLibrary(std::map<std::string, std::shared_ptr<MTLFunction>> functions);

    // Null for a name the library does not hold.
    std::shared_ptr<MTLFunction> newFunctionWithName(const std::string& name) const;
    std::vector<std::string> functionNames() const;

    // A later registration under the same name replaces the earlier one.
    static void registerDefaultFunction(std::shared_ptr<MTLFunction> function);
    static void registerDefaultKernel(std::string name, MTLKernelFunction kernel);
    // Null while nothing is registered: the program has no default library.
    static std::shared_ptr<MTLLibrary> makeDefault();

private:
    std::map<std::string, std::shared_ptr<MTLFunction>> m_functions;
};

class MTLComputePipelineState {
public:
    explicit MTLComputePipelineState(std::shared_ptr<MTLFunction> function) : m_function(std::move(function)) { }

    const MTLFunction& function() const { return *m_function; }
    std::size_t maxTotalThreadsPerThreadgroup() const { return 1024; }

private:
    std::shared_ptr<MTLFunction> m_function;
};
