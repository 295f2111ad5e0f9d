#pragma once

#include "core/model/LinuxFacts.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quellin::CrypttabParser {

/// One line of /etc/crypttab: the volume to set up, from where, with which key and options.
struct Entry {
    std::string name;    ///< the mapped name (/dev/mapper/NAME)
    std::string device;  ///< the encrypted device (UUID=…, /dev/…)
    std::string keyFile; ///< the third field; "none", "-" or empty ask for a passphrase
    std::vector<std::string> options;

    /// The value of the option `name=` (the first), or nothing; a bare option gives "".
    std::optional<std::string> option(std::string_view name) const;

    bool operator==(const Entry&) const = default;
};

/// The entries of crypttab text, in order: white-space separated fields, options split at
/// commas; comments (#) and blank lines skipped; a line with fewer than two fields is passed
/// over. CRLF line ends read as LF.
std::vector<Entry> read(std::string_view text);

/// How `entry` unlocks at boot as crypttab tells it: tpm2-device= the TPM, fido2-device= a
/// token, a key file or a passdev key script a key, anything else a passphrase. Clevis does
/// not show in crypttab.
RootUnlock unlockOf(const Entry& entry);

} // namespace quellin::CrypttabParser
