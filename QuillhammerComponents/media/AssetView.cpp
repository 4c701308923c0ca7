/*
 * Drives an AssetView through changes of content. setAssetType swaps the single content layer kept
 * at the bottom of the view's layer: a photo shows at once, while a movie's player layer waits
 * until the tracks have loaded, then starts on the main queue. startPlayback loops the movie by
 * observing its item's end. The destructor pauses playback, drops that observer and removes the
 * layer. The indicator is driven through Loadable's startLoading and endLoading.
 */
#include "QuillhammerComponents/media/AssetView.h"

#include "AVFoundation/AVPlayerItem.h"
#include "AVFoundation/AVPlayerLayer.h"
#include "Foundation/DispatchQueue.h"
#include "QuillhammerComponents/media/AVAssetExtensions.h"
#include "UIKit/UIScreen.h"

namespace quillhammer {

AssetView::AssetView(const CGRect& frame)
    : UIView(frame)
{
}

AssetView::~AssetView()
{
    if (m_player)
        m_player->pause();
    stopObservingEnd();
    if (auto layer = m_assetLayer.lock())
        layer->removeFromSuperlayer();
}

const std::shared_ptr<AVPlayer>& AssetView::player()
{
    // Made once and muted, so every movie shown here plays silently and the same player is reused
    // across items.
    if (!m_player) {
        m_player = AVPlayer::make();
        m_player->setMuted(true);
    }
    return m_player;
}

void AssetView::layoutSubviews()
{
    UIView::layoutSubviews();
    // Sublayers do not follow the view's size by themselves, so the content layer's frame is reset
    // to bounds on each layout pass.
    if (auto layer = m_assetLayer.lock())
        layer->setFrame(bounds());
    // The indicator is recentred only while it sits in this view.
    if (m_loadingView->superview().get() == this)
        m_loadingView->setCenter(CGPoint { bounds().midX(), bounds().midY() });
}

void AssetView::showLayer(const std::shared_ptr<CALayer>& layer)
{
    // At most one content layer is kept; index 0 puts the new one beneath any other sublayers.
    if (auto previous = m_assetLayer.lock())
        previous->removeFromSuperlayer();
    this->layer()->insertSublayer(layer, 0);
    m_assetLayer = layer;
}

void AssetView::setAssetType(std::optional<AssetType> type)
{
    if (!type)
        return;
    // Stored before the asynchronous load starts, because the load's callback compares against
    // this value.
    m_assetType = type;
    if (type->isLoading()) {
        if (auto previous = m_assetLayer.lock())
            previous->removeFromSuperlayer();
        startLoading();
        return;
    }
    if (auto image = type->photoImage()) {
        auto layer = CALayer::make();
        layer->setContentsGravity(CALayerContentsGravity::ResizeAspectFill);
        layer->setFrame(bounds());
        layer->setContentsScale(UIScreen::main()->scale());
        showLayer(layer);
        CGSize size = image->size();
        // A 1200×800 photo gives a ratio of 1.5; an image with zero height keeps the previous
        // ratio.
        if (size.height > 0)
            m_mediaAspectRatio = size.width / size.height;
        layer->setContents(image->cgImage());
        endLoading();
        return;
    }
    auto asset = type->videoAsset();
    // The player layer is shown and the indicator started before loading, so the indicator sits
    // over an empty player until the tracks arrive.
    auto layer = AVPlayerLayer::make(player());
    layer->setVideoGravity(AVLayerVideoGravityResizeAspectFill);
    layer->setFrame(bounds());
    showLayer(layer);
    startLoading();
    std::weak_ptr<AssetView> weakSelf = std::static_pointer_cast<AssetView>(shared_from_this());
    // The completion runs on the loading queue, so it hops to the main queue before touching the
    // view. The asset is captured so it can be compared by identity.
    load(asset, [weakSelf, asset] {
        DispatchQueue::main()->async([weakSelf, asset] {
            auto self = weakSelf.lock();
            // A later choice of item wins over a movie that finished loading late.
            if (!self || !self->m_assetType || self->m_assetType->videoAsset() != asset)
                return;
            self->endLoading();
            self->startPlayback(asset);
        });
    });
}

void AssetView::stopObservingEnd()
{
    if (m_playerObserver)
        NSNotificationCenter::defaultCenter()->removeObserver(*m_playerObserver);
    m_playerObserver.reset();
}

void AssetView::startPlayback(const std::shared_ptr<AVURLAsset>& asset)
{
    // Each playback gets a fresh item, and the end observer is tied to that item, so ends of
    // earlier items are ignored.
    auto item = AVPlayerItem::make(asset);
    player()->replaceCurrentItemWithPlayerItem(item);
    // The previous end observer is dropped first, so only one loop handler exists at a time.
    stopObservingEnd();
    std::weak_ptr<AssetView> weakSelf = std::static_pointer_cast<AssetView>(shared_from_this());
    m_playerObserver = NSNotificationCenter::defaultCenter()->addObserver(AVPlayerItemDidPlayToEndTimeNotification, item.get(),
        DispatchQueue::main(), [weakSelf](const NSNotification&) {
            auto self = weakSelf.lock();
            if (!self)
                return;
            // Loops by seeking back to the start. The rate is read when the end arrives, so a
            // later setDefaultRate applies to the next loop.
            self->player()->seekToTime(kCMTimeZero);
            self->player()->setRate(self->m_defaultRate);
        });
    // A portrait 1080×1920 display gives 0.5625; with no video track or a zero height, the old
    // ratio stays.
    if (auto displayed = size(*asset); displayed && displayed->height > 0)
        m_mediaAspectRatio = displayed->width / displayed->height;
    player()->play();
    // The rate is set after play() so that a default other than 1 takes effect.
    player()->setRate(m_defaultRate);
}

}
