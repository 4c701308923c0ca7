/*
 * Lays an aspect-filled image view over the whole content view and loads each photo's bytes away
 * from the main thread. loadImageData looks in the shared image data cache on a global queue,
 * otherwise fetches with the shared URL session and caches the bytes it gets; each path ends by
 * calling back on the main queue. setImageURL records the address it asked for, and
 * imageDataDidArrive shows bytes only while that address is still current.
 */
#include "Tavik/Modules/Detail/View/DetailCell.h"

#include "Tavik/Modules/Detail/ImageDataCache.h"

#include "Foundation/DispatchQueue.h"
#include "Foundation/NSThread.h"
#include "Foundation/NSURLSession.h"
#include "UIKit/NSLayoutConstraint.h"
#include "UIKit/UIColor.h"

#include <cassert>

namespace tavik {

namespace {

// The bytes at `url`, from the cache or the network, handed to `completion` on the main queue
// (none when the address is no URL or reading fails).
void loadImageData(const std::string& url, std::function<void(std::optional<Value::Data>)> completion)
{
    auto main = DispatchQueue::main();
    DispatchQueue::global()->async([url, main, completion = std::move(completion)] {
        auto cache = ImageDataCache::shared();
        // A cache hit answers without touching the network.
        if (auto cached = cache->objectForKey(url))
            return main->async([completion, data = *cached] { completion(data); });
        auto address = NSURL::URLWithString(url);
        // An address that does not parse, or has no scheme, answers none instead of starting a
        // task.
        if (!address || address->scheme().empty())
            return main->async([completion] { completion(std::nullopt); });
        auto task = NSURLSession::sharedSession()->dataTaskWithURL(*address,
            [url, main, completion, cache](std::optional<Value::Data> data, std::shared_ptr<NSURLResponse> response, std::optional<NSError>) {
                const auto* http = dynamic_cast<const NSHTTPURLResponse*>(response.get());
                // An HTTP status outside 200–299, such as 404, counts as no data, so that body is
                // neither cached nor shown; a response that is not HTTP keeps its data.
                if (http && (http->statusCode() < 200 || http->statusCode() > 299))
                    data.reset();
                if (data)
                    cache->setObjectForKey(std::make_shared<const Value::Data>(*data), url, data->size());
                main->async([completion, data = std::move(data)] { completion(data); });
            });
        task->resume();
    });
}

}

DetailCell::DetailCell(const CGRect& frame)
    : UICollectionViewCell(frame)
    , m_imageView(UIImageView::make())
{
    contentView()->setBackgroundColor(UIColor::groupTableViewBackground());
    m_imageView->setContentMode(UIViewContentMode::ScaleAspectFill);
    m_imageView->setClipsToBounds(true);
    m_imageView->setTranslatesAutoresizingMaskIntoConstraints(false);
    contentView()->addSubview(m_imageView);
    NSLayoutConstraint::activateConstraints({
        m_imageView->topAnchor().constraintEqualTo(contentView()->topAnchor()),
        m_imageView->bottomAnchor().constraintEqualTo(contentView()->bottomAnchor()),
        m_imageView->leadingAnchor().constraintEqualTo(contentView()->leadingAnchor()),
        m_imageView->trailingAnchor().constraintEqualTo(contentView()->trailingAnchor()),
    });
}

void DetailCell::setImageURL(std::optional<std::string> url)
{
    NSThread::assertMainThread();
    if (!url)
        return;
    // Reuse for another address blanks the old picture at once; the same address keeps its picture
    // while it reloads.
    if (url != m_imageURL)
        m_imageView->setImage(nullptr);
    m_imageURL = url;
    m_loading = true;
    std::weak_ptr<UIView> weakSelf = weak_from_this();
    loadImageData(*url, [weakSelf, url = *url](std::optional<Value::Data> data) {
        // Held weakly, so bytes arriving after the cell is freed are dropped.
        if (auto self = std::static_pointer_cast<DetailCell>(weakSelf.lock()))
            self->imageDataDidArrive(url, data);
    });
}

void DetailCell::imageDataDidArrive(const std::string& url, const std::optional<Value::Data>& data)
{
    // A cell given another address in the meantime ignores this late answer, and m_loading stays
    // true for the newer request.
    if (url != m_imageURL)
        return;
    m_loading = false;
    m_imageView->setImage(data ? UIImage::makeWithData(*data) : nullptr);
}

}
