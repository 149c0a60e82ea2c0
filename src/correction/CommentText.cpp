/*
 * Checks UTF-8, converts other comment bytes to it from Windows-1252, and cuts comments down to
 * short labels. One function that measures a sequence serves both the check and the label, so both
 * agree on where characters begin. A single malformed sequence makes the whole text count as
 * Windows-1252; the two readings are not mixed.
 */
#include "correction/CommentText.h"

#include <cstdint>

namespace {

// Windows-1252 0x80..0x9F; the five unassigned bytes keep their C1 control code point.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Three bytes are enough because the converter's largest value is 0x2122; 0x20AC comes out as E2
// 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// The length of the UTF-8 sequence starting at bytes[i], or 0 when it is malformed.
size_t SequenceLength(std::string_view bytes, size_t i) {
    const auto at = [&](size_t k) { return uint8_t(bytes[k]); };
    const uint8_t lead = at(i);
    if (lead < 0x80) return 1;
    size_t length;
    uint8_t low = 0x80, high = 0xBF; // the allowed range of the second byte
    // C0 and C1 are left out: they could only encode values below 0x80, which take one byte.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;  // overlong
        if (lead == 0xED) high = 0x9F; // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;  // overlong
        if (lead == 0xF4) high = 0x8F; // above U+10FFFF
    } else {
        return 0;
    }
    // Must precede the reads below, which would otherwise run past the end on a cut-off sequence.
    if (bytes.size() - i < length) return 0;
    if (at(i + 1) < low || at(i + 1) > high) return 0;
    for (size_t k = 2; k < length; ++k)
        if ((at(i + k) & 0xC0) != 0x80) return 0;
    return length;
}

} // namespace

bool IsValidUtf8(std::string_view bytes) {
    for (size_t i = 0; i < bytes.size();) {
        const size_t length = SequenceLength(bytes, i);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

std::string CommentFromFile(std::string_view bytes) {
    if (IsValidUtf8(bytes)) return std::string(bytes);
    std::string text;
    text.reserve(bytes.size() * 2);
    for (char ch : bytes) {
        const uint8_t b = uint8_t(ch);
        // Bytes from A0 up equal their code points, so E9 becomes C3 A9; only 80 to 9F need the
        // table.
        AppendUtf8(text, b >= 0x80 && b < 0xA0 ? char32_t(kCp1252High[b - 0x80]) : char32_t(b));
    }
    return text;
}

std::string CommentLabel(std::string_view comment, size_t maxChars) {
    const size_t lineEnd = comment.find_first_of("\r\n");
    if (lineEnd != std::string_view::npos) comment = comment.substr(0, lineEnd);
    size_t i = 0;
    for (size_t chars = 0; i < comment.size() && chars < maxChars; ++chars) {
        const size_t length = SequenceLength(comment, i);
        // Stepping by whole sequences keeps the cut from splitting a character.
        i += length ? length : 1; // a stray byte counts as one character
    }
    return std::string(comment.substr(0, i));
}
