/*
 * Checks the UTF-8 decoder and the well-formedness test against the same inputs. Good text must
 * come back unchanged, and broken bytes must turn into a fixed number of replacement characters
 * without swallowing the good text after them.
 */
#include "core/base/Utf8.h"

#include <gtest/gtest.h>
#include <string>

namespace quellin {
namespace {

const std::string fffd = "\xEF\xBF\xBD";

TEST(Utf8Test, WellFormedTextIsKeptByteForByte) {
    // Includes U+10FFFF, the highest code point, and a genuine U+FFFD, which is well-formed input
    // and no sign of an error. The zero byte is added as a string of its own, because a literal
    // converted to std::string would end there.
    const std::string text =
        std::string("plain ASCII, caf\xC3\xA9, \xE6\x97\xA5\xE6\x9C\xAC, \xE2\x80\xA6, ") +
        "\xF0\x9F\x98\x80, \xF4\x8F\xBF\xBF, \xEF\xBF\xBD, " + std::string(1, '\0') + "end";
    EXPECT_EQ(decodeUtf8(text), text);
    EXPECT_EQ(decodeUtf8(""), "");
    EXPECT_TRUE(isWellFormedUtf8(text));
    EXPECT_TRUE(isWellFormedUtf8(""));
}

TEST(Utf8Test, IllFormedSequencesBecomeOneReplacementPerMaximalSubpart) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string text;
    };
    // Bytes that could still begin a valid character are replaced together, others one by one. F0
    // 9F 98 lacks just its last byte and gives one replacement. E0 cannot be followed by 80, so E0
    // 80 AF gives three.
    const Case cases[] = {
        {"lone 0xFF",
         "a\xFF"
         "b",
         "a" + fffd + "b"},
        {"bytes that never start a sequence", "\xC0\xC1\xF5\xFE", fffd + fffd + fffd + fffd},
        {"lone continuation bytes", "\x80\xBF", fffd + fffd},
        {"overlong two-byte form", "\xC0\xAF", fffd + fffd},
        {"overlong three-byte form", "\xE0\x80\xAF", fffd + fffd + fffd},
        {"overlong four-byte form", "\xF0\x80\x80\xAF", fffd + fffd + fffd + fffd},
        {"surrogate", "\xED\xA0\x80", fffd + fffd + fffd},
        {"past U+10FFFF", "\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},
        {"truncated three-byte sequence at the end", "ok\xE3\x81", "ok" + fffd},
        {"truncated four-byte sequence before ASCII", "\xF0\x9F\x98z", fffd + "z"},
        {"truncated sequence before a valid one", "\xE3\x81\xE3\x81\x82", fffd + "\xE3\x81\x82"},
        // The example of the Unicode standard's U+FFFD substitution practice.
        {"mixed", "\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
         "a" + fffd + fffd + fffd + "b" + fffd + "c" + fffd + fffd + "d"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(decodeUtf8(row.bytes), row.text);
        EXPECT_FALSE(isWellFormedUtf8(row.bytes));
    }
}

} // namespace
} // namespace quellin
