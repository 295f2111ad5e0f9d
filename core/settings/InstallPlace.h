#pragma once

#include "core/base/Lang.h"

#include <optional>
#include <string>
#include <string_view>

namespace quellin {

/// Where the running application lives.
enum class InstallPlace { applications, translocated, elsewhere };

std::string_view rawValue(InstallPlace place);
std::optional<InstallPlace> parseInstallPlace(std::string_view raw);

namespace InstallPlaces {

/// The place of an application bundle at `bundlePath` for a user whose home is `home`.
InstallPlace of(std::string_view bundlePath, std::string_view home);

/// The place of an installed executable off macOS: one inside an install prefix's bin/
/// folder counts as installed; nothing is ever translocated.
InstallPlace ofExecutable(std::string_view executablePath);

/// The name the owner knows the folder holding `executablePath` by: its last component,
/// "/" for the root, "." for a bare file name.
std::string folderName(std::string_view executablePath);

} // namespace InstallPlaces

/// The texts that ask the owner to move the application into the Applications folder.
namespace MoveGuidance {
std::string headline(Lang lang);
std::string explanation(Lang lang);
std::string quitButton(Lang lang);
std::string continueButton(Lang lang);
std::string elsewhereHeadline(Lang lang);
std::string elsewhereExplanation(std::string_view folder, Lang lang);
std::string notNowButton(Lang lang);
std::string turnOnAnywayButton(Lang lang);
} // namespace MoveGuidance

} // namespace quellin
