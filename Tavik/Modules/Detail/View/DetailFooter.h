#pragma once

#include "Tavik/Modules/Detail/View/DetailFooterViewModel.h"

#include "UIKit/Lists/UICollectionReusableView.h"
#include "UIKit/UILabel.h"
#include "UIKit/UIStackView.h"

#include <optional>

namespace tavik {

// The grid's footer: a title over the view and download counts, each behind its icon.
class DetailFooter final : public UICollectionReusableView {
public:
    static constexpr const char* reuseIdentifier = "DetailFooter";

    explicit DetailFooter(const CGRect& frame = {});

    const std::optional<DetailFooterViewModel>& viewModel() const { return m_viewModel; }
    // A value updates the count labels on the main queue (at once when called there).
    void setViewModel(std::optional<DetailFooterViewModel> viewModel);

    const UILabelRef& titleLabel() const { return m_titleLabel; }
    const UILabelRef& viewLabel() const { return m_viewLabel; }
    const UILabelRef& downloadLabel() const { return m_downloadLabel; }

    void didMoveToSuperview() override;

private:
    void updateLabels(const DetailFooterViewModel& viewModel);
    // Made on first use (not while constructing: the footer is not yet shared then), holding the three labels top to bottom, filling the footer.
    const std::shared_ptr<UIStackView>& stackView();

    std::optional<DetailFooterViewModel> m_viewModel;
    UILabelRef m_titleLabel;
    UILabelRef m_viewLabel;
    UILabelRef m_downloadLabel;
    std::shared_ptr<UIStackView> m_stackView;
};

}
