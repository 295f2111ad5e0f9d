#pragma once

// The offer of a restart that passes the FileVault screen once (`fdesetup authrestart`):
// whether it makes sense on this Mac, and every text of it, including the Terminal script.

#include "core/base/Lang.h"
#include "core/base/Platform.h"
#include "core/model/Facts.h"
#include "core/model/UnlockGuide.h"

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quellin::SafeRestart {

/// Whether the offer makes sense on this Mac.
enum class Availability {
    available,   ///< FileVault is on and the Mac supports an authenticated restart
    notNeeded,   ///< FileVault is off: an ordinary restart does not stop
    unsupported, ///< FileVault is on but the Mac cannot restart past it
    unknown,     ///< the FileVault state or the support was unreadable
};

/// "available", "notNeeded", "unsupported" or "unknown".
std::string_view rawValue(Availability availability);
/// Exactly one of the four raw values (case-sensitive); anything else gives nothing.
std::optional<Availability> parseAvailability(std::string_view raw);

/// Encoded as its raw value; decoding any other text throws coding::DecodingError.
void to_json(nlohmann::json& json, Availability value);
void from_json(const nlohmann::json& json, Availability& value);

/// What "Copy Command" copies and the explanation shows.
inline constexpr std::string_view command = "sudo fdesetup authrestart";

/// FileVault decides first: absent → unknown, off → notNeeded; with FileVault on, the
/// support: absent → unknown, true → available, false → unsupported. A Linux computer has no
/// restart that passes its disk's prompt once from here: unsupported.
Availability availability(const Facts& facts);

/// The menu item's title.
std::string menuTitle(Lang lang);

/// The confirmation dialog's message text.
std::string headline(Availability availability, Lang lang);

/// The confirmation dialog's informative text. `userName` (the short name of the person
/// logged in; an empty name counts as none) and `guide` are used only when `available`.
std::string explanation(Availability availability, const std::optional<std::string>& userName,
                        const std::optional<UnlockGuide>& guide, Lang lang);

/// The message text on `platform`: a Linux computer's offer is unsupported, said as such.
std::string headline(Availability availability, Lang lang, Platform platform);

/// The informative text on `platform`: on Linux the one-line reason, for either offer.
std::string explanation(Availability availability, const std::optional<std::string>& userName,
                        const std::optional<UnlockGuide>& guide, Lang lang, Platform platform);

/// The complete zsh script Terminal runs: 40 lines, the last one empty, so the text ends
/// with a line break. It stops a running backup first (or gives up with status 1), then
/// runs the authenticated restart and exits with its status.
std::string script(Lang lang);

// Pieces the key deposit shares with the safe restart, so both offers read alike.

/// en " (name)", ja "（name）"; empty without a (non-empty) name.
std::string nameSuffix(const std::optional<std::string>& userName, Lang lang);

/// How "Run in Terminal" works, followed by `shownCommand`.
std::string runsInTerminal(std::string_view shownCommand, Lang lang);

/// The three questions Terminal asks, with the user's name after the second, ending with
/// a line break.
std::string questionsInTerminal(const std::optional<std::string>& userName, Lang lang);

/// That the product never sees the password.
std::string passwordStaysWithYou(Lang lang);

/// The explanation when the availability is unknown: try `shownCommand` in Terminal.
std::string unreadableExplanation(std::string_view shownCommand, Lang lang);

/// The opening lines of a restart script: shebang, clear, the product name with
/// `offerTitle`, an empty line, `intro`, the questions to come, `beforeCancel`, how to
/// cancel, and the user name between empty lines.
std::vector<std::string> scriptOpening(Lang lang, std::string_view offerTitle,
                                       std::string_view intro,
                                       const std::vector<std::string>& beforeCancel);

} // namespace quellin::SafeRestart
