/*
 * Gives the guide's enums their text names, tells whether its steps are finished and moves the
 * whole guide through JSON. Writers and readers come in pairs that must name the same keys, and
 * the guide's pair hands steps, notes and instructions to the pairs defined before it. Readiness
 * is not stored but worked out from the done flags of the steps. A guide step can also be reduced
 * to the plainer step that check results carry.
 */
#include "core/model/UnlockGuide.h"

#include "core/base/EnumText.h"
#include "core/base/JsonCoding.h"

#include <algorithm>

namespace quellin {

std::string_view rawValue(GuideSituation situation) {
    switch (situation) {
    case GuideSituation::unknown:
        return "unknown";
    case GuideSituation::comesBack:
        return "comesBack";
    case GuideSituation::loginWindow:
        return "loginWindow";
    case GuideSituation::cannotUnlock:
        return "cannotUnlock";
    case GuideSituation::sshUnlock:
        return "sshUnlock";
    }
    // Only a value outside the enumerators gets here; it is then written as unknown and cannot be
    // told apart from the real one.
    return "unknown";
}

std::optional<GuideSituation> parseGuideSituation(std::string_view raw) {
    // A situation left out of this list is not among the candidates for reading, even if rawValue
    // can write it, so extend both together.
    return enumFromText(raw, std::array{GuideSituation::unknown, GuideSituation::comesBack,
                                        GuideSituation::loginWindow, GuideSituation::cannotUnlock,
                                        GuideSituation::sshUnlock});
}

std::string_view rawValue(GuideStep::Kind kind) {
    switch (kind) {
    case GuideStep::Kind::remoteLogin:
        return "remoteLogin";
    case GuideStep::Kind::network:
        return "network";
    case GuideStep::Kind::relay:
        return "relay";
    }
    return "remoteLogin";
}

std::optional<GuideStep::Kind> parseGuideStepKind(std::string_view raw) {
    return enumFromText(raw, std::array{GuideStep::Kind::remoteLogin, GuideStep::Kind::network,
                                        GuideStep::Kind::relay});
}

CheckStep GuideStep::checkStep() const {
    // The values are matched by position, so their order must follow the fields of CheckStep. Fix
    // and settings address are both optional text there, and swapping them would still compile.
    // The detail is what was found, a blank line, then why it matters; goal, instructions and
    // notes are dropped.
    return CheckStep{title, done, found + "\n\n" + why, fix, settingsURL};
}

int UnlockGuide::readyCount() const {
    return static_cast<int>(
        std::count_if(steps.begin(), steps.end(), [](const GuideStep& s) { return s.done; }));
}

bool UnlockGuide::isReady() const {
    // A guide without steps is not ready: without the first test, 0 done of 0 would count as
    // complete. With three steps and two done, 2 is compared with 3 and the result is false.
    return !steps.empty() && readyCount() == static_cast<int>(steps.size());
}

// Without this overload the JSON library would store the enum as its number, and reordering the
// enumerators would then change the meaning of written data.
void to_json(nlohmann::json& json, GuideSituation value) {
    json = rawValue(value);
}

void from_json(const nlohmann::json& json, GuideSituation& value) {
    value = coding::enumValue(json, parseGuideSituation, "guide situation");
}

// Kind is nested in GuideStep, but the library still finds this overload because lookup covers the
// namespace around the class.
void to_json(nlohmann::json& json, GuideStep::Kind value) {
    json = rawValue(value);
}

void from_json(const nlohmann::json& json, GuideStep::Kind& value) {
    value = coding::enumValue(json, parseGuideStepKind, "guide step kind");
}

void to_json(nlohmann::json& json, const GuideInstruction& value) {
    json = nlohmann::json::object();
    json["text"] = value.text;
    coding::putOptional(json, "command", value.command);
}

void from_json(const nlohmann::json& json, GuideInstruction& value) {
    value.text = coding::required<std::string>(json, "text");
    value.command = coding::optional<std::string>(json, "command");
}

void to_json(nlohmann::json& json, const GuideStep& value) {
    json = nlohmann::json::object();
    // Stored as text through the overload for Kind above.
    json["kind"] = value.kind;
    json["done"] = value.done;
    json["title"] = value.title;
    json["goal"] = value.goal;
    json["why"] = value.why;
    json["found"] = value.found;
    coding::putOptional(json, "fix", value.fix);
    // Instructions become an array of objects in their given order, and an empty list is still
    // written as an empty array, since the reader requires the key.
    json["instructions"] = value.instructions;
    json["notes"] = value.notes;
    coding::putOptional(json, "settingsURL", value.settingsURL);
    coding::putOptional(json, "settingsLabel", value.settingsLabel);
    json["selfDeclared"] = value.selfDeclared;
}

// Fields are assigned one after another straight into the target, so if reading stops with an
// exception partway, the earlier fields already hold new values.
void from_json(const nlohmann::json& json, GuideStep& value) {
    value.kind = coding::required<GuideStep::Kind>(json, "kind");
    value.done = coding::required<bool>(json, "done");
    value.title = coding::required<std::string>(json, "title");
    value.goal = coding::required<std::string>(json, "goal");
    value.why = coding::required<std::string>(json, "why");
    value.found = coding::required<std::string>(json, "found");
    value.fix = coding::optional<std::string>(json, "fix");
    value.instructions = coding::required<std::vector<GuideInstruction>>(json, "instructions");
    value.notes = coding::required<std::vector<std::string>>(json, "notes");
    value.settingsURL = coding::optional<std::string>(json, "settingsURL");
    value.settingsLabel = coding::optional<std::string>(json, "settingsLabel");
    value.selfDeclared = coding::required<bool>(json, "selfDeclared");
}

void to_json(nlohmann::json& json, const GuideNote& value) {
    json = nlohmann::json::object();
    json["ok"] = value.ok;
    json["title"] = value.title;
    json["text"] = value.text;
    // Address and label are handled as two separate optionals; nothing here makes sure that one
    // comes with the other.
    coding::putOptional(json, "settingsURL", value.settingsURL);
    coding::putOptional(json, "settingsLabel", value.settingsLabel);
}

void from_json(const nlohmann::json& json, GuideNote& value) {
    value.ok = coding::required<bool>(json, "ok");
    value.title = coding::required<std::string>(json, "title");
    value.text = coding::required<std::string>(json, "text");
    value.settingsURL = coding::optional<std::string>(json, "settingsURL");
    value.settingsLabel = coding::optional<std::string>(json, "settingsLabel");
}

void to_json(nlohmann::json& json, const UnlockGuide& value) {
    json = nlohmann::json::object();
    json["situation"] = value.situation;
    json["headline"] = value.headline;
    json["summary"] = value.summary;
    json["steps"] = value.steps;
    coding::putOptional(json, "afterUnlock", value.afterUnlock);
    // The rehearsal uses the same instruction type as the steps, so a change to that JSON form
    // affects both places.
    json["rehearsal"] = value.rehearsal;
    coding::putOptional(json, "card", value.card);
    coding::putOptional(json, "cardAddress", value.cardAddress);
    json["alternatives"] = value.alternatives;
    json["otherWayIn"] = value.otherWayIn;
    // Times have their own helper, and the reader must use its counterpart so that both sides
    // agree on the text form.
    coding::putOptionalTime(json, "rehearsedAt", value.rehearsedAt);
    coding::putOptional(json, "outdatedCardAddress", value.outdatedCardAddress);
    json["loginScreenApps"] = value.loginScreenApps;
    // The key is written for a Linux computer only, and its absence is read back as mac. Another
    // platform would be left out as well and come back as mac, so a new one has to be added to
    // this condition.
    if (value.platform == Platform::linuxComputer) {
        json["platform"] = rawValue(value.platform);
    }
}

void from_json(const nlohmann::json& json, UnlockGuide& value) {
    value.situation = coding::required<GuideSituation>(json, "situation");
    value.headline = coding::required<std::string>(json, "headline");
    value.summary = coding::required<std::string>(json, "summary");
    value.steps = coding::required<std::vector<GuideStep>>(json, "steps");
    value.afterUnlock = coding::optional<GuideNote>(json, "afterUnlock");
    value.rehearsal = coding::required<std::vector<GuideInstruction>>(json, "rehearsal");
    value.card = coding::optional<std::string>(json, "card");
    value.cardAddress = coding::optional<std::string>(json, "cardAddress");
    value.alternatives = coding::required<std::vector<std::string>>(json, "alternatives");
    value.otherWayIn = coding::required<bool>(json, "otherWayIn");
    value.rehearsedAt = coding::optionalTime(json, "rehearsedAt");
    value.outdatedCardAddress = coding::optional<std::string>(json, "outdatedCardAddress");
    value.loginScreenApps = coding::required<std::vector<std::string>>(json, "loginScreenApps");
    const auto platform = json.find("platform");
    // The mac default covers only a missing key. A key that is present goes through parsePlatform,
    // so an unknown name is not quietly taken for mac at this point.
    value.platform = platform == json.end()
                         ? Platform::mac
                         : coding::enumValue(*platform, parsePlatform, "platform");
}

} // namespace quellin
