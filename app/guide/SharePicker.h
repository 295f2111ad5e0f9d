#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace quellin {

/// Lets the owner pick where to hand a text: a short list of targets, shown where the
/// owner is looking. Blocks until they pick one or dismiss the list.
class SharePicker {
  public:
    virtual ~SharePicker() = default;
    /// The index of the picked target in `targets`, or nothing when dismissed.
    virtual std::optional<std::size_t> choose(const std::vector<std::string>& targets) = 0;
};

} // namespace quellin
