#pragma once

#include <functional>
#include <memory>

class NSRunLoop;
class NSTimer;

// Calls back at the display's refresh rate on a run loop: a repeating timer on the one clock.
// Once added, the run loop keeps the link (and so whatever its callback holds) until invalidate().
class CADisplayLink : public std::enable_shared_from_this<CADisplayLink> {
public:
    using Callback = std::function<void(CADisplayLink&)>;
    static constexpr int displayFramesPerSecond = 60;

    static std::shared_ptr<CADisplayLink> make(Callback callback);
    explicit CADisplayLink(Callback callback);

    // Only the first run loop counts; an invalidated link is not added again.
    void addToRunLoop(const std::shared_ptr<NSRunLoop>& runLoop);
    void invalidate();
    bool isValid() const { return m_valid; }

    bool isPaused() const { return m_paused; }
    void setPaused(bool paused);
    // 0 means the display's rate; other rates are capped at it.
    int preferredFramesPerSecond() const { return m_preferredFramesPerSecond; }
    void setPreferredFramesPerSecond(int framesPerSecond);

    // Clock time of the frame being delivered, the next one, and the time between them.
    double timestamp() const { return m_timestamp; }
    double targetTimestamp() const { return m_timestamp + duration(); }
    double duration() const;

private:
    void schedule();
    void unschedule();

    Callback m_callback;
    std::weak_ptr<NSRunLoop> m_runLoop;
    std::shared_ptr<NSTimer> m_timer;
    std::shared_ptr<CADisplayLink> m_heldByRunLoop;
    bool m_valid { true };
    bool m_paused { false };
    int m_preferredFramesPerSecond { 0 };
    double m_timestamp { 0 };
};
