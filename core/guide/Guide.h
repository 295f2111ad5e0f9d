#pragma once

#include "core/base/Lang.h"
#include "core/base/Time.h"
#include "core/model/Facts.h"
#include "core/model/UnlockGuide.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The unlock guide: where a restart leaves this computer and what must be in place to get
/// back in. Pure functions over the facts; the language picks every text. A Linux computer's
/// guide is built by `LinuxGuide` (core/guide/LinuxGuide.h) and has the same shape.
namespace quellin::Guide {

/// The relay step warns about the relay's Tailscale key when fewer whole days than this
/// remain.
inline constexpr int relayKeyWarningDays = 30;

/// `name` between corner brackets 「」 in Japanese, between straight double quotation marks
/// in English; nothing else is added.
std::string quoted(std::string_view name, Lang lang);

/// Exactly three steps, in this order: remote login, network at the password screen, a way
/// onto the home network (on Linux `LinuxGuide::steps`). The guide passes this Mac's identity; the
/// restart check passes none. `now` is used only for the days left on the relay's key.
std::vector<GuideStep> steps(const Facts& facts, const std::optional<LocalIdentity>& identity,
                             Lang lang, Time now);

/// The whole guide; on Linux (`facts.linuxFacts`) `LinuxGuide::build`. On a Mac the situation
/// follows from FileVault, automatic login and whether this Mac can be unlocked over SSH; only
/// `sshUnlock` carries steps, rehearsal, card and card address, `loginWindow` and `sshUnlock` the
/// after-unlock note, `cannotUnlock` and `sshUnlock` the alternatives. `loginScreenApps` is set in
/// every situation. `now` is used only for the days left on the relay's key.
UnlockGuide build(const Facts& facts, const std::optional<LocalIdentity>& identity, Lang lang,
                  Time now);

/// The lockout card the owner carries: 28 lines (29 when the connect line continues) joined
/// with line feeds, none after the last. Absent when this Mac's address is unknown.
std::optional<std::string> card(const Facts& facts, const std::optional<LocalIdentity>& identity,
                                Lang lang);

/// The six instructions of a trial run at home. Only the second carries a command, the
/// short `ssh` command, and only when this Mac's address is known.
std::vector<GuideInstruction> rehearsal(const Facts& facts,
                                        const std::optional<LocalIdentity>& identity, Lang lang);

/// Five ways to cope when the preparation cannot be made, in a fixed order.
std::vector<std::string> alternatives(Lang lang);

/// How to reach the desktop once the disk is unlocked. Offers the Sharing settings when
/// there is no sure way.
GuideNote afterUnlockNote(const Facts& facts, const std::optional<LocalIdentity>& identity,
                          Lang lang);

/// The name offered when the owner saves the card, after the computer the guide is about.
std::string cardFileName(const UnlockGuide& guide, Lang lang);

/// The line under the card on what it holds and that it stays on this computer until taken.
std::string cardPrivacyNote(const UnlockGuide& guide, Lang lang);

/// The guide as plain text, in the order the guide window shows it; lines joined with line
/// feeds, none after the last. The language picks only the section titles.
std::string render(const UnlockGuide& guide, Lang lang);

/// The label of the tick box that records a trial run: with the day of `rehearsedAt` in
/// brackets once one is recorded.
std::string rehearsedLabel(const std::optional<Time>& rehearsedAt, Lang lang);

/// The warning that the address on the card the owner kept is no longer this computer's;
/// nothing unless the guide names both the kept and the current address.
std::optional<std::string> cardAddressWarning(const UnlockGuide& guide, Lang lang);

/// `render` with what the window shows of the owner's own records besides: after the
/// rehearsal's instructions its tick box (✅ once a trial is recorded, else ⬜️), and before
/// the card the warning that its address changed. The text `--print-guide` writes.
std::string renderAsShown(const UnlockGuide& guide, Lang lang);

} // namespace quellin::Guide
