#pragma once

#include "Tavik/Modules/Detail/Records.h"

#include <string>
#include <vector>

namespace tavik {

// What the Detail screen asks of its presenter.
class DetailsPresentation {
public:
    virtual ~DetailsPresentation() = default;
    virtual void viewDidLoad() = 0;
};

// What the interactor tells its output (the presenter), once per finished request, on the URL
// session's delegate queue.
class DetailInteractorOutput {
public:
    virtual ~DetailInteractorOutput() = default;
    virtual void didFetch(const std::vector<Photo>& photos) = 0;
    virtual void didFetch(const PhotoStatistic& statistic) = 0;
    virtual void didFailFetching() = 0;
};

class DetailUseCase {
public:
    virtual ~DetailUseCase() = default;
    virtual void fetchPhotos(const std::string& username) = 0;
    virtual void fetchStatistics(const std::string& photoId) = 0;
};

// What the presenter shows on its view; called off the main thread.
class DetailsView {
public:
    virtual ~DetailsView() = default;
    virtual void show(const std::vector<Photo>& photos) = 0;
    virtual void show(const PhotoStatistic& statistic) = 0;
};

class DetailsWireframe {
public:
    virtual ~DetailsWireframe() = default;
};

}
