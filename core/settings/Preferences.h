#pragma once

#include "core/alerts/TailscaleRecovery.h"
#include "core/base/Product.h"
#include "core/base/Time.h"
#include "core/model/Report.h"
#include "core/settings/PreferenceStore.h"

#include <optional>
#include <string>

namespace quellin {

/// The owner's settings and the remembered state, each under its key in one store. Every
/// read asks the store; every write stores its key at once and says whether that worked. A
/// missing or mistyped value reads as its default.
class Preferences {
  public:
    /// The store's domain, also the product's identifier.
    static constexpr std::string_view domain = Product::identifier;

    /// The last successful Tailscale recovery.
    struct TailscaleRecoveryRecord {
        TailscaleRecovery::Action action = TailscaleRecovery::Action::launch;
        Time at;
        bool operator==(const TailscaleRecoveryRecord&) const = default;
    };

    explicit Preferences(PreferenceStore& store) : m_store(store) {}

    bool otherWayIn() const;
    StoreOutcome setOtherWayIn(bool value);

    std::optional<std::string> cardAddress() const;
    StoreOutcome setCardAddress(const std::optional<std::string>& value);

    std::optional<Time> rehearsedAt() const;
    StoreOutcome setRehearsedAt(const std::optional<Time>& value);

    /// Written only by the key-deposit script: seconds since 1970; 0 or less reads as absent.
    std::optional<Time> keyDepositedAt() const;

    bool notifyProblems() const;
    StoreOutcome setNotifyProblems(bool value);

    std::optional<std::string> announcedUpdate() const;
    StoreOutcome setAnnouncedUpdate(const std::optional<std::string>& value);

    bool restartTailscale() const;
    StoreOutcome setRestartTailscale(bool value);

    std::optional<TailscaleRecoveryRecord> lastTailscaleRecovery() const;
    StoreOutcome setLastTailscaleRecovery(const std::optional<TailscaleRecoveryRecord>& value);

    CheckIDSet announcedProblems() const;
    StoreOutcome setAnnouncedProblems(const CheckIDSet& value);

    /// The warnings the owner has accepted (kept in the same store off macOS).
    CheckIDSet acceptedWarnings() const;
    StoreOutcome setAcceptedWarnings(const CheckIDSet& value);

  private:
    bool flag(std::string_view key) const;
    std::optional<std::string> text(std::string_view key) const;
    std::optional<Time> date(std::string_view key) const;
    CheckIDSet checkIDs(std::string_view key) const;
    StoreOutcome setCheckIDs(std::string_view key, const CheckIDSet& value);

    PreferenceStore& m_store;
};

} // namespace quellin
