/*
 * Writes a small red JPEG through CGImageDestination with a maker note and a TIFF dictionary,
 * reads the properties back through CGImageSource, and checks they match. When an external reader
 * is installed, it also checks that a maker-note tag sits where other software looks. Further
 * tests check that unwritable properties, bad destinations and an empty destination all fail
 * without leaving a file, and that AppleMakerNote::decode survives truncated and corrupted input.
 */
#include "ImageIO/AppleMakerNote.h"
#include "ImageIO/CGImageDestination.h"
#include "ImageIO/CGImageProperties.h"
#include "ImageIO/CGImageSource.h"
#include "ImageIO/ImageCodec.h"
#include "TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace fs = std::filesystem;

namespace {

CGImageRef redPicture()
{
    auto image = CGImage::make(16, 8);
    for (std::size_t i = 0; i < 16 * 8; ++i) {
        // Byte 2 of each 4-byte pixel is red and byte 3 is alpha, the same layout as the codec
        // tests.
        image->data()[i * 4 + 2] = 255;
        image->data()[i * 4 + 3] = 255;
    }
    return image;
}

bool writeJPEG(const fs::path& path, const Value& properties)
{
    auto destination = CGImageDestinationCreateWithURL(NSURL::fileURLWithPath(path.string()), kUTTypeJPEG, 1);
    CGImageDestinationAddImage(destination, redPicture(), properties);
    return CGImageDestinationFinalize(destination);
}

Value propertiesOf(const fs::path& path)
{
    auto data = ImageCodec::readFile(path);
    // A missing file gives a null Value, so the lookups that follow fail as expectations rather
    // than crashing.
    return data ? CGImageSourceCopyPropertiesAtIndex(CGImageSourceCreateWithData(*data), 0) : Value();
}

// Collects a command's standard output; if popen fails the result is simply empty.
std::string shell(const std::string& command)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    char chunk[512];
    while (pipe && fgets(chunk, sizeof chunk, pipe))
        out += chunk;
    if (pipe)
        pclose(pipe);
    return out;
}

}

TEST(ImageProperties, MakerNoteAndCameraTagsComeBackAsWritten)
{
    TemporaryDirectory folder;
    // Maker note keys are tag numbers written as decimal text, and the values cover text, a
    // negative integer, raw bytes and a short string.
    Value::Dictionary note { { "17", Value("6F1C9A52-0B1E-4B52-9C55-3D1E6A3A2C11") }, { "8", Value(-42) }, { "3", Value(Value::Data { 1, 2, 3, 4, 5, 6 }) },
        { "10", Value("ab") } };
    Value::Dictionary tiff { { kCGImagePropertyTIFFMake, Value("Apple") }, { kCGImagePropertyTIFFModel, Value("Desk") } };
    fs::path path = folder.path() / "tagged.jpg";
    ASSERT_TRUE(writeJPEG(path, Value::dictionary({ { kCGImagePropertyMakerAppleDictionary, Value(note) },
                                    { kCGImagePropertyTIFFDictionary, Value(tiff) } })));
    Value properties = propertiesOf(path);
    EXPECT_EQ(properties[kCGImagePropertyMakerAppleDictionary], Value(note));
    EXPECT_EQ(properties[kCGImagePropertyTIFFDictionary], Value(tiff));
    // The reader also reports the picture's width of 16 pixels.
    EXPECT_EQ(properties[kCGImagePropertyPixelWidth], Value(16));
    // The picture is still a picture.
    auto data = ImageCodec::readFile(path);
    auto image = ImageCodec::decode(*data);
    ASSERT_TRUE(image);
    EXPECT_GT(image->pixelAt(3, 3).r, 240);

    // Only the last check needs the external tool, so the rest of the test has already run when it
    // skips.
    if (std::system("exiftool -ver >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "exiftool is not installed (Debian: libimage-exiftool-perl); the maker note's layout is not checked";
    // A reader written elsewhere finds tag 17 of the Apple maker note.
    EXPECT_EQ(shell("exiftool -s3 -MakerNotes:MediaGroupUUID '" + path.string() + "'"), "6F1C9A52-0B1E-4B52-9C55-3D1E6A3A2C11\n");
}

TEST(ImageProperties, WhatCannotBeWrittenLeavesNoFile)
{
    TemporaryDirectory folder;
    struct Case {
        std::string name;
        Value note;
    };
    // Keys must be decimal tag numbers within the tag range, values must be of a writable kind,
    // and integers must fit in 32 bits.
    const Case cases[] = {
        { "key not a tag number", Value::dictionary({ { "seventeen", "x" } }) },
        { "tag number too large", Value::dictionary({ { "70000", "x" } }) },
        { "value of another kind", Value::dictionary({ { "17", Value::array({ 1 }) } }) },
        { "integer beyond 32 bits", Value::dictionary({ { "17", Value(1LL << 40) } }) },
    };
    for (const Case& c : cases) {
        fs::path path = folder.path() / (c.name + ".jpg");
        EXPECT_FALSE(writeJPEG(path, Value::dictionary({ { kCGImagePropertyMakerAppleDictionary, c.note } }))) << c.name;
        // A failed finalize must not leave a partial file behind.
        EXPECT_FALSE(fs::exists(path)) << c.name;
    }
    // Creation itself fails for a missing folder, for the GIF type and for a count of 2.
    EXPECT_FALSE(CGImageDestinationCreateWithURL(NSURL::fileURLWithPath((folder.path() / "missing" / "a.jpg").string()), kUTTypeJPEG, 1));
    EXPECT_FALSE(CGImageDestinationCreateWithURL(NSURL::fileURLWithPath((folder.path() / "a.gif").string()), "com.compuserve.gif", 1));
    EXPECT_FALSE(CGImageDestinationCreateWithURL(NSURL::fileURLWithPath((folder.path() / "a.jpg").string()), kUTTypeJPEG, 2));
    auto empty = CGImageDestinationCreateWithURL(NSURL::fileURLWithPath((folder.path() / "empty.jpg").string()), kUTTypeJPEG, 1);
    // A destination that was given no image cannot be finalized.
    EXPECT_FALSE(CGImageDestinationFinalize(empty));
}

TEST(ImageProperties, DamagedMakerNotesAreReadWithoutHarm)
{
    // The long text pushes the value out of its entry into a separate area reached by offset,
    // which the corruption below targets.
    auto note = *AppleMakerNote::encode({ { "17", Value("an identifier long enough to sit outside the entry") }, { "8", Value(7) } });
    auto whole = AppleMakerNote::decode(note.data(), note.size());
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->size(), 2u);
    // Any prefix may fail or decode in part, but never yields more than the two tags written.
    for (std::size_t length = 0; length < note.size(); ++length) {
        auto cut = AppleMakerNote::decode(note.data(), length);
        if (cut)
            EXPECT_LE(cut->size(), 2u) << length;
    }
    std::vector<std::uint8_t> wrongOffset = note;
    wrongOffset[14 + 2 + 12 + 8] = 0xFF; // the high byte of the string's offset (tag 17, the second entry): past the end
    auto decoded = AppleMakerNote::decode(wrongOffset.data(), wrongOffset.size());
    ASSERT_TRUE(decoded);
    // A bad offset drops just that tag, and decode still succeeds with what remains.
    EXPECT_FALSE(decoded->count("17"));
}
