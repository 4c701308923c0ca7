#pragma once

namespace quillhammer {

// How the store is asked for an opinion: a star rating, or a written review.
enum class ReviewRequestMode { rating, writeReview };

}
