#pragma once

#include "CoreMedia/CMFormatDescription.h"
#include "CoreMedia/CMSampleBuffer.h"

#include <memory>
#include <string>

struct AVFormatContext;
struct AVPacket;

// The compressed samples of one stream of a movie file, as they are stored: what a reader output
// without settings hands on. Used from one thread at a time.
class PacketReader {
public:
    static std::unique_ptr<PacketReader> open(const std::string& path, int streamIndex, std::string* error);
    ~PacketReader();
    PacketReader(const PacketReader&) = delete;
    PacketReader& operator=(const PacketReader&) = delete;

    // The next sample, null at the end of the stream or on a read error (failed() then says so).
    CMSampleBufferRef next();
    bool failed() const { return m_failed; }
    const std::string& error() const { return m_error; }

    const CMFormatDescriptionRef& formatDescription() const { return m_description; }

    // Whether the kit's writer can store this stream's samples unchanged in a QuickTime movie.
    static bool canPassThroughToQuickTime(const std::string& path, int streamIndex);

private:
    PacketReader(AVFormatContext* format, AVPacket* packet, int streamIndex, CMFormatDescriptionRef description);

    AVFormatContext* m_format;
    AVPacket* m_packet;
    int m_streamIndex;
    CMFormatDescriptionRef m_description;
    bool m_failed { false };
    std::string m_error;
};
