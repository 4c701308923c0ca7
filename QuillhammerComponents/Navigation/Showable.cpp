/*
 * A coordinator with no navigation has no controller to show, so it yields null.
 */
#include "QuillhammerComponents/Navigation/Showable.h"

#include "QuillhammerComponents/Navigation/Navigation.h"

namespace quillhammer {

UIViewControllerRef CoordinatorType::showableViewController() const
{
    auto navigation = this->navigation();
    return navigation ? navigation->navigationController() : nullptr;
}

}
