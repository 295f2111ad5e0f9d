#pragma once

#include "core/Facts.h"
#include "core/Lang.h"
#include "core/Time.h"
#include "core/UnlockGuide.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The unlock guide: where a restart leaves this Mac and what must be in place to get back
/// in. Pure functions over the facts; the language picks every text.
namespace quellin::Guide {

/// The relay step warns about the relay's Tailscale key when fewer whole days than this
/// remain.
inline constexpr int relayKeyWarningDays = 30;

/// `name` between corner brackets 「」 in Japanese, between straight double quotation marks
/// in English; nothing else is added.
std::string quoted(std::string_view name, Lang lang);

/// Exactly three steps, in this order: remote login, network at the password screen, a way
/// onto the home network. The guide passes this Mac's identity; the restart check passes
/// none. `now` is used only for the days left on the relay's key.
std::vector<GuideStep> steps(const Facts& facts, const std::optional<LocalIdentity>& identity,
                             Lang lang, Time now);

} // namespace quellin::Guide
