#pragma once

#include <memory>
#include <vector>

class PHAssetCreationRequest;

// The requests made while a change block runs, on the thread that runs it.
struct PHChangeScope {
    std::vector<std::shared_ptr<PHAssetCreationRequest>> requests;

    static PHChangeScope*& current()
    {
        thread_local PHChangeScope* scope = nullptr;
        return scope;
    }
};
