#include "core/base/TextLines.h"
#include "core/guide/Guide.h"
#include "core/model/Text.h"

namespace quellin::Guide {

namespace {

constexpr std::string_view indent = "   ";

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
    out.emplace_back();
    out.push_back("■ " + title);
}

// Unlike `lines`, keeps empty lines: the card's blank lines separate its sections.
std::vector<std::string> cardLines(const std::string& card) {
    std::vector<std::string> pieces;
    std::string::size_type start = 0;
    while (true) {
        const auto end = card.find('\n', start);
        pieces.push_back(
            card.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) {
            return pieces;
        }
        start = end + 1;
    }
}

} // namespace

std::string render(const UnlockGuide& guide, Lang lang) {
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
    }

    if (guide.card) {
        addSectionTitle(out, Text::cardTitle(lang));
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

} // namespace quellin::Guide
