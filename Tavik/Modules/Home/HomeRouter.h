#pragma once

#include "Tavik/Modules/Home/HomeContracts.h"
#include "UIKit/Navigation/UINavigationController.h"
#include "UIKit/SystemScreens/UIImagePickerController.h"

#include <memory>

namespace tavik {

// Assembles the Home module and opens what Home leads to: the Share screen and the video picker.
class HomeRouter final : public HomeRouterContract, public std::enable_shared_from_this<HomeRouter> {
public:
    // The Home screen at the root of a navigation controller; the screen owns its presenter,
    // which owns interactor and router.
    static UINavigationControllerRef createModule();

    static std::shared_ptr<HomeRouter> make() { return std::make_shared<HomeRouter>(); }
    HomeRouter();

    std::shared_ptr<UIViewController> viewController() const { return m_viewController.lock(); }
    void setViewController(std::weak_ptr<UIViewController> controller) { m_viewController = std::move(controller); }
    // Made with the router and used for every import.
    const UIImagePickerControllerRef& pickerController() const { return m_pickerController; }

    void showShare(const NSURL& videoURL, std::shared_ptr<const VSScript> script) override;
    void presentVideoPicker() override;

private:
    void showPicker();

    std::weak_ptr<UIViewController> m_viewController;
    UIImagePickerControllerRef m_pickerController;
};

}
