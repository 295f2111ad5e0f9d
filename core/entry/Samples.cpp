/*
 * Builds the named scenarios from one set of base facts, changing only the fields that set each
 * apart, and evaluates them through the snapshot overload that takes facts. Time comes in from the
 * caller, so the same name, language and time start from the same facts.
 */
#include "core/entry/Samples.h"

#include <algorithm>

namespace quellin::Samples {

namespace {

// These facts are the "partway" scenario as they stand; a change here moves the other scenarios
// too.
Facts baseFacts() {
    Facts facts;
    facts.acSleepMinutes = 0;
    facts.autoRestart = true;
    facts.hasBattery = false;
    facts.sleepDisabled = false;
    facts.fileVaultOn = true;
    facts.autoLoginSet = false;
    facts.autoInstallOSUpdates = false;
    facts.networkUp = true;
    facts.tailscale = TailscaleState::running("Running", true);
    facts.screenSharingOn = true;
    facts.remoteLoginOn = false;
    facts.diskFreeBytes = 200'000'000'000;
    facts.isAppleSilicon = true;
    facts.osMajor = 27;
    facts.osMinor = 0;
    facts.wiredNetwork = false;
    facts.homeRelayFound = false;
    facts.otherWayIn = false;
    facts.sshAllowsUser = true;
    facts.userHasSecureToken = true;
    facts.authRestartSupported = true;
    facts.localAddress = identity().address;
    return facts;
}

} // namespace

const std::vector<std::string>& names() {
    // Each name needs its branch in facts(), or it gets no scenario.
    static const std::vector<std::string> list{"start", "partway", "ready", "confirmed"};
    return list;
}

LocalIdentity identity() {
    return LocalIdentity{"you", "Mac mini", "192.168.1.20", "192.168.1.0/24"};
}

std::optional<Facts> facts(std::string_view name, Time now) {
    auto facts = baseFacts();
    if (name == "start") {
        // "start" differs from "partway" only in the system version, 26.2 against 27.0.
        facts.osMajor = 26;
        facts.osMinor = 2;
        return facts;
    }
    if (name == "partway") {
        return facts;
    }
    if (name == "ready" || name == "confirmed") {
        facts.remoteLoginOn = true;
        facts.homeRelayFound = true;
        facts.homeRelayName = "Apple TV";
        // Taken from the same identity as localAddress, so the noted card and the current address
        // agree.
        facts.notedCardAddress = identity().address;
        // "confirmed" is "ready" plus a rehearsal dated at the check's own time.
        if (name == "confirmed") {
            facts.rehearsedAt = now;
        }
        return facts;
    }
    return std::nullopt;
}

std::optional<Snapshot> snapshot(std::string_view name, Lang lang, Time now) {
    const auto scenario = facts(name, now);
    if (!scenario) {
        return std::nullopt;
    }
    return quellin::snapshot(*scenario, identity(), lang, now);
}

} // namespace quellin::Samples
