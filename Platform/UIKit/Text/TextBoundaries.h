#pragma once

#include <cstddef>
#include <string>

// Where a caret may stop in UTF-8 text (between grapheme clusters, so that "e" + a combining
// accent or a flag is one step), and where words begin and end, as Pango finds them. Offsets are
// byte offsets. Only a window around the offset is examined, so a step costs the same in a
// megabyte of text as in a line.
std::size_t previousCursorPosition(const std::string& text, std::size_t offset);
std::size_t nextCursorPosition(const std::string& text, std::size_t offset);
std::size_t previousWordStart(const std::string& text, std::size_t offset);
std::size_t nextWordEnd(const std::string& text, std::size_t offset);
// `offset` moved back to the start of the UTF-8 character it falls in.
std::size_t characterStart(const std::string& text, std::size_t offset);

// UTF-16 code units (the platform's string indices) before a byte offset, and back.
std::size_t utf16Offset(const std::string& text, std::size_t byteOffset);
std::size_t byteOffset(const std::string& text, std::size_t utf16Offset);
