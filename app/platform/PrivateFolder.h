#pragma once

#include "core/base/Lang.h"

#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <variant>
#include <vector>

/// The program's folder for the user's session: a folder only its owner can enter, so
/// nobody else can plant or change a restart script that the owner then runs with sudo, or
/// pose as the running instance.
namespace quellin::PrivateFolder {

/// A reason for the owner why nothing was written.
struct Refusal {
    std::string reason;
    bool operator==(const Refusal&) const = default;
};

/// Reads an environment variable; nothing (a null pointer) when it is not set.
using Environment = std::function<const char*(const char*)>;

/// Where the folder may be, best first: $XDG_RUNTIME_DIR/DoravikCheck when XDG_RUNTIME_DIR
/// is an absolute path; the session's runtime folder /run/user/UID/DoravikCheck, also when
/// the variable is missing (so that every start of one session meets there); the temporary
/// folder ($TMPDIR or /tmp) joined with DoravikCheck-UID; and, when HOME is an absolute path,
/// ${XDG_CACHE_HOME:-$HOME/.cache}/DoravikCheck. Each appears once.
std::vector<std::string> candidates(const Environment& environment, uid_t user);

/// The first of this user's `candidates` that `ensure` accepts; when none does, a refusal
/// that gives every candidate's reason.
std::variant<std::string, Refusal> find(const Environment& environment, Lang lang);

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
