#pragma once

// Captured tool output and other sample files kept in tests/fixtures.

#include "core/base/Files.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace quellin::testing {

/// The path of tests/fixtures/`name`.
inline std::string fixturePath(std::string_view name) {
    return std::string(QUELLIN_SOURCE_DIR) + "/tests/fixtures/" + std::string(name);
}

/// The bytes of tests/fixtures/`name`; throws, naming the file, when it cannot be read.
inline std::string fixture(std::string_view name) {
    const auto path = fixturePath(name);
    auto bytes = readWholeFile(path);
    if (!bytes) {
        throw std::runtime_error("missing fixture " + path);
    }
    return *bytes;
}

} // namespace quellin::testing
