/*
 * Sends each request through the client and turns its Result into one call on the output: didFetch
 * with the value on success, didFailFetching otherwise. The callbacks capture the interactor
 * weakly, so an answer arriving after it is freed does nothing.
 */
#include "Tavik/Modules/Detail/StatisticsInteractor.h"

namespace tavik {

namespace {

// The output of a still living interactor, or none.
std::shared_ptr<DetailInteractorOutput> outputOf(const std::weak_ptr<StatisticsInteractor>& interactor)
{
    // Both links are weak; if either has expired the result is null and the callback drops the
    // answer.
    auto strong = interactor.lock();
    return strong ? strong->output.lock() : nullptr;
}

}

void StatisticsInteractor::fetchPhotos(const std::string& username)
{
    client.request<std::vector<Photo>>("users/" + username + "/photos", [weak = weak_from_this()](Result<std::vector<Photo>> result) {
        auto output = outputOf(weak);
        if (!output)
            return;
        if (result.isSuccess())
            output->didFetch(result.value());
        else
            output->didFailFetching();
    });
}

void StatisticsInteractor::fetchStatistics(const std::string& photoId)
{
    client.request<PhotoStatistic>("photos/" + photoId + "/statistics", [weak = weak_from_this()](Result<PhotoStatistic> result) {
        auto output = outputOf(weak);
        if (!output)
            return;
        if (result.isSuccess())
            output->didFetch(result.value());
        else
            output->didFailFetching();
    });
}

}
