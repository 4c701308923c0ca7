#pragma once

#include "Tavik/Modules/Home/HomeCellViewModel.h"
#include "UIKit/Lists/UICollectionViewCell.h"
#include "UIKit/UIImageView.h"

#include <optional>

namespace tavik {

// One round filter thumbnail of the Home carousel, with a grey border and a soft shadow.
class HomeCell final : public UICollectionViewCell {
public:
    static constexpr const char* reuseIdentifier = "HomeCell";
    static constexpr CGFloat cornerRadius = 40;

    explicit HomeCell(const CGRect& frame = {});

    const UIImageViewRef& imageView() const { return m_imageView; }
    const std::optional<HomeCellViewModel>& viewModel() const { return m_viewModel; }
    // Shows the thumbnail named by the model and applies the cell's style.
    void setViewModel(std::optional<HomeCellViewModel> viewModel);

    void layoutSubviews() override;

private:
    void applyStyle();

    UIImageViewRef m_imageView;
    std::optional<HomeCellViewModel> m_viewModel;
};

}
