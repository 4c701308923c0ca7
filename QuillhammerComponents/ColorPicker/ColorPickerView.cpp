/*
 * Drives the swatch strip. The constructor requires a non-empty colour list and makes its first
 * colour the value. `make` then calls `setUp`, which pins a horizontal stack view to the view's
 * edges, puts the collection view in it and wires the view as the collection's data source and
 * delegate. `setDelegate` adds or removes the trailing button. The value changes in three ways: a
 * swatch tap and `pickColor` notify observers, while `setValue` changes it silently.
 */
#include "QuillhammerComponents/ColorPicker/ColorPickerView.h"

#include "QuillhammerComponents/ColorPicker/ColorCollectionViewCell.h"
#include "QuillhammerComponents/ColorPicker/ColorPalette.h"
#include "QuillhammerComponents/Utils/ComponentsBundle.h"
#include "QuillhammerComponents/Utils/FatalError.h"

#include "UIKit/NSLayoutConstraint.h"

namespace quillhammer {

ColorPickerView::ColorPickerView(Token, const CGRect& frame, std::vector<UIColorRef> dataSource)
    : UIView(frame)
    , m_dataSource(std::move(dataSource))
{
    // `m_dataSource[0]` below would be out of range on an empty list, so the check must come
    // first.
    if (m_dataSource.empty())
        fatalError("ColorPickerView needs at least one colour");
    // Starting from the first colour means `value()` is a non-null colour from construction
    // onward, as long as the list holds no null colour.
    m_selectedColor = m_dataSource[0];
}

std::shared_ptr<ColorPickerView> ColorPickerView::make(std::vector<UIColorRef> dataSource)
{
    // `setUp` runs only after `make_shared` returns, because it calls `shared_from_this`. That
    // call needs the object to be owned by a shared pointer already, which is not yet the case
    // inside the constructor.
    auto view = std::make_shared<ColorPickerView>(Token {}, CGRect {}, std::move(dataSource));
    view->setUp();
    return view;
}

std::shared_ptr<ColorPickerView> ColorPickerView::make(const CGRect& frame)
{
    auto view = std::make_shared<ColorPickerView>(Token {}, frame, Theme::AdobeColors());
    view->setUp();
    return view;
}

void ColorPickerView::setUp()
{
    m_stackView->setAxis(UILayoutConstraintAxis::Horizontal);
    m_stackView->setSpacing(10);

    m_button->setImage(UIImage::imageNamed("colorPickerIcon", componentsBundle()), UIControlStateNormal);
    m_button->setBackgroundColor(ColorPalette::Dark());

    m_layout->setScrollDirection(UICollectionViewScrollDirection::Horizontal);
    // The collection view is created with a zero frame and with the flow layout configured just
    // above. Its size comes from the stack view it joins.
    m_collectionView = UICollectionView::make({}, m_layout);
    m_collectionView->setBackgroundColor(UIColor::clear());
    // Adds 15 points of horizontal inset before the first swatch and after the last one.
    m_collectionView->setContentInset({ 0, 15, 0, 15 });
    m_collectionView->setShowsHorizontalScrollIndicator(false);

    m_stackView->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(m_stackView);
    // Only the collection view is added here. The button joins the stack in `setDelegate`, once a
    // delegate exists.
    m_stackView->addArrangedSubview(m_collectionView);
    NSLayoutConstraint::activateConstraints({
        m_stackView->topAnchor().constraintEqualTo(topAnchor()),
        m_stackView->leadingAnchor().constraintEqualTo(leadingAnchor()),
        m_stackView->trailingAnchor().constraintEqualTo(trailingAnchor()),
        m_stackView->bottomAnchor().constraintEqualTo(bottomAnchor()),
    });

    auto self = std::static_pointer_cast<ColorPickerView>(shared_from_this());
    m_collectionView->setDataSource(self);
    m_collectionView->setDelegate(self);

    // Active only while the button is in the stack: a view out of any tree keeps its frame.
    m_buttonWidth = m_button->widthAnchor().constraintEqualToConstant(itemWidth);
    m_button->addTarget(self, &ColorPickerView::didTapColorPicker, UIControlEventTouchUpInside);

    // The factory goes through `ColorCollectionViewCell::make`, because that cell must be owned by
    // a shared pointer before its constraints are set.
    m_collectionView->registerClass([] { return ColorCollectionViewCell::make(); }, reuseIdentifier);
}

// Compares the button's current placement with the new delegate, so repeated calls with or without
// a delegate neither add the button twice nor remove it twice. The button is added before its
// width constraint is activated, and that constraint is deactivated before the button is removed.
void ColorPickerView::setDelegate(const std::shared_ptr<ColorPickerViewDelegate>& delegate)
{
    m_delegate = delegate;
    bool shown = m_button->superview() != nullptr;
    if (delegate && !shown) {
        m_stackView->addArrangedSubview(m_button);
        m_buttonWidth->setActive(true);
    } else if (!delegate && shown) {
        m_buttonWidth->setActive(false);
        m_button->removeFromSuperview();
    }
}

void ColorPickerView::setValue(const ControlValue& value)
{
    // Only a non-null colour is taken. No observer is notified and no cell selection changes.
    if (const auto* color = std::get_if<UIColorRef>(&value); color && *color)
        m_selectedColor = *color;
}

void ColorPickerView::pickColor(const UIColorRef& color)
{
    // A null colour changes nothing and notifies no one.
    if (!color)
        return;
    m_selectedColor = color;
    notifyValueDidChange();
}

void ColorPickerView::didTapColorPicker(UIButton& sender)
{
    // The delegate is held weakly. Once it is gone, a tap on the button does nothing.
    if (auto delegate = m_delegate.lock())
        delegate->colorPickerViewDidTapButton(sender);
}

long ColorPickerView::collectionViewNumberOfItemsInSection(UICollectionView&, long)
{
    return static_cast<long>(m_dataSource.size());
}

UICollectionViewCellRef ColorPickerView::collectionViewCellForItemAt(UICollectionView& collectionView, const NSIndexPath& indexPath)
{
    // A cell of another class means the registration in `setUp` does not match. The program stops
    // instead of showing an empty swatch.
    auto cell = std::dynamic_pointer_cast<ColorCollectionViewCell>(
        collectionView.dequeueReusableCellWithReuseIdentifier(reuseIdentifier, indexPath));
    if (!cell)
        fatalError("Unable to deque ColorCollectionViewCell");
    // Only one section is used, so `item` indexes the colour list directly.
    const auto& color = m_dataSource[static_cast<std::size_t>(indexPath.item)];
    cell->setColor(color);
    cell->colorView()->setBackgroundColor(color);
    return cell;
}

std::optional<CGSize> ColorPickerView::collectionViewLayoutSizeForItemAt(UICollectionView& collectionView, UICollectionViewLayout&,
    const NSIndexPath&)
{
    // For example, a strip 60 points tall gives cells 50 wide and 60 tall. The height follows the
    // collection view's current frame.
    return CGSize { itemWidth, collectionView.frame().height() };
}

void ColorPickerView::collectionViewDidSelectItemAt(UICollectionView& collectionView, const NSIndexPath& indexPath)
{
    // The value is stored before observers are notified, so an observer reading `value()` sees the
    // tapped colour. The swatch is also scrolled to the middle with animation.
    m_selectedColor = m_dataSource[static_cast<std::size_t>(indexPath.item)];
    collectionView.scrollToItemAtIndexPath(indexPath, UICollectionViewScrollPositionCenteredHorizontally, true);
    notifyValueDidChange();
}

}
