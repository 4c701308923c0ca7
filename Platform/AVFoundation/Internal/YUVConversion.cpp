#include "AVFoundation/Internal/YUVConversion.h"

#include <cstring>
#include <vector>

// Per-pixel loops for AVX-512, AVX2 and the baseline; the loader picks the widest available.
#define YUV_CLONES __attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default")))

namespace {

// Coefficients in fixed point with 14 fractional bits, from the matrix's luma weights of red and
// blue, scaled to the video range (219 steps of luma, 224 of chroma).
constexpr int fractionBits = 14;
constexpr double unit = 1 << fractionBits;

struct Coefficients {
    int yr, yg, yb;
    int ur, ug, ub;
    int vr, vg, vb;
};

constexpr int fixed(double value) { return static_cast<int>(value * unit + (value < 0 ? -0.5 : 0.5)); }

constexpr Coefficients coefficientsFor(double kr, double kb)
{
    double kg = 1 - kr - kb;
    double luma = 219.0 / 255, chroma = 224.0 / 255;
    return {
        fixed(kr * luma), fixed(kg * luma), fixed(kb * luma),
        fixed(-kr / (2 * (1 - kb)) * chroma), fixed(-kg / (2 * (1 - kb)) * chroma), fixed(0.5 * chroma),
        fixed(0.5 * chroma), fixed(-kg / (2 * (1 - kr)) * chroma), fixed(-kb / (2 * (1 - kr)) * chroma),
    };
}

constexpr Coefficients bt601 = coefficientsFor(0.299, 0.114);
constexpr Coefficients bt709 = coefficientsFor(0.2126, 0.0722);

constexpr int lumaOffset = (16 << fractionBits) + (1 << (fractionBits - 1));
// Chroma comes from sums of four pixels: two more bits of shift.
constexpr int chromaOffset = (128 << (fractionBits + 2)) + (1 << (fractionBits + 1));

// Luma and chroma go in separate passes of simple loops, which the compiler vectorises.
YUV_CLONES void convert(const Coefficients& c, const std::uint8_t* bgra, std::size_t bgraBytesPerRow, int width, int height,
    std::uint8_t* y, std::size_t yBytesPerRow, std::uint8_t* u, std::size_t uBytesPerRow, std::uint8_t* v,
    std::size_t vBytesPerRow)
{
    const int yr = c.yr, yg = c.yg, yb = c.yb, ur = c.ur, ug = c.ug, ub = c.ub, vr = c.vr, vg = c.vg, vb = c.vb;
    for (int row = 0; row < height; ++row) {
        const std::uint8_t* __restrict in = bgra + static_cast<std::size_t>(row) * bgraBytesPerRow;
        std::uint8_t* __restrict out = y + static_cast<std::size_t>(row) * yBytesPerRow;
        for (int x = 0; x < width; ++x)
            out[x] = static_cast<std::uint8_t>((yr * in[4 * x + 2] + yg * in[4 * x + 1] + yb * in[4 * x] + lumaOffset) >> fractionBits);
    }
    auto chromaOf = [&](int r, int g, int b, std::uint8_t& uOut, std::uint8_t& vOut) {
        uOut = static_cast<std::uint8_t>((ur * r + ug * g + ub * b + chromaOffset) >> (fractionBits + 2));
        vOut = static_cast<std::uint8_t>((vr * r + vg * g + vb * b + chromaOffset) >> (fractionBits + 2));
    };
    int pairs = width / 2;
    for (int row = 0; row < height; row += 2) {
        const std::uint8_t* __restrict top = bgra + static_cast<std::size_t>(row) * bgraBytesPerRow;
        // The last row of an odd height stands for both rows of its block.
        const std::uint8_t* __restrict bottom = row + 1 < height ? top + bgraBytesPerRow : top;
        std::uint8_t* __restrict uRow = u + static_cast<std::size_t>(row / 2) * uBytesPerRow;
        std::uint8_t* __restrict vRow = v + static_cast<std::size_t>(row / 2) * vBytesPerRow;
        for (int x = 0; x < pairs; ++x) {
            int b = top[8 * x] + top[8 * x + 4] + bottom[8 * x] + bottom[8 * x + 4];
            int g = top[8 * x + 1] + top[8 * x + 5] + bottom[8 * x + 1] + bottom[8 * x + 5];
            int r = top[8 * x + 2] + top[8 * x + 6] + bottom[8 * x + 2] + bottom[8 * x + 6];
            uRow[x] = static_cast<std::uint8_t>((ur * r + ug * g + ub * b + chromaOffset) >> (fractionBits + 2));
            vRow[x] = static_cast<std::uint8_t>((vr * r + vg * g + vb * b + chromaOffset) >> (fractionBits + 2));
        }
        // Likewise the last column of an odd width.
        if (width % 2) {
            const std::uint8_t* t = top + 8 * pairs;
            const std::uint8_t* d = bottom + 8 * pairs;
            chromaOf(2 * (t[2] + d[2]), 2 * (t[1] + d[1]), 2 * (t[0] + d[0]), uRow[pairs], vRow[pairs]);
        }
    }
}

// YUV to RGB in fixed point with 16 fractional bits.
constexpr int inverseBits = 16;

struct InverseCoefficients {
    int lumaScale, lumaOffset;
    int rv, gu, gv, bu;
};

InverseCoefficients inverseFor(YCbCrEncoding encoding)
{
    double kr = encoding.matrix == YCbCrMatrix::BT709 ? 0.2126 : 0.299;
    double kb = encoding.matrix == YCbCrMatrix::BT709 ? 0.0722 : 0.114;
    double kg = 1 - kr - kb;
    double luma = encoding.fullRange ? 1.0 : 255.0 / 219;
    double chroma = encoding.fullRange ? 1.0 : 255.0 / 224;
    double one = 1 << inverseBits;
    auto fixedPoint = [&](double value) { return static_cast<int>(value * one + (value < 0 ? -0.5 : 0.5)); };
    int lumaScale = fixedPoint(luma);
    return {
        lumaScale, (encoding.fullRange ? 0 : -16 * lumaScale) + (1 << (inverseBits - 1)),
        fixedPoint(2 * (1 - kr) * chroma), fixedPoint(-2 * (1 - kb) * kb / kg * chroma),
        fixedPoint(-2 * (1 - kr) * kr / kg * chroma), fixedPoint(2 * (1 - kb) * chroma),
    };
}

// Chroma terms are stored twice side by side, once for each pixel of the pair a sample serves:
// as one 64-bit word per sample, written by a loop that vectorises, and read as 32-bit terms.
typedef int aliasingInt __attribute__((may_alias));

inline std::uint64_t twice(int term)
{
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(term)) * 0x100000001ull;
}

// What one row of chroma adds to red, green and blue at every pixel it serves.
YUV_CLONES void chromaTerms(const std::uint8_t* __restrict u, const std::uint8_t* __restrict v, int samples,
    const InverseCoefficients& c, std::uint64_t* __restrict red, std::uint64_t* __restrict green,
    std::uint64_t* __restrict blue)
{
    const int rv = c.rv, gu = c.gu, gv = c.gv, bu = c.bu;
    for (int x = 0; x < samples; ++x) {
        int cu = u[x] - 128, cv = v[x] - 128;
        red[x] = twice(rv * cv);
        green[x] = twice(gu * cu + gv * cv);
        blue[x] = twice(bu * cu);
    }
}

inline int level(int value)
{
    value >>= inverseBits;
    return value < 0 ? 0 : (value > 255 ? 255 : value);
}

YUV_CLONES void bgraRow(const std::uint8_t* __restrict y, const aliasingInt* __restrict red,
    const aliasingInt* __restrict green, const aliasingInt* __restrict blue, int width, int lumaScale, int lumaOffset, std::uint8_t* __restrict out)
{
    for (int x = 0; x < width; ++x) {
        int l = y[x] * lumaScale + lumaOffset;
        auto word = static_cast<std::uint32_t>(level(l + blue[x])) | static_cast<std::uint32_t>(level(l + green[x])) << 8
            | static_cast<std::uint32_t>(level(l + red[x])) << 16 | 0xff000000u;
        std::memcpy(out + 4 * x, &word, 4);
    }
}

}

void convertYUV420ToBGRA(YCbCrEncoding encoding, const std::uint8_t* y, std::size_t yBytesPerRow,
    const std::uint8_t* u, std::size_t uBytesPerRow, const std::uint8_t* v, std::size_t vBytesPerRow, int width,
    int height, std::uint8_t* bgra, std::size_t bgraBytesPerRow)
{
    InverseCoefficients c = inverseFor(encoding);
    const std::size_t samples = (static_cast<std::size_t>(width) + 1) / 2;
    thread_local std::vector<std::uint64_t> terms;
    terms.resize(3 * samples);
    std::uint64_t* red = terms.data();
    std::uint64_t* green = red + samples;
    std::uint64_t* blue = green + samples;
    for (int row = 0; row < height; ++row) {
        if (row % 2 == 0)
            chromaTerms(u + static_cast<std::size_t>(row / 2) * uBytesPerRow, v + static_cast<std::size_t>(row / 2) * vBytesPerRow,
                static_cast<int>(samples), c, red, green, blue);
        bgraRow(y + static_cast<std::size_t>(row) * yBytesPerRow, reinterpret_cast<const aliasingInt*>(red),
            reinterpret_cast<const aliasingInt*>(green), reinterpret_cast<const aliasingInt*>(blue), width, c.lumaScale,
            c.lumaOffset, bgra + static_cast<std::size_t>(row) * bgraBytesPerRow);
    }
}

void convertBGRAToYUV420(YCbCrMatrix matrix, const std::uint8_t* bgra, std::size_t bgraBytesPerRow, int width,
    int height, std::uint8_t* y, std::size_t yBytesPerRow, std::uint8_t* u, std::size_t uBytesPerRow, std::uint8_t* v,
    std::size_t vBytesPerRow)
{
    convert(matrix == YCbCrMatrix::BT709 ? bt709 : bt601, bgra, bgraBytesPerRow, width, height, y, yBytesPerRow, u,
        uBytesPerRow, v, vBytesPerRow);
}
