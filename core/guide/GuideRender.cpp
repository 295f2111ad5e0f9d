/*
 * Flattens a finished guide into plain text. `renderLines` collects lines in one vector, section
 * by section, skips the sections the guide left empty, and joins them at the end. `render` and
 * `renderAsShown` differ only in the flag they pass, which adds the owner's trial record and the
 * card warning. The label and the warning are public functions, so their wording can be used
 * outside the text as well.
 */
#include "core/base/TextLines.h"
#include "core/guide/Guide.h"
#include "core/model/Text.h"

namespace quellin::Guide {

namespace {

// Text under a heading or step starts three spaces in; commands go to eight, which sets them apart
// from the sentence above.
constexpr std::string_view indent = "   ";

// Numbers start again at 1 on each call, so every step and the rehearsal count their own
// instructions. A command gets a line without a number.
void addInstructions(std::vector<std::string>& out,
                     const std::vector<GuideInstruction>& instructions) {
    int number = 1;
    for (const auto& instruction : instructions) {
        out.push_back(std::string(indent) + std::to_string(number++) + ") " + instruction.text);
        if (instruction.command) {
            out.push_back("        " + *instruction.command);
        }
    }
}

void addSectionTitle(std::vector<std::string>& out, const std::string& title) {
    // The empty line goes in first, so sections stay apart without any of them having to end with
    // one.
    out.emplace_back();
    out.push_back("■ " + title);
}

// Unlike `lines`, keeps empty lines: the card's blank lines separate its sections.
std::vector<std::string> cardLines(const std::string& card) {
    std::vector<std::string> pieces;
    std::string::size_type start = 0;
    while (true) {
        const auto end = card.find('\n', start);
        // The piece is stored before the end is tested; otherwise the text after the last line
        // feed would be lost.
        pieces.push_back(
            card.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) {
            return pieces;
        }
        // This steps over the line feed. If that was the last character, `start` equals the
        // length, which `substr` accepts, and the final piece is empty.
        start = end + 1;
    }
}

// The owner's records are written only when `asShown`.
std::string renderLines(const UnlockGuide& guide, Lang lang, bool asShown) {
    // The summary goes in as a single element even when it holds a blank line of its own, as the
    // FileVault summaries do, so its later paragraphs stay unindented like the first.
    std::vector<std::string> out{guide.headline, "", guide.summary};
    const std::string in(indent);

    int number = 1;
    for (const auto& step : guide.steps) {
        out.emplace_back();
        out.push_back(Text::stepMark(step.checkStep()) + " " + std::to_string(number++) + ". " +
                      step.goal);
        out.push_back(in + step.found);
        out.push_back(in + step.why);
        addInstructions(out, step.instructions);
        for (const auto& note : step.notes) {
            out.push_back(in + "※ " + note);
        }
    }

    if (guide.afterUnlock) {
        const GuideNote& note = *guide.afterUnlock;
        out.emplace_back();
        out.push_back(Text::mark(note.ok ? Level::ok : Level::warn) + " " + note.title);
        out.push_back(in + note.text);
    }

    if (!guide.rehearsal.empty()) {
        addSectionTitle(out, Text::rehearsalTitle(lang));
        addInstructions(out, guide.rehearsal);
        if (asShown) {
            // A throwaway step is made so that the tick box gets its mark from `Text::stepMark`,
            // as the preparation steps do.
            CheckStep tick;
            tick.done = guide.rehearsedAt.has_value();
            out.push_back(in + Text::stepMark(tick) + " " +
                          rehearsedLabel(guide.rehearsedAt, lang));
        }
    }

    if (guide.card) {
        addSectionTitle(out, Text::cardTitle(lang));
        // The warning is worked out in either mode but printed only when `asShown`, above the card
        // so that it is read before the address.
        if (const auto warning = cardAddressWarning(guide, lang); warning && asShown) {
            out.push_back(in + Text::mark(Level::warn) + " " + *warning);
        }
        for (const auto& line : cardLines(*guide.card)) {
            out.push_back(in + line);
        }
    }

    if (!guide.alternatives.empty()) {
        addSectionTitle(out, Text::alternativesTitle(lang));
        for (const auto& alternative : guide.alternatives) {
            out.push_back(in + "・" + alternative);
        }
    }

    return joined(out, "\n");
}

} // namespace

std::string render(const UnlockGuide& guide, Lang lang) {
    return renderLines(guide, lang, false);
}

std::string renderAsShown(const UnlockGuide& guide, Lang lang) {
    return renderLines(guide, lang, true);
}

std::string rehearsedLabel(const std::optional<Time>& rehearsedAt, Lang lang) {
    if (!rehearsedAt) {
        return pick(lang, "試して、うまくいった", "Tried it, and it worked");
    }
    const auto day = Text::day(*rehearsedAt);
    return pick(lang, "試して、うまくいった（" + day + "）",
                "Tried it, and it worked (" + day + ")");
}

std::optional<std::string> cardAddressWarning(const UnlockGuide& guide, Lang lang) {
    // Both addresses are needed because the sentence names the old and the new one. They are not
    // compared here; that was settled when the guide was filled.
    if (!guide.outdatedCardAddress || !guide.cardAddress) {
        return std::nullopt;
    }
    const auto& old = *guide.outdatedCardAddress;
    const auto& now = *guide.cardAddress;
    return pick(lang,
                "前に控えたカードのアドレス（" + old + "）から " + now +
                    " に変わっています。控え直してください。",
                "The address has changed from the one on the card you kept (" + old + ") to " +
                    now + ". Take the card again.");
}

} // namespace quellin::Guide
