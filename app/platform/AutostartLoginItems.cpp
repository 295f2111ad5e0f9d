/*
 * Adapts AutostartEntry and InstallPlaces to the LoginItems interface. The two paths fixed at
 * construction are its only state, and each answer is worked out from them at the call.
 */
#include "app/platform/AutostartLoginItems.h"

namespace quellin {

AutostartLoginItems::AutostartLoginItems(std::string executablePath, std::string entryPath)
    : m_executablePath(std::move(executablePath)), m_entryPath(std::move(entryPath)) {}

LoginItems::Status AutostartLoginItems::status() const {
    switch (AutostartEntry::status(m_entryPath)) {
    case AutostartEntry::Status::notRegistered:
        return Status::notRegistered;
    case AutostartEntry::Status::enabled:
        return Status::enabled;
    }
    return Status::notRegistered;
}

std::optional<std::string> AutostartLoginItems::set(bool on) {
    // The entry's path goes before the program's, the reverse of the constructor's order; both are
    // strings, so a swap would compile.
    return AutostartEntry::set(on, m_entryPath, m_executablePath);
}

void AutostartLoginItems::openApprovalSettings() {}

InstallPlace AutostartLoginItems::place() const {
    return InstallPlaces::ofExecutable(m_executablePath);
}

std::string AutostartLoginItems::folderName() const {
    return InstallPlaces::folderName(m_executablePath);
}

} // namespace quellin
