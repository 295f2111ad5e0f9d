// Sleep, the lid and the battery on Linux: logind, GNOME's and KDE's power settings, and the
// power supplies the kernel lists.

#include "core/base/TextLines.h"
#include "core/collect/LinuxSources.h"
#include "core/parsers/GsettingsParser.h"
#include "core/parsers/KdePowerParser.h"

#include <algorithm>
#include <cmath>

namespace quellin::LinuxSources {

namespace {

// logind's main file and drop-in folders, from the highest priority down.
const std::vector<std::string> logindMainFiles{
    "/etc/systemd/logind.conf", "/run/systemd/logind.conf", "/usr/local/lib/systemd/logind.conf",
    "/usr/lib/systemd/logind.conf"};
const std::vector<std::string> logindDropInFolders{
    "/etc/systemd/logind.conf.d", "/run/systemd/logind.conf.d",
    "/usr/local/lib/systemd/logind.conf.d", "/usr/lib/systemd/logind.conf.d"};
const std::vector<std::string> logindPrograms{"/usr/lib/systemd/systemd-logind",
                                              "/lib/systemd/systemd-logind"};

constexpr const char* gsettingsPath = "/usr/bin/gsettings";
constexpr const char* gnomePowerSchema =
    "/usr/share/glib-2.0/schemas/org.gnome.settings-daemon.plugins.power.gschema.xml";
constexpr const char* gnomePowerPlugin = "org.gnome.settings-daemon.plugins.power";
constexpr const char* kdePowerService = "/usr/lib/systemd/user/plasma-powerdevil.service";

// Whole minutes, rounded up so that a few seconds never read as "never".
int minutesOf(double seconds) {
    // Division by 60 rounds up, so 1 second gives 1, 90 give 2 and 1800 give 30. The cap of 1e9
    // keeps the cast within int, because converting a larger double would be undefined.
    return static_cast<int>(std::min(std::ceil(seconds / 60.0), 1e9));
}

// One source's answer: minutes until it puts the computer to sleep (0: never), or nothing
// when it is there but could not be read.
struct SourceReading {
    SleepSource source;
    std::optional<int> minutes;
};

// The two levels of optional mean different things to idleSleep. An empty result adds no reading
// at all, while a reading without minutes marks GNOME as present but unreadable, and that can keep
// the overall answer open.
std::optional<SourceReading> gnome(const System& system) {
    if (!system.root().exists(gnomePowerSchema)) {
        return std::nullopt; // no GNOME power plugin on this computer
    }
    const auto get = [&](const char* key) {
        return system.run(gsettingsPath, {"get", gnomePowerPlugin, key}, false, {}, toolSeconds,
                          CommandRunner::outputLimitBytes);
    };
    const auto type = get("sleep-inactive-ac-type");
    const auto timeout = get("sleep-inactive-ac-timeout");
    // Output is parsed only when the run gave an answer with status 0, so an error text is not
    // taken for a setting.
    const auto action =
        type && type->status == 0 ? GsettingsParser::text(type->output) : std::nullopt;
    const auto seconds =
        timeout && timeout->status == 0 ? GsettingsParser::number(timeout->output) : std::nullopt;
    if (!action || !seconds) {
        return SourceReading{SleepSource::gnome, std::nullopt};
    }
    // A shutdown counts like a sleep. Both keys must agree before a time is given: "suspend" with
    // 1200 gives 20 minutes, "suspend" with 0 gives 0, and "nothing" with 1200 gives 0 as well.
    const bool sleeps = *action == "suspend" || *action == "hibernate" || *action == "shutdown";
    return SourceReading{SleepSource::gnome,
                         sleeps && *seconds > 0 ? minutesOf(static_cast<double>(*seconds)) : 0};
}

// Settings files are tried before the service file, so a readable one is enough for an answer even
// where the service is not found. When both files are there, a profile from
// powermanagementprofilesrc wins over powerdevilrc.
std::optional<SourceReading> kde(const System& system) {
    const auto folder = system.userConfigFolder();
    const auto& root = system.root();
    if (folder) {
        const auto plasma5 = root.read(*folder + "/powermanagementprofilesrc");
        if (plasma5.status == FileStatus::read) {
            // A file that was read but yields no profile does not end the search; powerdevilrc is
            // tried next.
            if (const auto profile = KdePowerParser::plasma5(plasma5.bytes)) {
                return SourceReading{SleepSource::kde, profile->sleepMinutes};
            }
        }
    }
    const auto plasma6 = folder ? root.read(*folder + "/powerdevilrc") : FileContents{};
    if (plasma6.status == FileStatus::read) {
        return SourceReading{SleepSource::kde, KdePowerParser::plasma6(plasma6.bytes).sleepMinutes};
    }
    // Reached only when neither file gave an answer. Without the service file Plasma counts as
    // absent, so idleSleep can still conclude "never" from the other sources.
    if (!root.exists(kdePowerService)) {
        return std::nullopt;
    }
    // Plasma keeps only what the owner changed; with no file its defaults apply.
    if (plasma6.status == FileStatus::missing) {
        return SourceReading{SleepSource::kde, KdePowerParser::plasma6("").sleepMinutes};
    }
    // The status is neither read nor missing here, so the defaults cannot be assumed and the
    // minutes stay absent.
    return SourceReading{SleepSource::kde, std::nullopt};
}

} // namespace

// Gives nothing when logind is not installed or when a file that exists could not be read. With
// logind installed and no files at all it returns empty settings, and callers fill in the defaults
// themselves.
std::optional<LogindConfig::Settings> logindSettings(const System& system) {
    const auto& root = system.root();
    const bool installed = std::any_of(logindPrograms.begin(), logindPrograms.end(),
                                       [&](const auto& path) { return root.exists(path); });
    if (!installed) {
        return std::nullopt;
    }
    LogindConfig::Settings settings;
    // Only the first main file that exists counts, hence the break after it is applied. One that
    // exists but cannot be read ends the whole reading, because falling through to a lower folder
    // would report settings that this file overrides.
    for (const auto& path : logindMainFiles) {
        const auto main = root.read(path);
        if (main.status == FileStatus::missing) {
            continue;
        }
        if (main.status != FileStatus::read) {
            return std::nullopt;
        }
        LogindConfig::apply(settings, main.bytes);
        break;
    }
    std::vector<LogindConfig::Folder> folders;
    for (const auto& folder : logindDropInFolders) {
        // A folder that cannot be listed is treated as an empty one.
        folders.emplace_back(folder, root.entries(folder).value_or(std::vector<std::string>{}));
    }
    for (const auto& path : LogindConfig::dropInOrder(folders)) {
        const auto dropIn = root.read(path);
        if (dropIn.status == FileStatus::notRegular || dropIn.status == FileStatus::missing) {
            continue; // a link to /dev/null masks a drop-in of a lower folder
        }
        // Giving up here drops what was already applied, since settings that lack one drop-in
        // could be wrong without showing it.
        if (dropIn.status != FileStatus::read) {
            return std::nullopt;
        }
        LogindConfig::apply(settings, dropIn.bytes);
    }
    return settings;
}

// Collects one reading from each source that is present, then keeps the soonest sleep. Without
// logind settings, logind adds no reading and idleActionIsDefault keeps its initial true.
IdleSleep idleSleep(const System& system, const std::optional<LogindConfig::Settings>& logind) {
    std::vector<SourceReading> readings;
    IdleSleep sleep;
    if (logind) {
        sleep.idleActionIsDefault = !logind->idleAction;
        const auto action =
            logind->idleAction.value_or(std::string(LogindConfig::defaultIdleAction));
        const double seconds =
            logind->idleActionSeconds.value_or(LogindConfig::defaultIdleActionSeconds);
        const bool sleeps = LogindConfig::actionSleeps(action) && std::isfinite(seconds);
        // At least 1 minute is recorded for a sleeping action, because 0 would be read as "never".
        // A delay that is not finite does give 0, and the isfinite test runs before minutesOf so
        // that infinity is not turned into the cap.
        readings.push_back({SleepSource::logind, sleeps ? std::max(1, minutesOf(seconds)) : 0});
    }
    if (auto reading = gnome(system)) {
        readings.push_back(*reading);
    }
    if (auto reading = kde(system)) {
        readings.push_back(*reading);
    }
    bool unreadable = false;
    for (const auto& reading : readings) {
        if (!reading.minutes) {
            unreadable = true;
            continue;
        }
        sleep.read.push_back(reading.source);
        // Readings of 0 are listed as read but never become the source. With logind 0, GNOME 20
        // and KDE 15 the result is 15 from KDE. On a tie the earlier source stays, in the order
        // logind, GNOME, KDE. The test of sleep.source must come first, as sleep.minutes is empty
        // until a source is set.
        if (*reading.minutes > 0 && (!sleep.source || *reading.minutes < *sleep.minutes)) {
            sleep.minutes = reading.minutes;
            sleep.source = reading.source;
        }
    }
    // "Never" needs at least one source read and none unreadable. If logind says 0 and GNOME could
    // not be read, the minutes stay absent, since GNOME might still put the computer to sleep.
    if (!sleep.source && !sleep.read.empty() && !unreadable) {
        sleep.minutes = 0;
    }
    return sleep;
}

std::pair<std::string, std::string> lidAction(const System& system,
                                              const std::optional<LogindConfig::Settings>& logind) {
    // Plasma takes the lid over from logind while it runs, with the profile's own action.
    if (const auto folder = system.userConfigFolder()) {
        const auto& root = system.root();
        const auto plasma5 = root.read(*folder + "/powermanagementprofilesrc");
        if (plasma5.status == FileStatus::read) {
            if (const auto profile = KdePowerParser::plasma5(plasma5.bytes);
                profile && profile->lidAction) {
                return {*profile->lidAction, "kde"};
            }
        } else if (const auto plasma6 = root.read(*folder + "/powerdevilrc");
                   plasma6.status == FileStatus::read) {
            if (const auto lid = KdePowerParser::plasma6(plasma6.bytes).lidAction) {
                return {*lid, "kde"};
            }
        }
    }
    // The setting for external power goes before the general one, so HandleLidSwitch is used only
    // where the more specific key is unset.
    if (logind && logind->handleLidSwitchExternalPower) {
        return {*logind->handleLidSwitchExternalPower, "logind"};
    }
    if (logind && logind->handleLidSwitch) {
        return {*logind->handleLidSwitch, "logind"};
    }
    return {std::string(LogindConfig::defaultLidAction), "logind-default"};
}

bool hasBattery(const System& system) {
    const auto& root = system.root();
    const std::string folder = "/sys/class/power_supply";
    for (const auto& name : root.entries(folder).value_or(std::vector<std::string>{})) {
        const auto type = root.read(folder + "/" + name + "/type", 256);
        // The scope excludes a supply only when it was read as "Device"; a battery whose scope
        // file is missing or unreadable still counts. Both values are trimmed because sysfs ends
        // them with a line break.
        const auto scope = root.read(folder + "/" + name + "/scope", 256);
        // A mouse or a headset reports its own battery with the scope Device.
        if (type.status == FileStatus::read && fullyTrimmed(type.bytes) == "Battery" &&
            !(scope.status == FileStatus::read && fullyTrimmed(scope.bytes) == "Device")) {
            return true;
        }
    }
    return false;
}

} // namespace quellin::LinuxSources
