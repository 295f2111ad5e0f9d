/*
 * Gives the Linux enums their text and answers start-up questions from facts already gathered;
 * nothing here reads the system. The unit questions all end in `startsAtBoot`, which looks in the
 * `units` map, and `stopsAtPrompt` relies on `needsAPerson`. Their answers have three values: an
 * empty optional means not known, and a caller must not take it for false.
 */
#include "core/model/LinuxFacts.h"

#include "core/base/IPv4.h"

namespace quellin {

std::string_view rawValue(SleepSource source) {
    switch (source) {
    case SleepSource::logind:
        return "logind";
    case SleepSource::gnome:
        return "gnome";
    case SleepSource::kde:
        return "kde";
    }
    return "logind";
}

std::string_view rawValue(RootUnlock unlock) {
    switch (unlock) {
    case RootUnlock::passphrase:
        return "passphrase";
    case RootUnlock::fido2:
        return "fido2";
    case RootUnlock::tpm2:
        return "tpm2";
    case RootUnlock::clevis:
        return "clevis";
    case RootUnlock::keyFile:
        return "keyFile";
    }
    return "passphrase";
}

bool needsAPerson(RootUnlock unlock) {
    switch (unlock) {
    case RootUnlock::passphrase:
    case RootUnlock::fido2:
        return true;
    case RootUnlock::tpm2:
    case RootUnlock::clevis:
    case RootUnlock::keyFile:
        return false;
    }
    // A value outside the enumerators counts as needing a person, in line with the "passphrase"
    // that `rawValue` falls back to.
    return true;
}

std::string_view rawValue(BootSSHTool tool) {
    switch (tool) {
    case BootSSHTool::dropbear:
        return "dropbear";
    case BootSSHTool::tinyssh:
        return "tinyssh";
    case BootSSHTool::dracutSshd:
        return "dracut-sshd";
    }
    return "dropbear";
}

std::string_view rawValue(BootSSHKeys keys) {
    switch (keys) {
    case BootSSHKeys::present:
        return "present";
    case BootSSHKeys::empty:
        return "empty";
    case BootSSHKeys::missing:
        return "missing";
    case BootSSHKeys::unknown:
        return "unknown";
    }
    return "unknown";
}

std::string_view rawValue(BootImageBuilder builder) {
    switch (builder) {
    case BootImageBuilder::initramfsTools:
        return "initramfs-tools";
    case BootImageBuilder::dracut:
        return "dracut";
    }
    return "initramfs-tools";
}

std::optional<std::string> PromptNetwork::staticAddress() const {
    if (!ipSetting) {
        return std::nullopt;
    }
    const std::string client = ipSetting->substr(0, ipSetting->find(':'));
    // The address must also come back unchanged when written out again, so only the spelling that
    // `IPv4::text` produces gets through.
    if (!IPv4::parse(client) || IPv4::text(*IPv4::parse(client)) != client) {
        return std::nullopt;
    }
    return client;
}

std::string_view rawValue(UnitState state) {
    switch (state) {
    case UnitState::enabled:
        return "enabled";
    case UnitState::disabled:
        return "disabled";
    case UnitState::masked:
        return "masked";
    case UnitState::notFound:
        return "notFound";
    }
    return "notFound";
}

std::optional<bool> LinuxFacts::startsAtBoot(std::string_view unit) const {
    // The map's std::less<> allows the lookup by string_view without building a std::string.
    const auto found = units.find(unit);
    if (found == units.end()) {
        return std::nullopt;
    }
    // Disabled, masked and not installed all give false; only a unit missing from the map gives
    // nothing.
    return found->second == UnitState::enabled;
}

std::optional<bool>
LinuxFacts::anyStartsAtBoot(std::initializer_list<std::string_view> names) const {
    std::optional<bool> starts;
    for (const auto unit : names) {
        if (const auto state = startsAtBoot(unit)) {
            // Runs only for units that could be read. Unread, disabled, enabled goes from nothing
            // to false to true, and a later false cannot undo a true.
            starts = starts.value_or(false) || *state;
        }
    }
    return starts;
}

std::optional<bool> LinuxFacts::sshStartsAtBoot() const {
    // The unit's name differs between distributions, so one enabled name is enough.
    return anyStartsAtBoot({"ssh.service", "ssh.socket", "sshd.service"});
}

std::optional<bool> LinuxFacts::remoteDesktopStartsAtBoot() const {
    return startsAtBoot("xrdp.service");
}

std::optional<bool> LinuxFacts::tailscaleStartsAtBoot() const {
    return startsAtBoot("tailscaled.service");
}

std::optional<bool> LinuxFacts::stopsAtPrompt() const {
    if (!rootEncryption) {
        return std::nullopt;
    }
    // `unlock` is tested before it is dereferenced. A passphrase gives true and tpm2 false.
    // `clevisUnconfirmed` plays no part, so a passphrase volume that clevis might open still
    // counts as stopping.
    return rootEncryption->encrypted && rootEncryption->unlock &&
           needsAPerson(*rootEncryption->unlock);
}

} // namespace quellin
