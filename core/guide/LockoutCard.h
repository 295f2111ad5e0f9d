#pragma once

// The values the lockout card shares with the rehearsal and the after-unlock note;
// `Guide::card` (core/guide/Guide.h) is the card itself.

#include "core/base/Lang.h"
#include "core/model/Facts.h"
#include "core/model/UnlockGuide.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quellin::Guide {

/// This Mac's address as the card writes it: the identity's address when it is a dotted-decimal
/// IPv4 address, else nothing. It ends up in commands the owner types, so nothing else is
/// taken.
std::optional<std::string> cardAddress(const std::optional<LocalIdentity>& identity);

/// "ssh ", `options` (each followed by one space), the user, "@", the address. A user name
/// that is not a plain account name (letters, digits, "_", "." and "-", not starting with
/// "." or "-") is passed as `-l` with one single-quoted word instead, so it can neither
/// become an option nor split the command.
std::string sshCommand(std::string_view userName, std::string_view address,
                       const std::vector<std::string_view>& options = {});

/// The card's line on getting onto the home network from outside: the relay that was found,
/// else the owner's own way, else Tailscale with the note that no relay is set up.
std::string reachLine(const Facts& facts, Lang lang);

/// The rehearsal's step from outside the home Wi-Fi, through the relay or the owner's own way.
GuideInstruction tryFromOutside(const Facts& facts, Lang lang);

/// The names joined with ", " in English and "・" in Japanese; empty for no names.
std::string listed(const std::vector<std::string>& names, Lang lang);

} // namespace quellin::Guide
