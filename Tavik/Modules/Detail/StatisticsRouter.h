#pragma once

#include "Tavik/Modules/Detail/StatisticsContracts.h"

#include <memory>

class UIViewController;

namespace tavik {

class DetailViewController;
class StatisticsPresenter;

// Assembles the Statistics module around the Detail screen.
class StatisticsRouter final : public DetailsWireframe {
public:
    // The screen for `todayPhoto`, owning its presenter, which owns interactor and router. Nothing
    // is requested until the screen's view loads.
    static std::shared_ptr<DetailViewController> assembleModule(const Photo& todayPhoto);

    std::weak_ptr<UIViewController> viewController;
};

}
