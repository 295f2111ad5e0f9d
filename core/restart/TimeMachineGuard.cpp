#include "core/restart/TimeMachineGuard.h"

#include "core/base/TextLines.h"

namespace quellin::TimeMachineGuard {

namespace {

// How often the script asks again whether the backup has stopped.
constexpr int pollSeconds = 2;

// Error output is dropped: a failing tmutil reads as no backup, and the script goes on.
constexpr std::string_view backupRuns =
    "/usr/bin/tmutil status 2>/dev/null | /usr/bin/grep -q 'Running = 1'";

} // namespace

std::optional<bool> isRunning(std::string_view output) {
    return saysWhich(output, "Running = 1", "Running = 0");
}

std::string note(Lang lang) {
    return pick(lang,
                "Time Machine がバックアップ中のときは、先にバックアップを止めてから進みます。"
                "止まらないときは、ここでやめます。バックアップの途中で再起動したあと、起動した "
                "Mac が固まることがあったためです。",
                "If Time Machine is backing up, the backup is stopped first, and nothing goes "
                "ahead if it will not stop. After a restart in the middle of a backup, the Mac "
                "has been seen to freeze on its way back up.");
}

std::vector<std::string> stopLines(Lang lang, std::string_view gaveUp) {
    const std::string minutes = std::to_string(waitSeconds / 60);
    const std::string backingUp =
        pick(lang,
             "Time Machine がバックアップ中です。途中で再起動すると、次の起動で Mac "
             "が固まることがあるため、先にバックアップを止めます。",
             "Time Machine is backing up. A restart in the middle of a backup can leave the Mac "
             "frozen on its way back up, so the backup is stopped first.");
    const std::string waiting = pick(lang, "止まるのを待っています（最長 " + minutes + " 分）…",
                                     "Waiting for it to stop (up to " + minutes + " minutes)…");
    const std::string stopped = pick(lang, "バックアップを止めました。", "The backup has stopped.");
    const std::string poll = std::to_string(pollSeconds);

    // The counter is tested before each sleep, so the script gives up on the pass that
    // finds it at waitSeconds, after waitSeconds / pollSeconds sleeps.
    return {
        "if " + std::string(backupRuns) + "; then",
        "    " + printLine(backingUp),
        "    /usr/bin/tmutil stopbackup",
        "    " + printLine(waiting),
        "    waited=0",
        "    while " + std::string(backupRuns) + "; do",
        "        if (( waited >= " + std::to_string(waitSeconds) + " )); then",
        "            print",
        "            " + printLine(gaveUp),
        "            exit 1",
        "        fi",
        "        /bin/sleep " + poll,
        "        waited=$(( waited + " + poll + " ))",
        "    done",
        "    " + printLine(stopped),
        "    print",
        "fi",
    };
}

} // namespace quellin::TimeMachineGuard
