#pragma once

#include "core/base/Lang.h"
#include "core/base/Platform.h"
#include "core/base/PropertyList.h"
#include "core/platform/CommandRunner.h"
#include "core/platform/SystemRoot.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quellin {

/// The kind of a network interface on the current path.
enum class InterfaceType { wiredEthernet, wifi, cellular, loopback, other };

std::string_view rawValue(InterfaceType type);
std::optional<InterfaceType> parseInterfaceType(std::string_view raw);

/// One interface the network path can use.
struct PathInterface {
    std::string name;
    InterfaceType type = InterfaceType::other;
    bool operator==(const PathInterface&) const = default;
};

/// The current network path.
struct NetworkPath {
    bool satisfied = false;
    std::vector<PathInterface> interfaces; ///< available interfaces, in preference order
    bool operator==(const NetworkPath&) const = default;
};

/// One address of one interface, as the platform lists it.
struct InterfaceAddress {
    std::string name;
    std::string address;                ///< IPv4 dotted decimal or IPv6 text
    std::optional<std::string> netmask; ///< in the address's own family
    bool operator==(const InterfaceAddress&) const = default;
};

/// When the machine last started.
struct BootTime {
    std::int64_t seconds = 0;
    std::int64_t microseconds = 0; ///< 0–999999
    bool operator==(const BootTime&) const = default;
};

/// The operating system's version; 0.0 when it could not be read.
struct OSVersion {
    int major = 0;
    int minor = 0;
    /// On Linux the system's name and version as os-release gives them ("Debian GNU/Linux
    /// 12"); a Mac has none.
    std::optional<std::string> linuxName = std::nullopt;
    bool operator==(const OSVersion&) const = default;
};

/// The startup volume's free capacities in bytes.
struct VolumeCapacity {
    std::optional<std::int64_t> availableForImportantUsage;
    std::optional<std::int64_t> available;
    bool operator==(const VolumeCapacity&) const = default;
};

/// Everything the collector and the preferences ask of the machine. Each answer may be
/// missing; nothing here throws.
class System {
  public:
    virtual ~System() = default;

    /// A Mac or a Linux computer.
    virtual Platform platform() const = 0;
    /// The folder every system file and tool is read under.
    virtual const SystemRoot& root() const = 0;

    /// The short login name of the current user.
    virtual std::string userName() const = 0;
    /// The property-list file at `path` as a dictionary, or nothing.
    virtual std::optional<PlistDictionary> propertyList(const std::string& path) const = 0;
    /// The current network path, or nothing when none arrived within `waitSeconds`.
    virtual std::optional<NetworkPath> networkPath(double waitSeconds) const = 0;
    /// The interface addresses, or nothing when the platform could not list them.
    virtual std::optional<std::vector<InterfaceAddress>> interfaceAddresses() const = 0;
    /// A numeric system value by name (e.g. "hw.optional.arm64"), or nothing.
    virtual std::optional<std::int64_t> sysctlInteger(const std::string& name) const = 0;
    virtual std::optional<BootTime> bootTime() const = 0;
    virtual OSVersion osVersion() const = 0;
    virtual VolumeCapacity startupVolumeCapacity() const = 0;
    virtual std::optional<std::string> computerName() const = 0;
    /// The current user's configuration folder (XDG_CONFIG_HOME, else ~/.config) as a path
    /// on this computer, to be read under `root()`; nothing when it is not known.
    virtual std::optional<std::string> userConfigFolder() const = 0;
    /// Whether `path` names a regular file the current user may execute.
    virtual bool isExecutableFile(const std::string& path) const = 0;
    /// Runs the tool at `path` with the command runner's rules; output past `outputLimit`
    /// bytes gives nothing (`CommandRunner::outputLimitBytes` suits every tool but one).
    virtual std::optional<CommandRunner::ToolOutput>
    run(const std::string& path, const std::vector<std::string>& arguments,
        bool includeStandardError, const std::map<std::string, std::string>& environment,
        double timeoutSeconds, std::size_t outputLimit) const = 0;
    /// Runs the tool at `path` with the command runner's `runForStatus` rules: its exit
    /// status, or nothing when it could not be started or did not exit within the limit.
    virtual std::optional<std::int32_t>
    runForStatus(const std::string& path, const std::vector<std::string>& arguments,
                 const std::map<std::string, std::string>& environment,
                 double timeoutSeconds) const = 0;
    /// The installed application bundle whose Contents/Info.plist gives `bundleIdentifier`
    /// as its CFBundleIdentifier, as a path on this machine; nothing when none is installed.
    virtual std::optional<std::string>
    applicationPath(const std::string& bundleIdentifier) const = 0;
    /// Opens the application bundle at `path` (as `applicationPath` names it) in the
    /// background, without bringing it to the front, and returns once it was started;
    /// nothing when it was, else why not.
    virtual std::optional<std::string> openApplication(const std::string& path) const = 0;
};

/// "26.2" → 26.2, "27" → 27.0; unreadable text gives 0.0.
OSVersion parseOSVersion(std::string_view productVersion);

/// The OS version from a SystemVersion.plist dictionary (key "ProductVersion"); 0.0 without one.
OSVersion osVersionFromSystemVersionPlist(const std::optional<PlistDictionary>& systemVersion);

/// The path of the system file that holds the OS version.
inline constexpr const char* systemVersionPlistPath =
    "/System/Library/CoreServices/SystemVersion.plist";

/// The file that names a Linux system and its version, and where it is when /etc has none.
inline constexpr const char* osReleasePath = "/etc/os-release";
inline constexpr const char* osReleaseFallbackPath = "/usr/lib/os-release";

/// The platform of the computer under `root`: Linux when it has /etc/os-release and no
/// SystemVersion.plist, else a Mac.
Platform platformUnder(const SystemRoot& root);

/// The OS version of the `platform` computer under `root`: a Mac's from its
/// SystemVersion.plist, a Linux computer's from its os-release (with its name).
OSVersion osVersionUnder(Platform platform, const SystemRoot& root);

/// The line at the foot of the menu for the running system: the tried-on line on a Mac,
/// the product's version with the system's name on Linux.
std::string versionLine(const OSVersion& os, Lang lang);

/// The environment variable that names a simulated Mac's root folder.
inline constexpr const char* systemRootVariable = "QUELLIN_SYSTEM_ROOT";

/// The simulated Mac named by QUELLIN_SYSTEM_ROOT when it is set and not empty, else this
/// machine.
std::unique_ptr<System> makeSystem();

/// Why QUELLIN_SYSTEM_ROOT, set and not empty, names no folder a simulated Mac can be read
/// from (missing, a file, a link loop, unreadable), as a message to show before any check;
/// nothing when it is unset, empty or a readable folder. A check on such a root would report
/// a made-up Mac.
std::optional<std::string> systemRootProblem();

} // namespace quellin
