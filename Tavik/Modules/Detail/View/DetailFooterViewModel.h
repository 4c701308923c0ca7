#pragma once

#include "Tavik/Modules/Detail/Records.h"

#include <string>

namespace tavik {

// The footer's two finished label texts.
struct DetailFooterViewModel {
    std::string views;
    std::string downloads;

    // " 1234.0 views" and " 56.0 donwloads" (the application's own wording).
    static DetailFooterViewModel make(const PhotoStatistic& statistic);

    bool operator==(const DetailFooterViewModel&) const = default;
};

}
