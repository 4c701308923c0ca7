/*
 * Reads review flags from the standard user defaults to decide whether a list row shows a heart.
 */
#include "QuillhammerComponents/Analytics/Reviews.h"

#include "Foundation/NSUserDefaults.h"

namespace quillhammer {

namespace {

bool storedTrue(const char* key)
{
    // A missing key, or a value with no Boolean reading, counts as false.
    return NSUserDefaults::standardUserDefaults()->objectForKey(key).boolValue().value_or(false);
}

}

bool Reviews::userHasRated()
{
    return storedTrue("has_accepted_to_rate_the_app");
}

bool Reviews::userHasReviewed()
{
    return storedTrue("has_accepted_to_review_the_app");
}

bool Reviews::shouldDisplayHeart(int index, const ReviewableCollection& collection)
{
    if (userHasReviewed())
        return false;
    return collection.heartIndexes().contains(index);
}

}
