/*
 * Keeps one authorization answer per media type in a process-wide map behind a mutex. The first
 * request decides the answer from the environment, and later requests and status queries return it
 * until a test reset clears the map.
 */
#include "AVFoundation/AVCaptureDevice.h"

#include "Foundation/DispatchQueue.h"

#include <cstdlib>
#include <map>
#include <mutex>
#include <string_view>

namespace {

std::mutex& answersMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::map<std::string, AVAuthorizationStatus>& answers()
{
    // Never destroyed: answers are asked for from any thread, maybe while the process exits.
    static auto* answered = new std::map<std::string, AVAuthorizationStatus>;
    return *answered;
}

bool refusedBySetting()
{
    const char* setting = std::getenv("TAVIK_CAMERA_ACCESS");
    return setting && std::string_view(setting) == "denied";
}

}

void AVCaptureDevice::resetAuthorizationsForTesting()
{
    std::lock_guard lock(answersMutex());
    answers().clear();
}

AVAuthorizationStatus AVCaptureDevice::authorizationStatusForMediaType(const std::string& mediaType)
{
    std::lock_guard lock(answersMutex());
    auto it = answers().find(mediaType);
    return it == answers().end() ? AVAuthorizationStatus::notDetermined : it->second;
}

void AVCaptureDevice::requestAccessForMediaType(const std::string& mediaType, std::function<void(bool)> completion)
{
    bool granted;
    {
        std::lock_guard lock(answersMutex());
        // A new type is inserted as notDetermined. That entry, like an existing notDetermined one,
        // is then decided, while denied, restricted or authorized entries stay as stored.
        auto [it, asked] = answers().try_emplace(mediaType, AVAuthorizationStatus::notDetermined);
        if (asked || it->second == AVAuthorizationStatus::notDetermined)
            it->second = refusedBySetting() ? AVAuthorizationStatus::denied : AVAuthorizationStatus::authorized;
        granted = it->second == AVAuthorizationStatus::authorized;
    }
    // The answer is taken under the lock, but the completion runs on the global queue after the
    // lock is released.
    if (completion)
        DispatchQueue::global()->async([completion = std::move(completion), granted] { completion(granted); });
}
