#pragma once

#include "UIKit/UIView.h"

#include <utility>

// Puts `view` into a slot a list or cell keeps for one of its subviews (a background), taking the
// slot's old view out of its superview; `insert` adds the new one where it belongs.
template<typename Insert>
void replaceSubviewInSlot(UIViewRef& slot, UIViewRef view, Insert insert)
{
    if (slot)
        slot->removeFromSuperview();
    slot = std::move(view);
    if (slot)
        insert(slot);
}
