/*
 * Plays the part of a whole computer out of one folder. The constructor reads platform.json and
 * settles the platform once, and later calls answer from that stored copy. Files, tools and
 * bundles are looked up at call time by putting the root in front of the path, so changes to them
 * are seen while changes to platform.json are not. Tools and applications found there really run,
 * as processes on this machine. Paths handed back to callers leave the root out, so they can be
 * passed in again.
 */
#include "core/platform/SimulatedSystem.h"

#include "core/base/Files.h"
#include "core/platform/DetachedProcess.h"
#include "core/platform/HostSystem.h"

#include <algorithm>
#include <filesystem>

namespace quellin {

namespace {

namespace fs = std::filesystem;

// A text value of a bundle's Info.plist, or nothing.
std::optional<std::string> infoValue(const std::string& bundle, std::string_view key) {
    const auto info = readPropertyListFile(bundle + "/Contents/Info.plist");
    if (!info) {
        return std::nullopt;
    }
    const auto found = info->find(key);
    // A key whose value is not text counts as absent.
    const auto* text = found != info->end() ? found->second.as<std::string>() : nullptr;
    return text != nullptr ? std::optional<std::string>(*text) : std::nullopt;
}

// The folder's entries in byte order, so the same tree always gives the same answer.
std::vector<fs::directory_entry> sortedEntries(const fs::path& folder) {
    std::vector<fs::directory_entry> entries;
    std::error_code error;
    // The error-code forms keep a missing or unreadable folder from throwing: the loop just ends,
    // with whatever entries it had read so far.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        entries.push_back(*it);
    }
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.path() < b.path(); });
    return entries;
}

// Goes depth first: a subfolder is searched to its end before the next entry is looked at, so with
// equal identifiers Tools/B.app is found before Zed.app.
std::optional<fs::path> findBundle(const fs::path& folder, const std::string& identifier) {
    for (const auto& entry : sortedEntries(folder)) {
        std::error_code error;
        // A folder ending in .app is only compared, never searched, so applications nested inside
        // a bundle are not found.
        if (entry.path().extension() == ".app") {
            // A bundle without a readable identifier gives nothing, which equals no string, so it
            // is passed over.
            if (entry.is_directory(error) &&
                infoValue(entry.path().string(), "CFBundleIdentifier") == identifier) {
                return entry.path();
            }
        } else if (entry.is_directory(error) && !entry.is_symlink(error)) {
            // Folders such as Utilities; links are not followed, so a loop cannot trap us.
            if (auto found = findBundle(entry.path(), identifier)) {
                return found;
            }
        }
    }
    return std::nullopt;
}

} // namespace

SimulatedSystem::SimulatedSystem(std::string root)
    : m_root(std::move(root)),
      m_platform(readSimulatedPlatform(readWholeFile(m_root + "/platform.json").value_or(""))),
      m_files(m_root), m_platformKind(platformUnder(m_files)) {
    // "/data/mac//" becomes "/data/mac", so joined paths have no doubled slash. A root of "/"
    // alone is kept.
    while (m_root.size() > 1 && m_root.back() == '/') {
        m_root.pop_back();
    }
}

// Joins plain text, so `path` must begin with a slash. Joining with the filesystem library's /
// operator would throw the root away, as an absolute right-hand side replaces the left.
std::string SimulatedSystem::inRoot(const std::string& path) const {
    return m_root + path;
}

std::string SimulatedSystem::userName() const {
    // This answer cannot be absent, so without a "userName" the real user's name stands in.
    return m_platform.userName ? *m_platform.userName : HostSystem{}.userName();
}

std::optional<PlistDictionary> SimulatedSystem::propertyList(const std::string& path) const {
    return readPropertyListFile(inRoot(path));
}

// The answer is already in memory, so an absent path is reported at once, without waiting.
std::optional<NetworkPath> SimulatedSystem::networkPath(double /*waitSeconds*/) const {
    return m_platform.networkPath;
}

std::optional<std::vector<InterfaceAddress>> SimulatedSystem::interfaceAddresses() const {
    return m_platform.interfaces;
}

std::optional<std::int64_t> SimulatedSystem::sysctlInteger(const std::string& name) const {
    const auto found = m_platform.sysctl.find(name);
    return found != m_platform.sysctl.end() ? std::optional<std::int64_t>(found->second)
                                            : std::nullopt;
}

std::optional<BootTime> SimulatedSystem::bootTime() const {
    return m_platform.bootTime;
}

OSVersion SimulatedSystem::osVersion() const {
    return osVersionUnder(m_platformKind, m_files);
}

VolumeCapacity SimulatedSystem::startupVolumeCapacity() const {
    return m_platform.volume;
}

std::optional<std::string> SimulatedSystem::computerName() const {
    return m_platform.computerName;
}

// The path is given as the simulated computer names it, without the root. The environment of this
// process is not consulted, since its XDG_CONFIG_HOME describes the real machine.
std::optional<std::string> SimulatedSystem::userConfigFolder() const {
    if (m_platform.home) {
        return *m_platform.home + "/.config";
    }
    return "/home/" + userName() + "/.config";
}

bool SimulatedSystem::isExecutableFile(const std::string& path) const {
    return CommandRunner::isExecutableFile(inRoot(path));
}

std::optional<CommandRunner::ToolOutput>
SimulatedSystem::run(const std::string& path, const std::vector<std::string>& arguments,
                     bool includeStandardError,
                     const std::map<std::string, std::string>& environment, double timeoutSeconds,
                     std::size_t outputLimit) const {
    // Only the tool's own path is moved under the root; arguments and environment go through as
    // given.
    return CommandRunner::run(inRoot(path), arguments, includeStandardError, environment,
                              timeoutSeconds, outputLimit);
}

std::optional<std::int32_t>
SimulatedSystem::runForStatus(const std::string& path, const std::vector<std::string>& arguments,
                              const std::map<std::string, std::string>& environment,
                              double timeoutSeconds) const {
    return CommandRunner::runForStatus(inRoot(path), arguments, environment, timeoutSeconds);
}

std::optional<std::string>
SimulatedSystem::applicationPath(const std::string& bundleIdentifier) const {
    std::vector<fs::path> folders{fs::path(inRoot("/Applications"))};
    // Entries here need not be folders: a plain file has no Applications below it, so its search
    // simply comes up empty.
    for (const auto& user : sortedEntries(inRoot("/Users"))) {
        folders.push_back(user.path() / "Applications");
    }
    for (const auto& folder : folders) {
        if (const auto bundle = findBundle(folder, bundleIdentifier)) {
            // As the Mac names it: the root's own prefix comes off.
            return bundle->string().substr(m_root.size());
        }
    }
    return std::nullopt;
}

std::optional<std::string> SimulatedSystem::openApplication(const std::string& path) const {
    const auto bundle = inRoot(path);
    const auto executable = infoValue(bundle, "CFBundleExecutable");
    // A returned text means failure. It names the caller's path, not the one under the root.
    if (!executable || executable->empty()) {
        return path + " is not an application bundle with an executable";
    }
    return DetachedProcess::start(bundle + "/Contents/MacOS/" + *executable, {});
}

} // namespace quellin
