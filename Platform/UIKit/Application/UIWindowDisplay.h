#pragma once

#include <cstdint>
#include <memory>

class CADisplayLink;

// Draws the visible windows at the display's rate while something changes and sleeps otherwise:
// a layer change wakes its display link, each refresh draws the windows whose layers changed or
// animate, and the link pauses again once a frame found no animation running.
class UIWindowDisplay {
public:
    static UIWindowDisplay& shared();

    // A window needs a whole picture (it opened or was uncovered).
    void setNeedsFrame();
    // A layer changed, or a window opened or closed: the next refresh draws what changed.
    void layersChanged();
    // The refresh: lays out and draws every visible window that needs it.
    void drawFrame();
    bool isIdle() const;
    // Frames drawn since the program started, over all windows.
    std::uint64_t framesDrawn() const { return m_framesDrawn; }

private:
    UIWindowDisplay();
    void ensureLink();

    std::shared_ptr<CADisplayLink> m_link;
    std::uint64_t m_drawnGeneration { 0 };
    std::uint64_t m_framesDrawn { 0 };
    bool m_forced { false };
    bool m_animatedLastFrame { false };
};
