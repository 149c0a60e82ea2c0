/*
 * Pins the stream form of a string, a four-byte little-endian length followed by that many bytes,
 * and the refusal of lengths that do not fit what is left.
 */
#include "base/StreamStrings.h"

#include <gtest/gtest.h>

namespace {

TEST(StreamStrings, LengthThenCharactersWithoutTerminator) {
    MemoryWriter out;
    ASSERT_TRUE(WriteStreamString(out, "abc"));
    ASSERT_TRUE(WriteStreamString(out, ""));
    // The explicit length 3 carries the zero byte into the string; a plain literal would end
    // there.
    ASSERT_TRUE(WriteStreamString(out, std::string("\xE9\0z", 3)));
    const std::vector<uint8_t> expected = {3, 0, 0, 0, 'a', 'b', 'c',  0, 0,
                                           0, 0, 3, 0, 0,   0,   0xE9, 0, 'z'};
    EXPECT_EQ(out.Bytes, expected);

    MemoryReader in(out.Bytes);
    std::string text;
    ASSERT_TRUE(ReadStreamString(in, text));
    EXPECT_EQ(text, "abc");
    ASSERT_TRUE(ReadStreamString(in, text));
    EXPECT_EQ(text, "");
    ASSERT_TRUE(ReadStreamString(in, text));
    EXPECT_EQ(text, std::string("\xE9\0z", 3));
    EXPECT_EQ(in.Remaining(), 0u);
}

TEST(StreamStrings, RefusesLengthsTheStreamCannotHold) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // As a signed number FF FF FF FF is -1, and FF FF FF 7F is the largest positive one. The
    // fourth case promises 4 bytes where 3 follow.
    const Case cases[] = {
        {"no length", {}},
        {"cut length", {3, 0}},
        {"negative", {0xFF, 0xFF, 0xFF, 0xFF, 'a'}},
        {"longer than the rest", {4, 0, 0, 0, 'a', 'b', 'c'}},
        {"huge", {0xFF, 0xFF, 0xFF, 0x7F, 'a'}},
    };
    for (const Case& c : cases) {
        MemoryReader in(c.bytes);
        std::string text;
        EXPECT_FALSE(ReadStreamString(in, text)) << c.what;
    }
}

} // namespace
