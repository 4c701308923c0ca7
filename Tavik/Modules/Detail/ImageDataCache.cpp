#include "Tavik/Modules/Detail/ImageDataCache.h"

#include "UIKit/UIApplicationNotifications.h"

namespace tavik {

std::shared_ptr<ImageDataCache> ImageDataCache::make(std::shared_ptr<NSNotificationCenter> center)
{
    return std::make_shared<ImageDataCache>(std::move(center));
}

const std::shared_ptr<ImageDataCache>& ImageDataCache::shared()
{
    // Never destroyed: downloads finishing on other threads store into it while the process exits.
    static const auto* cache = new std::shared_ptr<ImageDataCache>([] {
        auto made = make();
        made->setTotalCostLimit(64 << 20);
        return made;
    }());
    return *cache;
}

ImageDataCache::ImageDataCache(std::shared_ptr<NSNotificationCenter> center)
    : m_center(std::move(center))
{
    // The observer is removed before the cache goes, so the raw pointer never dangles.
    m_memoryWarning = m_center->addObserver(UIApplicationDidReceiveMemoryWarningNotification, nullptr, nullptr,
        [this](const NSNotification&) { setTotalCostLimit(totalCostLimit() / 2); });
}

ImageDataCache::~ImageDataCache()
{
    m_center->removeObserver(m_memoryWarning);
}

}
