/*
 * Produces still pictures of an asset's first video track. A FrameDecoder is opened on first use
 * and kept across calls, guarded by m_mutex. Each request decodes frames at the scaled size up to
 * the requested time, then copies the chosen frame into a CGImage turned by quarter turns.
 * Asynchronous requests post one job that calls copyCGImageAtTime for each time in order.
 * cancelAllCGImageGeneration bumps a generation counter that pending jobs compare against the
 * value they captured.
 */
#include "AVFoundation/AVAssetImageGenerator.h"

#include "AVFoundation/AVMediaFormat.h"
#include "AVFoundation/Internal/FrameDecoder.h"
#include "AVFoundation/Internal/KitQueues.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The transform reduced to whole quarter turns and mirrors; anything else shows the stored frame.
struct QuarterTurn {
    // The identity, used whenever the transform is not a pure quarter turn or mirror.
    int a { 1 }, b { 0 }, c { 0 }, d { 1 };
    // a == 0 means source x lands on the y axis (a 90° or 270° turn), so width and height swap.
    bool swapsAxes() const { return a == 0; }
};

// Dividing by hypot(a, b) removes uniform scale. For example (0, 2, −2, 0) becomes (0, 1, −1, 0),
// a quarter turn. Accepted only when each row has exactly one nonzero ±1 entry, placed either
// diagonally or anti-diagonally. A 45° turn rounds to (1, 1, −1, 1), fails, and so gives the
// identity. Translation is ignored.
QuarterTurn quarterTurnOf(CGAffineTransform t)
{
    double scale = std::hypot(t.a, t.b);
    // Catches both zero and NaN.
    if (!(scale > 0))
        return {};
    auto unit = [scale](double value) { return static_cast<int>(std::lround(value / scale)); };
    QuarterTurn q { unit(t.a), unit(t.b), unit(t.c), unit(t.d) };
    bool axisAligned = (q.a == 0) != (q.b == 0) && (q.c == 0) != (q.d == 0) && (q.a == 0) == (q.d == 0);
    bool unitEntries = std::abs(q.a) <= 1 && std::abs(q.b) <= 1 && std::abs(q.c) <= 1 && std::abs(q.d) <= 1;
    return axisAligned && unitEntries ? q : QuarterTurn {};
}

CGImageRef orientedImage(const CVPixelBuffer& frame, QuarterTurn turn)
{
    int w = static_cast<int>(frame.width());
    int h = static_cast<int>(frame.height());
    int outWidth = turn.swapsAxes() ? h : w;
    int outHeight = turn.swapsAxes() ? w : h;
    auto image = CGImage::make(outWidth, outHeight);
    if (!image)
        return nullptr;
    // Destination of source (x, y) is (a·x + c·y, b·x + d·y), shifted so that it starts at 0.
    int originX = std::min({ 0, turn.a * (w - 1), turn.c * (h - 1), turn.a * (w - 1) + turn.c * (h - 1) });
    int originY = std::min({ 0, turn.b * (w - 1), turn.d * (h - 1), turn.b * (w - 1) + turn.d * (h - 1) });
    // The only accepted transform with a = d = 1 is the identity, so rows copy straight across;
    // copying row by row allows the frame's stride to differ from its width.
    if (turn.a == 1 && turn.d == 1) {
        for (int y = 0; y < h; ++y)
            std::memcpy(image->row(y), frame.baseAddress() + y * frame.bytesPerRow(), static_cast<std::size_t>(w) * 4);
        return image;
    }
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* source = frame.baseAddress() + y * frame.bytesPerRow();
        for (int x = 0; x < w; ++x) {
            int X = turn.a * x + turn.c * y - originX;
            int Y = turn.b * x + turn.d * y - originY;
            // Each pixel is 4 bytes, so X is scaled by 4 inside the destination row.
            std::memcpy(image->row(Y) + X * 4, source + x * 4, 4);
        }
    }
    return image;
}

}

std::shared_ptr<AVAssetImageGenerator> AVAssetImageGenerator::make(std::shared_ptr<AVAsset> asset)
{
    if (!asset)
        return nullptr;
    return std::make_shared<AVAssetImageGenerator>(std::move(asset));
}

AVAssetImageGenerator::AVAssetImageGenerator(std::shared_ptr<AVAsset> asset)
    : m_asset(std::move(asset))
{
}

AVAssetImageGenerator::~AVAssetImageGenerator() = default;

CGImageRef AVAssetImageGenerator::copyCGImageAtTime(CMTime requestedTime, CMTime* actualTime, std::optional<AVError>* error)
{
    auto fail = [&](int code, std::string message) -> CGImageRef {
        if (error)
            *error = makeAVError(code, std::move(message));
        return nullptr;
    };
    if (error)
        error->reset();
    // Only the first video track is ever used.
    auto tracks = m_asset->tracksWithMediaType(AVMediaTypeVideo);
    if (tracks.empty())
        return fail(AVErrorInvalidSourceMedia, "The asset has no video track");
    const auto& track = tracks.front();
    CMTimeRange range = track->timeRange();
    // Fails without touching the decoder for non-numeric times, times before the track's start, or
    // times past its end; a non-numeric duration leaves no upper bound.
    if (!requestedTime.isNumeric() || CMTimeCompare(requestedTime, range.start) < 0
        || (range.duration.isNumeric() && CMTimeCompare(requestedTime, range.end()) > 0))
        return fail(AVErrorNoImageAtTime, "No picture at the requested time");

    // Serialises synchronous callers and the asynchronous job, which share the one decoder.
    std::lock_guard lock(m_mutex);
    if (!m_decoder) {
        std::string message;
        m_decoder = FrameDecoder::open(m_asset->filePath(), track->streamIndex(), &message);
        if (!m_decoder)
            return fail(AVErrorDecodeFailed, "Cannot decode the video track: " + message);
    }
    CGSize natural = track->naturalSize();
    QuarterTurn turn = appliesPreferredTrackTransform ? quarterTurnOf(track->preferredTransform()) : QuarterTurn {};
    // maximumSize bounds the displayed size, but the decode size keeps stored orientation with the
    // same factor. A 1920×1080 frame turned 90° shows as 1080×1920. A 540×540 limit gives scale =
    // min(1, 0.5, 0.28125) = 0.28125, so frames decode at 540×304. Scale never exceeds 1, so no
    // upscaling.
    CGSize shown = turn.swapsAxes() ? CGSize { natural.height, natural.width } : natural;
    double scale = 1;
    if (maximumSize.width > 0 && shown.width > 0)
        scale = std::min(scale, maximumSize.width / shown.width);
    if (maximumSize.height > 0 && shown.height > 0)
        scale = std::min(scale, maximumSize.height / shown.height);
    // Never below one pixel, however small the limit.
    int width = std::max(1, static_cast<int>(std::lround(natural.width * scale)));
    int height = std::max(1, static_cast<int>(std::lround(natural.height * scale)));

    // If seeking fails, decoding restarts from zero and walks forward to the time.
    if (!m_decoder->seek(requestedTime))
        m_decoder->seek(kCMTimeZero);
    std::optional<FrameDecoder::Frame> shownFrame;
    // Keeps the last frame at or before the requested time. A frame exactly at the time is taken,
    // and a later frame ends the loop without replacing the earlier one. If the very first frame
    // is already later, it is kept, since nothing earlier exists.
    while (auto frame = m_decoder->next(width, height)) {
        if (shownFrame && CMTimeCompare(frame->time, requestedTime) > 0)
            break;
        shownFrame = std::move(frame);
        if (CMTimeCompare(shownFrame->time, requestedTime) >= 0)
            break;
    }
    if (!shownFrame) {
        // Dropping the decoder makes the next call reopen the file rather than reuse a spent
        // decoder.
        m_decoder.reset();
        return fail(AVErrorDecodeFailed, "No picture could be decoded");
    }
    CGImageRef image = orientedImage(*shownFrame->buffer, turn);
    if (!image)
        return fail(AVErrorOutOfMemory, "The picture is too large");
    if (actualTime)
        *actualTime = shownFrame->time;
    return image;
}

void AVAssetImageGenerator::generateCGImagesAsynchronouslyForTimes(std::vector<CMTime> requestedTimes,
    CompletionHandler handler)
{
    std::shared_ptr<AVAssetImageGenerator> self = shared_from_this();
    // Captured at request time; a later cancel makes the stored value differ.
    unsigned generation = m_generation.load();
    imageGenerationQueue().post([self, generation, times = std::move(requestedTimes), handler = std::move(handler)] {
        for (const CMTime& time : times) {
            // Checked before each time, so a cancel answers the rest with Cancelled, while a frame
            // already being decoded still completes.
            if (self->m_generation.load() != generation) {
                if (handler)
                    handler(time, nullptr, kCMTimeInvalid, AVAssetImageGeneratorResult::Cancelled, std::nullopt);
                continue;
            }
            CMTime actual = kCMTimeInvalid;
            std::optional<AVError> error;
            CGImageRef image = self->copyCGImageAtTime(time, &actual, &error);
            if (handler)
                handler(time, image, actual,
                    image ? AVAssetImageGeneratorResult::Succeeded : AVAssetImageGeneratorResult::Failed, error);
        }
    });
}

void AVAssetImageGenerator::cancelAllCGImageGeneration()
{
    // Atomic, so it needs no lock; requests made afterwards capture the new value and run
    // normally.
    ++m_generation;
}
