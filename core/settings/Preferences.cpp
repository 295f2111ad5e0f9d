/*
 * Maps typed settings to property-list values in the store and back. A getter goes through flag,
 * text, date or checkIDs, which look the key up and accept the value only if it has the expected
 * type; a setter wraps its argument in a PlistValue and returns the outcome of setValue. Nothing
 * is cached here: the store reference is the sole state, so a getter sees whatever the store holds
 * at that moment. The last Tailscale recovery spans two keys and takes two writes, which its
 * reader and writer have to reconcile.
 */
#include "core/settings/Preferences.h"

#include "core/model/PreferenceKeys.h"

#include <algorithm>

namespace quellin {

namespace Key = PreferenceKeys;

namespace {

// Only nullopt becomes "no value"; an empty string is still wrapped and stored as text.
std::optional<PlistValue> textValue(const std::optional<std::string>& value) {
    return value ? std::optional<PlistValue>(PlistValue{*value}) : std::nullopt;
}

std::optional<PlistValue> dateValue(const std::optional<Time>& value) {
    return value ? std::optional<PlistValue>(PlistValue{*value}) : std::nullopt;
}

} // namespace

// Missing, mistyped and stored false all come back as false, so a caller cannot tell them apart.
bool Preferences::flag(std::string_view key) const {
    const auto value = m_store.value(key);
    const bool* flag = value ? value->as<bool>() : nullptr;
    return flag != nullptr && *flag;
}

std::optional<std::string> Preferences::text(std::string_view key) const {
    const auto value = m_store.value(key);
    const auto* text = value ? value->as<std::string>() : nullptr;
    // The string is copied out of the local value, so the result does not depend on a pointer that
    // ends with this call.
    return text != nullptr ? std::optional<std::string>(*text) : std::nullopt;
}

std::optional<Time> Preferences::date(std::string_view key) const {
    const auto value = m_store.value(key);
    const auto* date = value ? value->as<Time>() : nullptr;
    return date != nullptr ? std::optional<Time>(*date) : std::nullopt;
}

// Bad items are skipped one by one rather than spoiling the list: a known name, a number and an
// unknown name give a set of one. Writing that set back with setCheckIDs drops the skipped items
// from the store.
CheckIDSet Preferences::checkIDs(std::string_view key) const {
    CheckIDSet ids;
    const auto value = m_store.value(key);
    const auto* list = value ? value->as<PlistArray>() : nullptr;
    if (list == nullptr) {
        return ids;
    }
    for (const auto& item : *list) {
        if (const auto* name = item.as<std::string>()) {
            if (const auto id = parseCheckID(*name)) {
                ids.insert(*id);
            }
        }
    }
    return ids;
}

// An empty set is stored as an empty array, not as a missing key; checkIDs reads both as an empty
// set.
StoreOutcome Preferences::setCheckIDs(std::string_view key, const CheckIDSet& value) {
    std::vector<std::string> names;
    for (const auto id : value) {
        names.emplace_back(rawValue(id));
    }
    // Sorting makes the stored list depend only on which IDs are in the set, not on the set's own
    // iteration order.
    std::sort(names.begin(), names.end());
    PlistArray list;
    for (auto& name : names) {
        list.push_back(PlistValue{std::move(name)});
    }
    return m_store.setValue(key, PlistValue{std::move(list)});
}

bool Preferences::otherWayIn() const {
    return flag(Key::otherWayIn);
}

StoreOutcome Preferences::setOtherWayIn(bool value) {
    return m_store.setValue(Key::otherWayIn, PlistValue{value});
}

std::optional<std::string> Preferences::cardAddress() const {
    return text(Key::cardAddress);
}

StoreOutcome Preferences::setCardAddress(const std::optional<std::string>& value) {
    return m_store.setValue(Key::cardAddress, textValue(value));
}

std::optional<Time> Preferences::rehearsedAt() const {
    return date(Key::rehearsedAt);
}

StoreOutcome Preferences::setRehearsedAt(const std::optional<Time>& value) {
    return m_store.setValue(Key::rehearsedAt, dateValue(value));
}

// Read without date() because the value is a number, not a property-list date. An integer is tried
// first, then a real.
std::optional<Time> Preferences::keyDepositedAt() const {
    const auto value = m_store.value(Key::keyDepositedAt);
    if (!value) {
        return std::nullopt;
    }
    if (const auto* seconds = value->as<std::int64_t>(); seconds != nullptr && *seconds > 0) {
        return timeFromUnixSeconds(static_cast<double>(*seconds));
    }
    // NaN fails these comparisons and infinity fails the upper bound, so only a finite positive
    // number reaches the conversion.
    if (const auto* seconds = value->as<double>();
        seconds != nullptr && *seconds > 0 && *seconds < 1e15) {
        return timeFromUnixSeconds(*seconds);
    }
    return std::nullopt;
}

bool Preferences::notifyProblems() const {
    return flag(Key::notifyProblems);
}

StoreOutcome Preferences::setNotifyProblems(bool value) {
    return m_store.setValue(Key::notifyProblems, PlistValue{value});
}

std::optional<std::string> Preferences::announcedUpdate() const {
    return text(Key::announcedUpdate);
}

StoreOutcome Preferences::setAnnouncedUpdate(const std::optional<std::string>& value) {
    return m_store.setValue(Key::announcedUpdate, textValue(value));
}

bool Preferences::restartTailscale() const {
    return flag(Key::restartTailscale);
}

StoreOutcome Preferences::setRestartTailscale(bool value) {
    return m_store.setValue(Key::restartTailscale, PlistValue{value});
}

std::optional<Preferences::TailscaleRecoveryRecord> Preferences::lastTailscaleRecovery() const {
    const auto name = text(Key::lastTailscaleRecoveryAction);
    const auto action = name ? TailscaleRecovery::parseAction(*name) : std::nullopt;
    const auto at = date(Key::lastTailscaleRecoveryAt);
    // Both halves must be readable: a time with a missing or unknown action name, or an action
    // without a time, counts as no record.
    if (!action || !at) {
        return std::nullopt;
    }
    return TailscaleRecoveryRecord{*action, *at};
}

StoreOutcome
Preferences::setLastTailscaleRecovery(const std::optional<TailscaleRecoveryRecord>& value) {
    if (!value) {
        const auto actionRemoved = m_store.setValue(Key::lastTailscaleRecoveryAction, std::nullopt);
        const auto timeRemoved = m_store.setValue(Key::lastTailscaleRecoveryAt, std::nullopt);
        // Both removals are attempted even if the first fails. The action's failure is reported
        // first; if the action succeeded, the outcome is the time's, so success means both worked.
        return actionRemoved ? timeRemoved : actionRemoved;
    }
    // Stored as std::string, the type text() looks for when lastTailscaleRecovery hands the name
    // to parseAction.
    const auto actionStored =
        m_store.setValue(Key::lastTailscaleRecoveryAction,
                         PlistValue{std::string(TailscaleRecovery::rawValue(value->action))});
    const auto timeStored = m_store.setValue(Key::lastTailscaleRecoveryAt, PlistValue{value->at});
    return actionStored ? timeStored : actionStored;
}

CheckIDSet Preferences::announcedProblems() const {
    return checkIDs(Key::announcedProblems);
}

StoreOutcome Preferences::setAnnouncedProblems(const CheckIDSet& value) {
    return setCheckIDs(Key::announcedProblems, value);
}

CheckIDSet Preferences::acceptedWarnings() const {
    return checkIDs(Key::acceptedWarnings);
}

StoreOutcome Preferences::setAcceptedWarnings(const CheckIDSet& value) {
    return setCheckIDs(Key::acceptedWarnings, value);
}

} // namespace quellin
