#pragma once

#include "core/base/Platform.h"
#include "core/base/Time.h"
#include "core/model/Report.h"

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quellin {

/// Where a restart leaves this Mac.
enum class GuideSituation { unknown, comesBack, loginWindow, cannotUnlock, sshUnlock };

std::string_view rawValue(GuideSituation situation);
std::optional<GuideSituation> parseGuideSituation(std::string_view raw);

/// One numbered instruction line, optionally with a command to type as shown.
struct GuideInstruction {
    std::string text;
    std::optional<std::string> command;

    bool operator==(const GuideInstruction&) const = default;
};

/// One preparation step for unlocking over SSH.
struct GuideStep {
    enum class Kind { remoteLogin, network, relay };

    Kind kind = Kind::remoteLogin;
    bool done = false;
    std::string title; ///< the current state, changes with it
    std::string goal;  ///< what the step is for, fixed
    std::string why;   ///< why it matters, fixed per kind
    std::string found; ///< what was found on this Mac
    std::optional<std::string> fix;
    std::vector<GuideInstruction> instructions;
    std::vector<std::string> notes;
    std::optional<std::string> settingsURL;
    std::optional<std::string> settingsLabel; ///< present exactly when settingsURL is
    bool selfDeclared = false;                ///< `done` rests on the owner's word

    /// The step as shown under the restart check: detail is found, a blank line, why.
    CheckStep checkStep() const;

    bool operator==(const GuideStep&) const = default;
};

std::string_view rawValue(GuideStep::Kind kind);
std::optional<GuideStep::Kind> parseGuideStepKind(std::string_view raw);

/// How to reach the desktop after unlocking.
struct GuideNote {
    bool ok = false;
    std::string title;
    std::string text;
    std::optional<std::string> settingsURL;
    std::optional<std::string> settingsLabel;

    bool operator==(const GuideNote&) const = default;
};

/// The whole guide for getting back in after an unattended restart.
struct UnlockGuide {
    GuideSituation situation = GuideSituation::unknown;
    std::string headline;
    std::string summary;
    std::vector<GuideStep> steps; ///< remote login, network, relay; empty unless sshUnlock
    std::optional<GuideNote> afterUnlock;
    std::vector<GuideInstruction> rehearsal;
    std::optional<std::string> card;
    std::optional<std::string> cardAddress;
    std::vector<std::string> alternatives;
    bool otherWayIn = false;
    std::optional<Time> rehearsedAt;
    std::optional<std::string> outdatedCardAddress;
    std::vector<std::string> loginScreenApps;
    /// The computer the guide is about: its texts, card and file name follow it.
    Platform platform = Platform::mac;

    /// How many steps are done.
    int readyCount() const;
    /// Every step is done; a guide without steps is never ready.
    bool isReady() const;

    bool operator==(const UnlockGuide&) const = default;
};

// Keyed coding with the field names as keys, optionals left out when absent; `platform` is
// written only for a Linux computer and read as a Mac when missing. Reading is
// strict: a missing or mistyped required key throws.
void to_json(nlohmann::json& json, const GuideInstruction& value);
void from_json(const nlohmann::json& json, GuideInstruction& value);
void to_json(nlohmann::json& json, const GuideStep& value);
void from_json(const nlohmann::json& json, GuideStep& value);
void to_json(nlohmann::json& json, const GuideNote& value);
void from_json(const nlohmann::json& json, GuideNote& value);
void to_json(nlohmann::json& json, const UnlockGuide& value);
void from_json(const nlohmann::json& json, UnlockGuide& value);
void to_json(nlohmann::json& json, GuideSituation value);
void from_json(const nlohmann::json& json, GuideSituation& value);
void to_json(nlohmann::json& json, GuideStep::Kind value);
void from_json(const nlohmann::json& json, GuideStep::Kind& value);

} // namespace quellin
