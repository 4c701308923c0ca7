#pragma once

#include "Tavik/Modules/Detail/Client.h"
#include "Tavik/Modules/Detail/StatisticsContracts.h"

#include <memory>

namespace tavik {

// Fetches an author's photos and a photo's statistics and hands each outcome to its output.
// An answer that arrives after the interactor is gone is dropped.
class StatisticsInteractor final : public DetailUseCase, public std::enable_shared_from_this<StatisticsInteractor> {
public:
    static std::shared_ptr<StatisticsInteractor> make() { return std::make_shared<StatisticsInteractor>(); }

    std::weak_ptr<DetailInteractorOutput> output;
    Client client;

    void fetchPhotos(const std::string& username) override;
    void fetchStatistics(const std::string& photoId) override;
};

}
