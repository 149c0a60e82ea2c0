#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Comments of collection colours: 8-bit text in files, UTF-8 in memory and when written.

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or values above
// U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

// A comment as read from a file: kept when it is valid UTF-8, otherwise taken as Windows-1252 and
// converted, so that files made on other systems keep their accented letters.
std::string CommentFromFile(std::string_view bytes);

// What the label beside the colour strip shows: the text before the first line break (CR or LF),
// cut to at most maxChars characters (code points).
std::string CommentLabel(std::string_view comment, size_t maxChars = 19);
