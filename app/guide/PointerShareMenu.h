#pragma once

#include "app/guide/SharePicker.h"

namespace quellin {

/// The share targets as a small pop-up menu at the mouse pointer; the desktop has no
/// system-wide sharing picker.
class PointerShareMenu final : public SharePicker {
  public:
    std::optional<std::size_t> choose(const std::vector<std::string>& targets) override;
};

} // namespace quellin
