#pragma once

#include "AVFoundation/AVError.h"

#include <optional>
#include <utility>

namespace quillhammer {

// Why a video asset could not be used: the platform's error, or simply not found.
class AssetError {
public:
    enum class Kind { nsError, notFound };

    static AssetError nsError(AVError error) { return AssetError(Kind::nsError, std::move(error)); }
    static AssetError notFound() { return AssetError(Kind::notFound, std::nullopt); }

    Kind kind() const { return m_kind; }
    // Present for nsError.
    const std::optional<AVError>& error() const { return m_error; }

    bool operator==(const AssetError&) const = default;

private:
    AssetError(Kind kind, std::optional<AVError> error)
        : m_kind(kind)
        , m_error(std::move(error))
    {
    }

    Kind m_kind;
    std::optional<AVError> m_error;
};

}
