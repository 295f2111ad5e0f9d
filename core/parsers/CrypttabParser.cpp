/*
 * Reads crypttab text into entries and derives from one entry how its volume is unlocked. The
 * reader keeps options as raw strings; they are split into name and value only when looked up, and
 * the unlock decision rests on those lookups before it considers the key field.
 */
#include "core/parsers/CrypttabParser.h"

#include "core/base/TextLines.h"

namespace quellin::CrypttabParser {

std::optional<std::string> Entry::option(std::string_view name) const {
    for (const auto& option : options) {
        const auto equals = option.find('=');
        // Without `=`, the whole option is compared. For `luks,tpm2-device=auto`, `tpm2-device`
        // gives `auto` and `luks` gives an empty string, so callers must test for presence, not
        // for text.
        if (std::string_view(option).substr(0, equals) == name) {
            return equals == std::string::npos ? std::string() : option.substr(equals + 1);
        }
    }
    return std::nullopt;
}

std::vector<Entry> read(std::string_view text) {
    std::vector<Entry> entries;
    for (auto line : lines(text)) {
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        const auto trimmed = whitespaceTrimmed(line);
        if (trimmed.empty() || trimmed.front() == '#') {
            continue;
        }
        const auto fields = tokens(trimmed);
        if (fields.size() < 2) {
            continue;
        }
        Entry entry{std::string(fields[0]),
                    std::string(fields[1]),
                    fields.size() > 2 ? std::string(fields[2]) : std::string(),
                    {}};
        if (fields.size() > 3) {
            for (const auto option : split(fields[3], ',')) {
                entry.options.emplace_back(option);
            }
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

// The order decides: an entry with both `tpm2-device=` and a key file counts as TPM, and a key
// script outranks the key field.
RootUnlock unlockOf(const Entry& entry) {
    if (entry.option("tpm2-device")) {
        return RootUnlock::tpm2;
    }
    if (entry.option("fido2-device")) {
        return RootUnlock::fido2;
    }
    if (const auto script = entry.option("keyscript")) {
        // Debian's passdev reads the key from a device; the other scripts ask someone.
        return script->find("passdev") != std::string::npos ? RootUnlock::keyFile
                                                            : RootUnlock::passphrase;
    }
    const auto& key = entry.keyFile;
    if (key.empty() || key == "none" || key == "-") {
        return RootUnlock::passphrase;
    }
    return RootUnlock::keyFile;
}

} // namespace quellin::CrypttabParser
