extern "C" {
#include <libavformat/avformat.h>
}

#include "AVFoundation/AVAsset.h"
#include "AVFoundation/Internal/FFmpegSupport.h"

// Opens the file afresh at every call; if it cannot be opened, the list is empty.
std::vector<AVMetadataItem> AVAsset::metadata() const
{
    std::vector<AVMetadataItem> items;
    AVFormatContext* format = nullptr;
    if (openMediaFile(m_filePath, &format) < 0)
        return items;
    // The demuxer names QuickTime metadata keys by their full reverse-DNS key.
    const AVDictionaryEntry* entry = nullptr;
    // An empty key with AV_DICT_IGNORE_SUFFIX matches every entry; passing the previous entry
    // continues from it.
    while ((entry = av_dict_get(format->metadata, "", entry, AV_DICT_IGNORE_SUFFIX))) {
        std::string key = entry->key;
        // Keeps only keys that begin with "com.".
        if (key.rfind("com.", 0) != 0)
            continue;
        items.push_back({ key, AVMetadataKeySpaceQuickTimeMetadata, Value(std::string(entry->value)),
            "com.apple.metadata.datatype.UTF-8" });
    }
    avformat_close_input(&format);
    return items;
}
