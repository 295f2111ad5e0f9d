/*
 * Checks the property list reader and writer: what XML and binary input reads as, what is refused,
 * and what survives being written and read back. Ordinary values come from fixture files or from
 * xmlPropertyList, while awkward binary input is built byte by byte with binaryPropertyList and
 * BinaryList, which can make shapes such as cycles. Refused input gives an empty optional. A date
 * out of range is treated more mildly: it is left out on reading or moved to the nearest end of
 * the range on writing, and the rest of the list stays.
 */
#include "core/base/PropertyList.h"

#include "tests/support/FixtureFile.h"

#include <cstring>
#include <gtest/gtest.h>
#include <limits>

using namespace quellin;

namespace {
// Ends in a slash so that a file name can be appended; the test of unreadable input also passes it
// as it is, as a folder.
const std::string fixtures = quellin::testing::fixturePath("plist/");
}

TEST(PropertyList, ReadsXmlAndBinaryFilesAlike) {
    for (const char* name : {"loginwindow.xml.plist", "loginwindow.binary.plist"}) {
        SCOPED_TRACE(name);
        const auto values = readPropertyListFile(fixtures + name);
        ASSERT_TRUE(values.has_value());
        EXPECT_EQ(values->at("autoLoginUser"), PlistValue{std::string("ann")});
        EXPECT_EQ(values->at("GuestEnabled"), PlistValue{false});
        EXPECT_EQ(values->at("OptimizerLastRunForSystem"), PlistValue{std::int64_t{1234}});
        EXPECT_EQ(values->at("Weights"),
                  (PlistValue{PlistArray{PlistValue{1.5}, PlistValue{std::int64_t{2}}}}));
        EXPECT_EQ(values->at("When"), PlistValue{timeFromUnixSeconds(1'765'000'000)});
        // The length is given because the bytes start with a NUL; without it the string would be
        // empty.
        EXPECT_EQ(values->at("Blob"), PlistValue{PlistData{std::string("\x00\x01\xff", 3)}});
    }
}

TEST(PropertyList, UnreadableInputGivesNothing) {
    // The last row is 8 header bytes and a 3-byte dictionary, 11 in all, with no offset table or
    // trailer to find the objects by.
    const std::vector<std::pair<const char*, std::string>> cases{
        {"empty", ""},
        {"text", "hello"},
        {"truncated xml", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key>"},
        {"truncated binary", std::string("bplist00\xd1\x01\x02", 11)},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(parsePropertyList(bytes), std::nullopt);
    }
    EXPECT_EQ(readPropertyListFile(fixtures + "does-not-exist.plist"), std::nullopt);
    EXPECT_EQ(readPropertyListFile(fixtures), std::nullopt) << "a folder";
}

namespace {

// A binary list of one dictionary entry, `key` → `value`, both ASCII written as UTF-16 text
// (the form in which libplist keeps a NUL character).
std::string binaryPropertyList(std::string_view key, std::string_view value) {
    const auto utf16 = [](std::string_view text) {
        // The low four bits hold the length, so a text must stay below 15 characters. "ab" becomes
        // 62 00 61 00 62: the marker, then two bytes for each character, high byte first.
        std::string object(1, static_cast<char>(0x60 | text.size()));
        for (const char c : text) {
            object += '\0';
            object += c;
        }
        return object;
    };
    std::string bytes = "bplist00\xd1\x01\x02"; // a dictionary: key object 1, value object 2
    // Each offset is the size reached before its object is appended. It is kept in one byte, so
    // the objects have to stay within the first 256 bytes. With "ab" and "xy" the key is at 11,
    // the value at 16 and the offset table at 21.
    const auto keyAt = static_cast<char>(bytes.size());
    bytes += utf16(key);
    const auto valueAt = static_cast<char>(bytes.size());
    bytes += utf16(value);
    const auto offsetTableAt = static_cast<char>(bytes.size());
    bytes += std::string{'\x08', keyAt, valueAt};
    // The 32-byte trailer starts here: six zero bytes, the two sizes, then three eight-byte
    // numbers. NULs are added by count, as a plain literal would end at the first one.
    bytes += std::string(6, '\0') + "\x01\x01"; // offset and reference sizes
    bytes +=
        std::string(7, '\0') + "\x03" + std::string(8, '\0'); // three objects, the first on top
    bytes += std::string(7, '\0') + offsetTableAt;
    return bytes;
}

} // namespace

TEST(PropertyList, TextHoldingNulGivesNothing) {
    // libplist aborted on a NUL inside a binary list's key; such text cannot be written
    // back as XML either.
    using namespace std::string_literals;
    // This control case shows that the helper builds a readable list, so the refusals below come
    // from the NUL and not from broken bytes.
    ASSERT_EQ(parsePropertyList(binaryPropertyList("ab", "xy")),
              (PlistValue{PlistDictionary{{"ab", PlistValue{"xy"s}}}}));
    EXPECT_EQ(parsePropertyList(binaryPropertyList("a\0b"s, "xy")), std::nullopt);
    EXPECT_EQ(parsePropertyList(binaryPropertyList("ab", "x\0y"s)), std::nullopt);
}

TEST(PropertyList, WrittenXmlReadsBackEqual) {
    const PlistDictionary values{
        {"flag", PlistValue{true}},
        {"count", PlistValue{std::int64_t{-42}}},
        {"ratio", PlistValue{0.25}},
        {"name", PlistValue{std::string("日本語 & <tags> \"quoted\"")}},
        {"when", PlistValue{timeFromUnixSeconds(1'765'000'000)}}, // XML dates hold whole seconds
        {"list",
         PlistValue{PlistArray{PlistValue{std::string("disk")}, PlistValue{std::string("sleep")}}}},
        {"nested", PlistValue{PlistDictionary{{"inner", PlistValue{false}}}}},
    };
    const auto xml = xmlPropertyList(values);
    const auto parsed = parsePropertyList(xml);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(*parsed, PlistValue{values});
}

TEST(PropertyList, WrittenDatesKeepWholeSecondsWithinTheirRange) {
    const auto at = [](const char* text) { return *parseRfc3339(text); };
    // Fractions are rounded down, also before 1970: half a second past midnight in the second row
    // gives 00:00:00, not 00:00:01. Times beyond the range move to its nearest end. Counted from
    // the start of 2001, the ends are 2^31 - 2 seconds forward and 2^31 - 1 seconds back.
    const std::vector<std::pair<Time, Time>> cases{
        {at("2026-12-16T10:23:43.75Z"), at("2026-12-16T10:23:43Z")},
        {at("1960-05-01T00:00:00.5Z"), at("1960-05-01T00:00:00Z")},
        {at("2069-01-19T03:14:06Z"), at("2069-01-19T03:14:06Z")},
        {at("2069-01-19T03:14:07Z"), at("2069-01-19T03:14:06Z")},
        {at("2200-01-01T00:00:00Z"), at("2069-01-19T03:14:06Z")},
        {at("1932-12-13T20:45:53Z"), at("1932-12-13T20:45:53Z")},
        {at("1932-12-13T20:45:52.5Z"), at("1932-12-13T20:45:53Z")},
        {at("1700-01-01T00:00:00Z"), at("1932-12-13T20:45:53Z")},
    };
    for (const auto& [written, read] : cases) {
        SCOPED_TRACE(rfc3339(written));
        const auto parsed = parsePropertyList(xmlPropertyList({{"when", PlistValue{written}}}));
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(*parsed, (PlistValue{PlistDictionary{{"when", PlistValue{read}}}}));
    }
}

// False and no answer are different results: zero gives false, while the text "1" gives no answer,
// although it looks like a number.
TEST(PropertyList, NumberTruthBridgesBooleansAndNumbers) {
    EXPECT_EQ(PlistValue{true}.numberTruth(), true);
    EXPECT_EQ(PlistValue{std::int64_t{0}}.numberTruth(), false);
    EXPECT_EQ(PlistValue{std::int64_t{2}}.numberTruth(), true);
    EXPECT_EQ(PlistValue{0.0}.numberTruth(), false);
    EXPECT_EQ(PlistValue{std::string("1")}.numberTruth(), std::nullopt);
}

namespace {

// A binary list built object by object: references and offsets are big-endian, two and four
// bytes wide; object 0 is the top.
struct BinaryList {
    std::vector<std::string> objects;

    static std::string reference(std::size_t object) {
        return {static_cast<char>(object >> 8), static_cast<char>(object & 0xff)};
    }
    // A container's marker: its kind in the high bits, the count in the low ones or after.
    static std::string marker(unsigned kind, std::size_t count) {
        // An array of two members gets the marker a2. From 15 on, the low bits are f and the count
        // follows as a four-byte integer object, marked 12: 15 members give af 12 00 00 00 0f.
        if (count < 15) {
            return std::string(1, static_cast<char>(kind << 4 | count));
        }
        return std::string{static_cast<char>(kind << 4 | 0xf), '\x12'} +
               std::string{static_cast<char>(count >> 24), static_cast<char>(count >> 16 & 0xff),
                           static_cast<char>(count >> 8 & 0xff), static_cast<char>(count & 0xff)};
    }
    static std::string array(const std::vector<std::size_t>& members) {
        auto object = marker(0xa, members.size());
        for (const auto member : members) {
            object += reference(member);
        }
        return object;
    }
    static std::string dictionary(const std::vector<std::pair<std::size_t, std::size_t>>& entries) {
        auto object = marker(0xd, entries.size());
        // All key references come before all value references, so the entries {1, 3} and {2, 4}
        // are written as 1, 2, 3, 4 and not pair by pair.
        for (const auto& entry : entries) {
            object += reference(entry.first);
        }
        for (const auto& entry : entries) {
            object += reference(entry.second);
        }
        return object;
    }
    static std::string ascii(std::string_view text) {
        return marker(0x5, text.size()) + std::string(text);
    }
    static std::string date(double secondsSince2001) {
        std::uint64_t bits = 0;
        // The bits of the double are copied into an integer and then shifted out from the top,
        // which gives big-endian order whatever the byte order of the host.
        std::memcpy(&bits, &secondsSince2001, sizeof bits);
        std::string object = "\x33";
        for (int shift = 56; shift >= 0; shift -= 8) {
            object += static_cast<char>(bits >> shift & 0xff);
        }
        return object;
    }

    std::string bytes() const {
        std::string list = "bplist00";
        std::vector<std::size_t> offsets;
        for (const auto& object : objects) {
            // Offsets count from the start of the list, so the first is 8, just past the header.
            // Two arrays of one member each lie at 8 and 11, which puts the table at 14.
            offsets.push_back(list.size());
            list += object;
        }
        const auto table = list.size();
        for (const auto offset : offsets) {
            for (int shift = 24; shift >= 0; shift -= 8) {
                list += static_cast<char>(offset >> shift & 0xff);
            }
        }
        const auto big = [](std::uint64_t value) {
            std::string text;
            for (int shift = 56; shift >= 0; shift -= 8) {
                text += static_cast<char>(value >> shift & 0xff);
            }
            return text;
        };
        // The sizes 4 and 2 have to agree with the loop that writes the offsets and with
        // reference(). After them come the object count, the number of the top object and the
        // position of the table.
        list += std::string(6, '\0') + "\x04\x02" + big(objects.size()) + big(0) + big(table);
        return list;
    }
};

// `levels` arrays, each the only member of the one before, the last one empty.
std::string nestedBinaryArrays(std::size_t levels) {
    BinaryList list;
    // The test is i + 1 < levels so that 0 does not wrap around. Both 0 and 1 give a single empty
    // array; 3 gives array 0 holding 1, holding 2.
    for (std::size_t i = 0; i + 1 < levels; ++i) {
        list.objects.push_back(BinaryList::array({i + 1}));
    }
    list.objects.push_back(BinaryList::array({}));
    return list.bytes();
}

std::string nestedXmlArrays(std::size_t levels) {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC "
        "\"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">";
    for (std::size_t i = 0; i < levels; ++i) {
        xml += "<array>";
    }
    xml += "<string>deep</string>";
    for (std::size_t i = 0; i < levels; ++i) {
        xml += "</array>";
    }
    return xml + "</plist>\n";
}

} // namespace

TEST(PropertyList, NestingIsBoundedBeforeParsing) {
    // Tens of thousands of levels used to overflow the stack inside libplist.
    struct Case {
        const char* name;
        std::string bytes;
        bool readable;
    };
    // The two limits look one apart but agree: the XML form holds a string inside its arrays, so
    // in both forms the deepest readable list is a chain of plistMaxDepth + 1 values.
    const std::vector<Case> cases{
        {"XML, 30,000 levels", nestedXmlArrays(30'000), false},
        {"binary, 30,000 levels", nestedBinaryArrays(30'000), false},
        {"XML, as deep as allowed", nestedXmlArrays(plistMaxDepth), true},
        {"XML, one level deeper", nestedXmlArrays(plistMaxDepth + 1), false},
        {"binary, as deep as allowed", nestedBinaryArrays(plistMaxDepth + 1), true},
        {"binary, one level deeper", nestedBinaryArrays(plistMaxDepth + 2), false},
        {"XML, deep tags inside a comment",
         "<plist><dict><!-- " + nestedXmlArrays(100) + " --><key>a</key><true/></dict></plist>",
         true},
        {"XML, a comment never closed", "<plist><dict><!-- <array></dict></plist>", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parsePropertyList(c.bytes).has_value(), c.readable);
    }
}

TEST(PropertyList, BinaryObjectsMustNotContainThemselves) {
    BinaryList shared; // one text referred to twice: fine
    shared.objects = {BinaryList::array({1, 1}), BinaryList::ascii("x")};
    using namespace std::string_literals;
    EXPECT_EQ(parsePropertyList(shared.bytes()),
              (PlistValue{PlistArray{PlistValue{"x"s}, PlistValue{"x"s}}}));

    BinaryList cycle; // an array inside itself, one level down
    cycle.objects = {BinaryList::array({1}), BinaryList::array({0})};
    EXPECT_EQ(parsePropertyList(cycle.bytes()), std::nullopt);

    // Shared containers are built again wherever they are referred to: 2^40 values here,
    // which used to exhaust the memory.
    BinaryList ladder;
    // Each of these 40 arrays refers to the next one twice, so the number of values doubles at
    // each step, although the whole list takes only 405 bytes.
    for (std::size_t i = 0; i < 40; ++i) {
        ladder.objects.push_back(BinaryList::array({i + 1, i + 1}));
    }
    ladder.objects.push_back(BinaryList::array({}));
    EXPECT_EQ(parsePropertyList(ladder.bytes()), std::nullopt);
}

TEST(PropertyList, DatesTheFormatCannotHoldAreLeftOut) {
    // libplist hands such dates out as 1932-12-13, which could pass for a real rehearsal.
    const auto withDate = [](double secondsSince2001) {
        BinaryList list;
        // Object 0 maps key 1 to value 3, the date, and key 2 to value 4, so leaving out the date
        // must leave just "other".
        list.objects = {BinaryList::dictionary({{1, 3}, {2, 4}}), BinaryList::ascii("rehearsedAt"),
                        BinaryList::ascii("other"), BinaryList::date(secondsSince2001),
                        BinaryList::ascii("kept")};
        return list.bytes();
    };
    const auto xmlWithDate = [](const char* date) {
        return std::string("<?xml version=\"1.0\"?><plist "
                           "version=\"1.0\"><dict><key>rehearsedAt</key><date>") +
               date + "</date><key>other</key><string>kept</string></dict></plist>";
    };
    using namespace std::string_literals;
    const PlistValue onlyOther{PlistDictionary{{"other", PlistValue{"kept"s}}}};
    struct Case {
        const char* name;
        std::string bytes;
    };
    const std::vector<Case> cases{
        {"binary NaN", withDate(std::numeric_limits<double>::quiet_NaN())},
        {"binary, far future", withDate(1e12)},
        {"binary, far past", withDate(-1e12)},
        {"binary, infinity", withDate(std::numeric_limits<double>::infinity())},
        {"XML, year 9999", xmlWithDate("9999-12-31T23:59:59Z")},
        {"XML, year 1800", xmlWithDate("1800-01-01T00:00:00Z")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parsePropertyList(c.bytes), onlyOther);
    }
    // An ordinary date has to stay, or a reader that dropped all dates would pass the rows above.
    // 978'307'200 is the start of 2001 in Unix seconds; adding it turns the list's own count into
    // Unix time.
    const auto ordinary = parsePropertyList(withDate(800'000'000));
    ASSERT_TRUE(ordinary.has_value());
    EXPECT_EQ(ordinary->as<PlistDictionary>()->at("rehearsedAt"),
              PlistValue{timeFromUnixSeconds(978'307'200.0 + 800'000'000)});
}
