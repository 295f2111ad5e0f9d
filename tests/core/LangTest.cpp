/*
 * Checks how Japanese or English is chosen. `preferredLanguageFromEnvironment` finds a tag in the
 * environment variables, and `langForPreferredLanguage` maps a tag to a `Lang`, with English for
 * whatever it does not recognise. Raw values are parsed strictly and give `std::nullopt` instead
 * of a fallback.
 */
#include "core/base/Lang.h"

#include <gtest/gtest.h>
#include <map>

using namespace quellin;

TEST(Lang, RawValuesAreExactAndCaseSensitive) {
    EXPECT_EQ(parseLang("ja"), Lang::ja);
    EXPECT_EQ(parseLang("en"), Lang::en);
    EXPECT_EQ(parseLang("JA"), std::nullopt);
    EXPECT_EQ(parseLang(""), std::nullopt);
    EXPECT_EQ(rawValue(Lang::ja), "ja");
}

TEST(Lang, PickChoosesByLanguage) {
    EXPECT_EQ(pick(Lang::ja, "はい", "yes"), "はい");
    EXPECT_EQ(pick(Lang::en, "はい", "yes"), "yes");
}

TEST(Lang, FirstPreferredTagDecides) {
    // The language part at the start decides, so `en-JP` is English in spite of its region. Case
    // matters here too: `JA` falls through to English.
    const std::vector<std::pair<const char*, Lang>> cases{
        {"ja", Lang::ja},          {"ja-JP", Lang::ja}, {"ja-Jpan-JP", Lang::ja},
        {"ja_JP.UTF-8", Lang::ja}, {"en-JP", Lang::en}, {"fr", Lang::en},
        {"JA", Lang::en},          {"", Lang::en},
    };
    for (const auto& [tag, expected] : cases) {
        SCOPED_TRACE(tag);
        EXPECT_EQ(langForPreferredLanguage(tag), expected);
    }
}

TEST(Lang, EnvironmentGivesFirstNonEmptyTag) {
    using Env = std::map<std::string, std::string>;
    struct Case {
        const char* name;
        Env env;
        std::string expected;
    };
    // Only the first entry of `LANGUAGE` is read. With `:ja` that entry is empty, and the search
    // goes on to `LANG` instead of taking `ja`.
    const std::vector<Case> cases{
        {"nothing set", {}, ""},
        {"LANG only", {{"LANG", "ja_JP.UTF-8"}}, "ja_JP.UTF-8"},
        {"LANGUAGE first entry", {{"LANGUAGE", "fr:ja"}, {"LANG", "ja_JP.UTF-8"}}, "fr"},
        {"empty LANGUAGE skipped", {{"LANGUAGE", ""}, {"LC_ALL", "en_US.UTF-8"}}, "en_US.UTF-8"},
        {"LANGUAGE with empty first entry", {{"LANGUAGE", ":ja"}, {"LANG", "en_GB"}}, "en_GB"},
        {"C counts as empty", {{"LC_ALL", "C"}, {"LANG", "ja_JP.UTF-8"}}, "ja_JP.UTF-8"},
        {"POSIX counts as empty", {{"LC_MESSAGES", "POSIX"}, {"LANG", "ja"}}, "ja"},
        {"LC_ALL over LC_MESSAGES", {{"LC_ALL", "ja_JP"}, {"LC_MESSAGES", "en_US"}}, "ja_JP"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Plays the part of `getenv`, with `nullptr` for an unset name. The returned pointer
        // refers into `c.env`, which outlives the call.
        const auto lookup = [&](const char* name) -> const char* {
            const auto found = c.env.find(name);
            return found == c.env.end() ? nullptr : found->second.c_str();
        };
        EXPECT_EQ(preferredLanguageFromEnvironment(lookup), c.expected);
    }
}
