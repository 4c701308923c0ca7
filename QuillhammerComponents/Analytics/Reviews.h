#pragma once

#include "QuillhammerComponents/Analytics/ReviewableCollection.h"

namespace quillhammer {

// What the user has already done about reviews, for lists that mark rows with a heart. These read
// the flags under their bare keys ("has_accepted_to_rate_the_app"), not the framework's prefixed
// ones; only a stored Boolean true counts.
struct Reviews {
    static bool userHasRated();
    static bool userHasReviewed();
    static bool shouldDisplayHeart(int index, const ReviewableCollection& collection);
};

}
