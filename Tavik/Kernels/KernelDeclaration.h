#pragma once

#include "Tavik/Kernels/KernelLoop.h"

#include "Metal/MTLKernel.h"

#include <array>
#include <cassert>
#include <cmath>
#include <initializer_list>
#include <span>
#include <string_view>

// A kernel is declared once, beside its code: its node name, how many textures it takes from the
// stack and its attributes with their defaults and ranges. The default library is registered
// from these declarations, kernels read their settings through them, and the node catalogue is
// checked against them, so that a renamed or reordered attribute cannot fall back to a default
// unnoticed.
namespace tavik::kernels {

// Where the engine binds a kernel's arguments: inputs at textures 0 … sources − 1 (top of the
// stack first), the destination next, and one buffer per attribute from buffer sources + 1 on
// (buffers 0 … sources stay unbound).
constexpr std::size_t destinationTextureIndex(std::size_t sources) { return sources; }
constexpr std::size_t attributeBufferIndex(std::size_t sources, std::size_t attribute) { return sources + 1 + attribute; }

struct KernelAttribute {
    static constexpr std::size_t maximumCount = 9;

    constexpr KernelAttribute(std::string_view name, std::initializer_list<float> defaults, float minimum, float maximum)
        : name(name)
        , count(defaults.size())
        , minimum(minimum)
        , maximum(maximum)
    {
        std::size_t i = 0;
        for (float value : defaults)
            this->defaults[i++] = value;
    }

    std::span<const float> defaultValues() const { return { defaults.data(), count }; }

    std::string_view name;
    std::array<float, maximumCount> defaults {};
    std::size_t count;
    // Every value a kernel reads is held within [minimum, maximum]; NaN reads as the default.
    float minimum;
    float maximum;
};

// The index of attribute `name`, found while compiling: a kernel that asks for an attribute it
// does not declare does not build.
consteval std::size_t attributeIndex(std::span<const KernelAttribute> attributes, std::string_view name)
{
    for (std::size_t i = 0; i < attributes.size(); ++i)
        if (attributes[i].name == name)
            return i;
    throw "no attribute of that name";
}

using KernelFunctionPointer = void (*)(const MTLKernelArguments&, const MTLThreadRect&);

class DeclaredArguments;

// Pixels x … x + count − 1 of one row, channel by channel, in [0, 1]. Planes held in the object
// rather than pointed to, so that the compiler knows they do not overlap and vectorises.
struct PixelRow {
    static constexpr std::size_t capacity = 128;
    alignas(64) float r[capacity];
    alignas(64) float g[capacity];
    alignas(64) float b[capacity];
    alignas(64) float a[capacity];
    std::size_t count { 0 };
};

// The work of a kernel whose every output pixel depends only on its inputs' pixels at the same
// place: `top` arrives holding input 0 and leaves holding the output, `below` holds input 1 (the
// same row as `top` for a one-source kernel). Such kernels can run one after another in one pass.
using KernelPixelStep = void (*)(const DeclaredArguments& arguments, PixelRow& top, const PixelRow& below);

struct KernelDeclaration {
    std::string_view name;
    std::size_t sources;
    std::span<const KernelAttribute> attributes;
    // Null for the nodes the engine runs itself (the performance shaders).
    KernelFunctionPointer function;
    // Set for kernels that work pixel by pixel, of one or two sources.
    KernelPixelStep pixelStep { nullptr };
};

// A kernel's arguments as its declaration names them. The attribute values are read, held in
// range, once when it is made, so that asking for them in a loop costs a lookup by name only.
class DeclaredArguments {
public:
    static constexpr std::size_t maximumValues = 32;

    DeclaredArguments(const MTLKernelArguments& arguments, const KernelDeclaration& declaration)
        : DeclaredArguments(arguments, declaration, attributeBufferIndex(declaration.sources, 0))
    {
    }
    // Attributes bound from buffer `firstBuffer` on, as when several kernels share one pass.
    DeclaredArguments(const MTLKernelArguments& arguments, const KernelDeclaration& declaration, std::size_t firstBuffer)
        : m_arguments(&arguments)
        , m_declaration(&declaration)
    {
        std::size_t next = 0;
        for (std::size_t index = 0; index < declaration.attributes.size(); ++index) {
            const KernelAttribute& attribute = declaration.attributes[index];
            assert(next + attribute.count <= maximumValues);
            m_first[index] = next;
            for (std::size_t element = 0; element < attribute.count && next < maximumValues; ++element)
                m_values[next++] = held(attribute, element, arguments.floatAt(firstBuffer + index, element, attribute.defaults[element]));
        }
    }

    // Input `index`, 0 being the top of the stack; null when the stack ran out.
    const MTLTexture* source(std::size_t index) const
    {
        assert(index < m_declaration->sources);
        return m_arguments->texture(index);
    }
    MTLTexture* destination() const { return m_arguments->texture(destinationTextureIndex(m_declaration->sources)); }

    // Element `element` of the attribute: the bound value held in range, or the default when the
    // buffer is unbound, too short or holds NaN.
    float value(std::string_view name, std::size_t element = 0) const
    {
        return value(attributeIndex(name), element);
    }

    // A three-value attribute as an opaque colour.
    mtl::float4 colour(std::string_view name) const { return colour(attributeIndex(name)); }

    // The same by attribute index (see attributeIndex()), for loops that ask often.
    float value(std::size_t index, std::size_t element) const
    {
        assert(index < m_declaration->attributes.size() && element < m_declaration->attributes[index].count);
        return m_values[m_first[index] + element];
    }
    mtl::float4 colour(std::size_t index) const { return { value(index, 0), value(index, 1), value(index, 2), 1.0f }; }

private:
    static float held(const KernelAttribute& attribute, std::size_t element, float bound)
    {
        if (std::isnan(bound))
            return attribute.defaults[element];
        return bound < attribute.minimum ? attribute.minimum : (bound > attribute.maximum ? attribute.maximum : bound);
    }

    std::size_t attributeIndex(std::string_view name) const
    {
        for (std::size_t i = 0; i < m_declaration->attributes.size(); ++i)
            if (m_declaration->attributes[i].name == name)
                return i;
        // A kernel asks only for what it declares.
        assert(false && "kernel reads an attribute it does not declare");
        return 0;
    }

    const MTLKernelArguments* m_arguments;
    const KernelDeclaration* m_declaration;
    std::array<float, maximumValues> m_values {};
    std::array<std::size_t, maximumValues> m_first {};
};

// Every declaration: the kernels of the default library and the performance-shader nodes.
std::span<const KernelDeclaration> kernelDeclarations();
const KernelDeclaration* findKernelDeclaration(std::string_view name);

}
