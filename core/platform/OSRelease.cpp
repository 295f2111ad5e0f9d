/*
 * Turns os-release text into one record in which every absent or empty value leaves its default in
 * place.
 */
#include "core/platform/OSRelease.h"

#include "core/base/ShellAssignments.h"
#include "core/base/TextLines.h"

namespace quellin {

std::string OSRelease::shownName() const {
    return versionId ? name + " " + *versionId : name;
}

bool OSRelease::isLike(std::string_view family) const {
    if (id == family) {
        return true;
    }
    // Whole names are compared, so a family that is only part of an entry does not match.
    for (const auto& like : idLike) {
        if (like == family) {
            return true;
        }
    }
    return false;
}

OSRelease readOSRelease(std::string_view text) {
    const auto assignments = readShellAssignments(text);
    OSRelease release;
    const auto set = [&](std::string_view key, std::string& field) {
        // A key present with an empty value is skipped too: an empty ID leaves "linux".
        if (const auto* value = assignments.find(key); value != nullptr && !value->empty()) {
            field = *value;
        }
    };
    set("NAME", release.name);
    set("PRETTY_NAME", release.prettyName);
    set("ID", release.id);
    if (const auto* version = assignments.find("VERSION_ID");
        version != nullptr && !version->empty()) {
        release.versionId = *version;
    }
    // One value holds several names, so each piece is added on its own, in order, for isLike to
    // compare.
    if (const auto* like = assignments.find("ID_LIKE")) {
        for (const auto piece : tokens(*like)) {
            release.idLike.emplace_back(piece);
        }
    }
    return release;
}

} // namespace quellin
