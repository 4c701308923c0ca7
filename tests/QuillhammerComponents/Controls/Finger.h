#pragma once

#include "UIKit/Application/UIInputRouter.h"
#include "UIKit/Application/UIWindow.h"
#include "UIKit/UIApplication.h"

#include <vector>

// One finger on a window, entering where the window system's pointer events enter. Points are
// in the window's coordinates.
class Finger {
public:
    explicit Finger(UIWindow& window) : m_window(window) { }

    void down(CGPoint point) { router().pointerDown(m_window, point); }
    void move(CGPoint point) { router().pointerMove(m_window, point); }
    void up(CGPoint point) { router().pointerUp(m_window, point); }
    void cancel() { router().pointerCancel(); }
    void tap(CGPoint point)
    {
        down(point);
        up(point);
    }
    // Down at the first point, through the others, up at the last.
    void drag(const std::vector<CGPoint>& path)
    {
        down(path.front());
        for (std::size_t i = 1; i < path.size(); ++i)
            move(path[i]);
        up(path.back());
    }

private:
    static UIInputRouter& router() { return UIApplication::sharedApplication()->inputRouter(); }
    UIWindow& m_window;
};
