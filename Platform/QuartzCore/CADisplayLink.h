#pragma once

#include <functional>
#include <memory>
#include <string>

class NSRunLoop;
class NSTimer;

// Calls back at the display's refresh rate on a run loop: a repeating timer on the one clock,
// in step with the display's refreshes (multiples of its period on the clock's time line), not
// with the moment the link was started.
// Once added, the run loop keeps the link (and so whatever its callback holds) until invalidate().
class CADisplayLink : public std::enable_shared_from_this<CADisplayLink> {
public:
    using Callback = std::function<void(CADisplayLink&)>;
    // The rate assumed while the display's own is not known.
    static constexpr int displayFramesPerSecond = 60;
    // The display's refresh rate: what the window system reported, else displayFramesPerSecond.
    // A link takes a new rate the next time it is scheduled (started or resumed).
    static double displayRefreshRate();
    // Rates that are not finite and positive are ignored.
    static void setDisplayRefreshRate(double framesPerSecond);

    static std::shared_ptr<CADisplayLink> make(Callback callback);
    explicit CADisplayLink(Callback callback);

    // Calls `selector` on `target` each frame. The target is held weakly: the run loop keeps the
    // link until it is invalidated, and a strong target would live as long.
    template<typename Target>
    static std::shared_ptr<CADisplayLink> displayLinkWithTarget(const std::shared_ptr<Target>& target,
        void (Target::*selector)(CADisplayLink&))
    {
        return make([weakTarget = std::weak_ptr<Target>(target), selector](CADisplayLink& link) {
            if (auto target = weakTarget.lock())
                ((*target).*selector)(link);
        });
    }

    // Only the first run loop counts; an invalidated link is not added again.
    void addToRunLoop(const std::shared_ptr<NSRunLoop>& runLoop);
    // The run loop has a single mode, so every mode names it.
    void addToRunLoop(const std::shared_ptr<NSRunLoop>& runLoop, const std::string& mode)
    {
        (void)mode;
        addToRunLoop(runLoop);
    }
    void invalidate();
    bool isValid() const { return m_valid; }

    bool isPaused() const { return m_paused; }
    void setPaused(bool paused);
    // 0 means the display's rate; other rates are capped at it.
    int preferredFramesPerSecond() const { return m_preferredFramesPerSecond; }
    void setPreferredFramesPerSecond(int framesPerSecond);

    // The refresh being delivered, the next one, and the time between them.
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
