#pragma once
#include "base/ByteStream.h"

#include <string>
#include <string_view>

// The string form used inside every file of the program: int32 little-endian length, then that
// many 8-bit characters, no terminator.

// False when the stream ends early or the length is negative or longer than what remains; the
// text is then unspecified.
bool ReadStreamString(ByteReader& in, std::string& text);
// False when a write fails.
bool WriteStreamString(ByteWriter& out, std::string_view text);
