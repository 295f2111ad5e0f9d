/*
 * Filters a report down to its problems, works out which of them are due for an announcement, and
 * words the result in Japanese or English. The list from `problems` goes into `step` together with
 * the state of the previous check; `step` returns the announcements, which feed `title` and
 * `body`, and the state to pass in next time. Nothing is stored here, so a caller that drops the
 * returned state restarts the waiting.
 */
#include "core/alerts/ProblemAlert.h"

#include "core/base/Product.h"
#include "core/base/TextLines.h"

#include <algorithm>

namespace quellin::ProblemAlert {

// Takes every result whatever its level; ids that are not problems drop out at the next `step`,
// which carries over only what is in its problem list.
State State::knowing(const std::vector<CheckResult>& results) {
    State state;
    for (const auto& result : results) {
        state.announced.insert(result.id);
    }
    return state;
}

std::vector<CheckResult> problems(const Report& report, const CheckIDSet& accepted) {
    std::vector<CheckResult> found;
    std::copy_if(report.results.begin(), report.results.end(), std::back_inserter(found),
                 [&](const CheckResult& result) {
                     // Acceptance silences warnings only: a check that was accepted as a warning
                     // counts again once it fails.
                     return result.level == Level::fail ||
                            (result.level == Level::warn && !accepted.contains(result.id));
                 });
    return found;
}

StepResult step(const State& state, const std::vector<CheckResult>& problems, SteadyTime now) {
    State next;
    for (const auto& problem : problems) {
        // Only what is still a problem is remembered, so one that went away and came back
        // starts afresh and is announced again.
        const auto seen = state.firstSeen.find(problem.id);
        // A problem seen before keeps its old time, so the wait runs across checks; a new one gets
        // `now`, which makes its elapsed time zero and holds it back in this step.
        next.firstSeen.emplace(problem.id, seen != state.firstSeen.end() ? seen->second : now);
        if (state.announced.contains(problem.id)) {
            next.announced.insert(problem.id);
        }
    }
    std::vector<CheckResult> announce;
    for (const auto& problem : problems) {
        if (next.announced.contains(problem.id)) {
            continue;
        }
        // With a first sighting at 100 s, a check at 130 s stays quiet (30 < 45) and one at 145 s
        // announces (45 >= 45).
        if (secondsBetween(next.firstSeen.at(problem.id), now) >= settleSeconds) {
            announce.push_back(problem);
            // Marking it at once also keeps a second entry with the same id in this list from
            // being announced again.
            next.announced.insert(problem.id);
        }
    }
    return {std::move(announce), std::move(next)};
}

std::string menuTitle(Lang lang) {
    return pick(lang, "悪くなったら通知", "Notify Me When It Gets Worse");
}

std::string title(const std::vector<CheckResult>& announce, Lang lang) {
    // One failure among several warnings is enough for the stronger title.
    const bool anyFailure =
        std::any_of(announce.begin(), announce.end(),
                    [](const CheckResult& result) { return result.level == Level::fail; });
    if (anyFailure) {
        return pick(lang, "このままでは外から届きません", "Not reachable as it stands");
    }
    return pick(lang, "留守中に切れる恐れが出ました", "Something could now cut this Mac off");
}

namespace {

// Only three problems fit a notification comfortably; the rest are counted.
constexpr std::size_t shownInBody = 3;

// The problem's title, then what is still to be done for it.
std::string bodyLine(const CheckResult& result, Lang lang) {
    std::vector<std::string> undone;
    for (const auto& step : result.steps) {
        if (!step.done) {
            undone.push_back(step.title);
        }
    }
    // Without an open step the title stands alone, with no dangling colon.
    if (undone.empty()) {
        return result.title;
    }
    return result.title + pick(lang, "：", ": ") + joined(undone, pick(lang, "、", "; "));
}

} // namespace

std::string body(const std::vector<CheckResult>& announce, Lang lang) {
    // Failures lead: they are what cuts the Mac off now.
    std::vector<CheckResult> ordered = announce;
    // This has to happen before the cut to three, or a failure late in the list could vanish into
    // the count. Being stable, it keeps the given order among failures and among the rest.
    std::stable_partition(ordered.begin(), ordered.end(),
                          [](const CheckResult& result) { return result.level == Level::fail; });
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < ordered.size() && i < shownInBody; ++i) {
        lines.push_back(bodyLine(ordered[i], lang));
    }
    if (ordered.size() > shownInBody) {
        // The size test above keeps this unsigned subtraction from wrapping. Five problems give
        // three lines and "and 2 more"; four give "and 1 more".
        const auto others = ordered.size() - shownInBody;
        const std::string n = std::to_string(others);
        lines.push_back(
            pick(lang, "ほか" + n + "件", others == 1 ? "and 1 more" : "and " + n + " more"));
    }
    return joined(lines, "\n");
}

std::string confirmationTitle(Lang lang) {
    return pick(lang, "通知をオンにしました", "Notifications are on");
}

std::string confirmationBody(Lang lang) {
    const std::string name(Product::name);
    return pick(
        lang,
        "点検の結果が悪くなったら、この Mac に通知します。通知は Mac "
        "の外には送りません。画面を共有しているあいだ（リモート操作中も含みます）は、macOS "
        "の設定によっては、通知センターにだけ入ります。",
        "When a check gets worse, " + name +
            " tells you here on this Mac. Nothing is sent off the Mac. While the screen is shared, "
            "a remote desktop session included, macOS may only list it in Notification Center.");
}

std::string deniedTitle(Lang lang) {
    return pick(lang, "通知が許可されていません", "Notifications are not allowed");
}

// Both wordings name the product, since that is the entry the owner has to find in System
// Settings.
std::string deniedBody(Lang lang) {
    const std::string name(Product::name);
    return pick(lang,
                "システム設定の「通知」で " + name +
                    " を選び、「通知を許可」をオンにしてから、もう一度このメニューを選びます。macOS"
                    " が尋ねる画面では、「オプション」から「許可」を選びます（画面そのものをクリッ"
                    "クしても許可にはなりません）。",
                "Under Notifications in System Settings, select " + name +
                    " and turn on Allow notifications, then choose this menu item again. In the "
                    "prompt macOS shows, choose Allow from the Options button; clicking the prompt "
                    "itself does not allow them.");
}

} // namespace quellin::ProblemAlert
