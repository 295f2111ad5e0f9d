#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quellin {

/// The language of every text the product shows.
enum class Lang { ja, en };

std::string_view rawValue(Lang lang);

/// Exactly "ja" or "en" (case-sensitive); anything else gives nothing.
std::optional<Lang> parseLang(std::string_view raw);

/// The Japanese text for `ja`, the English one for `en`.
inline std::string pick(Lang lang, std::string_view ja, std::string_view en) {
    return std::string(lang == Lang::ja ? ja : en);
}

/// The language for the first preferred-language tag: `ja` when it begins with "ja"
/// (case-sensitive), `en` for anything else, including the empty tag.
Lang langForPreferredLanguage(std::string_view firstPreferred);

/// The first preferred-language tag a POSIX process states: the first non-empty of the
/// first colon-separated entry of LANGUAGE, LC_ALL, LC_MESSAGES and LANG, where "C" and
/// "POSIX" count as empty. Empty when none is set.
std::string
preferredLanguageFromEnvironment(const std::function<const char*(const char*)>& environmentValue);

/// The language of this process, read once at start and passed everywhere.
Lang currentLang();

} // namespace quellin
