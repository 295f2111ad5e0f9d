/*
 * Turns one check's snapshot into the text that each printing flag writes, touching neither the
 * system nor the preferences. The line-based printers pass through printed(), which closes each
 * piece with a line break, and the two offers share one layout in offer(). The menu and JSON forms
 * both draw on MenuModel::rows with the same accepted warnings, so they agree on the verdict.
 */
#include "core/entry/CommandOutput.h"

#include "core/base/Product.h"
#include "core/guide/Guide.h"
#include "core/model/MenuModel.h"
#include "core/restart/KeyDeposit.h"

#include <nlohmann/json.hpp>

namespace quellin::CommandOutput {

namespace {

// Each printed piece ends with a line break, as one print call per line would.
std::string printed(std::initializer_list<std::string> pieces) {
    // An empty piece comes out as a blank line: {"a", "", "b"} gives "a\n\nb\n".
    std::string text;
    for (const auto& piece : pieces) {
        text += piece;
        text += '\n';
    }
    return text;
}

// The bracketed raw value of the availability comes first and does not change with the language,
// so a reader can match on it while the headline is translated.
std::string offer(SafeRestart::Availability availability, const std::string& headline,
                  const std::string& explanation, const std::string& script) {
    std::string first = "[";
    first.append(rawValue(availability)).append("] ").append(headline);
    return printed({first, "", explanation, "", "---- script ----", script});
}

} // namespace

std::string menu(const Snapshot& snapshot, const CheckIDSet& accepted, const OSVersion& os,
                 Lang lang) {
    return printed({MenuModel::describe(MenuModel::rows(snapshot.report, accepted, lang), lang), "",
                    versionLine(os, lang)});
}

std::string safeRestart(const Snapshot& snapshot, Lang lang) {
    const auto availability = snapshot.safeRestart;
    return offer(availability, SafeRestart::headline(availability, lang, snapshot.platform),
                 SafeRestart::explanation(availability, snapshot.userName, snapshot.guide, lang,
                                          snapshot.platform),
                 SafeRestart::script(lang));
}

// The deposit has no availability of its own: it is judged by the same safeRestart value as the
// restart offer, and only the texts and the script differ.
std::string keyDeposit(const Snapshot& snapshot, Lang lang) {
    const auto availability = snapshot.safeRestart;
    return offer(availability, KeyDeposit::headline(availability, lang, snapshot.platform),
                 KeyDeposit::explanation(availability, snapshot.userName, lang, snapshot.platform),
                 KeyDeposit::script(lang));
}

// The snapshot's guide was already worded in one language when it was built, so `lang` has to be
// the one the snapshot was made with.
std::string guide(const Snapshot& snapshot, Lang lang) {
    return Guide::renderAsShown(snapshot.guide, lang) + "\n";
}

std::string updates(const Snapshot& snapshot) {
    // No list and an empty list are different answers: the first means the updates could not be
    // learned, the second that there are none.
    if (!snapshot.pendingUpdates) {
        return "unknown\n";
    }
    if (snapshot.pendingUpdates->empty()) {
        return "none\n";
    }
    std::string text;
    for (const auto& update : *snapshot.pendingUpdates) {
        // Columns are restart flag, title, version and label. A restarting update T without a
        // version and with label L gives "restart", "T", "?", "L", so the column count holds when
        // the version is absent.
        text += (update.restarts ? "restart" : "no restart");
        text +=
            '\t' + update.title + '\t' + update.version.value_or("?") + '\t' + update.label + '\n';
    }
    return text;
}

std::string json(const Snapshot& snapshot, const CheckIDSet& accepted, Lang lang) {
    // The menu's own verdict row, so the sentence and its counting cannot differ from it.
    const auto verdict =
        std::get<MenuRow::Verdict>(MenuModel::rows(snapshot.report, accepted, lang).front().value);
    // The report's own JSON conversion makes the object first; the keys below are added to it, so
    // assigning the report later would wipe them.
    nlohmann::json document = snapshot.report;
    document["product"] = Product::name;
    document["version"] = version;
    document["lang"] = rawValue(lang);
    document["overall"] = rawValue(verdict.level);
    document["verdict"] = verdict.text;
    // Stored as an array before the loop, so that no accepted warnings prints as [] and not as
    // null or a lacking key.
    auto& acceptedIds = document["acceptedWarnings"] = nlohmann::json::array();
    for (const auto id : accepted) {
        acceptedIds.push_back(rawValue(id));
    }
    // Texts carry what tools printed; a stray byte that is not UTF-8 becomes U+FFFD rather
    // than ending the output half-written.
    return document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

} // namespace quellin::CommandOutput
