/*
 * Chooses Japanese or English from the environment's locale variables, and converts a language to
 * and from its stored text. The first usable variable decides, and whatever does not begin with
 * "ja", including no setting at all, means English.
 */
#include "core/base/Lang.h"

#include "core/base/EnumText.h"

#include <array>
#include <cstdlib>

namespace quellin {

std::string_view rawValue(Lang lang) {
    switch (lang) {
    case Lang::ja:
        return "ja";
    case Lang::en:
        return "en";
    }
    return "en";
}

std::optional<Lang> parseLang(std::string_view raw) {
    return enumFromText(raw, std::array{Lang::ja, Lang::en});
}

Lang langForPreferredLanguage(std::string_view firstPreferred) {
    return firstPreferred.starts_with("ja") ? Lang::ja : Lang::en;
}

std::string
preferredLanguageFromEnvironment(const std::function<const char*(const char*)>& environmentValue) {
    // The order is the precedence: a usable LANGUAGE hides the other three.
    constexpr std::array<const char*, 4> variables{"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    for (const char* variable : variables) {
        const char* value = environmentValue(variable);
        if (value == nullptr) {
            continue;
        }
        std::string_view entry = value;
        if (const auto colon = entry.find(':'); colon != std::string_view::npos) {
            // Only the head of a list counts: "ja:en" gives "ja", while ":en" leaves an empty
            // entry, so the search moves on to the next variable.
            entry = entry.substr(0, colon);
        }
        if (entry.empty() || entry == "C" || entry == "POSIX") {
            continue;
        }
        return std::string(entry);
    }
    return {};
}

Lang currentLang() {
    return langForPreferredLanguage(
        preferredLanguageFromEnvironment([](const char* name) { return std::getenv(name); }));
}

} // namespace quellin
