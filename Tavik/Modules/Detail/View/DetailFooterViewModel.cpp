/*
 * Turns a photo's statistics into the footer's two texts, each starting with a space that follows
 * the label's icon.
 */
#include "Tavik/Modules/Detail/View/DetailFooterViewModel.h"

#include "Foundation/NumberText.h"

namespace tavik {

DetailFooterViewModel DetailFooterViewModel::make(const PhotoStatistic& statistic)
{
    return {
        " " + shortestNumberText(statistic.views.total) + " views",
        " " + shortestNumberText(statistic.downloads.total) + " donwloads",
    };
}

}
