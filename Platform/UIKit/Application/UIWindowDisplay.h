#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class CADisplayLink;
class CALayer;
class UIWindow;

// Draws the visible windows at the display's rate while something changes and sleeps otherwise:
// a layer change wakes its display link, each refresh draws the windows whose layers changed or
// animate, and the link pauses again once a frame found no animation running. When only some
// layers' contents changed (a video's frame), only where they show is drawn again.
class UIWindowDisplay {
public:
    static UIWindowDisplay& shared();

    // A window needs a picture (it opened, was uncovered, or a layer changed).
    void setNeedsFrame();
    // The refresh: lays out and draws every visible window that needs it.
    void drawFrame();
    bool isIdle() const;
    // Frames drawn since the program started, over all windows.
    std::uint64_t framesDrawn() const { return m_framesDrawn; }

private:
    UIWindowDisplay();
    void ensureLink();
    // Runs the link for the next refresh.
    void wake();
    void drawAll(const std::vector<std::shared_ptr<UIWindow>>& windows);
    void drawContentsChanges(const std::vector<std::shared_ptr<UIWindow>>& windows, const std::vector<std::weak_ptr<CALayer>>& layers);

    std::shared_ptr<CADisplayLink> m_link;
    std::uint64_t m_drawnGeneration { 0 };
    std::uint64_t m_framesDrawn { 0 };
    bool m_forced { false };
    bool m_animatedLastFrame { false };
};
