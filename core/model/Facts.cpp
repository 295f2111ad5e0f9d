/*
 * Answers questions about the gathered facts and carries some of the model's types to and from
 * JSON. The answers are worked out from the fields at each call. Where they rest on optional
 * fields, an unknown value gives false or an empty list, so a caller that must tell "no" from "not
 * known" has to look at the field itself.
 */
#include "core/model/Facts.h"

#include "core/base/EnumText.h"
#include "core/base/JsonCoding.h"
#include "core/base/Version.h"
#include "core/model/RemoteDesktopHosts.h"

namespace quellin {

TailscaleState TailscaleState::running(std::string backendState, bool selfOnline,
                                       std::optional<Time> keyExpiry,
                                       std::vector<std::string> health) {
    return {Running{std::move(backendState), selfOnline, keyExpiry, std::move(health)}};
}

std::string_view rawValue(RelayPath path) {
    switch (path) {
    case RelayPath::local:
        return "local";
    case RelayPath::elsewhere:
        return "elsewhere";
    case RelayPath::unconfirmed:
        return "unconfirmed";
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // can warn when a new path lacks a case.
    return "unconfirmed";
}

std::optional<RelayPath> parseRelayPath(std::string_view raw) {
    return enumFromText(raw,
                        std::array{RelayPath::local, RelayPath::elsewhere, RelayPath::unconfirmed});
}

bool PendingUpdate::isMajorUpgrade(int osMajor) const {
    const auto major = version ? Version::firstNumber(*version) : std::nullopt;
    // Tests that a number was found, not that it is nonzero. Version "26.1" on `osMajor` 15 gives
    // true, on 26 false.
    return major && osMajor < *major;
}

bool Facts::supportsSSHUnlock() const {
    return isAppleSilicon && osMajor > 25;
}

bool Facts::cardOutdated() const {
    // Both must be known: comparing the optionals themselves would count a missing address as a
    // different one.
    return notedCardAddress && localAddress && *notedCardAddress != *localAddress;
}

bool Facts::keyLeftAfterBoot(const std::optional<Time>& depositedAt,
                             const std::optional<Time>& bootedAt) {
    // An empty optional orders below every value, so without these checks a comparison of the
    // optionals would count a key as left when the boot time is unknown.
    return depositedAt && bootedAt && *depositedAt > *bootedAt;
}

bool Facts::keyHeld() const {
    // Unknown FileVault counts as off. The next start-up moves `bootedAt` past `keyDepositedAt`,
    // which ends the hold without the stored time being cleared.
    return fileVaultOn.value_or(false) && keyLeftAfterBoot(keyDepositedAt, bootedAt);
}

std::vector<PendingUpdate> Facts::restartUpdates() const {
    std::vector<PendingUpdate> restarting;
    if (pendingUpdates) {
        for (const auto& update : *pendingUpdates) {
            if (update.restarts) {
                restarting.push_back(update);
            }
        }
    }
    return restarting;
}

std::vector<std::string> Facts::loginScreenApps() const {
    std::vector<std::string> names;
    const auto& table = RemoteDesktopHosts::reachingLoginScreen();
    for (const auto& app : remoteApps) {
        // Names follow the order of `remoteApps`; an app without an entry in the table is left
        // out.
        if (const auto found = table.find(app); found != table.end()) {
            names.push_back(found->second);
        }
    }
    return names;
}

bool Facts::passwordScreenJoinsWiFi() const {
    // The minor number counts only within 26: 26.4 gives false, 26.5 true, and 27.0 true despite
    // its lower minor.
    return osMajor > 26 || (osMajor == 26 && osMinor > 4);
}

void to_json(nlohmann::json& json, const LocalIdentity& identity) {
    json = nlohmann::json::object();
    json["userName"] = identity.userName;
    coding::putOptional(json, "computerName", identity.computerName);
    coding::putOptional(json, "address", identity.address);
    coding::putOptional(json, "subnet", identity.subnet);
}

void from_json(const nlohmann::json& json, LocalIdentity& identity) {
    identity.userName = coding::required<std::string>(json, "userName");
    identity.computerName = coding::optional<std::string>(json, "computerName");
    identity.address = coding::optional<std::string>(json, "address");
    identity.subnet = coding::optional<std::string>(json, "subnet");
}

void to_json(nlohmann::json& json, const PendingUpdate& update) {
    json = nlohmann::json::object();
    json["label"] = update.label;
    json["title"] = update.title;
    coding::putOptional(json, "version", update.version);
    json["restarts"] = update.restarts;
}

void from_json(const nlohmann::json& json, PendingUpdate& update) {
    update.label = coding::required<std::string>(json, "label");
    update.title = coding::required<std::string>(json, "title");
    update.version = coding::optional<std::string>(json, "version");
    // Read as required, although the struct has a default of false.
    update.restarts = coding::required<bool>(json, "restarts");
}

void to_json(nlohmann::json& json, RelayPath path) {
    // Stored as text, so reordering the enumerators does not change what saved JSON means.
    json = rawValue(path);
}

void from_json(const nlohmann::json& json, RelayPath& path) {
    path = coding::enumValue(json, parseRelayPath, "relay path");
}

} // namespace quellin
