/*
 * Maintains the sublayer tree and converts points and rects between layers' coordinate spaces.
 * Parents hold their children as shared pointers, and each child keeps a raw pointer back to its
 * parent. Coordinate conversion maps up to the common root and then back down through the other
 * layer's inverse.
 */
#include "QuartzCore/CALayer.h"

#include <algorithm>

void CALayer::addSublayer(const std::shared_ptr<CALayer>& layer) { insertSublayer(layer, m_sublayers.size()); }

void CALayer::insertSublayer(const std::shared_ptr<CALayer>& layer, std::size_t index)
{
    // Refusing the layer itself or any ancestor keeps the tree free of cycles.
    if (!layer || layer.get() == this)
        return;
    // A layer cannot hold one of its ancestors.
    for (const CALayer* ancestor = m_superlayer; ancestor; ancestor = ancestor->m_superlayer) {
        if (ancestor == layer.get())
            return;
    }
    // A strong reference keeps the layer alive while it is erased from its old parent's list.
    auto keep = layer;
    if (layer->m_superlayer == this) {
        auto found = std::find(m_sublayers.begin(), m_sublayers.end(), layer);
        std::size_t old = static_cast<std::size_t>(found - m_sublayers.begin());
        m_sublayers.erase(found);
        // Erasing shifts later children down by one. Moving A in [A,B,C] to index 3 erases it (old
        // = 0), so the index becomes 2 and the result is [B,C,A].
        if (index > old)
            --index;
    } else {
        layer->removeFromSuperlayer();
    }
    // An index past the end appends.
    index = std::min(index, m_sublayers.size());
    m_sublayers.insert(m_sublayers.begin() + static_cast<std::ptrdiff_t>(index), layer);
    layer->m_superlayer = this;
    noteChange();
}

void CALayer::insertSublayerBelow(const std::shared_ptr<CALayer>& layer, const CALayer* sibling)
{
    auto found = std::find_if(m_sublayers.begin(), m_sublayers.end(), [&](const auto& l) { return l.get() == sibling; });
    // An unknown sibling puts the layer at the bottom.
    if (found == m_sublayers.end())
        return insertSublayer(layer, 0);
    insertSublayer(layer, static_cast<std::size_t>(found - m_sublayers.begin()));
}

void CALayer::insertSublayerAbove(const std::shared_ptr<CALayer>& layer, const CALayer* sibling)
{
    auto found = std::find_if(m_sublayers.begin(), m_sublayers.end(), [&](const auto& l) { return l.get() == sibling; });
    // An unknown sibling puts the layer on top.
    if (found == m_sublayers.end())
        return addSublayer(layer);
    insertSublayer(layer, static_cast<std::size_t>(found - m_sublayers.begin()) + 1);
}

void CALayer::removeFromSuperlayer()
{
    CALayer* parent = m_superlayer;
    if (!parent)
        return;
    // Needs the layer to be owned by a shared_ptr. This keeps it alive after the parent's list
    // drops its reference.
    auto keep = shared_from_this();
    m_superlayer = nullptr;
    auto& siblings = parent->m_sublayers;
    siblings.erase(std::remove_if(siblings.begin(), siblings.end(), [this](const auto& l) { return l.get() == this; }), siblings.end());
    parent->noteChange();
}

std::vector<CALayer*> CALayer::sublayersInDrawingOrder() const
{
    std::vector<CALayer*> ordered;
    for (const auto& layer : m_sublayers)
        ordered.push_back(layer.get());
    // A stable sort keeps insertion order among equal zPositions, so later siblings still draw
    // above earlier ones.
    std::stable_sort(ordered.begin(), ordered.end(), [](CALayer* a, CALayer* b) { return a->m_zPosition < b->m_zPosition; });
    return ordered;
}

namespace {

// From a layer's coordinates to its root's.
CGAffineTransform transformToRoot(const CALayer* layer, const CALayer** root)
{
    CGAffineTransform t;
    const CALayer* current = layer;
    // Composes each level's transform on the way up, from this layer to the root, and reports the
    // root through root.
    while (current->superlayer()) {
        t = t.concatenating(current->transformToSuperlayer());
        current = current->superlayer();
    }
    *root = current;
    return t;
}

}

CGPoint CALayer::convertPointToLayer(CGPoint point, const CALayer* layer) const
{
    const CALayer* rootA;
    CGAffineTransform toRoot = transformToRoot(this, &rootA);
    // A null layer means the root's space.
    if (!layer)
        return toRoot.apply(point);
    const CALayer* rootB;
    CGAffineTransform otherToRoot = transformToRoot(layer, &rootB);
    // Layers of different trees share no space; the point is taken as it is.
    if (rootA != rootB)
        return point;
    // The point goes up to the shared root, then down through the inverse of the other layer's
    // path to the root.
    return toRoot.concatenating(otherToRoot.inverted()).apply(point);
}

CGPoint CALayer::convertPointFromLayer(CGPoint point, const CALayer* layer) const
{
    if (!layer) {
        const CALayer* root;
        return transformToRoot(this, &root).inverted().apply(point);
    }
    // Swapping roles reuses the forward conversion from the other layer to this one.
    return layer->convertPointToLayer(point, this);
}

CGRect CALayer::convertRectToLayer(const CGRect& rect, const CALayer* layer) const
{
    const CALayer* rootA;
    CGAffineTransform toRoot = transformToRoot(this, &rootA);
    if (!layer)
        return toRoot.apply(rect);
    const CALayer* rootB;
    CGAffineTransform otherToRoot = transformToRoot(layer, &rootB);
    if (rootA != rootB)
        return rect;
    return toRoot.concatenating(otherToRoot.inverted()).apply(rect);
}
