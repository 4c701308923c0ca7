/*
 * Builds the 800-constraint benchmark system of the header: 200 views where view i's parent is
 * view (i - 1) / 3, so the root has views 1 to 3 and view 1 has views 4 to 6. The root is pinned
 * by four constraints, and each of the other 199 adds four (leading, top, width, height), giving 4
 * + 199 × 4 = 800. The two stored indices are read before the matching push, so each is the
 * position the next constraint lands at.
 */
#include "ScreenSystem.h"

using namespace layout;

ScreenSystem makeScreenSystem()
{
    ScreenSystem screen;
    screen.views.resize(200);
    auto& constraints = screen.constraints;
    const auto& root = screen.views[0];
    constraints.push_back(root.x == 0);
    constraints.push_back(root.y == 0);
    // Two constraints precede it, so rootWidth is 2.
    screen.rootWidth = constraints.size();
    constraints.push_back(root.width == 390);
    constraints.push_back(root.height == 844);

    for (std::size_t index = 1; index < screen.views.size(); ++index) {
        const auto& view = screen.views[index];
        // For index 7: parent is (7 - 1) / 3 = 2, and (7 - 1) % 3 == 0 makes it view 2's first
        // child.
        const auto& parent = screen.views[(index - 1) / 3];
        bool firstChild = (index - 1) % 3 == 0;
        if (index + 1 == screen.views.size())
            screen.leafLeading = constraints.size();
        if (firstChild)
            constraints.push_back(view.x == parent.x + 8);
        else
            constraints.push_back(view.x == screen.views[index - 1].x + screen.views[index - 1].width + 8);

        // Every fifth view may sit lower than its parent's top plus 8 rather than exactly there.
        if (index % 5 == 0)
            constraints.push_back(view.y >= parent.y + 8);
        else
            constraints.push_back(view.y == parent.y + 8);

        switch (index % 4) {
        // Index 4, 8, 12 and so on: 0.3 of the parent's width less 4, at priority 750.
        case 0: constraints.push_back((view.width == 0.3 * parent.width - 4).withPriority(750)); break;
        case 1: constraints.push_back(view.width == 0.3 * parent.width - 4); break;
        case 2: constraints.push_back(view.width <= 0.3 * parent.width - 4); break;
        // Indices 3, 7, 11 and so on ask for width 100 at priority 999.
        default: constraints.push_back((view.width == 100).withPriority(999)); break;
        }

        switch (index % 3) {
        case 0: constraints.push_back((view.height == 44).withPriority(250)); break;
        case 1: constraints.push_back(view.height == 0.25 * parent.height); break;
        default: constraints.push_back(view.height <= parent.height - 16); break;
        }
    }
    return screen;
}
