/*
 * Strings are stored as an int32 byte count, then the bytes without a terminator.
 */
#include "base/StreamStrings.h"

#include <limits>

bool ReadStreamString(ByteReader& in, std::string& text) {
    int32_t length;
    // Checked before the resize, so a damaged count cannot demand a huge allocation.
    if (!in.ReadI32(length) || length < 0 || uint64_t(length) > in.Remaining()) return false;
    text.resize(size_t(length));
    return in.Read(text.data(), text.size());
}

bool WriteStreamString(ByteWriter& out, std::string_view text) {
    if (text.size() > size_t(std::numeric_limits<int32_t>::max())) return false;
    return out.WriteI32(int32_t(text.size())) && out.Write(text.data(), text.size());
}
