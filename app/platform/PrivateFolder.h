#pragma once

#include "core/base/Lang.h"

#include <functional>
#include <optional>
#include <string>
#include <variant>

/// The program's folder for the user's session: a folder only its owner can enter, so
/// nobody else can plant or change a restart script that the owner then runs with sudo, or
/// pose as the running instance.
namespace quellin::PrivateFolder {

/// A reason for the owner why nothing was written.
struct Refusal {
    std::string reason;
    bool operator==(const Refusal&) const = default;
};

/// $XDG_RUNTIME_DIR/DoravikCheck when XDG_RUNTIME_DIR is an absolute path, else the
/// temporary folder ($TMPDIR or /tmp) joined with DoravikCheck.
std::string path(const std::function<const char*(const char*)>& environment);

/// Creates `folder` (0700) when missing and checks that only this user can reach it: not a
/// link, owned by this user, closed to others. Nothing when it can be used, else why not.
std::optional<Refusal> ensure(const std::string& folder, Lang lang);

/// Writes `script` as `folder`/`name`.command, mode 0700, replacing an earlier script of
/// that name at once. The folder is created (0700) when missing; a folder that is a link,
/// belongs to someone else or is open to others, or a name taken by anything but a regular
/// file, is refused. The path written, or why not.
std::variant<std::string, Refusal> writeScript(const std::string& folder, const std::string& name,
                                               const std::string& script, Lang lang);

} // namespace quellin::PrivateFolder
