#pragma once

#include "core/base/Time.h"
#include "core/model/LinuxFacts.h"

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quellin {

/// What Tailscale says about this Mac.
struct TailscaleState {
    /// Tailscale answered. `backendState` is its own state word ("Running", "NeedsLogin" …).
    struct Running {
        std::string backendState;
        bool selfOnline = false;
        std::optional<Time> keyExpiry; ///< absent when key expiry is disabled
        std::vector<std::string> health;

        bool operator==(const Running&) const = default;
    };
    /// No Tailscale command was found.
    struct NotInstalled {
        bool operator==(const NotInstalled&) const = default;
    };
    /// Installed, but neither its app nor its daemon runs.
    struct NotRunning {
        bool operator==(const NotRunning&) const = default;
    };
    /// Running, but its state could not be read.
    struct Unreadable {
        bool operator==(const Unreadable&) const = default;
    };

    std::variant<NotInstalled, NotRunning, Unreadable, Running> value;

    static TailscaleState running(std::string backendState, bool selfOnline,
                                  std::optional<Time> keyExpiry = std::nullopt,
                                  std::vector<std::string> health = {});
    static TailscaleState notInstalled() { return {NotInstalled{}}; }
    static TailscaleState notRunning() { return {NotRunning{}}; }
    static TailscaleState unreadable() { return {Unreadable{}}; }

    /// The payload when Tailscale answered, else null.
    const Running* asRunning() const { return std::get_if<Running>(&value); }
    bool isNotInstalled() const { return std::holds_alternative<NotInstalled>(value); }
    bool isNotRunning() const { return std::holds_alternative<NotRunning>(value); }
    bool isUnreadable() const { return std::holds_alternative<Unreadable>(value); }

    bool operator==(const TailscaleState&) const = default;
};

/// How the home relay answered a ping.
enum class RelayPath { local, elsewhere, unconfirmed };

std::string_view rawValue(RelayPath path);
std::optional<RelayPath> parseRelayPath(std::string_view raw);

/// Who and where this Mac is.
struct LocalIdentity {
    std::string userName;
    std::optional<std::string> computerName;
    std::optional<std::string> address; ///< local IPv4, dotted decimal
    std::optional<std::string> subnet;  ///< home network in CIDR form, e.g. 192.168.1.0/24

    bool operator==(const LocalIdentity&) const = default;
};

/// One software update waiting to be installed.
struct PendingUpdate {
    std::string label;
    std::string title;
    std::optional<std::string> version;
    bool restarts = false;

    /// True when `version`'s first dotted number is greater than `osMajor`.
    bool isMajorUpgrade(int osMajor) const;

    bool operator==(const PendingUpdate&) const = default;
};

/// Everything known about the Mac at one moment. An absent value means the fact could not
/// be read, unless a field says otherwise.
struct Facts {
    std::optional<int> acSleepMinutes;     ///< idle minutes before sleep on power; 0 = never
    std::optional<bool> autoRestart;       ///< start up after a power failure
    std::optional<bool> startsWhenPowered; ///< starts whenever power is connected
    bool hasBattery = false;
    bool sleepDisabled = false;
    std::optional<bool> fileVaultOn;
    std::optional<bool> autoLoginSet;
    std::optional<bool> autoInstallOSUpdates;
    std::optional<bool> networkUp; ///< absent when the platform did not answer in time
    TailscaleState tailscale = TailscaleState::notInstalled();
    bool screenSharingOn = false;
    bool remoteLoginOn = false;
    std::vector<std::string> remoteApps; ///< running remote-desktop hosts, sorted, no repeats
    std::optional<std::int64_t> diskFreeBytes;
    bool isAppleSilicon = false;
    int osMajor = 0;
    int osMinor = 0;
    std::optional<bool> wiredNetwork; ///< false: Wi-Fi
    std::optional<bool> homeRelayFound;
    std::optional<std::string> homeRelayName;
    std::optional<std::string> homeRelayOfflineName;
    std::optional<Time> homeRelayKeyExpiry;
    std::optional<RelayPath> homeRelayPath;
    bool otherWayIn = false; ///< stored preference
    std::optional<bool> sshAllowsUser;
    std::optional<bool> userHasSecureToken;
    std::optional<bool> authRestartSupported;
    std::optional<std::string> localAddress;
    std::optional<std::string> notedCardAddress; ///< stored preference
    std::optional<Time> rehearsedAt;             ///< stored preference
    std::optional<Time> keyDepositedAt;          ///< stored preference
    std::optional<Time> bootedAt;
    std::optional<bool> backupRunning;
    std::optional<std::vector<PendingUpdate>> pendingUpdates; ///< absent: list unavailable
    /// Present exactly when the computer runs Linux: what only Linux has to say. The checks
    /// and the restart offers judge a Linux computer by it.
    std::optional<LinuxFacts> linuxFacts;

    /// macOS 26 or later on Apple silicon: FileVault can be unlocked over SSH.
    bool supportsSSHUnlock() const;
    /// The address on the kept card differs from the current one (both known).
    bool cardOutdated() const;
    /// A key left after the last start-up still waits for the next restart: true exactly when
    /// both times are known and `depositedAt` is strictly later than `bootedAt`.
    static bool keyLeftAfterBoot(const std::optional<Time>& depositedAt,
                                 const std::optional<Time>& bootedAt);
    /// FileVault is on and a key left from the menu has not been used by a restart yet
    /// (`keyLeftAfterBoot` of `keyDepositedAt` and `bootedAt`).
    bool keyHeld() const;
    /// The pending updates that restart the Mac, in their order.
    std::vector<PendingUpdate> restartUpdates() const;
    /// Short names of the running remote-desktop hosts that reach the login screen.
    std::vector<std::string> loginScreenApps() const;
    /// macOS 26.5 or later: the FileVault password screen joins Wi-Fi by itself.
    bool passwordScreenJoinsWiFi() const;
};

void to_json(nlohmann::json& json, const LocalIdentity& identity);
void from_json(const nlohmann::json& json, LocalIdentity& identity);
void to_json(nlohmann::json& json, const PendingUpdate& update);
void from_json(const nlohmann::json& json, PendingUpdate& update);
void to_json(nlohmann::json& json, RelayPath path);
void from_json(const nlohmann::json& json, RelayPath& path);

} // namespace quellin
