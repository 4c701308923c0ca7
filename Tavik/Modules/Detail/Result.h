/*
 * Holds either a decoded value of T or an APIError in one variant, made only through success or
 * error since both constructors are private. value and errorValue assert that the matching
 * alternative is held, so callers check isSuccess first.
 */
#pragma once

#include "Tavik/Modules/Detail/APIError.h"

#include <cassert>
#include <utility>
#include <variant>

namespace tavik {

// The outcome of one web API request: the decoded value or the error.
template<typename T>
class Result {
public:
    static Result success(T value) { return Result(std::move(value)); }
    static Result error(APIError error) { return Result(error); }

    bool isSuccess() const { return std::holds_alternative<T>(m_outcome); }
    const T& value() const
    {
        assert(isSuccess());
        return std::get<T>(m_outcome);
    }
    APIError errorValue() const
    {
        assert(!isSuccess());
        return std::get<APIError>(m_outcome);
    }

private:
    explicit Result(T value) : m_outcome(std::move(value)) { }
    explicit Result(APIError error) : m_outcome(error) { }

    std::variant<T, APIError> m_outcome;
};

}
