/*
 * Moves EXIF metadata between property dictionaries and a JPEG's APP1 segment through libexif.
 * insert builds a big-endian EXIF block from the {TIFF} strings and an AppleMakerNote-encoded
 * {MakerApple} dictionary, then splices it in after SOI and any JFIF APP0 that follows. read finds
 * the first EXIF APP1 among the leading application segments, loads it and maps the same tags
 * back. Both directions share one table of TIFF keys.
 */
#include "ImageIO/ExifSegment.h"

#include "ImageIO/AppleMakerNote.h"
#include "ImageIO/CGImageProperties.h"

#include <libexif/exif-data.h>
#include <libexif/exif-utils.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace ExifSegment {

namespace {

constexpr std::uint8_t marker = 0xFF, startOfImage = 0xD8, app0 = 0xE0, app1 = 0xE1;
constexpr char exifHeader[] = "Exif\0"; // followed by one more NUL: 6 bytes

struct ExifDataDeleter {
    void operator()(ExifData* data) const { exif_data_unref(data); }
};
using ExifDataPointer = std::unique_ptr<ExifData, ExifDataDeleter>;

struct TiffTag {
    const char* key;
    ExifTag tag;
};
constexpr TiffTag tiffTags[] = {
    { kCGImagePropertyTIFFMake, EXIF_TAG_MAKE },
    { kCGImagePropertyTIFFModel, EXIF_TAG_MODEL },
    { kCGImagePropertyTIFFSoftware, EXIF_TAG_SOFTWARE },
};

// Gives the new entry its own copy of the bytes. The function's references to the entry and its
// allocator are dropped on every path, and on success the entry stays alive through the folder it
// was added to.
bool addEntry(ExifData* data, ExifIfd ifd, ExifTag tag, ExifFormat format, const std::uint8_t* bytes, std::size_t size)
{
    ExifMem* memory = exif_mem_new_default();
    ExifEntry* entry = exif_entry_new_mem(memory);
    bool added = false;
    if (entry) {
        entry->data = static_cast<unsigned char*>(exif_mem_alloc(memory, static_cast<ExifLong>(size)));
        if (entry->data) {
            std::memcpy(entry->data, bytes, size);
            entry->size = static_cast<unsigned int>(size);
            // ASCII and UNDEFINED components are one byte each, so the component count equals the
            // byte count.
            entry->components = static_cast<unsigned long>(size);
            entry->format = format;
            entry->tag = tag;
            exif_content_add_entry(data->ifd[ifd], entry);
            added = true;
        }
        exif_entry_unref(entry);
    }
    exif_mem_unref(memory);
    return added;
}

// Where the EXIF segment goes: after SOI and a JFIF APP0, as readers expect.
std::size_t insertionPoint(const Data& jpeg)
{
    // Starts just past SOI and steps over a JFIF APP0 directly after it: FF E0 00 10 gives a
    // length of 16 and an offset of 2 + 2 + 16 = 20. An APP0 whose length runs past the end leaves
    // the segment right after SOI.
    std::size_t offset = 2;
    if (jpeg.size() >= offset + 4 && jpeg[offset] == marker && jpeg[offset + 1] == app0) {
        std::size_t length = (std::size_t(jpeg[offset + 2]) << 8) | jpeg[offset + 3];
        if (offset + 2 + length <= jpeg.size())
            offset += 2 + length;
    }
    return offset;
}

// The payload of the first APP1 segment that holds EXIF, searched among the leading segments.
std::optional<std::pair<const std::uint8_t*, std::size_t>> exifPayload(const Data& jpeg)
{
    if (jpeg.size() < 4 || jpeg[0] != marker || jpeg[1] != startOfImage)
        return std::nullopt;
    std::size_t offset = 2;
    while (offset + 4 <= jpeg.size() && jpeg[offset] == marker) {
        std::uint8_t type = jpeg[offset + 1];
        // The length field counts its own two bytes, so the payload is two bytes shorter. A length
        // under 2, or one that runs past the end, makes the file unreadable here.
        std::size_t length = (std::size_t(jpeg[offset + 2]) << 8) | jpeg[offset + 3];
        if (length < 2 || offset + 2 + length > jpeg.size())
            return std::nullopt;
        const std::uint8_t* payload = jpeg.data() + offset + 4;
        std::size_t payloadSize = length - 2;
        if (type == app1 && payloadSize >= 6 && std::memcmp(payload, exifHeader, 6) == 0)
            return std::make_pair(payload, payloadSize);
        // Metadata segments come before the first frame header; stop there.
        if (type < app0 || type > 0xEF)
            return std::nullopt;
        offset += 2 + length;
    }
    return std::nullopt;
}

}

Data insert(const Data& jpeg, const Value& properties)
{
    const Value& tiff = properties[kCGImagePropertyTIFFDictionary];
    const Value& maker = properties[kCGImagePropertyMakerAppleDictionary];
    // An empty {TIFF} dictionary counts as absent, while any {MakerApple} dictionary, even an
    // empty one, leads to a segment.
    bool hasTiff = tiff.isDictionary() && tiff.count() > 0;
    if (!hasTiff && !maker.isDictionary())
        return jpeg;
    if (jpeg.size() < 4 || jpeg[0] != marker || jpeg[1] != startOfImage)
        return {};

    ExifDataPointer data(exif_data_new());
    if (!data)
        return {};
    // Big-endian byte order. The data type decides which mandatory tags exif_data_fix adds further
    // down.
    exif_data_set_byte_order(data.get(), EXIF_BYTE_ORDER_MOTOROLA);
    exif_data_set_data_type(data.get(), EXIF_DATA_TYPE_COMPRESSED);
    if (hasTiff) {
        for (const TiffTag& known : tiffTags) {
            auto text = tiff[known.key].stringValue();
            // Values that are not strings are skipped rather than failing the whole insert.
            if (!text || !tiff[known.key].isString())
                continue;
            // EXIF ASCII values include their terminating NUL in the count, so "abc" is stored as
            // 4 bytes.
            std::string terminated = *text + '\0';
            if (!addEntry(data.get(), EXIF_IFD_0, known.tag, EXIF_FORMAT_ASCII,
                    reinterpret_cast<const std::uint8_t*>(terminated.data()), terminated.size()))
                return {};
        }
    }
    if (maker.isDictionary()) {
        auto note = AppleMakerNote::encode(*maker.dictionary());
        // A maker note that cannot be encoded fails the whole insert with an empty result, instead
        // of dropping only that dictionary.
        if (!note || !addEntry(data.get(), EXIF_IFD_EXIF, EXIF_TAG_MAKER_NOTE, EXIF_FORMAT_UNDEFINED, note->data(), note->size()))
            return {};
    }
    // The mandatory tags of each folder (EXIF version, resolution, ...) are filled in.
    exif_data_fix(data.get());

    unsigned char* bytes = nullptr;
    unsigned int size = 0;
    exif_data_save_data(data.get(), &bytes, &size);
    // The saved block comes from libexif's default allocator and is released with std::free on
    // every return below.
    std::unique_ptr<unsigned char, decltype(&std::free)> owned(bytes, &std::free);
    // The APP1 length field is 16 bits and counts its own two bytes, so the block may hold at most
    // 65533 bytes.
    if (!bytes || size == 0 || size + 2 > 0xFFFF)
        return {};

    Data out;
    out.reserve(jpeg.size() + size + 4);
    std::size_t at = insertionPoint(jpeg);
    out.insert(out.end(), jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(at));
    out.push_back(marker);
    out.push_back(app1);
    // Big-endian, as JPEG segment lengths are: a 1000-byte block gives 1002 = 0x03EA, written as
    // 03 EA.
    out.push_back(static_cast<std::uint8_t>((size + 2) >> 8));
    out.push_back(static_cast<std::uint8_t>(size + 2));
    out.insert(out.end(), bytes, bytes + size);
    out.insert(out.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(at), jpeg.end());
    return out;
}

Value::Dictionary read(const Data& jpeg)
{
    Value::Dictionary result;
    auto payload = exifPayload(jpeg);
    if (!payload)
        return result;
    ExifDataPointer data(exif_data_new());
    if (!data)
        return result;
    // The maker note is read here, not by libexif's own camera-specific parsers.
    exif_data_unset_option(data.get(), EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_load_data(data.get(), payload->first, static_cast<unsigned int>(payload->second));

    Value::Dictionary tiff;
    for (const TiffTag& known : tiffTags) {
        ExifEntry* entry = exif_content_get_entry(data->ifd[EXIF_IFD_0], known.tag);
        if (!entry || entry->format != EXIF_FORMAT_ASCII || !entry->data)
            continue;
        // ASCII entries carry their terminator, so the text is cut at the first NUL. Without one,
        // the whole entry is kept.
        std::string text(reinterpret_cast<const char*>(entry->data), entry->size);
        if (auto end = text.find('\0'); end != std::string::npos)
            text.resize(end);
        tiff[known.key] = Value(text);
    }
    // There is no {TIFF} key at all when none of the three tags was found.
    if (!tiff.empty())
        result[kCGImagePropertyTIFFDictionary] = Value(tiff);
    if (ExifEntry* entry = exif_content_get_entry(data->ifd[EXIF_IFD_EXIF], EXIF_TAG_MAKER_NOTE); entry && entry->data) {
        // A maker note that does not decode is left out silently.
        if (auto note = AppleMakerNote::decode(entry->data, entry->size))
            result[kCGImagePropertyMakerAppleDictionary] = Value(*note);
    }
    return result;
}

}
