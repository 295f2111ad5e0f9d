#pragma once

#include "core/base/Lang.h"

#include <string>
#include <string_view>

namespace quellin {

namespace Product {
inline constexpr std::string_view name = "Doravik Check";
inline constexpr std::string_view fileName = "DoravikCheck";
inline constexpr std::string_view identifier = "com.doravik.check";
inline constexpr std::string_view urlScheme = "doravikcheck";
inline constexpr std::string_view tool = "doravik-check";
} // namespace Product

/// The product's version.
inline constexpr std::string_view version = "0.10.4";

namespace VerifiedOn {
/// The macOS version the product was tried on.
inline constexpr int major = 27;
inline constexpr int minor = 2;

bool isSame(int osMajor, int osMinor);

/// The version line shown at the foot of the menu and of `--print-menu` on a Mac.
std::string line(int osMajor, int osMinor, Lang lang);

/// The same line on a computer that is not a Mac, naming the system it runs on
/// ("Doravik Check 0.10.4 on Debian GNU/Linux 12").
std::string runningOn(std::string_view systemName, Lang lang);
} // namespace VerifiedOn

} // namespace quellin
