#pragma once

// Captured tool output kept in tests/fixtures.

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <string_view>

namespace quellin::testing {

/// The bytes of tests/fixtures/`name`; an empty text (and a test failure) when it is missing.
inline std::string fixture(std::string_view name) {
    const auto path = std::string(QUELLIN_FIXTURES_DIR) + "/" + std::string(name);
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        ADD_FAILURE() << "missing fixture " << path;
        return {};
    }
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

} // namespace quellin::testing
