/*
 * Tests when and how the app asks for a store review, using a fixture that counts store requests
 * and records analytics events. StoreReviewHelper decides whether to prompt from the stored action
 * count, a period and the stored flags. When it prompts, it sets a Ratings flag and logs
 * rating.showNative. ReviewRequest makes the request itself without touching those flags. Reviews
 * reads bare keys, which are separate from the prefixed Ratings keys the helper writes.
 */
#include "ServicesFixture.h"

#include "QuillhammerComponents/Analytics/ReviewRequest.h"
#include "QuillhammerComponents/Analytics/Reviews.h"
#include "QuillhammerComponents/Analytics/StoreReviewHelper.h"
#include "QuillhammerComponents/Utils/Remote.h"
#include "QuillhammerComponents/Utils/UserDefaultGroups.h"

#include "Foundation/NSUserDefaults.h"
#include "UIKit/UIApplication.h"

using namespace quillhammer;

namespace {

// Flags as the helper writes them, under the Ratings group's prefixed keys.
bool rateFlag() { return Ratings::boolForKey(Ratings::Key::hasAcceptedToRateTheApp); }
bool reviewFlag() { return Ratings::boolForKey(Ratings::Key::hasAcceptedToReviewTheApp); }

// Counts only rating.showNative events, because show can record that event more than once.
int showNativeEvents()
{
    int count = 0;
    for (auto& name : Recorded::eventNames())
        count += name == "event: rating.showNative";
    return count;
}

// Collection whose heart range is fixed at construction.
struct Rows final : ReviewableCollection {
    IndexRange range;
    explicit Rows(IndexRange range) : range(range) { }
    IndexRange heartIndexes() const override { return range; }
};

}

class ReviewPromptTest : public ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        // Opened addresses are appended to opened instead of being opened. The pair's first
        // function always returns true.
        UIApplication::sharedApplication()->setURLOpener({[] { return true; }, [this](const NSURL& url) {
                                                              opened.push_back(url.absoluteString());
                                                              return true;
                                                          }});
    }
    std::vector<std::string> opened;
};

TEST_F(ReviewPromptTest, AFreshInstallationPromptsOnceAndRemembers)
{
    // On a fresh install, one store request is made and the rate flag is saved under its prefixed
    // key.
    StoreReviewHelper::displayReviewPromptIfNeeded();
    EXPECT_EQ(storeRequestsSinceStart(), 1);
    EXPECT_TRUE(rateFlag());
    EXPECT_TRUE(NSUserDefaults::standardUserDefaults()->boolForKey("Quillhammer.Ratings.has_accepted_to_rate_the_app"));
    EXPECT_EQ(Recorded::eventNames(), std::vector<std::string> {"event: rating.showNative"});

    // The second call sees the flag and neither prompts nor logs.
    StoreReviewHelper::displayReviewPromptIfNeeded();
    EXPECT_EQ(storeRequestsSinceStart(), 1);
    EXPECT_EQ(Recorded::events().size(), 1u);
}

TEST_F(ReviewPromptTest, ThePromptComesOnlyOnMultiplesOfThePeriod)
{
    struct Case {
        int actions;
        int period;
        bool prompts;
    };
    // A prompt needs a positive period that divides the action count. 24 with 12 and 0 with 12
    // prompt, while 13 with 12 does not. A period of 0 or below never prompts.
    const Case cases[] = {{13, 12, false}, {24, 12, true}, {0, 12, true}, {5, 5, true}, {6, 5, false},
        {7, 1, true}, {7, 0, false}, {0, -3, false}};
    for (auto& c : cases) {
        // Re-running the fixture's SetUp resets the defaults and counters between cases. Otherwise
        // the first prompt's flag would block every later case.
        ServicesTest::SetUp();
        App::set(c.actions, App::Key::numberOfActions);
        StoreReviewHelper::displayReviewPromptIfNeeded(c.period);
        EXPECT_EQ(storeRequestsSinceStart(), c.prompts ? 1 : 0) << c.actions << " actions, period " << c.period;
        EXPECT_EQ(rateFlag(), c.prompts);
    }
    ServicesTest::SetUp();
    App::set(24, App::Key::numberOfActions);
    // Without a period argument, the default still divides 24, so the helper prompts.
    StoreReviewHelper::displayReviewPromptIfNeeded();
    EXPECT_EQ(storeRequestsSinceStart(), 1);
}

TEST_F(ReviewPromptTest, ShowAlwaysCompletesWithTrueAndRecordsTwiceOnlyWhenItPrompts)
{
    std::vector<bool> answers;
    // show completes with true whether or not it prompts. showNative is recorded twice when it
    // prompts and once when it does not.
    StoreReviewHelper::show([&](bool answer) { answers.push_back(answer); });
    EXPECT_EQ(answers, std::vector<bool> {true});
    EXPECT_EQ(storeRequestsSinceStart(), 1);
    EXPECT_EQ(showNativeEvents(), 2);
    EXPECT_TRUE(rateFlag());

    Recorded::clear();
    StoreReviewHelper::show([&](bool answer) { answers.push_back(answer); });
    EXPECT_EQ(answers, (std::vector<bool> {true, true}));
    EXPECT_EQ(storeRequestsSinceStart(), 1);
    EXPECT_EQ(showNativeEvents(), 1);
}

TEST_F(ReviewPromptTest, TheRemoteModeDecidesWhichFlagShowSets)
{
    // Remote writeReview mode makes show set the review flag instead of the rate flag.
    Remote::reviewRequestMode = ReviewRequestMode::writeReview;
    StoreReviewHelper::show(nullptr);
    EXPECT_TRUE(reviewFlag());
    EXPECT_FALSE(rateFlag());
    EXPECT_EQ(storeRequestsSinceStart(), 1);
}

TEST_F(ReviewPromptTest, AWrittenReviewStopsTheRatingAlertToo)
{
    bool completed = false;
    StoreReviewHelper::show(ReviewRequestMode::writeReview, [&](bool answer) { completed = answer; });
    EXPECT_TRUE(completed);
    EXPECT_TRUE(reviewFlag());
    EXPECT_FALSE(rateFlag());
    EXPECT_EQ(showNativeEvents(), 1);

    // After a written review, the rating alert makes no request and records nothing, and the rate
    // flag stays unset.
    StoreReviewHelper::displayRatingAlert();
    EXPECT_EQ(storeRequestsSinceStart(), 1);
    EXPECT_FALSE(rateFlag());
    EXPECT_EQ(showNativeEvents(), 1);
}

TEST_F(ReviewPromptTest, ReviewsReadOnlyBooleanTrueUnderTheBareKeys)
{
    // The helper's prefixed rate flag does not count for Reviews::userHasRated.
    StoreReviewHelper::displayRatingAlert();
    EXPECT_TRUE(rateFlag());
    EXPECT_FALSE(Reviews::userHasRated());

    auto defaults = NSUserDefaults::standardUserDefaults();
    // Only a stored boolean true counts. The values 1, "YES" and "1" are all rejected.
    const std::pair<Value, bool> cases[] = {{true, true}, {false, false}, {1, false}, {"YES", false}, {"1", false}};
    for (auto& [stored, counts] : cases) {
        defaults->setObject(stored, "has_accepted_to_rate_the_app");
        defaults->setObject(stored, "has_accepted_to_review_the_app");
        EXPECT_EQ(Reviews::userHasRated(), counts) << stored.description();
        EXPECT_EQ(Reviews::userHasReviewed(), counts) << stored.description();
    }
}

TEST_F(ReviewPromptTest, HeartsMarkTheirRangeUntilTheUserHasReviewed)
{
    Rows rows({3, 5});
    // The range {3, 5} covers 3 and 4 only: the end is excluded, and -1 lies outside.
    const std::pair<int, bool> cases[] = {{2, false}, {3, true}, {4, true}, {5, false}, {-1, false}};
    for (auto& [index, heart] : cases)
        EXPECT_EQ(Reviews::shouldDisplayHeart(index, rows), heart) << index;

    // The prefixed review flag leaves the hearts shown. Only the bare key set next hides every one
    // of them.
    Ratings::set(true, Ratings::Key::hasAcceptedToReviewTheApp);
    EXPECT_TRUE(Reviews::shouldDisplayHeart(3, rows)) << "the prefixed flag is not what hearts read";
    NSUserDefaults::standardUserDefaults()->setBool(true, "has_accepted_to_review_the_app");
    for (auto& [index, heart] : cases)
        EXPECT_FALSE(Reviews::shouldDisplayHeart(index, rows)) << index;
}

TEST_F(ReviewPromptTest, AWriteReviewRequestOpensTheStorePageWhenThereIsOne)
{
    auto request = ReviewRequest::make(ReviewRequestMode::writeReview);
    // With no store address, a write-review request makes one store request and opens nothing.
    request->requestWriteReview();
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(storeRequestsSinceStart(), 1);

    Remote::itunesURL = "https://apps.example.org/app/id123?action=write-review";
    // With a usable address the page is opened, and no further store request is made.
    request->requestWriteReview();
    EXPECT_EQ(opened, std::vector<std::string> {"https://apps.example.org/app/id123?action=write-review"});
    EXPECT_EQ(storeRequestsSinceStart(), 1);

    // Texts that form no URL, and a store address nothing here can open.
    for (const char* unusable : {"not a url", "", "https://with space/x", "https://x/%zz", "store://app/123"}) {
        Remote::itunesURL = unusable;
        request->requestWriteReview();
    }
    // None of the unusable addresses is opened or causes a store request. No flag changes and no
    // event is recorded.
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(storeRequestsSinceStart(), 1);
    EXPECT_FALSE(rateFlag());
    EXPECT_FALSE(reviewFlag());
    EXPECT_TRUE(Recorded::events().empty());
}

TEST_F(ReviewPromptTest, ARequestAsksReportsAndRecordsWithoutTouchingTheFlags)
{
    auto request = ReviewRequest::make(ReviewRequestMode::rating);
    // Rating mode uses the "rating." group key, and only rating mode offers the remind-me option.
    EXPECT_EQ(request->analytics.groupKey, "rating.");
    EXPECT_TRUE(request->isRemindMeEnabled());
    EXPECT_FALSE(ReviewRequest::make(ReviewRequestMode::writeReview)->isRemindMeEnabled());
    std::optional<bool> answer;
    // request answers true, makes a store request and records one showNative. requestRating then
    // makes a second request without recording anything, and neither call touches the flags.
    request->request([&](bool value) { answer = value; });
    EXPECT_EQ(answer, true);
    EXPECT_EQ(storeRequestsSinceStart(), 1);
    EXPECT_EQ(Recorded::eventNames(), std::vector<std::string> {"event: rating.showNative"});
    request->requestRating();
    EXPECT_EQ(storeRequestsSinceStart(), 2);
    EXPECT_EQ(Recorded::events().size(), 1u);
    EXPECT_FALSE(rateFlag());
    EXPECT_FALSE(reviewFlag());
}

TEST_F(ReviewPromptTest, TheMailComposerIsDismissedWhateverItsResult)
{
    auto request = ReviewRequest::make(ReviewRequestMode::rating);
    // Both a sent and a failed result must dismiss the composer.
    for (auto result : {MFMailComposeResult::sent, MFMailComposeResult::failed}) {
        auto composer = MFMailComposeViewController::make();
        composer->mailComposeDelegate = request;
        request->mailComposeControllerDidFinish(composer, result, std::nullopt);
        EXPECT_TRUE(composer->isDismissed());
    }
}
