/*
 * Builds the main window on launch and shows the Home module in it, asserting first that it runs
 * on the main thread.
 */
#include "Tavik/AppDelegate.h"

#include "Foundation/NSThread.h"
#include "Tavik/Modules/Home/HomeRouter.h"
#include "UIKit/Application/UIWindow.h"
#include "UIKit/UIScreen.h"

#include <cassert>

namespace tavik {

bool AppDelegate::applicationDidFinishLaunching(UIApplication&, const Value::Dictionary&)
{
    NSThread::assertMainThread();
    window = UIWindow::make(UIScreen::main()->bounds());
    window->makeKeyAndVisible();
    window->setRootViewController(HomeRouter::createModule());
    return true;
}

}
