#pragma once

// Shared helpers for the kit's .cpp files that talk to FFmpeg. Include after the FFmpeg headers.

#include "CoreGraphics/CGAffineTransform.h"
#include "CoreMedia/CMTime.h"

#include <cstdint>
#include <string>

struct AVFormatContext;

// Opens a local file for demuxing, with stream information read; other protocols are refused
// so that a crafted name never reaches the network or another process. Negative FFmpeg error
// on failure, with nothing left open.
int openMediaFile(const std::string& path, AVFormatContext** format);

// FFmpeg writes its own diagnostics to standard error; bad input would flood it.
void quietFFmpegLogging();

std::string describeFFmpegError(int code);

// Times in a stream's time base become CMTime values in that base when it is 1/n.
CMTime cmTimeFromStreamTime(std::int64_t ticks, int timeBaseNum, int timeBaseDen);
std::int64_t streamTimeFromCMTime(CMTime time, int timeBaseNum, int timeBaseDen);

// QuickTime's matrix layout: 16.16 fixed point for a, b, c, d, tx, ty; 2.30 for the third column.
CGAffineTransform transformFromDisplayMatrix(const std::int32_t matrix[9]);
void displayMatrixFromTransform(CGAffineTransform transform, std::int32_t matrix[9]);
