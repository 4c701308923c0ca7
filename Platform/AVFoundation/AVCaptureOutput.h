#pragma once

#include "CoreMedia/CMSampleBuffer.h"

#include <memory>
#include <string>

class DispatchQueue;

// Capture outputs as the frame path sees them. There is no camera on this platform: whatever
// feeds an output (a synthetic source in tests) calls its delegate on the output's queue.

enum class AVCaptureDevicePosition { Unspecified = 0, Back = 1, Front = 2 };

using AVCaptureSessionPreset = std::string;
inline const AVCaptureSessionPreset AVCaptureSessionPresetHigh = "AVCaptureSessionPresetHigh";
inline const AVCaptureSessionPreset AVCaptureSessionPreset1280x720 = "AVCaptureSessionPreset1280x720";
inline const AVCaptureSessionPreset AVCaptureSessionPreset1920x1080 = "AVCaptureSessionPreset1920x1080";

// The link between a capture input and an output that a sample travelled.
class AVCaptureConnection { };

class AVCaptureOutput {
public:
    virtual ~AVCaptureOutput() = default;
};

// Both sample-buffer delegate protocols have the same two requirements; a class adopting both
// implements each once.
class AVCaptureSampleBufferDelegate {
public:
    virtual ~AVCaptureSampleBufferDelegate() = default;
    virtual void captureOutputDidOutput(AVCaptureOutput& output, const CMSampleBufferRef& sampleBuffer,
        AVCaptureConnection& connection)
        = 0;
    virtual void captureOutputDidDrop(AVCaptureOutput& output, const CMSampleBufferRef& sampleBuffer,
        AVCaptureConnection& connection)
        = 0;
};

class AVCaptureVideoDataOutputSampleBufferDelegate : public virtual AVCaptureSampleBufferDelegate { };
class AVCaptureAudioDataOutputSampleBufferDelegate : public virtual AVCaptureSampleBufferDelegate { };

// An output that hands samples to a delegate, held weakly, on a queue of the owner's choice.
template<typename Delegate>
class AVCaptureDataOutput : public AVCaptureOutput {
public:
    void setSampleBufferDelegate(std::weak_ptr<Delegate> delegate, std::shared_ptr<DispatchQueue> queue)
    {
        m_delegate = std::move(delegate);
        m_queue = std::move(queue);
    }
    std::shared_ptr<Delegate> sampleBufferDelegate() const { return m_delegate.lock(); }
    const std::shared_ptr<DispatchQueue>& sampleBufferCallbackQueue() const { return m_queue; }

private:
    std::weak_ptr<Delegate> m_delegate;
    std::shared_ptr<DispatchQueue> m_queue;
};

class AVCaptureVideoDataOutput final : public AVCaptureDataOutput<AVCaptureVideoDataOutputSampleBufferDelegate> {
public:
    bool alwaysDiscardsLateVideoFrames { true };
};

class AVCaptureAudioDataOutput final : public AVCaptureDataOutput<AVCaptureAudioDataOutputSampleBufferDelegate> { };
