#pragma once

#include "Foundation/NSCache.h"
#include "Foundation/NSNotificationCenter.h"
#include "Foundation/Value.h"

#include <memory>
#include <string>

namespace tavik {

// Image bytes by address, bounded by total cost (bytes). Each memory warning halves the cost limit
// (0, no limit, stays 0); the cache itself is not emptied, only trimmed to the new limit.
class ImageDataCache final : public NSCache<std::string, const Value::Data> {
public:
    static std::shared_ptr<ImageDataCache> make(std::shared_ptr<NSNotificationCenter> center = NSNotificationCenter::defaultCenter());
    // The one the Detail screen's cells share: 64 MB.
    static const std::shared_ptr<ImageDataCache>& shared();

    explicit ImageDataCache(std::shared_ptr<NSNotificationCenter> center);
    ~ImageDataCache() override;

private:
    std::shared_ptr<NSNotificationCenter> m_center;
    NSNotificationObserverToken m_memoryWarning;
};

}
