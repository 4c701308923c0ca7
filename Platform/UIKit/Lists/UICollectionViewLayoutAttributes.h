#pragma once

#include "CoreGraphics/CGGeometry.h"
#include "UIKit/Lists/NSIndexPath.h"

#include <string>

enum class UICollectionElementCategory { Cell, SupplementaryView };

inline const std::string UICollectionElementKindSectionHeader = "UICollectionElementKindSectionHeader";
inline const std::string UICollectionElementKindSectionFooter = "UICollectionElementKindSectionFooter";

// Where a layout puts one element of a collection view, in content coordinates.
struct UICollectionViewLayoutAttributes {
    NSIndexPath indexPath;
    UICollectionElementCategory representedElementCategory { UICollectionElementCategory::Cell };
    // Empty for cells.
    std::string representedElementKind;
    CGRect frame;
    CGFloat alpha { 1 };
    long zIndex { 0 };
    bool hidden { false };

    bool operator==(const UICollectionViewLayoutAttributes&) const = default;
};
