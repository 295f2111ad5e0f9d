#pragma once

// The keys of the owner's stored preferences, in the product's own domain, each written once:
// the preferences read and write them, and the key-deposit script writes one of them itself.

#include <string_view>

namespace quellin::PreferenceKeys {

inline constexpr std::string_view otherWayIn = "otherWayIn";
inline constexpr std::string_view cardAddress = "cardAddress";
inline constexpr std::string_view rehearsedAt = "rehearsedAt";
/// Whole seconds since 1970, as an integer; written only by the key-deposit script.
inline constexpr std::string_view keyDepositedAt = "keyDepositedAt";
inline constexpr std::string_view notifyProblems = "notifyProblems";
inline constexpr std::string_view announcedUpdate = "announcedUpdate";
inline constexpr std::string_view restartTailscale = "restartTailscale";
inline constexpr std::string_view lastTailscaleRecoveryAction = "lastTailscaleRecoveryAction";
inline constexpr std::string_view lastTailscaleRecoveryAt = "lastTailscaleRecoveryAt";
inline constexpr std::string_view announcedProblems = "announcedProblems";
inline constexpr std::string_view acceptedWarnings = "acceptedWarnings";

} // namespace quellin::PreferenceKeys
