/*
 * Builds the version line in the asked language: name and version first, then a note on the
 * system. On a Mac the note depends on whether the running major and minor numbers both equal the
 * tried ones.
 */
#include "core/base/Product.h"

namespace quellin::VerifiedOn {

bool isSame(int osMajor, int osMinor) {
    return osMajor == major && osMinor == minor;
}

std::string line(int osMajor, int osMinor, Lang lang) {
    const std::string nameAndVersion = std::string(Product::name) + " " + std::string(version);
    const std::string verified = std::to_string(major) + "." + std::to_string(minor);
    if (isSame(osMajor, osMinor)) {
        // The joined texts are temporaries that `pick` sees only as views; they live until the
        // full expression ends, and `pick` copies its choice.
        return nameAndVersion + pick(lang, "（macOS " + verified + " で確かめています）",
                                     " (tried on macOS " + verified + ")");
    }
    const std::string running = std::to_string(osMajor) + "." + std::to_string(osMinor);
    return nameAndVersion +
           pick(lang, "（確かめたのは macOS " + verified + " だけ。この Mac は " + running + "）",
                " (tried only on macOS " + verified + "; this Mac runs " + running + ")");
}

std::string runningOn(std::string_view systemName, Lang lang) {
    const std::string nameAndVersion = std::string(Product::name) + " " + std::string(version);
    const std::string system(systemName);
    return nameAndVersion + pick(lang, "（" + system + " で実行中）", " on " + system);
}

} // namespace quellin::VerifiedOn
