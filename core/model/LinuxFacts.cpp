#include "core/model/LinuxFacts.h"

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
    const auto found = units.find(unit);
    if (found == units.end()) {
        return std::nullopt;
    }
    return found->second == UnitState::enabled;
}

} // namespace quellin
