/*
 * Reads INI-style text into a flat list of entries, each carrying its section name. Physical lines
 * are first joined into logical ones, which are then interpreted one by one while the current
 * section is remembered. Repeated keys all stay in the list, and the lookup settles which one
 * counts.
 */
#include "core/parsers/IniParser.h"

#include "core/base/TextLines.h"

namespace quellin::IniParser {

namespace {

std::string_view withoutCarriageReturn(std::string_view line) {
    return !line.empty() && line.back() == '\r' ? line.substr(0, line.size() - 1) : line;
}

bool isComment(std::string_view trimmed) {
    return !trimmed.empty() && (trimmed.front() == '#' || trimmed.front() == ';');
}

} // namespace

std::vector<Entry> read(std::string_view text) {
    std::vector<Entry> entries;
    std::string section;
    const auto take = [&](std::string_view line) {
        const auto trimmed = whitespaceTrimmed(line);
        if (trimmed.empty() || isComment(trimmed)) {
            return;
        }
        if (trimmed.front() == '[') {
            const auto close = trimmed.rfind(']');
            // A header without `]` falls back to the empty section, so the keys below it do not
            // land in the previous one.
            section = close == std::string_view::npos || close == 0
                          ? std::string()
                          : std::string(trimmed.substr(1, close - 1));
            return;
        }
        // The first `=` splits, so `a=b=c` has the value `b=c`.
        const auto equals = trimmed.find('=');
        const auto key = whitespaceTrimmed(trimmed.substr(0, equals));
        if (equals == std::string_view::npos || key.empty()) {
            return;
        }
        entries.push_back(Entry{section, std::string(key),
                                std::string(whitespaceTrimmed(trimmed.substr(equals + 1)))});
    };

    std::string pending; // a line continued by a final backslash
    bool continuing = false;
    for (const auto raw : split(text, '\n')) {
        const auto line = whitespaceTrimmed(withoutCarriageReturn(raw));
        // Tested before joining, so the lines `a=1\`, `# x` and `2` give the value `1 2`.
        if (isComment(line)) {
            continue; // never continued, and passed over inside a continued line
        }
        std::string whole = continuing ? pending + std::string(line) : std::string(line);
        continuing = !whole.empty() && whole.back() == '\\';
        if (continuing) {
            whole.back() = ' ';
            pending = std::move(whole);
            continue;
        }
        take(whole);
    }
    if (continuing) {
        take(pending); // a backslash on the last line continues into nothing
    }
    return entries;
}

// Names must match in case too. The pointer leads into `entries` and holds only while that vector
// is left unchanged.
const std::string* lastValue(const std::vector<Entry>& entries, std::string_view section,
                             std::string_view key) {
    const std::string* found = nullptr;
    for (const auto& entry : entries) {
        if (entry.section == section && entry.key == key) {
            found = &entry.value;
        }
    }
    return found;
}

} // namespace quellin::IniParser
