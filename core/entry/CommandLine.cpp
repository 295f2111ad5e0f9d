/*
 * Turns the program's argument list into a single Job value and builds the help text that lists
 * the flags. Parsing only decides and carries nothing out: the caller acts on the Job, including a
 * UsageError with its message and number. Flags are looked up anywhere after the program path and
 * tested in a fixed order, so the order of the tests, not of the arguments, settles which job wins
 * when several are given. The help text is written by hand, so a new flag has to be added in both
 * places.
 */
#include "core/entry/CommandLine.h"

#include "core/base/Numbers.h"
#include "core/base/Product.h"

#include <algorithm>

namespace quellin::CommandLine {

namespace {

// Keeps a reference to the caller's vector and copies nothing, so the vector must outlive this
// object; parse uses it only within its own call.
class Arguments {
  public:
    explicit Arguments(const std::vector<std::string>& all) : m_all(all) {}

    bool has(std::string_view flag) const { return find(flag) != m_all.end(); }

    /// The argument right after the first occurrence of `flag`, if any.
    std::optional<std::string> value(std::string_view flag) const {
        // The next argument is returned as it stands, even if it is a flag itself; callers that
        // cannot accept that use fileName. A flag in last place has no value.
        const auto found = find(flag);
        if (found == m_all.end() || std::next(found) == m_all.end()) {
            return std::nullopt;
        }
        return *std::next(found);
    }

    /// Like `value`, but an argument that begins with "--" is another flag, not a file name.
    std::optional<std::string> fileName(std::string_view flag) const {
        auto name = value(flag);
        if (name && name->starts_with("--")) {
            return std::nullopt;
        }
        return name;
    }

  private:
    // An empty list has to be tested first, because stepping past its begin would be undefined.
    // Returning end() in that case makes `has` false and `value` empty without further checks.
    std::vector<std::string>::const_iterator find(std::string_view flag) const {
        // The program path is never a flag.
        return m_all.empty() ? m_all.end() : std::find(std::next(m_all.begin()), m_all.end(), flag);
    }

    const std::vector<std::string>& m_all;
};

} // namespace

Job parse(const std::vector<std::string>& all) {
    const Arguments arguments(all);
    // From here on the first match returns, so "--help --print-json" prints the JSON report and
    // not the help.
    if (arguments.has("--print-menu")) {
        return PrintMenu{};
    }
    if (arguments.has("--print-safe-restart")) {
        return PrintSafeRestart{};
    }
    if (arguments.has("--print-key-deposit")) {
        return PrintKeyDeposit{};
    }
    if (arguments.has("--print-updates")) {
        return PrintUpdates{};
    }
    if (arguments.has("--print-json")) {
        return PrintJson{};
    }
    if (arguments.has("--snapshot-pulse")) {
        const auto file = arguments.fileName("--snapshot-pulse");
        if (!file) {
            return UsageError{"--snapshot-pulse needs a file name\n", 2};
        }
        return SnapshotPulse{*file, arguments.has("--dark")};
    }
    if (arguments.has("--show-pulse")) {
        double seconds = 20;
        if (const auto value = arguments.value("--show-pulse")) {
            // A value that is not a number falls back to 20, which also covers "--show-pulse
            // --only-in-use", where the next argument is a flag. Numbers outside the range are
            // clamped, not refused: 0 becomes 1 and 900 becomes 600.
            seconds = decimalNumber(*value).value_or(20);
        }
        return ShowPulse{std::clamp(seconds, 1.0, 600.0), arguments.has("--only-in-use")};
    }
    if (arguments.has("--print-place")) {
        return PrintPlace{};
    }
    if (arguments.has("--show-move-guidance")) {
        // Comparing an absent optional with a text gives false, so a missing value and any word
        // other than "elsewhere" lead to the same plain guidance.
        return ShowMoveGuidance{arguments.value("--show-move-guidance") == "elsewhere"};
    }
    if (arguments.has("--login-item")) {
        const auto value = arguments.value("--login-item");
        // A bare flag at the end of the line means status. If another flag follows, that flag is
        // taken as the value and ends in the usage error.
        if (!value || *value == "status") {
            return LoginItem{LoginItem::Action::status};
        }
        if (*value == "on") {
            return LoginItem{LoginItem::Action::on};
        }
        if (*value == "off") {
            return LoginItem{LoginItem::Action::off};
        }
        return UsageError{"--login-item needs on, off or status\n", 64};
    }
    if (arguments.has("--snapshot-guide")) {
        const auto file = arguments.fileName("--snapshot-guide");
        if (!file) {
            return UsageError{"--snapshot-guide needs a file name\n", 64};
        }
        const auto lang = arguments.value("--lang");
        // A missing language and one that parseLang does not accept both leave the field empty;
        // neither is a usage error.
        return SnapshotGuide{*file, lang ? parseLang(*lang) : std::nullopt,
                             arguments.value("--sample"), arguments.has("--dark")};
    }
    if (arguments.has("--help")) {
        return Help{};
    }
    if (arguments.has("--version")) {
        return Version{};
    }
    // Tried after the older flags, so that none of them changes its meaning.
    if (arguments.has("--print-guide")) {
        return PrintGuide{};
    }
    // Arguments that match no flag are not reported: a misspelt flag on its own starts the
    // application just as an empty command line does.
    return RunApplication{};
}

std::string usage() {
    const std::string tool(Product::tool);
    return "Usage: " + tool +
           " [FLAG]\n"
           "\n"
           "Without a flag, " +
           std::string(Product::name) +
           " runs in the menu bar (the system tray).\n"
           "\n"
           "  --print-menu                 run one check and print the menu\n"
           "  --print-safe-restart         print the safe-restart offer and its script\n"
           "  --print-key-deposit          print the key-deposit offer and its script\n"
           "  --print-updates              print the pending software updates\n"
           "  --print-json                 run one check and print the report as JSON\n"
           "  --snapshot-pulse FILE        draw the status icon's pulse to FILE (PNG); --dark for "
           "dark\n"
           "  --show-pulse [SECONDS]       show the icon pulsing (1 to 600 s, default 20); "
           "--only-in-use\n"
           "  --print-place                print where the application runs from\n"
           "  --show-move-guidance [elsewhere]\n"
           "                               show the move-to-Applications guidance\n"
           "  --login-item on|off|status   switch or report launch at login\n"
           "  --snapshot-guide FILE        render the guide window to FILE (PNG);\n"
           "                               with --lang ja|en, --sample NAME, --dark\n"
           "  --help                       print this help\n"
           "  --version                    print the version\n"
           "  --print-guide                run one check and print the guide for getting back in\n"
           "                               after a restart\n"
           "\n"
           "QUELLIN_SYSTEM_ROOT=FOLDER runs every check against the simulated Mac in FOLDER.\n"
           "The manual page " +
           tool + "(1) describes the environment, the files and the exit statuses.\n";
}

} // namespace quellin::CommandLine
