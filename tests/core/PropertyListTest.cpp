#include "core/base/PropertyList.h"

#include "tests/support/FixtureFile.h"

#include <gtest/gtest.h>

using namespace quellin;

namespace {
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
        EXPECT_EQ(values->at("Blob"), PlistValue{PlistData{std::string("\x00\x01\xff", 3)}});
    }
}

TEST(PropertyList, UnreadableInputGivesNothing) {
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
        std::string object(1, static_cast<char>(0x60 | text.size()));
        for (const char c : text) {
            object += '\0';
            object += c;
        }
        return object;
    };
    std::string bytes = "bplist00\xd1\x01\x02"; // a dictionary: key object 1, value object 2
    const auto keyAt = static_cast<char>(bytes.size());
    bytes += utf16(key);
    const auto valueAt = static_cast<char>(bytes.size());
    bytes += utf16(value);
    const auto offsetTableAt = static_cast<char>(bytes.size());
    bytes += std::string{'\x08', keyAt, valueAt};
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
    const std::vector<std::pair<Time, Time>> cases{
        {at("2026-12-16T10:23:43.75Z"), at("2026-12-16T10:23:43Z")},
        {at("1960-05-01T00:00:00.5Z"), at("1960-05-01T00:00:00Z")},
        {at("2069-01-19T03:14:07Z"), at("2069-01-19T03:14:07Z")},
        {at("2069-01-19T03:14:08Z"), at("2069-01-19T03:14:07Z")},
        {at("2200-01-01T00:00:00Z"), at("2069-01-19T03:14:07Z")},
        {at("1932-12-13T20:45:52Z"), at("1932-12-13T20:45:52Z")},
        {at("1932-12-13T20:45:51.5Z"), at("1932-12-13T20:45:52Z")},
        {at("1700-01-01T00:00:00Z"), at("1932-12-13T20:45:52Z")},
    };
    for (const auto& [written, read] : cases) {
        SCOPED_TRACE(rfc3339(written));
        const auto parsed = parsePropertyList(xmlPropertyList({{"when", PlistValue{written}}}));
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(*parsed, (PlistValue{PlistDictionary{{"when", PlistValue{read}}}}));
    }
}

TEST(PropertyList, NumberTruthBridgesBooleansAndNumbers) {
    EXPECT_EQ(PlistValue{true}.numberTruth(), true);
    EXPECT_EQ(PlistValue{std::int64_t{0}}.numberTruth(), false);
    EXPECT_EQ(PlistValue{std::int64_t{2}}.numberTruth(), true);
    EXPECT_EQ(PlistValue{0.0}.numberTruth(), false);
    EXPECT_EQ(PlistValue{std::string("1")}.numberTruth(), std::nullopt);
}
