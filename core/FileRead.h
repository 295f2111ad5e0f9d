#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace quellin {

/// The whole file at `path`, or nothing when it cannot be opened or read (a folder, a
/// missing file) or is larger than `limit` bytes.
std::optional<std::string> readWholeFile(const std::string& path, std::size_t limit = 64u << 20);

} // namespace quellin
