#pragma once

#include "AVFoundation/AVPlayer.h"
#include "Foundation/NSNotificationCenter.h"
#include "QuillhammerComponents/media/AssetType.h"
#include "QuillhammerComponents/media/Loadable.h"
#include "UIKit/UIActivityIndicatorView.h"
#include "UIKit/UIView.h"

#include <memory>
#include <optional>

namespace quillhammer {

// Shows one media item filling its bounds: a looping, muted movie, a photo, or a spinning
// indicator while the item is not ready. Main thread only.
class AssetView : public UIView, public Loadable {
public:
    static std::shared_ptr<AssetView> make(const CGRect& frame = {}) { return std::make_shared<AssetView>(frame); }
    explicit AssetView(const CGRect& frame = {});
    ~AssetView() override;

    const std::optional<AssetType>& assetType() const { return m_assetType; }
    // Replaces what the view shows; none changes nothing.
    void setAssetType(std::optional<AssetType> type);

    // The rate every (re)start of the movie plays at.
    float defaultRate() const { return m_defaultRate; }
    void setDefaultRate(float rate) { m_defaultRate = rate; }

    std::shared_ptr<UIActivityIndicatorView> loadingView() const override { return m_loadingView; }
    std::shared_ptr<UIView> loadingContainerView() override { return shared_from_this(); }

    // The layer showing the item now, if any.
    std::shared_ptr<CALayer> assetLayer() const { return m_assetLayer.lock(); }
    // The player, made muted on first use.
    const std::shared_ptr<AVPlayer>& player();
    // Width ÷ height of the current item.
    double mediaAspectRatio() const { return m_mediaAspectRatio; }

    void layoutSubviews() override;

private:
    void showLayer(const std::shared_ptr<CALayer>& layer);
    void startPlayback(const std::shared_ptr<AVURLAsset>& asset);
    void stopObservingEnd();

    std::optional<AssetType> m_assetType;
    float m_defaultRate { 1.0f };
    std::shared_ptr<UIActivityIndicatorView> m_loadingView { UIActivityIndicatorView::make() };
    std::weak_ptr<CALayer> m_assetLayer;
    std::shared_ptr<AVPlayer> m_player;
    std::optional<NSNotificationObserverToken> m_playerObserver;
    double m_mediaAspectRatio { 9.0 / 16.0 };
};

}
