#pragma once

#include "MetalKit/MTKView.h"
#include "Tavik/Modules/Share/ShareContracts.h"
#include "UIKit/Controls/UIButton.h"
#include "UIKit/UIActivityIndicatorView.h"
#include "UIKit/ViewControllers/UIViewController.h"

#include <memory>

namespace tavik {

// The Share screen: the export shown in a framed preview as it is written, with a spinner, then
// the share sheet and Instagram Stories as targets, and a close button. Its views come from
// "ShareViewController.interface.json". Main thread only.
class ShareViewController final : public UIViewController, public ShareViewControllerContract, public MTKViewDelegate {
public:
    static constexpr CGFloat previewCornerRadius = 6;
    static constexpr CGFloat closeButtonCornerRadius = 18;

    static std::shared_ptr<ShareViewController> make(std::shared_ptr<SharePresenterContract> presenter);
    explicit ShareViewController(std::shared_ptr<SharePresenterContract> presenter);

    std::shared_ptr<SharePresenterContract> presenter;

    std::shared_ptr<UIView> metalViewContainer() const { return m_metalViewContainer.lock(); }
    std::shared_ptr<UIButton> instagramButton() const { return m_instagramButton.lock(); }
    std::shared_ptr<UIButton> shareButton() const { return m_shareButton.lock(); }
    std::shared_ptr<UIButton> closeButton() const { return m_closeButton.lock(); }
    std::shared_ptr<UIActivityIndicatorView> indicatorView() const { return m_indicatorView.lock(); }

    void viewDidLoad() override;
    bool prefersStatusBarHidden() const override { return true; }
    // Escape closes the screen.
    std::vector<std::shared_ptr<UIKeyCommand>> keyCommands() const override;

    // The interface file's outlets and actions.
    bool setOutletNamed(const std::string& name, const UIViewRef& view) override;
    std::function<void(UIView& sender)> actionNamed(const std::string& selector) override;
    void exportButtonTapped();
    void didTapShareOnInstagram();
    void didTapCloseButton();

    // ShareViewControllerContract.
    std::shared_ptr<MTKView> metalView() const override { return m_metalView.lock(); }
    void showShareSheet(const NSURL& url) override;
    void exportFinished() override;

    // The export loop draws the preview; the view's own callbacks do nothing.
    void mtkViewDrawableSizeWillChange(MTKView&, CGSize) override { }
    void drawInMTKView(MTKView&) override { }

private:
    std::weak_ptr<UIView> m_metalViewContainer;
    std::weak_ptr<MTKView> m_metalView;
    std::weak_ptr<UIButton> m_instagramButton;
    std::weak_ptr<UIButton> m_shareButton;
    std::weak_ptr<UIButton> m_closeButton;
    std::weak_ptr<UIActivityIndicatorView> m_indicatorView;
};

}
