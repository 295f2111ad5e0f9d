#pragma once

#include <optional>
#include <string>
#include <utility>

namespace quellin {

/// How storing one change ended: stored, or the file and the system's reason why not, in
/// words the owner can be shown. Tests true exactly when the change was stored.
class StoreOutcome {
  public:
    struct Failure {
        /// The file that could not be written (the store's, or its lock file).
        std::string file;
        /// Why, as the system put it ("Read-only file system") or a short phrase.
        std::string reason;
        bool operator==(const Failure&) const = default;
    };

    /// Stored.
    StoreOutcome() = default;
    static StoreOutcome failed(std::string file, std::string reason) {
        return StoreOutcome(Failure{std::move(file), std::move(reason)});
    }

    explicit operator bool() const { return !m_failure; }
    /// Why the change was not stored; nothing when it was.
    const std::optional<Failure>& failure() const { return m_failure; }

    bool operator==(const StoreOutcome&) const = default;

  private:
    explicit StoreOutcome(Failure failure) : m_failure(std::move(failure)) {}

    std::optional<Failure> m_failure;
};

} // namespace quellin
