#pragma once

#include "QuillhammerComponents/UI/Controls/ControlObservableValue.h"

#include "UIKit/Controls/UIButton.h"
#include "UIKit/Lists/UICollectionView.h"
#include "UIKit/Lists/UICollectionViewFlowLayout.h"
#include "UIKit/NSLayoutConstraint.h"
#include "UIKit/UIStackView.h"

#include <vector>

namespace quillhammer {

class ColorPickerViewDelegate {
public:
    virtual ~ColorPickerViewDelegate() = default;
    virtual void colorPickerViewDidTapButton(UIButton& button) = 0;
};

// The edition panel's colour control: a horizontal strip of round swatches. Its value is the
// colour last picked (a tap on a swatch) or written. While a delegate is set, a button at the
// strip's end asks it to open a fuller picker; without one the button would do nothing, so it is
// not shown.
class ColorPickerView : public UIView,
                        public ControlObservableValue,
                        public UICollectionViewDataSource,
                        public UICollectionViewDelegateFlowLayout {
    struct Token {
        explicit Token() = default;
    };

public:
    // At least one colour; an empty list is a programming error that stops the program.
    static std::shared_ptr<ColorPickerView> make(std::vector<UIColorRef> dataSource);
    // The default swatches (Theme::AdobeColors).
    static std::shared_ptr<ColorPickerView> make(const CGRect& frame = {});
    ColorPickerView(Token, const CGRect& frame, std::vector<UIColorRef> dataSource);

    std::shared_ptr<ColorPickerViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<ColorPickerViewDelegate>& delegate);

    const std::shared_ptr<UIStackView>& stackView() const { return m_stackView; }
    const std::shared_ptr<UIButton>& button() const { return m_button; }
    const std::shared_ptr<UICollectionView>& collectionView() const { return m_collectionView; }
    const std::vector<UIColorRef>& dataSource() const { return m_dataSource; }
    const UIColorRef& selectedColor() const { return m_selectedColor; }

    // A colour; writing one highlights no swatch, scrolls nothing and calls no closure. Anything
    // else written is ignored.
    ControlValue value() const override { return m_selectedColor; }
    void setValue(const ControlValue& value) override;
    void reload() override { }
    // A colour the user chose elsewhere (on a fuller picker): becomes the value and is reported
    // like a swatch picked.
    void pickColor(const UIColorRef& color);

    void didTapColorPicker(UIButton& sender);

    static constexpr CGFloat itemWidth = 50;
    static constexpr const char* reuseIdentifier = "ColorCollectionViewCell";

    long collectionViewNumberOfItemsInSection(UICollectionView&, long section) override;
    UICollectionViewCellRef collectionViewCellForItemAt(UICollectionView&, const NSIndexPath&) override;
    std::optional<CGSize> collectionViewLayoutSizeForItemAt(UICollectionView&, UICollectionViewLayout&, const NSIndexPath&) override;
    void collectionViewDidSelectItemAt(UICollectionView&, const NSIndexPath&) override;

private:
    void setUp();

    std::weak_ptr<ColorPickerViewDelegate> m_delegate;
    std::shared_ptr<UIStackView> m_stackView { UIStackView::make() };
    std::shared_ptr<UIButton> m_button { std::make_shared<UIButton>() };
    NSLayoutConstraintRef m_buttonWidth;
    std::shared_ptr<UICollectionViewFlowLayout> m_layout { UICollectionViewFlowLayout::make() };
    std::shared_ptr<UICollectionView> m_collectionView;
    std::vector<UIColorRef> m_dataSource;
    UIColorRef m_selectedColor;
};

}
