#pragma once

#include "AVFoundation/AVMediaFormat.h"

#include <functional>

enum class AVAuthorizationStatus { notDetermined = 0, restricted = 1, denied = 2, authorized = 3 };

// Access to the camera and microphone. A desktop grants it when asked; TAVIK_CAMERA_ACCESS=denied
// in the environment refuses it (for tests and for people who want no camera). The answer is
// kept for the life of the process, as the platform keeps the user's.
class AVCaptureDevice {
public:
    static AVAuthorizationStatus authorizationStatusForMediaType(const std::string& mediaType);
    // `completion` runs on a global queue, never on the calling thread, as on the platform.
    static void requestAccessForMediaType(const std::string& mediaType, std::function<void(bool granted)> completion);
    // Forgets every answer, as a new process would. For tests that ask again in one process.
    static void resetAuthorizationsForTesting();
};
