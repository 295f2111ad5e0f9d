#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quellin {

/// What os-release says of a Linux system, with the defaults the file's format gives for
/// missing fields.
struct OSRelease {
    std::string name = "Linux";           ///< NAME
    std::optional<std::string> versionId; ///< VERSION_ID ("12", "24.04"); rolling systems have none
    std::string prettyName = "Linux";     ///< PRETTY_NAME
    std::string id = "linux";             ///< ID
    std::vector<std::string> idLike;      ///< ID_LIKE, in its order

    /// NAME and VERSION_ID as the menu's foot names the system: "Debian GNU/Linux 12".
    std::string shownName() const;
    /// Whether ID or ID_LIKE names `family` ("debian", "fedora").
    bool isLike(std::string_view family) const;

    bool operator==(const OSRelease&) const = default;
};

/// Reads os-release text (shell assignments). A field that is empty, unknown or missing
/// keeps its default.
OSRelease readOSRelease(std::string_view text);

} // namespace quellin
