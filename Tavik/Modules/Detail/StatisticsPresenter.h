#pragma once

#include "Tavik/Modules/Detail/StatisticsContracts.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tavik {

class StatisticsInteractor;

// Starts both fetches when the view loads and passes what arrives to the view. Its outputs run on
// the URL session's delegate queue, one at a time; its fields belong to that queue once the view
// has loaded.
class StatisticsPresenter final : public DetailsPresentation, public DetailInteractorOutput {
public:
    static std::shared_ptr<StatisticsPresenter> make() { return std::make_shared<StatisticsPresenter>(); }

    std::weak_ptr<DetailsView> view;
    std::shared_ptr<StatisticsInteractor> interactor;
    std::shared_ptr<DetailsWireframe> router;
    std::optional<Photo> todayPhoto;
    std::vector<Photo> photos;
    std::optional<PhotoStatistic> statistics;

    // Beside the described flow, for callers that wait: called (on the delegate queue) once both
    // requests have answered, successfully or not.
    std::function<void()> answersDidArrive;

    void viewDidLoad() override;
    void didFetch(const std::vector<Photo>& photos) override;
    void didFetch(const PhotoStatistic& statistic) override;
    void didFailFetching() override;

private:
    void answerArrived();

    int m_answers {0};
};

}
