/*
 * Gathers the facts about this computer by running system tools with time limits, reading two
 * preference files and asking the System object, and hands the raw output to parsers. A Mac
 * snapshot fills one Facts object reader by reader; where a tool gives no result, its field is
 * left as it was, which the checks read as unknown. The order counts, since later readers use the
 * FileVault state, the network interface and the address list found earlier. Only the list of
 * pending updates goes through the shared caches.
 */
#include "core/collect/Collector.h"

#include "core/base/IPv4.h"
#include "core/base/TextLines.h"
#include "core/parsers/FileVaultParser.h"
#include "core/parsers/NetstatParser.h"
#include "core/parsers/PmsetParser.h"
#include "core/parsers/ProcessListParser.h"
#include "core/parsers/SSHAccessParser.h"
#include "core/parsers/SecureTokenParser.h"
#include "core/parsers/ServiceState.h"
#include "core/parsers/SoftwareUpdateParser.h"
#include "core/parsers/TailscaleCommand.h"
#include "core/restart/TimeMachineGuard.h"

namespace quellin {

namespace {

// Limits for the whole output of each tool, in seconds.
constexpr double localToolSeconds = 5;
constexpr double tailscaleStatusSeconds = 6;
constexpr double softwareUpdateSeconds = 8;

constexpr const char* pmsetPath = "/usr/bin/pmset";
constexpr const char* fdesetupPath = "/usr/bin/fdesetup";
constexpr const char* netstatPath = "/usr/sbin/netstat";
constexpr const char* launchctlPath = "/bin/launchctl";
constexpr const char* dseditgroupPath = "/usr/sbin/dseditgroup";
constexpr const char* sysadminctlPath = "/usr/sbin/sysadminctl";
constexpr const char* psPath = "/bin/ps";
constexpr const char* tmutilPath = "/usr/bin/tmutil";
constexpr const char* scutilPath = "/usr/sbin/scutil";
constexpr const char* softwareupdatePath = "/usr/sbin/softwareupdate";

constexpr const char* loginWindowPlist = "/Library/Preferences/com.apple.loginwindow.plist";
constexpr const char* softwareUpdatePlist = "/Library/Preferences/com.apple.SoftwareUpdate.plist";

constexpr int screenSharingPort = 5900;
constexpr int sshPort = 22;

// The view points into the tool's output, so the result passed in must outlive it. An empty
// optional means the tool gave no result, which stays distinct from a tool that ran and printed
// nothing.
std::optional<std::string_view> outputOf(const std::optional<CommandRunner::ToolOutput>& result) {
    if (!result) {
        return std::nullopt;
    }
    return std::string_view(result->output);
}

} // namespace

Collector::Clock Collector::systemClock() {
    return [] { return std::chrono::system_clock::now(); };
}

Collector::Collector(const System& system, CollectorCaches& caches, Clock clock)
    : m_system(system), m_caches(caches), m_clock(std::move(clock)) {}

// Each tool call in this collector passes through here. The argument order differs from
// System::run: the time limit is third here but comes after the environment there, so take care
// when changing either list.
std::optional<CommandRunner::ToolOutput>
Collector::run(const std::string& path, const std::vector<std::string>& arguments,
               double timeoutSeconds, bool includeStandardError,
               const std::map<std::string, std::string>& environment,
               std::size_t outputLimit) const {
    return m_system.run(path, arguments, includeStandardError, environment, timeoutSeconds,
                        outputLimit);
}

Collector::Collection Collector::snapshot() const {
    // There is no default label, so a compiler with switch warnings enabled points here when a
    // platform is added.
    switch (m_system.platform()) {
    case Platform::mac:
        return macSnapshot();
    case Platform::linuxComputer:
        return linuxSnapshot();
    }
    // Reached only by a value outside the named platforms, which is then handled as a Mac.
    return macSnapshot();
}

Collector::Collection Collector::macSnapshot() const {
    Collection result;
    Facts& facts = result.facts;
    const std::string user = m_system.userName();

    readPower(facts);
    // Has to run before readFileVaultUnlock, which asks for the secure token only when this came
    // out as true.
    if (const auto status = run(fdesetupPath, {"status"}, localToolSeconds)) {
        facts.fileVaultOn = FileVaultParser::isOn(status->output);
    }
    readSystemFiles(facts);

    const auto network = readNetworkPath();
    facts.networkUp = network.up;
    facts.wiredNetwork = network.wired;

    // A failed address query becomes an empty list, so the steps below need no separate case for
    // it. With no interfaces found, the local address is simply not filled in.
    const auto addresses = m_system.interfaceAddresses().value_or(std::vector<InterfaceAddress>{});
    const auto interfaces = localInterfaces(addresses, network.interfaceName);

    auto tailscale = readTailscale();
    facts.tailscale = std::move(tailscale.state);
    // The state was moved out above, but status is a separate member and still intact. It is
    // present only when Tailscale's own answer was parsed, so the home relay is not read in the
    // other cases.
    if (tailscale.status) {
        readHomeRelay(*tailscale.status, interfaces, addresses, facts);
    }

    facts.isAppleSilicon = m_system.sysctlInteger("hw.optional.arm64") == 1;
    const auto version = m_system.osVersion();
    facts.osMajor = version.major;
    facts.osMinor = version.minor;

    readSharing(user, facts);
    readFileVaultUnlock(user, facts);

    if (const auto processes = run(psPath, {"-axo", "comm"}, localToolSeconds)) {
        facts.remoteApps = ProcessListParser::remoteApps(processes->output);
    }
    facts.diskFreeBytes = diskFreeBytes();
    facts.bootedAt = bootedAt();
    facts.pendingUpdates = pendingUpdates();
    if (const auto backup = run(tmutilPath, {"status"}, localToolSeconds)) {
        facts.backupRunning = TimeMachineGuard::isRunning(backup->output);
    }

    fillIdentity(user, interfaces, result);
    return result;
}

// Takes the first interface as this computer's address, so the order of the list matters. The same
// text goes into the facts and the identity, which keeps the two in agreement. Without interfaces
// the names are still set, while address and subnet stay untouched.
void Collector::fillIdentity(const std::string& user, const std::vector<LocalInterface>& interfaces,
                             Collection& collection) const {
    collection.identity.userName = user;
    collection.identity.computerName = m_system.computerName();
    if (!interfaces.empty()) {
        const auto& first = interfaces.front();
        collection.facts.localAddress = IPv4::text(first.address);
        collection.identity.address = collection.facts.localAddress;
        collection.identity.subnet = IPv4::network(first.address, first.prefixLength);
    }
}

// Does the full work of a snapshot and then drops the identity, so it is no cheaper than
// snapshot().
Facts Collector::collect() const {
    return snapshot().facts;
}

void Collector::readPower(Facts& facts) const {
    if (const auto custom = run(pmsetPath, {"-g", "custom"}, localToolSeconds)) {
        // Without a section for mains power the three settings stay unknown, but the battery is
        // still judged from the same output.
        if (const auto mains = PmsetParser::mainsPower(custom->output)) {
            facts.acSleepMinutes = mains->sleepMinutes;
            facts.autoRestart = mains->autoRestart;
            facts.startsWhenPowered = mains->startsWhenPowered;
        }
        facts.hasBattery = PmsetParser::hasBattery(custom->output);
    }
    if (const auto live = run(pmsetPath, {"-g"}, localToolSeconds)) {
        facts.sleepDisabled = PmsetParser::sleepDisabled(live->output);
    }
}

void Collector::readSystemFiles(Facts& facts) const {
    if (const auto loginWindow = m_system.propertyList(loginWindowPlist)) {
        // Only the key's presence counts: macOS removes it when automatic login is turned off.
        facts.autoLoginSet = loginWindow->contains("autoLoginUser");
    }
    if (const auto softwareUpdate = m_system.propertyList(softwareUpdatePlist)) {
        // A missing key leaves the fact empty instead of false, so the update check reports
        // unknown and not off.
        if (const auto found = softwareUpdate->find("AutomaticallyInstallMacOSUpdates");
            found != softwareUpdate->end()) {
            facts.autoInstallOSUpdates = found->second.numberTruth();
        }
    }
}

// The first executable candidate wins, so the order of the lists is a priority. Finding none is
// reported as not installed.
std::optional<std::string> Collector::tailscaleCLI() const {
    for (const auto& candidate : tailscaleCandidates(m_system.platform())) {
        if (m_system.isExecutableFile(candidate)) {
            return candidate;
        }
    }
    return std::nullopt;
}

// The lists are built on first use and live until the program ends, so the returned reference
// stays valid for callers.
const std::vector<std::string>& Collector::tailscaleCandidates(Platform platform) {
    static const std::vector<std::string> mac{
        "/Applications/Tailscale.app/Contents/MacOS/Tailscale",
        "/opt/homebrew/bin/tailscale",
        "/usr/local/bin/tailscale",
    };
    static const std::vector<std::string> linuxComputer{
        "/usr/bin/tailscale",
        "/usr/sbin/tailscale",
        "/usr/local/bin/tailscale",
    };
    switch (platform) {
    case Platform::mac:
        return mac;
    case Platform::linuxComputer:
        return linuxComputer;
    }
    return mac;
}

std::map<std::string, std::string> Collector::tailscaleEnvironment() {
    const auto& entries = TailscaleCommand::environment();
    return {entries.begin(), entries.end()};
}

// Works down from the cheapest answer: no command, no VPN list, a state settled by that list, and
// only then a question to Tailscale itself. The first three return no status.
Collector::TailscaleReading Collector::readTailscale() const {
    const auto command = tailscaleCLI();
    if (!command) {
        return {TailscaleState::notInstalled(), std::nullopt};
    }
    // The cheap observations come first: the VPN list often settles the state without
    // asking Tailscale, which may hang while its extension is down.
    const auto processes = run(psPath, {"-axo", "comm"}, localToolSeconds);
    // The two tools are not equal: a failed process list is passed on as absent, while a failed
    // VPN list ends the reading as unreadable.
    const auto vpnList = run(scutilPath, {"--nc", "list"}, localToolSeconds);
    if (!vpnList) {
        return {TailscaleState::unreadable(), std::nullopt};
    }
    if (auto settled =
            TailscaleCommand::state(TailscaleCommand::link(vpnList->output), outputOf(processes))) {
        return {std::move(*settled), std::nullopt};
    }
    return askTailscale(*command, outputOf(processes));
}

// Borrows the process list as a view, so the caller must keep that output alive during the call.
Collector::TailscaleReading
Collector::askTailscale(const std::string& command,
                        std::optional<std::string_view> processes) const {
    std::optional<TailscaleStatus> status;
    if (const auto json = run(command, {"status", "--json"}, tailscaleStatusSeconds, false,
                              tailscaleEnvironment(), TailscaleParser::statusOutputLimit)) {
        // The runner's buffer usually has room to spare, which lets the status be read in place.
        status = TailscaleParser::read(json->output, json->output.capacity());
        if (status) {
            if (auto parsed = TailscaleParser::parse(*status)) {
                return {std::move(*parsed), std::move(status)};
            }
        }
    }
    // Reached when the tool gave no result, its output could not be read, or no state could be
    // parsed from it. The status may still hold something and helps choose the state, but it is
    // not returned.
    return {TailscaleCommand::state(status, processes), std::nullopt};
}

void Collector::readSharing(const std::string& user, Facts& facts) const {
    std::set<int> ports;
    // A failed netstat leaves the set empty, which the lookups below cannot tell from no listening
    // ports. The services then rest on launchd's answer.
    if (const auto netstat = run(netstatPath, {"-anp", "tcp"}, localToolSeconds)) {
        ports = NetstatParser::listeningPorts(netstat->output);
    }
    // Combines two signals: launchctl's exit status, empty if it gave no result, and whether the
    // port is listening. It captures ports by reference, so the set must be filled first.
    const auto serviceOn = [&](const std::string& label, int port) {
        std::optional<std::int32_t> launchdStatus;
        if (const auto printed =
                run(launchctlPath, {"print", "system/" + label}, localToolSeconds)) {
            launchdStatus = printed->status;
        }
        return ServiceState::isOn(launchdStatus, ports.contains(port));
    };
    facts.screenSharingOn = serviceOn("com.apple.screensharing", screenSharingPort);
    facts.remoteLoginOn = serviceOn("com.openssh.sshd", sshPort);

    if (const auto member =
            run(dseditgroupPath, {"-o", "checkmember", "-m", user, "com.apple.access_ssh"},
                localToolSeconds)) {
        facts.sshAllowsUser = SSHAccessParser::allowsUser(member->status, member->output);
    }
}

void Collector::readFileVaultUnlock(const std::string& user, Facts& facts) const {
    if (const auto authRestart = run(fdesetupPath, {"supportsauthrestart"}, localToolSeconds)) {
        facts.authRestartSupported = FileVaultParser::supportsAuthRestart(authRestart->output);
    }
    // Only a FileVault volume needs a secure token to unlock, and sysadminctl is slow.
    if (facts.fileVaultOn == true) {
        // The final true adds standard error to the output, because sysadminctl prints its answer
        // there.
        if (const auto token =
                run(sysadminctlPath, {"-secureTokenStatus", user}, localToolSeconds, true)) {
            facts.userHasSecureToken = SecureTokenParser::isEnabled(token->output);
        }
    }
}

std::optional<std::int64_t> Collector::diskFreeBytes() const {
    const auto capacity = m_system.startupVolumeCapacity();
    // The important-usage figure counts purgeable space; zero means the volume did not say.
    if (capacity.availableForImportantUsage && *capacity.availableForImportantUsage > 0) {
        return capacity.availableForImportantUsage;
    }
    return capacity.available;
}

std::optional<Time> Collector::bootedAt() const {
    const auto boot = m_system.bootTime();
    // A boot time of zero or less is treated as unknown, not as a date.
    if (!boot || boot->seconds <= 0) {
        return std::nullopt;
    }
    // Whole numbers keep the microseconds exact; a double would blur them at today's dates.
    using namespace std::chrono;
    // The largest number of whole seconds that Time can hold, less one to leave room for the
    // microseconds. With 64-bit nanosecond ticks the maximum is 9223372036 seconds, so the limit
    // becomes 9223372035.
    const auto representable = duration_cast<seconds>(Time::duration::max()).count() - 1;
    // Values outside the exact range take the floating-point route. Microseconds of 1,500,000, for
    // example, simply add 1.5 seconds there.
    if (boot->seconds >= representable || boot->microseconds < 0 ||
        boot->microseconds >= 1'000'000) {
        return timeFromUnixSeconds(static_cast<double>(boot->seconds) +
                                   static_cast<double>(boot->microseconds) / 1e6);
    }
    return Time{} + duration_cast<Time::duration>(seconds(boot->seconds)) +
           duration_cast<Time::duration>(microseconds(boot->microseconds));
}

std::optional<std::vector<PendingUpdate>> Collector::pendingUpdates() const {
    // There are two layers of optional: the outer one says whether the cache has an entry, the
    // inner one whether that listing succeeded. A remembered failure therefore returns unknown
    // here without running the tool again.
    if (auto cached = m_caches.pendingUpdates(m_clock())) {
        return std::move(cached->updates);
    }
    std::optional<std::vector<PendingUpdate>> updates;
    // The --no-scan option lists what an earlier scan found instead of starting a new one.
    // Standard error is included in the text the parser gets.
    if (const auto listing =
            run(softwareupdatePath, {"--list", "--no-scan"}, softwareUpdateSeconds, true)) {
        updates = SoftwareUpdateParser::pending(listing->output);
    }
    // A failed listing is remembered too, so a tool that hangs costs its limit only once.
    m_caches.storePendingUpdates({updates}, m_clock());
    return updates;
}

} // namespace quellin
