/*
 * Picks the alert texts by mode: rating mode reads the "rating.alert." keys, write-review mode the
 * "writereview.alert." ones, each passed through localize.
 */
#include "QuillhammerComponents/Analytics/ReviewRequest.h"

#include "QuillhammerComponents/Utils/Localize.h"

namespace quillhammer {

std::string ReviewRequest::title() const
{
    return localize(m_mode == Mode::rating ? "rating.alert.title" : "writereview.alert.title");
}

std::string ReviewRequest::message() const
{
    return localize(m_mode == Mode::rating ? "rating.alert.message" : "writereview.alert.message");
}

std::string ReviewRequest::okTitle() const
{
    return localize(m_mode == Mode::rating ? "rating.alert.ok" : "writereview.alert.ok");
}

}
