#pragma once

#include "AVFoundation/AVPlayer.h"
#include "QuartzCore/CALayer.h"

#include <memory>
#include <string>

class AVPlayerItem;
class AVPlayerItemVideoOutput;
class CADisplayLink;

inline const std::string AVLayerVideoGravityResizeAspect = "AVLayerVideoGravityResizeAspect";
inline const std::string AVLayerVideoGravityResizeAspectFill = "AVLayerVideoGravityResizeAspectFill";
inline const std::string AVLayerVideoGravityResize = "AVLayerVideoGravityResize";

// A layer that shows its player's current picture, placed by the video gravity. While the player
// plays, the layer asks for display on every screen refresh that brings a new picture.
// Main thread only.
class AVPlayerLayer : public CALayer {
public:
    static std::shared_ptr<AVPlayerLayer> make(std::shared_ptr<AVPlayer> player = nullptr);
    // The platform's spelling of make().
    static std::shared_ptr<AVPlayerLayer> playerLayerWithPlayer(std::shared_ptr<AVPlayer> player) { return make(std::move(player)); }

    AVPlayerLayer();
    ~AVPlayerLayer() override;

    const std::shared_ptr<AVPlayer>& player() const { return m_player; }
    void setPlayer(std::shared_ptr<AVPlayer> player);
    const std::string& videoGravity() const { return m_videoGravity; }
    void setVideoGravity(const std::string& gravity);

    // Whether a picture of the current item has been shown.
    bool isReadyForDisplay() const { return m_readyForDisplay; }

    // Takes the picture the player shows now as the layer's contents.
    void display() override;

private:
    bool attachOutput();
    void refresh();

    std::shared_ptr<AVPlayer> m_player;
    std::string m_videoGravity { AVLayerVideoGravityResizeAspect };
    std::shared_ptr<AVPlayerItemVideoOutput> m_output;
    std::weak_ptr<AVPlayerItem> m_outputItem;
    std::shared_ptr<CADisplayLink> m_displayLink;
    bool m_readyForDisplay { false };
};
