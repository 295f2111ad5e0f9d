#pragma once

#include <optional>
#include <string>
#include <string_view>

/// Whether the owner asked the desktop to keep animations off, where the desktop says so:
/// GNOME's enable-animations (through gsettings) and KDE's animation speed in kdeglobals.
/// Elsewhere animations count as welcome.
namespace quellin::DesktopAnimations {

/// How long gsettings may take before it counts as silent.
inline constexpr double gsettingsSeconds = 1.0;

/// What `gsettings get org.gnome.desktop.interface enable-animations` printed: true for
/// "false", false for "true", nothing for anything else.
std::optional<bool> gnomeReducesMotion(std::string_view printed);

/// What a kdeglobals file says: true when AnimationDurationFactor in its [KDE] group is 0,
/// false for another number, nothing when the key is missing or not a number.
std::optional<bool> kdeReducesMotion(std::string_view kdeglobals);

/// True when either desktop's setting keeps animations off: gsettings is looked for in the
/// folders of `searchPath` (a PATH value) and run only when found; kdeglobals is read from
/// `configFolder`.
bool reduceMotion(std::string_view searchPath, const std::string& configFolder);

/// The same for this session: $PATH and the user's configuration folder. May wait up to
/// `gsettingsSeconds`.
bool reduceMotion();

} // namespace quellin::DesktopAnimations
