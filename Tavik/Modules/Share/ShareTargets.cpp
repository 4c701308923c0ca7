/*
 * Gives the Share screen its two targets. While no export has finished, either button starts one.
 * Afterwards, the movie goes to the share sheet, or to the stories app through the general
 * pasteboard.
 */
#include "Tavik/Modules/Share/SharePresenter.h"

#include "Foundation/NSDate.h"
#include "Foundation/NSFileManager.h"
#include "Foundation/NSThread.h"
#include "UIKit/UIApplication.h"
#include "UIKit/UIPasteboard.h"

namespace tavik {

namespace {

const char* const instagramStoriesShareAddress = "instagram-stories://share";
const char* const storyContentAddress = "https://tavik.app";
constexpr double storyItemLifetime = 300;

}

void SharePresenter::exportOrShare()
{
    NSThread::assertMainThread();
    if (!m_exportURL) {
        // A tap before a finished movie exists starts a new export, which supersedes any export
        // still running, instead of sharing.
        startExport();
        return;
    }
    if (auto view = viewController())
        view->showShareSheet(*m_exportURL);
}

void SharePresenter::shareOnInstagram()
{
    NSThread::assertMainThread();
    if (!m_exportURL) {
        startExport();
        return;
    }
    auto shareURL = NSURL::URLWithString(instagramStoriesShareAddress);
    if (!shareURL)
        return;
    auto application = UIApplication::sharedApplication();
    // Without Instagram installed (always so on this platform) the button does nothing.
    if (!application->canOpenURL(*shareURL))
        return;
    // The pasteboard is filled only once the app is known to open; if the copy fails, the app is
    // not opened.
    if (!copyStoryToPasteboard(*m_exportURL))
        return;
    application->openURL(*shareURL, {}, nullptr);
}

bool SharePresenter::copyStoryToPasteboard(const NSURL& movie)
{
    if (!movie.isFileURL())
        return false;
    // The whole movie file is read into memory for the pasteboard item.
    auto data = NSFileManager::defaultManager()->contentsAtPath(movie.path());
    if (!data)
        return false;
    Value::Dictionary item {
        { "com.instagram.sharedSticker.backgroundVideo", Value(std::move(*data)) },
        { "com.instagram.sharedSticker.contentURL", Value(std::string(storyContentAddress)) },
    };
    Value::Dictionary options { { UIPasteboardOptionExpirationDate,
        Value(NSDate::dateWithTimeIntervalSinceNow(storyItemLifetime)) } };
    UIPasteboard::generalPasteboard()->setItems({ std::move(item) }, options);
    return true;
}

}
