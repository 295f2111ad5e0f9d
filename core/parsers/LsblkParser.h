#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quellin::LsblkParser {

/// Where / lives, as `lsblk -J -o NAME,TYPE,MOUNTPOINTS` (or the older MOUNTPOINT) shows it.
struct RootVolume {
    /// The name of the encrypted volume ("crypt") that / lies on, itself or below LVM or
    /// RAID; nothing when / is not on one.
    std::optional<std::string> cryptName;
    /// The device that volume is opened from (its parent in the tree, "vda3"); empty without
    /// one.
    std::string cryptDevice;
    bool operator==(const RootVolume&) const = default;
};

/// The volume holding / in lsblk's JSON; nothing when the text is not lsblk's JSON or no
/// device is mounted at /.
std::optional<RootVolume> rootVolume(std::string_view json);

} // namespace quellin::LsblkParser
