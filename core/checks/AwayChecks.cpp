/*
 * Turns gathered facts into check results, with Japanese or English wording, on two things that
 * can stop a Mac from working unattended: its Tailscale key running out and its startup disk
 * filling up. Both checks only read the facts and build a result, and the current time is passed
 * in. They differ when there is nothing to judge: the key check returns no result, while the disk
 * check reports that it could not read the value.
 */
#include "core/checks/AwayChecks.h"

#include "core/checks/Checks.h"
#include "core/model/SystemSettings.h"

#include <cstdint>
#include <string>

namespace quellin::AwayChecks {

using Checks::result;

// The cases run from no result through no expiry and already expired to days left, and each
// returns at once, so the later ones can rely on an expiry that exists and lies ahead.
std::optional<CheckResult> tailscaleKey(const Facts& facts, Lang lang, Time now) {
    const auto* running = facts.tailscale.asRunning();
    if (running == nullptr || running->backendState != "Running") {
        return std::nullopt;
    }
    // A missing expiry on a running backend is taken to mean that expiry is switched off, not that
    // it is unknown.
    if (!running->keyExpiry) {
        return result(
            CheckID::tailscaleKey, Level::ok,
            pick(lang, "Tailscale の鍵に期限がない", "Tailscale key never expires"),
            pick(
                lang,
                "この Mac の鍵は期限が無効になっているので、期限切れで急に切れることはありません。",
                "Key expiry is disabled for this Mac, so it will not drop off when a key runs "
                "out."));
    }

    // Shared by the expired and the expiring results, so both give the same advice.
    const std::string renewKey =
        pick(lang,
             "Tailscale の管理画面（Machines）でこの Mac を選び、「Disable key "
             "expiry」を選びます。ログインし直しても延長できます。",
             "In the Tailscale admin console (Machines), pick this Mac and choose \"Disable key "
             "expiry\". Logging in again also renews the key.");
    const Time expiry = *running->keyExpiry;
    // A key whose expiry equals the current time already counts as expired.
    if (expiry <= now) {
        return result(
            CheckID::tailscaleKey, Level::fail,
            pick(lang, "Tailscale の鍵が期限切れ", "Tailscale key has expired"),
            pick(lang, "鍵の期限が切れています。ログインし直すまで Tailscale 経由で届きません。",
                 "The key has expired. This Mac cannot be reached over Tailscale until you log in "
                 "again."),
            renewKey);
    }

    const std::int64_t days = Checks::wholeDaysUntil(expiry, now);
    const std::string d = std::to_string(days);
    // The threshold itself still counts as ok; the warning starts one whole day below it. The
    // number tested is also the number shown, so the text and the level agree.
    if (days >= Checks::keyExpiryWarningDays) {
        return result(CheckID::tailscaleKey, Level::ok,
                      lang == Lang::ja ? "Tailscale の鍵はあと" + d + "日有効"
                                       : "Tailscale key is valid for " + d + " more days",
                      pick(lang, "期限が近づいたらここで知らせます。",
                           "You will be warned here when the expiry gets close."));
    }
    return result(
        CheckID::tailscaleKey, Level::warn,
        lang == Lang::ja ? "Tailscale の鍵があと" + d + "日で切れる"
                         : "Tailscale key expires in " + d + " days",
        pick(lang, "期限が来ると、何も触っていなくても急に届かなくなります。",
             "When it runs out, this Mac drops off your tailnet without anyone touching it."),
        renewKey);
}

CheckResult disk(const Facts& facts, Lang lang) {
    // An unreadable value is reported as information, not as a warning, because it says nothing
    // about how full the disk is.
    if (!facts.diskFreeBytes) {
        return result(CheckID::disk, Level::info,
                      pick(lang, "空き容量を読めなかった", "Could not read free disk space"),
                      pick(lang, "起動ディスクの空き容量を取得できませんでした。",
                           "Free space on the startup disk could not be read."));
    }
    const std::int64_t freeBytes = *facts.diskFreeBytes;
    // Decimal gigabytes rounded down, the same unit as the warning threshold.
    const std::string gigabytes = std::to_string(freeBytes / 1'000'000'000);
    // Compares exact bytes, not the rounded figure in the text, where 19,999,999,999 bytes would
    // show as 19 GB.
    if (freeBytes >= Checks::lowDiskBytes) {
        return result(CheckID::disk, Level::ok,
                      lang == Lang::ja ? "空き容量は" + gigabytes + " GB"
                                       : gigabytes + " GB of disk space free",
                      pick(lang, "起動ディスクに十分な空きがあります。",
                           "The startup disk has enough room."));
    }
    // Besides the written advice, this result carries the storage settings target that the advice
    // describes.
    return result(
        CheckID::disk, Level::warn,
        lang == Lang::ja ? "空き容量が残り" + gigabytes + " GB"
                         : "Only " + gigabytes + " GB of disk space left",
        pick(lang, "ディスクがいっぱいになると、アプリが止まったり Mac が不安定になったりします。",
             "When the disk fills up, apps stop and the Mac becomes unstable."),
        pick(lang, "システム設定の「一般」→「ストレージ」で、大きいファイルを確かめて減らします。",
             "Open System Settings > General > Storage and clear out large files."),
        SystemSettings::storage);
}

} // namespace quellin::AwayChecks
