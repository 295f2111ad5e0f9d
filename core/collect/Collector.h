#pragma once

// Gathering the facts of one check from the machine: tools run through the platform seam,
// files and platform answers read, each turned into its field by the parsers.

#include "core/base/Time.h"
#include "core/collect/CollectorCaches.h"
#include "core/model/Facts.h"
#include "core/parsers/TailscaleParser.h"
#include "core/platform/System.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace quellin {

/// Reads one `Facts` record and one `LocalIdentity` from a `System`. Every source may fail;
/// a failed source leaves its field absent (or at its stated default) and a collection
/// always completes. A collection runs synchronously on the caller's thread and blocks for
/// at most the sum of its tools' limits.
class Collector {
  public:
    /// One IPv4 address of this Mac.
    struct LocalInterface {
        std::string name;          ///< interface name, e.g. en0
        std::uint32_t address = 0; ///< first octet most significant
        int prefixLength = 0;      ///< leading one bits of the netmask; 0 without one
        bool operator==(const LocalInterface&) const = default;
    };

    /// What one collection gives.
    struct Collection {
        Facts facts;
        LocalIdentity identity;
    };

    /// The source of the current time, read when a cache entry is looked up or stored.
    using Clock = std::function<Time()>;

    /// The machine's own clock.
    static Clock systemClock();

    /// Where the Tailscale command may be installed on `platform`, in the order they are tried.
    static const std::vector<std::string>& tailscaleCandidates(Platform platform);

    /// A collector over `system` that keeps its relay paths and pending updates in `caches`
    /// (by default the process's own) and dates them with `clock`. `system` and `caches`
    /// must outlive it.
    explicit Collector(const System& system, CollectorCaches& caches = CollectorCaches::shared(),
                       Clock clock = systemClock());

    /// The facts and identity of the machine now. The stored preferences (`otherWayIn`,
    /// `notedCardAddress`, `rehearsedAt`, `keyDepositedAt`) are left at their defaults.
    Collection snapshot() const;

    /// The facts of `snapshot()` alone.
    Facts collect() const;

    /// The first of the system's `tailscaleCandidates` that is an executable file, checked
    /// afresh at every call; nothing when none is.
    std::optional<std::string> tailscaleCLI() const;

    /// The IPv4 addresses of `addresses` that can be this Mac's address on a local network
    /// (not loopback, link-local or Tailscale's range), in listing order; when
    /// `preferredName` is given, that interface's entries come first (a stable reorder).
    static std::vector<LocalInterface>
    localInterfaces(const std::vector<InterfaceAddress>& addresses,
                    const std::optional<std::string>& preferredName);

    /// The 64-bit prefixes (`IPv6::prefix64` form) of this Mac's IPv6 addresses, leaving out
    /// loopback, link-local (fe80::/10) and Tailscale's own range (fd7a:115c:a1e0::/48).
    static std::set<std::string> localIPv6Prefixes(const std::vector<InterfaceAddress>& addresses);

  private:
    struct NetworkReading {
        std::optional<bool> up;
        std::optional<bool> wired;
        std::optional<std::string> interfaceName;
    };
    struct TailscaleReading {
        TailscaleState state;
        std::optional<TailscaleStatus> status; ///< kept only when it gave the state
    };
    /// What a ping reply is compared with to tell whether the relay answered from home.
    struct HomeNetworks {
        std::vector<std::string> ipv4;
        std::set<std::string> ipv6Prefixes;
        std::set<std::string> ownAddresses;
    };

    /// `TailscaleCommand::environment` in the form the seam takes.
    static std::map<std::string, std::string> tailscaleEnvironment();

    /// A Mac's facts: its tools, property lists and platform answers.
    Collection macSnapshot() const;
    /// A Linux computer's facts: its files, systemd, the desktop's settings and the boot
    /// image (LinuxCollection.cpp).
    Collection linuxSnapshot() const;
    /// Tailscale on Linux: the status when the daemon answers, else the process table says
    /// whether tailscaled runs.
    TailscaleReading readLinuxTailscale(const std::optional<std::string>& processes) const;
    /// Tailscale's state from its status (and, when that is unreadable, from `processes`).
    TailscaleReading askTailscale(const std::string& command,
                                  std::optional<std::string_view> processes) const;
    /// The identity and local address shared by both platforms.
    void fillIdentity(const std::string& user, const std::vector<LocalInterface>& interfaces,
                      Collection& collection) const;

    std::optional<CommandRunner::ToolOutput>
    run(const std::string& path, const std::vector<std::string>& arguments, double timeoutSeconds,
        bool includeStandardError = false,
        const std::map<std::string, std::string>& environment = {},
        std::size_t outputLimit = CommandRunner::outputLimitBytes) const;

    void readPower(Facts& facts) const;
    void readSystemFiles(Facts& facts) const;
    NetworkReading readNetworkPath() const;
    TailscaleReading readTailscale() const;
    void readHomeRelay(const TailscaleStatus& status, const std::vector<LocalInterface>& interfaces,
                       const std::vector<InterfaceAddress>& addresses, Facts& facts) const;
    std::optional<RelayPath> relayPath(const std::string& command, const std::string& address,
                                       const HomeNetworks& home) const;
    /// Screen Sharing, Remote Login and whether SSH accepts `user`.
    void readSharing(const std::string& user, Facts& facts) const;
    /// What getting past the FileVault screen needs: an authenticated restart, and (with
    /// FileVault on) a secure token for `user`. Reads `facts.fileVaultOn`.
    void readFileVaultUnlock(const std::string& user, Facts& facts) const;
    std::optional<std::int64_t> diskFreeBytes() const;
    std::optional<Time> bootedAt() const;
    std::optional<std::vector<PendingUpdate>> pendingUpdates() const;

    const System& m_system;
    CollectorCaches& m_caches;
    Clock m_clock;
};

} // namespace quellin
