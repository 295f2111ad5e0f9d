/*
 * Turns the listing into updates in one forward pass. `pending` holds the latest label until a
 * title line completes it, `updateFrom` builds the entry, and `fieldsOf` splits the details line
 * into a map for it. The label must come before its details; a title line with no label waiting is
 * passed over.
 */
#include "core/parsers/SoftwareUpdateParser.h"

#include "core/base/TextLines.h"

#include <map>
#include <string>

namespace quellin::SoftwareUpdateParser {

namespace {

constexpr std::string_view labelMark = "* Label:";

// The "Key: value" pieces of a details line, keys lower-cased; the first of a key wins.
std::map<std::string, std::string, std::less<>> fieldsOf(std::string_view line) {
    static constexpr std::string_view separator = ", ";
    std::map<std::string, std::string, std::less<>> fields;
    std::size_t start = 0;
    // Equality is allowed because a separator at the very end leaves `start` equal to the size;
    // the last piece is then empty and the loop breaks.
    while (start <= line.size()) {
        const auto end = line.find(separator, start);
        const auto piece = line.substr(start, end == std::string_view::npos ? end : end - start);
        if (const auto colon = piece.find(": "); colon != std::string_view::npos) {
            const auto key = asciiLowercased(whitespaceTrimmed(piece.substr(0, colon)));
            auto value = piece.substr(colon + 2);
            // A comma that closes the line has no blank after it, so the separator misses it:
            // "Version: 1.2," gives "1.2," here and "1.2" after this trim.
            const auto first = value.find_first_not_of(" ,");
            value = first == std::string_view::npos
                        ? std::string_view{}
                        : value.substr(first, value.find_last_not_of(" ,") - first + 1);
            if (!key.empty() && !value.empty()) {
                fields.emplace(key, value);
            }
        }
        if (end == std::string_view::npos) {
            break;
        }
        start = end + separator.size();
    }
    return fields;
}

PendingUpdate updateFrom(std::string label, std::string_view detailsLine) {
    const auto fields = fieldsOf(detailsLine);
    PendingUpdate update;
    const auto title = fields.find("title");
    // Set before the restart check, whose fallback reads the title. The label is copied here and
    // moved only at the end, since it may have to serve as the title.
    update.title = title != fields.end() ? title->second : label;
    if (const auto action = fields.find("action"); action != fields.end()) {
        update.restarts = asciiLowercased(action->second).find("restart") != std::string::npos;
    } else {
        // Older listings give no action; a macOS update always restarts.
        update.restarts = update.title.starts_with("macOS");
    }
    if (const auto version = fields.find("version"); version != fields.end()) {
        update.version = version->second;
    }
    update.label = std::move(label);
    return update;
}

} // namespace

std::optional<std::vector<PendingUpdate>> pending(std::string_view output) {
    std::vector<PendingUpdate> updates;
    std::optional<std::string> label;
    for (auto line : lines(output)) {
        line = whitespaceTrimmed(line);
        if (line.starts_with(labelMark)) {
            // A second label before any title line replaces the first, which then yields no
            // update.
            label = std::string(whitespaceTrimmed(line.substr(labelMark.size())));
        } else if (line.starts_with("Title:") && label) {
            updates.push_back(updateFrom(std::move(*label), line));
            // Moving the text out leaves the optional engaged, so without this reset another title
            // line would be paired with a moved-from label.
            label.reset();
        }
    }
    if (!updates.empty()) {
        return updates;
    }
    if (output.find("No new software available") != std::string_view::npos) {
        return updates;
    }
    return std::nullopt;
}

} // namespace quellin::SoftwareUpdateParser
