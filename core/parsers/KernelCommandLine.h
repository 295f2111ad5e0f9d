#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quellin::KernelCommandLine {

/// The value of the last `name=` parameter of /proc/cmdline text (the one the boot scripts
/// end up with), with the kernel's double quotes undone; nothing when no parameter has that
/// name.
std::optional<std::string> value(std::string_view commandLine, std::string_view name);

} // namespace quellin::KernelCommandLine
