/*
 * A remote source returns its URL as is; a bundle source asks the main bundle for "<name>.mp4",
 * which may be absent.
 */
#include "QuillhammerComponents/media/AssetSource.h"

#include "Foundation/NSBundle.h"

namespace quillhammer {

std::optional<NSURL> AssetSource::url() const
{
    if (const auto* remote = std::get_if<NSURL>(&m_value))
        return *remote;
    return NSBundle::mainBundle()->URLForResource(std::get<Bundle>(m_value).name, "mp4");
}

}
