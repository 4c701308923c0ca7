/*
 * Creates random NSUUID values and checks their version bits, their uppercase hyphenated
 * 36-character text, the round trip through fromUUIDString, and that 200 of them are all distinct.
 * It then checks that parsing accepts either case and keeps byte order, and refuses any text not
 * in exactly that layout.
 */
#include "Foundation/NSUUID.h"

#include <gtest/gtest.h>

#include <set>

TEST(NSUUID, NewIdentifiersAreRandomVersion4InTheCanonicalForm)
{
    std::set<NSUUID> seen;
    for (int i = 0; i < 200; ++i) {
        NSUUID uuid;
        // The high nibble of byte 6 is the version, 4, and the top two bits of byte 8 are 10, the
        // standard random-UUID variant.
        EXPECT_EQ(uuid.bytes()[6] >> 4, 4);
        EXPECT_EQ(uuid.bytes()[8] & 0xC0, 0x80);
        auto text = uuid.UUIDString();
        ASSERT_EQ(text.size(), 36u);
        for (size_t at : {8, 13, 18, 23})
            EXPECT_EQ(text[at], '-');
        EXPECT_EQ(text.find_first_not_of("0123456789ABCDEF-"), std::string::npos) << text;
        EXPECT_EQ(NSUUID::fromUUIDString(text), uuid);
        seen.insert(uuid);
    }
    // The set only reaches 200 if no value repeats.
    EXPECT_EQ(seen.size(), 200u);
}

TEST(NSUUID, ReadsEitherCaseAndRefusesEverythingElse)
{
    auto upper = NSUUID::fromUUIDString("E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    ASSERT_TRUE(upper);
    EXPECT_EQ(upper->bytes()[0], 0xE6);
    EXPECT_EQ(upper->bytes()[15], 0x5F);
    EXPECT_EQ(NSUUID::fromUUIDString("e621e1f8-c36c-495a-93fc-0c247a3e6e5f"), upper);
    EXPECT_EQ(upper->UUIDString(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    EXPECT_NE(NSUUID::fromUUIDString("E621E1F8-C36C-495A-93FC-0C247A3E6E50"), upper);

    // Refused: empty text, no hyphens, one digit short or long, a non-hex digit, a wrong
    // separator, braces and a leading space.
    for (std::string_view bad : {"", "E621E1F8C36C495A93FC0C247A3E6E5F", "E621E1F8-C36C-495A-93FC-0C247A3E6E5",
             "E621E1F8-C36C-495A-93FC-0C247A3E6E5FF", "G621E1F8-C36C-495A-93FC-0C247A3E6E5F",
             "E621E1F8-C36C-495A-93FC+0C247A3E6E5F", "{E621E1F8-C36C-495A-93FC-0C247A3E6E5}",
             " E621E1F8-C36C-495A-93FC-0C247A3E6E5"}) {
        EXPECT_FALSE(NSUUID::fromUUIDString(bad)) << bad;
    }
}
