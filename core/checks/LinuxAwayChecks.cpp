/*
 * Judges two slow threats to a Linux computer left alone: a Tailscale key that runs out and a disk
 * that fills up. Both functions work through early returns, first the case with nothing to judge,
 * and end at the warning. The limits come from Checks, and the facts are passed in, so nothing
 * here queries the system.
 */
#include "core/checks/LinuxAwayChecks.h"

#include "core/checks/Checks.h"

#include <string>

namespace quellin::LinuxAwayChecks {

using Checks::result;

std::optional<CheckResult> tailscaleKey(const Facts& facts, Lang lang, Time now) {
    const auto* running = facts.tailscale.asRunning();
    // Any other state already gets its own result from the tailscale check, so a second one about
    // the key would only add noise.
    if (running == nullptr || running->backendState != "Running") {
        return std::nullopt;
    }
    if (!running->keyExpiry) {
        return result(CheckID::tailscaleKey, Level::ok,
                      pick(lang, "Tailscale の鍵に期限がない", "Tailscale key never expires"),
                      pick(lang,
                           "このコンピュータの鍵は期限が無効になっているので、期限切れで急に切れる"
                           "ことはありません。",
                           "Key expiry is disabled for this computer, so it will not drop off "
                           "when a key runs out."));
    }
    // Built ahead of the expiry test because both the expired and the soon-to-expire result offer
    // it.
    const std::string renewKey =
        pick(lang,
             "Tailscale の管理画面（Machines）でこのコンピュータを選び、「Disable key "
             "expiry」を選びます。ログインし直しても（sudo tailscale up --force-reauth）延長できま"
             "す。",
             "In the Tailscale admin console (Machines), pick this computer and choose \"Disable "
             "key expiry\". Logging in again (sudo tailscale up --force-reauth) also renews the "
             "key.");
    // This has to come before the day count. wholeDaysUntil subtracts unsigned ticks and expects
    // an expiry later than now, so a key that ran out yesterday would wrap to a huge number of
    // days and read as ok. An expiry equal to now counts as expired.
    if (*running->keyExpiry <= now) {
        return result(
            CheckID::tailscaleKey, Level::fail,
            pick(lang, "Tailscale の鍵が期限切れ", "Tailscale key has expired"),
            pick(lang, "鍵の期限が切れています。ログインし直すまで Tailscale 経由で届きません。",
                 "The key has expired. This computer cannot be reached over Tailscale "
                 "until you log in again."),
            renewKey);
    }
    // Rounded down: 13 days and 23 hours give 13 and a warning, exactly 14 days give 14 and ok,
    // and less than a day gives 0.
    const auto days = Checks::wholeDaysUntil(*running->keyExpiry, now);
    const std::string d = std::to_string(days);
    if (days >= Checks::keyExpiryWarningDays) {
        return result(CheckID::tailscaleKey, Level::ok,
                      lang == Lang::ja ? "Tailscale の鍵はあと" + d + "日有効"
                                       : "Tailscale key is valid for " + d + " more days",
                      pick(lang, "期限が近づいたらここで知らせます。",
                           "You will be warned here when the expiry gets close."));
    }
    return result(CheckID::tailscaleKey, Level::warn,
                  lang == Lang::ja ? "Tailscale の鍵があと" + d + "日で切れる"
                                   : "Tailscale key expires in " + d + " days",
                  pick(lang, "期限が来ると、何も触っていなくても急に届かなくなります。",
                       "When it runs out, this computer drops off your tailnet without anyone "
                       "touching it."),
                  renewKey);
}

CheckResult disk(const Facts& facts, const LinuxFacts& linuxFacts, Lang lang) {
    if (!facts.diskFreeBytes) {
        return result(CheckID::disk, Level::info,
                      pick(lang, "空き容量を読めなかった", "Could not read free disk space"),
                      pick(lang, "/ を収めたディスクの空き容量を取得できませんでした。",
                           "Free space on the disk holding / could not be read."));
    }
    const std::int64_t freeBytes = *facts.diskFreeBytes;
    // The division drops the remainder, so 9,999,999,999 bytes show as 9 GB and warn, while
    // 10,000,000,000 show as 10 GB and are ok. The number shown and the level therefore agree at
    // the limit.
    const std::string gigabytes = std::to_string(freeBytes / 1'000'000'000);
    if (freeBytes >= Checks::lowDiskBytes) {
        return result(CheckID::disk, Level::ok,
                      lang == Lang::ja ? "空き容量は" + gigabytes + " GB"
                                       : gigabytes + " GB of disk space free",
                      pick(lang, "/ を収めたディスクに十分な空きがあります。",
                           "The disk holding / has enough room."));
    }
    // With another package manager the command stays empty and both suffixes below vanish with it,
    // so the advice still ends as a whole sentence.
    const std::string clean = linuxFacts.packageManager == "dnf"   ? "sudo dnf clean all"
                              : linuxFacts.packageManager == "apt" ? "sudo apt clean"
                                                                   : "";
    const std::string cleanJa = clean.empty() ? "" : "（" + clean + " でも空きます）";
    const std::string cleanEn = clean.empty() ? "" : " (" + clean + " also frees some)";
    return result(
        CheckID::disk, Level::warn,
        lang == Lang::ja ? "空き容量が残り" + gigabytes + " GB"
                         : "Only " + gigabytes + " GB of disk space left",
        pick(lang,
             "ディスクがいっぱいになると、サービスが止まったりこのコンピュータが不安定になったりし"
             "ます。",
             "When the disk fills up, services stop and this computer becomes unstable."),
        pick(lang,
             "大きいものを sudo du -xh / --max-depth=2 | sort -h | tail で確かめて減らします" +
                 cleanJa + "。",
             "Find what takes the room with sudo du -xh / --max-depth=2 | sort -h | tail and "
             "clear it out" +
                 cleanEn + "."));
}

} // namespace quellin::LinuxAwayChecks
