/*
 * Decides whether pending updates that restart the Mac call for a notification, and words it. Both
 * jobs start from the same filtered list of updates whose `restarts` is set: their labels form a
 * key to compare with the one announced before, and their titles form the text. Nothing is
 * remembered here, so the caller has to keep the announced key and pass it back in.
 */
#include "core/alerts/UpdateNotice.h"

#include "core/base/Product.h"
#include "core/base/TextLines.h"

#include <algorithm>

namespace quellin::UpdateNotice {

namespace {

// The pointers refer into `updates`, so they hold only while that vector lives unchanged. Input
// order is kept, which decides the title that `names` shows.
std::vector<const PendingUpdate*> restarting(const std::vector<PendingUpdate>& updates) {
    std::vector<const PendingUpdate*> result;
    for (const auto& update : updates) {
        if (update.restarts) {
            result.push_back(&update);
        }
    }
    return result;
}

} // namespace

std::optional<std::string> key(const std::vector<PendingUpdate>& updates) {
    std::vector<std::string> labels;
    for (const auto* update : restarting(updates)) {
        labels.push_back(update->label);
    }
    if (labels.empty()) {
        return std::nullopt;
    }
    // Sorting makes the key independent of arrival order: labels "b", "a" and "a", "b" both give
    // "a|b".
    std::sort(labels.begin(), labels.end());
    return joined(labels, "|");
}

bool shouldAnnounce(const std::vector<PendingUpdate>& updates,
                    const std::optional<std::string>& announced) {
    const auto current = key(updates);
    // With no restarting update the answer is false even if an older key is stored; an empty
    // `announced` differs from any key.
    return current && current != announced;
}

std::string title(Lang lang) {
    return pick(lang, "再起動が要る更新が来ています",
                "An update that restarts this Mac is waiting");
}

std::string body(const std::vector<PendingUpdate>& updates, Lang lang) {
    const std::string product(Product::name);
    return names(updates, lang) +
           pick(lang, "。入れる前に、" + product + " のメニューで鍵を預けます。",
                ". Before installing it, leave the key from " + product + "'s menu.");
}

std::string names(const std::vector<PendingUpdate>& updates, Lang lang) {
    const auto waiting = restarting(updates);
    if (waiting.empty()) {
        return "";
    }
    const auto& first = waiting.front()->title;
    if (waiting.size() == 1) {
        return first;
    }
    const auto more = std::to_string(waiting.size() - 1);
    return first + pick(lang, " ほか" + more + "件",
                        waiting.size() == 2 ? " and 1 more" : " and " + more + " more");
}

} // namespace quellin::UpdateNotice
