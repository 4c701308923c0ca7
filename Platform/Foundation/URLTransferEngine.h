#pragma once

// Private to the URL session: every transfer of the process runs on one thread that drives one
// libcurl multi handle.

#include "Foundation/NSError.h"
#include "Foundation/NSURLRequest.h"
#include "Foundation/NSURLResponse.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

struct URLTransferOutcome {
    // Present (perhaps empty) when the transfer succeeded.
    std::optional<Value::Data> data;
    std::shared_ptr<NSURLResponse> response;
    std::optional<NSError> error;
};

class URLTransferEngine {
public:
    using Finished = std::function<void(URLTransferOutcome)>;

    static URLTransferEngine& shared();

    // Starts loading. `finished` runs exactly once, on the engine's thread: with the outcome, a
    // time-out after `timeoutInterval` seconds of the one clock without a byte moving, or the
    // cancellation.
    std::uint64_t start(const NSURLRequest& request, Finished finished);
    // Finishes the transfer as cancelled, unless it has finished already.
    void cancel(std::uint64_t transfer);

    struct State;

private:
    URLTransferEngine();
    State* m_state;
};
