#pragma once

namespace quillhammer {

// Row indices from lowerBound up to, not including, upperBound.
struct IndexRange {
    int lowerBound = 0;
    int upperBound = 0;

    bool contains(int index) const { return index >= lowerBound && index < upperBound; }
    bool operator==(const IndexRange&) const = default;
};

// A list that marks some of its rows with a heart.
class ReviewableCollection {
public:
    virtual ~ReviewableCollection() = default;
    virtual IndexRange heartIndexes() const = 0;
};

}
