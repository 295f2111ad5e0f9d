#pragma once

#include <memory>
#include <utility>

namespace quellin {

/// The answer to "a callback outlives its owner": an owner that hands out callbacks (to a
/// timer, a worker, a reply) keeps a guard as a member and wraps each callback with
/// `wrap`; once the owner, and with it the guard, is destroyed, the wrapped callbacks do
/// nothing. Declare the guard last among the members, so it goes first and no callback
/// runs against a half-destroyed owner. A wrapped callback may be carried to another thread
/// and back, but must be called on the owner's thread.
class LifetimeGuard {
  public:
    LifetimeGuard() = default;
    LifetimeGuard(const LifetimeGuard&) = delete;
    LifetimeGuard& operator=(const LifetimeGuard&) = delete;

    /// `callback`, run with its arguments only while this guard exists; it returns nothing.
    template <typename Callback> auto wrap(Callback callback) const {
        return [owner = std::weak_ptr<const Token>(m_token),
                callback = std::move(callback)](auto&&... arguments) {
            if (!owner.expired()) {
                callback(std::forward<decltype(arguments)>(arguments)...);
            }
        };
    }

  private:
    struct Token {};
    std::shared_ptr<const Token> m_token = std::make_shared<const Token>();
};

} // namespace quellin
