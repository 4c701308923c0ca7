#pragma once

#include "Tavik/Modules/Home/HomeContracts.h"

namespace tavik {

// Where the Home screen's filters come from. Stateless.
class HomeInteractor final : public HomeInteractorContract {
public:
    static std::shared_ptr<HomeInteractor> make() { return std::make_shared<HomeInteractor>(); }
    void loadShaders(const std::function<void(std::vector<MetalShader>)>& completion) override;
};

}
