// The Qt side of the two things the application rebuilds: the status menu and the guide
// window's column, for the sample with the most to show, in both languages.
//
//   app-parts [--rounds N]
//
// Per language, medians of N rounds: MenuBuilder::build (the menu's items from a report);
// StatusMenu::show into an empty menu (every action made); show again with only the "last
// checked" time changed (what a check normally changes); show with the same items; and the
// guide's column (GuideContentView) built for the largest guide, not shown. Prints one JSON
// object.

#include "app/guide/GuideContentView.h"
#include "app/guide/GuideWindowPresenter.h"
#include "app/platform/DesktopServicesOpener.h"
#include "app/platform/MessageBoxDialogs.h"
#include "app/platform/QtClipboard.h"
#include "app/shell/MenuBuilder.h"
#include "app/tray/StatusMenu.h"
#include "bench/Measurement.h"
#include "bench/Statistics.h"
#include "core/entry/Samples.h"
#include "core/guide/Guide.h"
#include "tests/support/desktop/FakeClock.h"

#include <QApplication>
#include <chrono>
#include <functional>
#include <iostream>
#include <nlohmann/json.hpp>
#include <numeric>

using namespace quellin;
using nlohmann::json;

namespace {

// Milliseconds of wall time per run of `work`, one per round.
template <typename Work> std::vector<double> rounds(int count, Work&& work) {
    std::vector<double> times;
    for (int round = 0; round < count; ++round) {
        times.push_back(bench::timed(work).wall * 1000);
    }
    return times;
}

json measure(Lang lang, int count) {
    const Time now = std::chrono::system_clock::now();
    // The sample whose menu has the most items, and the one whose guide reads longest.
    MenuInputs inputs;
    BuiltMenu largestMenu;
    std::optional<UnlockGuide> largestGuide;
    std::size_t guideBytes = 0;
    for (const auto& name : Samples::names()) {
        const auto taken = Samples::snapshot(name, lang, now);
        MenuInputs candidate;
        candidate.report = taken->report;
        candidate.lang = lang;
        candidate.lastCheckedTime = "09:41";
        auto built = MenuBuilder::build(candidate);
        if (built.items.size() > largestMenu.items.size()) {
            largestMenu = std::move(built);
            inputs = candidate;
        }
        if (const auto bytes = Guide::render(taken->guide, lang).size(); bytes > guideBytes) {
            guideBytes = bytes;
            largestGuide = taken->guide;
        }
    }
    MenuInputs later = inputs;
    later.lastCheckedTime = "09:42";
    const auto laterItems = MenuBuilder::build(later).items;
    const auto changedItems = std::inner_product(
        laterItems.begin(), laterItems.end(), largestMenu.items.begin(), std::size_t(0),
        std::plus<>(), [](const MenuItem& a, const MenuItem& b) { return a == b ? 0 : 1; });
    const StatusMenu::Chosen nobody = [](const MenuItem&) {};

    const auto build = rounds(count, [&] { MenuBuilder::build(inputs); });
    std::vector<double> fill;
    std::vector<double> oneLine;
    std::vector<double> same;
    for (int round = 0; round < count; ++round) {
        StatusMenu menu;
        fill.push_back(bench::timed([&] { menu.show(largestMenu.items, nobody); }).wall * 1000);
        oneLine.push_back(bench::timed([&] { menu.show(laterItems, nobody); }).wall * 1000);
        same.push_back(bench::timed([&] { menu.show(laterItems, nobody); }).wall * 1000);
    }

    testing::FakeClock clock(now);
    QtClipboard clipboard;
    DesktopServicesOpener opener;
    MessageBoxDialogs dialogs;
    GuideWindowPresenter guide(clock, clipboard, opener, dialogs, lang);
    guide.setGuide(*largestGuide);
    const auto column = rounds(count, [&] { GuideContentView view(guide.model()); });

    return {{"lang", rawValue(lang)},
            {"menuItems", largestMenu.items.size()},
            {"menuItemsChangedByTheTime", changedItems},
            {"guideBytes", guideBytes},
            {"menuBuildMs", bench::spread(build)},
            {"menuFillMs", bench::spread(fill)},
            {"menuOneLineMs", bench::spread(oneLine)},
            {"menuSameMs", bench::spread(same)},
            {"columnBuildMs", bench::spread(column)}};
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const auto arguments = QApplication::arguments();
    const auto at = arguments.indexOf(QStringLiteral("--rounds"));
    const int count = at >= 0 && at + 1 < arguments.size() ? arguments[at + 1].toInt() : 50;
    if (count <= 0) {
        std::cerr << "usage: app-parts [--rounds N]\n";
        return 64;
    }
    // Once unmeasured in each language: fonts, styles and pictures are loaded on first use.
    measure(Lang::en, 1);
    measure(Lang::ja, 1);
    std::cout << json{{"rounds", count},
                      {"en", measure(Lang::en, count)},
                      {"ja", measure(Lang::ja, count)}}
                     .dump()
              << std::endl;
    return 0;
}
