/*
 * Tests NSBundle: where the main bundle lies and how tests redirect it, finding a library's bundle
 * from an address in it, one object per folder, resource lookups confined to the bundle, and
 * localized strings read from .strings tables with their fallbacks and malformed-table report. The
 * fixture writes a bundle folder into a temporary directory and points the main bundle at it;
 * TearDown clears the override so later tests see the executable's folder again.
 */
#include "Foundation/NSBundle.h"

#include "TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <fstream>

// Comes from the FixtureKit library; its address is used to find that library's framework bundle.
extern "C" int fixtureKitAnswer(void);

namespace {

// Creates missing parent folders first, so files can be written into en.lproj, and writes in
// binary mode so the bytes land as given.
void writeFile(const std::filesystem::path& path, std::string_view text)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A bundle folder with resources at the top and in en.lproj, and a strings table that breaks.
class NSBundleResources : public testing::Test {
protected:
    void SetUp() override
    {
        auto root = m_folder.path() / "Test.app";
        writeFile(root / "video.mp4", "movie");
        writeFile(root / "Localizable.strings", "\"title\" = \"Tavik\";\n\"share\" = \"Share\";\n");
        writeFile(root / "en.lproj" / "Help.strings", "\"help\" = \"Swipe to change filter\";");
        writeFile(root / "Broken.strings", "\"ok\" = \"fine\";\n\"bad\" = \"no semicolon\"\n\"next\" = \"x\";\n");
        // Lies beside the bundle, not in it, so lookups climbing out with .. or an absolute path
        // must not reach it.
        writeFile(m_folder.path() / "secret.txt", "outside the bundle");
        NSBundle::setMainBundlePathForTesting(root);
        m_bundle = NSBundle::mainBundle();
    }
    void TearDown() override { NSBundle::setMainBundlePathForTesting(std::nullopt); }

    TemporaryDirectory m_folder;
    std::shared_ptr<NSBundle> m_bundle;
};

} // namespace

TEST(NSBundle, MainBundleIsTheExecutablesFolderUnlessTestsPointItElsewhere)
{
    // On Linux /proc/self/exe links to the running executable; its folder is the default main
    // bundle path.
    auto executableFolder = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    EXPECT_EQ(NSBundle::mainBundle()->bundlePath(), executableFolder.string());
    // Repeated calls return the same shared object.
    EXPECT_EQ(NSBundle::mainBundle(), NSBundle::mainBundle());

    TemporaryDirectory elsewhere;
    NSBundle::setMainBundlePathForTesting(elsewhere.path());
    // The override is stored in canonical form, so a temporary path reached through a symlink
    // still compares equal.
    EXPECT_EQ(NSBundle::mainBundle()->bundlePath(), std::filesystem::canonical(elsewhere.path()).string());
    NSBundle::setMainBundlePathForTesting(std::nullopt);
    EXPECT_EQ(NSBundle::mainBundle()->bundlePath(), executableFolder.string());
}

TEST(NSBundle, AFrameworksBundleIsFoundFromItsLibrary)
{
    ASSERT_EQ(fixtureKitAnswer(), 42);
    auto framework = NSBundle::bundleContaining(reinterpret_cast<const void*>(&fixtureKitAnswer));
    ASSERT_TRUE(framework);
    EXPECT_EQ(std::filesystem::path(framework->bundlePath()).filename(), "FixtureKit.framework");
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(framework->bundlePath()) / "libFixtureKit.so"));

    // Code linked into the executable belongs to the executable's folder.
    static const int inExecutable = 0;
    // An address inside the executable itself resolves to the executable's folder.
    auto own = NSBundle::bundleContaining(&inExecutable);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->bundlePath(), std::filesystem::read_symlink("/proc/self/exe").parent_path().string());

    // A null address belongs to no bundle.
    EXPECT_FALSE(NSBundle::bundleContaining(nullptr));
}

TEST(NSBundle, BundleWithPathNeedsAFolderAndGivesOneObjectPerFolder)
{
    TemporaryDirectory folder;
    auto bundle = NSBundle::bundleWithPath(folder.path().string());
    ASSERT_TRUE(bundle);
    // A path with a trailing /./ names the same folder and so yields the same object.
    EXPECT_EQ(NSBundle::bundleWithPath(folder.path().string() + "/./"), bundle);
    EXPECT_FALSE(NSBundle::bundleWithPath((folder.path() / "missing").string()));
    writeFile(folder.path() / "file", "x");
    // A path naming a regular file gives no bundle.
    EXPECT_FALSE(NSBundle::bundleWithPath((folder.path() / "file").string()));
}

TEST_F(NSBundleResources, FindsResourcesByNameAndExtension)
{
    auto root = std::filesystem::canonical(m_folder.path() / "Test.app");
    auto video = m_bundle->URLForResource("video", "mp4");
    ASSERT_TRUE(video);
    EXPECT_TRUE(video->isFileURL());
    EXPECT_EQ(video->path(), (root / "video.mp4").string());
    // The same resource is found with the extension folded into the name, and with a leading dot
    // on the extension.
    EXPECT_EQ(m_bundle->URLForResource("video.mp4", ""), video);
    EXPECT_EQ(m_bundle->pathForResource("video", ".mp4"), video->path());
    // A resource absent from the top is looked up in en.lproj.
    EXPECT_EQ(m_bundle->pathForResource("Help", "strings"), (root / "en.lproj" / "Help.strings").string());

    auto absoluteOutside = (m_folder.path() / "secret").string();
    // Each case must fail: a wrong extension, a missing or empty name, names climbing out with ..,
    // an extension containing a slash, and an absolute path outside the bundle.
    for (auto [name, extension] : std::initializer_list<std::pair<std::string_view, std::string_view>> {
             {"video", "mov"}, {"missing", "mp4"}, {"", "mp4"}, {"../secret", "txt"}, {"en.lproj/../../secret", "txt"},
             {"video", "/mp4"}, {absoluteOutside, "txt"}}) {
        EXPECT_FALSE(m_bundle->URLForResource(name, extension)) << name << " " << extension;
        EXPECT_FALSE(m_bundle->pathForResource(name, extension)) << name << " " << extension;
    }
}

TEST_F(NSBundleResources, LocalizedStringsFallBackToTheValueThenTheKey)
{
    // An empty table name reads Localizable.strings.
    EXPECT_EQ(m_bundle->localizedString("title", "", ""), "Tavik");
    EXPECT_EQ(m_bundle->localizedString("share", "Fallback", "Localizable"), "Share");
    EXPECT_EQ(m_bundle->localizedString("help", "", "Help"), "Swipe to change filter");
    EXPECT_EQ(m_bundle->localizedString("absent", "Fallback", ""), "Fallback");
    // With no value given, a missing key comes back as itself.
    EXPECT_EQ(m_bundle->localizedString("absent", "", ""), "absent");
    // A missing table falls back the same way as a missing key.
    EXPECT_EQ(m_bundle->localizedString("title", "", "NoSuchTable"), "title");
}

TEST_F(NSBundleResources, AMalformedTableIsReportedOnceAndIgnored)
{
    testing::internal::CaptureStdout();
    // "ok" parsed before the error, yet a malformed table is ignored whole, so even it falls back
    // to its key.
    EXPECT_EQ(m_bundle->localizedString("ok", "", "Broken"), "ok");
    EXPECT_EQ(m_bundle->localizedString("next", "Fallback", "Broken"), "Fallback");
    EXPECT_EQ(m_bundle->localizedString("title", "", ""), "Tavik");
    // The table was asked twice, but the captured output must hold a single report.
    auto output = testing::internal::GetCapturedStdout();
    auto path = std::filesystem::canonical(m_folder.path() / "Test.app" / "Broken.strings").string();
    EXPECT_EQ(output, "NSBundle:malformedStringsTable " + path + " line 3 expected ';' after the value\n");
}

TEST_F(NSBundleResources, TablesAreReadOncePerBundle)
{
    EXPECT_EQ(m_bundle->localizedString("title", "", ""), "Tavik");
    writeFile(m_folder.path() / "Test.app" / "Localizable.strings", "\"title\" = \"Changed\";");
    // The table is cached on first use, so the rewritten file is not read again.
    EXPECT_EQ(m_bundle->localizedString("title", "", ""), "Tavik");
}
