// The checks on a Linux computer against fixed facts: one row per outcome, in both languages,
// and no text that speaks of a Mac.

#include "core/checks/Evaluator.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <regex>

namespace quellin {
namespace {

// Builds the facts of one healthy server, changes a few of them per case, and reads what
// Evaluator::evaluate makes of them, without touching the machine it runs on. In the table test
// each Row edits its own fresh baseline, so no row sees another's change, and find() then picks
// the one result the row is about. The remaining tests look at the list of ids, the fix texts and
// unlock steps, and the settings links. The current time is passed in as this constant, so day
// counts and dates in titles stay the same from run to run.
const Time now = timeFromUnixSeconds(1'800'000'000);

// A Debian server that comes back by itself: the baseline each row changes.
Facts baseline() {
    Facts facts;
    // Zero means the computer never sleeps, which is a known answer. An empty optional means the
    // setting could not be read, and the "sleep unread" row shows that this gives a different
    // result.
    facts.acSleepMinutes = 0;
    facts.networkUp = true;
    facts.wiredNetwork = true;
    facts.tailscale = TailscaleState::running("Running", true);
    facts.diskFreeBytes = 200'000'000'000;
    facts.localAddress = "192.168.1.20";
    LinuxFacts system;
    system.systemName = "Debian GNU/Linux 12";
    system.packageManager = "apt";
    system.sleepSourcesRead = {SleepSource::logind};
    system.socketsRead = true;
    system.sshListening = true;
    system.units = {{"ssh.service", UnitState::enabled},
                    {"tailscaled.service", UnitState::enabled}};
    // A default RootEncryption stands for a root that was read and is not encrypted. Resetting the
    // optional instead would mean it could not be read, as in the "encryption unread" row.
    system.rootEncryption = RootEncryption{};
    system.automaticUpdates = AutomaticUpdates{"unattended-upgrades", true, false, std::nullopt};
    system.restartRequired = false;
    facts.linuxFacts = system;
    return facts;
}

// Returns a reference into the given facts, so edits through it change them directly. The optional
// must hold a value, which baseline() sees to. On empty Linux facts the dereference would be
// undefined.
LinuxFacts& linuxOf(Facts& facts) {
    return *facts.linuxFacts;
}

// Replaces three facts together: a root that waits for a passphrase, dropbear on port 2222 in the
// boot image, and the tool that rebuilds that image. The network and home relay facts stay as they
// are, so on the plain baseline the Ethernet step is done and the relay step is not. Call it
// before removing any of the three, because it sets them again.
void encryptedWithDropbear(Facts& facts, BootSSHKeys keys) {
    linuxOf(facts).rootEncryption =
        RootEncryption{true, RootUnlock::passphrase, "sda3_crypt", "/dev/sda3", false};
    linuxOf(facts).bootSSH = BootSSH{BootSSHTool::dropbear,
                                     2222,
                                     keys,
                                     "/etc/dropbear/initramfs/authorized_keys",
                                     "cryptroot-unlock",
                                     "/etc/dropbear/initramfs/dropbear.conf"};
    linuxOf(facts).bootImageBuilder = BootImageBuilder::initramfsTools;
}

// Gives a pointer to the first result with this id, or nullptr when there is none. The pointer
// leads into the vector passed in, so it may be used on a temporary only within the same
// expression. Callers that dereference it at once rely on the check being in the list.
const CheckResult* find(const std::vector<CheckResult>& results, CheckID id) {
    const auto found = std::find_if(results.begin(), results.end(),
                                    [id](const CheckResult& r) { return r.id == id; });
    return found != results.end() ? &*found : nullptr;
}

// One outcome: change edits a fresh baseline, id names the check to look at, and level and the two
// titles are what it must then say.
struct Row {
    const char* name;
    std::function<void(Facts&)> change;
    CheckID id;
    Level level;
    const char* en;
    const char* ja;
};

// Evaluates every row in English and Japanese from the same changed facts, so the level must agree
// in both languages while the title differs. A row with an empty change function tests the
// baseline itself.
TEST(LinuxChecks, EachOutcomeInBothLanguages) {
    const std::vector<Row> rows{
        {"sleep masked",
         [](Facts& f) {
             // Both facts are set on purpose: with sleep disabled as a whole, the 20 minute timer
             // must not count, and the title stays at "Never sleeps".
             f.sleepDisabled = true;
             f.acSleepMinutes = 20;
         },
         CheckID::sleep, Level::ok, "Never sleeps", "スリープしない"},
        {"no source sleeps", [](Facts&) {}, CheckID::sleep, Level::ok, "Never sleeps",
         "スリープしない"},
        {"sleep unread", [](Facts& f) { f.acSleepMinutes.reset(); }, CheckID::sleep, Level::info,
         "Could not read the sleep setting", "スリープ設定を読めなかった"},
        {"GNOME suspends",
         [](Facts& f) {
             f.acSleepMinutes = 20;
             linuxOf(f).sleepSource = SleepSource::gnome;
         },
         CheckID::sleep, Level::fail, "Sleeps after 20 min", "20分でスリープする"},
        {"lid suspends",
         [](Facts& f) {
             // The lid check is about laptops, so the row adds a battery to the baseline along
             // with the lid action.
             f.hasBattery = true;
             linuxOf(f).lidAction = "suspend";
             linuxOf(f).lidActionSource = "logind-default";
         },
         CheckID::lid, Level::info, "Closing the lid puts it to sleep", "蓋を閉じるとスリープする"},
        {"lid ignored",
         [](Facts& f) {
             f.hasBattery = true;
             linuxOf(f).lidAction = "ignore";
             linuxOf(f).lidActionSource = "logind";
         },
         CheckID::lid, Level::ok, "Stays awake with the lid closed", "蓋を閉じても動き続ける"},
        {"network down", [](Facts& f) { f.networkUp = false; }, CheckID::network, Level::fail,
         "Not connected to the network", "ネットにつながっていない"},
        {"tailscaled stopped", [](Facts& f) { f.tailscale = TailscaleState::notRunning(); },
         CheckID::tailscale, Level::fail, "Tailscale is not running", "Tailscale が動いていない"},
        {"logged out", [](Facts& f) { f.tailscale = TailscaleState::running("NeedsLogin", false); },
         CheckID::tailscale, Level::fail, "Tailscale needs you to log in",
         "Tailscale にログインが必要"},
        {"no way in", [](Facts& f) { linuxOf(f).sshListening = false; }, CheckID::door, Level::fail,
         "No way in from outside", "外から操作する入口がない"},
        {"sockets unread",
         [](Facts& f) {
             // A port that was not seen counts as closed only if the sockets were read. With
             // socketsRead still true, the same sshListening value gives the failure in the row
             // above; here it gives no more than an info.
             linuxOf(f).sshListening = false;
             linuxOf(f).socketsRead = false;
         },
         CheckID::door, Level::info, "Could not check the ways in",
         "外からの入口を確かめられなかった"},
        {"encryption unread", [](Facts& f) { linuxOf(f).rootEncryption.reset(); },
         CheckID::rebootLogin, Level::info, "Could not check what happens after a restart",
         "再起動後の動きを確かめられなかった"},
        {"comes back", [](Facts&) {}, CheckID::rebootLogin, Level::ok,
         "Comes back by itself after a restart", "再起動しても自力で戻る"},
        {"TPM unlocks",
         [](Facts& f) {
             // The root is encrypted here, yet the outcome equals that of the unencrypted
             // baseline, because the TPM unlocks it with nobody at the keyboard.
             linuxOf(f).rootEncryption =
                 RootEncryption{true, RootUnlock::tpm2, "luks-1", "", false};
         },
         CheckID::rebootLogin, Level::ok, "Comes back by itself after a restart",
         "再起動しても自力で戻る"},
        {"units unread", [](Facts& f) { linuxOf(f).units.clear(); }, CheckID::rebootLogin,
         Level::info, "Could not check what starts at boot",
         "起動時に動くものを確かめられなかった"},
        {"ssh not at boot", [](Facts& f) { linuxOf(f).units["ssh.service"] = UnitState::disabled; },
         CheckID::rebootLogin, Level::warn, "A restart leaves no way in",
         "再起動すると入口がなくなる"},
        {"tailscaled not at boot",
         [](Facts& f) { linuxOf(f).units["tailscaled.service"] = UnitState::disabled; },
         CheckID::rebootLogin, Level::warn, "Tailscale does not start after a restart",
         "再起動すると Tailscale が動かない"},
        {"passphrase, no boot SSH",
         [](Facts& f) {
             // The helper goes first, since it would put bootSSH back. What remains is a known
             // image builder and no SSH server, so of the three steps only Ethernet is done and
             // the title counts 1 of 3.
             encryptedWithDropbear(f, BootSSHKeys::present);
             linuxOf(f).bootSSH.reset();
         },
         CheckID::rebootLogin, Level::warn, "A restart locks you out (1 of 3 ready)",
         "再起動すると締め出される（準備 1/3）"},
        {"passphrase, no known boot image tool",
         [](Facts& f) {
             // With the image builder gone as well, there is no way to add an SSH server that the
             // steps could describe, and the title drops the count.
             encryptedWithDropbear(f, BootSSHKeys::present);
             linuxOf(f).bootSSH.reset();
             linuxOf(f).bootImageBuilder.reset();
         },
         CheckID::rebootLogin, Level::warn, "A restart locks you out", "再起動すると締め出される"},
        {"dropbear without a key", [](Facts& f) { encryptedWithDropbear(f, BootSSHKeys::empty); },
         CheckID::rebootLogin, Level::warn, "A restart locks you out (1 of 3 ready)",
         "再起動すると締め出される（準備 1/3）"},
        {"all ready",
         [](Facts& f) {
             // Three finished steps give an info, not an ok: the level rises once a rehearsal is
             // on record, as the next row shows.
             encryptedWithDropbear(f, BootSSHKeys::present);
             f.homeRelayFound = true;
             f.homeRelayName = "apple-tv";
         },
         CheckID::rebootLogin, Level::info, "Everything is in place. Try it once at home",
         "準備はそろった。家で一度試す"},
        {"rehearsed",
         [](Facts& f) {
             // The time is 1'000'000 seconds before now, about eleven and a half days, which falls
             // on 2027-01-03 in UTC. This row sets otherWayIn and no home relay, so the ok does
             // not depend on a relay having been found.
             encryptedWithDropbear(f, BootSSHKeys::present);
             f.otherWayIn = true;
             f.rehearsedAt = timeFromUnixSeconds(1'799'000'000);
         },
         CheckID::rebootLogin, Level::ok,
         "You can unlock it from outside after a restart (tried 2027-01-03)",
         "再起動しても外から鍵を開けられる（2027-01-03 に確認）"},
        {"desktop firmware", [](Facts&) {}, CheckID::powerRestart, Level::info,
         "Whether it starts after a power cut is set in the firmware",
         "停電後に起動するかはファームウェアの設定"},
        {"updates unread", [](Facts& f) { linuxOf(f).automaticUpdates.reset(); }, CheckID::osUpdate,
         Level::info, "Could not read the automatic update setting",
         "自動アップデートの設定を読めなかった"},
        {"updates without reboot", [](Facts&) {}, CheckID::osUpdate, Level::ok,
         "Updates do not restart it by themselves", "更新で勝手に再起動しない"},
        {"updates reboot",
         [](Facts& f) {
             // Compared with the baseline, the second flag turns true and a time is given. That
             // flag is what makes the difference between an ok and a warning for the same update
             // tool.
             linuxOf(f).automaticUpdates =
                 AutomaticUpdates{"unattended-upgrades", true, true, "02:00"};
         },
         CheckID::osUpdate, Level::warn, "Updates restart this computer by themselves",
         "更新で勝手に再起動する"},
        {"restart waiting",
         [](Facts& f) {
             // Of the three package names the title shows the first and counts the rest, hence
             // "and 2 more".
             encryptedWithDropbear(f, BootSSHKeys::present);
             linuxOf(f).restartRequired = true;
             linuxOf(f).restartPackages = {"linux-image-6.1.0-29-amd64", "libc6", "systemd"};
         },
         CheckID::updateWaiting, Level::info,
         "An update is waiting for a restart (linux-image-6.1.0-29-amd64 and 2 more)",
         "更新が再起動を待っている（linux-image-6.1.0-29-amd64 ほか2件）"},
        {"key expiring",
         [](Facts& f) {
             // The expiry is measured from the fixed now, so the span is exactly three days.
             // Measured from the real clock it would change from day to day.
             f.tailscale = TailscaleState::running("Running", true, now + std::chrono::days(3));
         },
         CheckID::tailscaleKey, Level::warn, "Tailscale key expires in 3 days",
         "Tailscale の鍵があと3日で切れる"},
        {"disk low", [](Facts& f) { f.diskFreeBytes = 8'400'000'000; }, CheckID::disk, Level::warn,
         "Only 8 GB of disk space left", "空き容量が残り8 GB"},
    };
    // The word boundaries let longer words that begin with "Mac" pass. The match is
    // case-sensitive, so "macOS" needs an alternative of its own.
    const std::regex macWords(R"(\bMac\b|macOS|FileVault|System Settings|システム設定)");
    // The facts are built anew for each row and shared by its two languages. The trace adds the
    // row's name to a failure message, which would otherwise point to the same line for all rows.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto facts = baseline();
        row.change(facts);
        for (const auto lang : {Lang::en, Lang::ja}) {
            const auto results = Evaluator::evaluate(facts, lang, now);
            const auto* result = find(results, row.id);
            // This has to be an ASSERT, because the lines below dereference the pointer. If it
            // fails, the test ends there and later rows are not run, while a failed EXPECT lets
            // them go on.
            ASSERT_NE(result, nullptr);
            EXPECT_EQ(result->level, row.level);
            EXPECT_EQ(result->title, lang == Lang::en ? row.en : row.ja);
            // The search covers all results of the evaluation, not just the row's own, so a Mac
            // word in an unrelated check is found too.
            for (const auto& r : results) {
                const auto text = r.title + r.detail + r.fix.value_or("");
                EXPECT_FALSE(std::regex_search(text, macWords)) << text;
            }
        }
    }
}

// Compares the complete list of ids, so a missing, extra or moved check fails the test. The facts
// are filled generously, including FileVault, a deposited key and a running backup, to show that
// these add no result on Linux.
TEST(LinuxChecks, SameIdsAndOrderWithoutTheMacOnlyChecks) {
    auto facts = baseline();
    encryptedWithDropbear(facts, BootSSHKeys::present);
    // With a battery the list holds the lid check and has no powerRestart, which the "desktop
    // firmware" row does find on the baseline without one.
    facts.hasBattery = true;
    facts.backupRunning = true;
    facts.fileVaultOn = true;
    facts.keyDepositedAt = now;
    facts.bootedAt = now - std::chrono::hours(1);
    // Needed for updateWaiting to appear in the expected list, as the baseline has no restart
    // pending.
    linuxOf(facts).restartRequired = true;
    std::vector<CheckID> ids;
    for (const auto& result : Evaluator::evaluate(facts, Lang::en, now)) {
        ids.push_back(result.id);
    }
    EXPECT_EQ(ids, (std::vector<CheckID>{CheckID::sleep, CheckID::lid, CheckID::network,
                                         CheckID::tailscale, CheckID::door, CheckID::rebootLogin,
                                         CheckID::osUpdate, CheckID::updateWaiting,
                                         CheckID::tailscaleKey, CheckID::disk}));
}

// Checks the fix texts word for word, since the owner pastes the commands in them. The facts are
// changed in two stages, and the second builds on the first.
TEST(LinuxChecks, FixesGiveTheCommandToPaste) {
    auto facts = baseline();
    facts.tailscale = TailscaleState::notRunning();
    linuxOf(facts).sshListening = false;
    const auto results = Evaluator::evaluate(facts, Lang::en, now);
    EXPECT_EQ(find(results, CheckID::tailscale)->fix,
              "Start it now and at every boot: sudo systemctl enable --now tailscaled");
    // The command follows packageManager, which is "apt" in the baseline.
    EXPECT_EQ(find(results, CheckID::door)->fix,
              "Install and start an SSH server: sudo apt install openssh-server");

    // The unlock steps are the facts: port, key file, the network, the way home.
    encryptedWithDropbear(facts, BootSSHKeys::missing);
    // Undoes the one step that the baseline would have finished. Together with the missing key
    // file and no relay, none of the three steps is done.
    facts.wiredNetwork = false;
    // The steps are copied out before the temporary results vector is destroyed at the end of this
    // statement.
    const auto steps = find(Evaluator::evaluate(facts, Lang::en, now), CheckID::rebootLogin)->steps;
    // Guards the indexing below: with fewer than three steps the test stops here instead of
    // reading past the end.
    ASSERT_EQ(steps.size(), 3U);
    // As on a Mac, a step's detail is what was found, a blank line, and why it matters.
    EXPECT_EQ(steps[0].detail,
              "dropbear-initramfs listens on port 2222 at the passphrase prompt, but "
              "/etc/dropbear/initramfs/authorized_keys is missing.\n\nAt the passphrase prompt "
              "nothing you normally use is running. Only an SSH server inside the boot image can "
              "take the passphrase from the network.");
    // Two facts shape this text: the key file's path comes from bootSSH, and the rebuild command
    // belongs to initramfs-tools.
    EXPECT_EQ(steps[0].fix, "Put your public key in /etc/dropbear/initramfs/authorized_keys, then "
                            "run sudo update-initramfs -u.");
    EXPECT_FALSE(steps[1].done);
    EXPECT_EQ(steps[1].fix, "Connect this computer to the router with an Ethernet cable.");
    EXPECT_FALSE(steps[2].done);
}

// Walks one computer through three states: no settings program, GNOME's, and KDE's. The link
// depends on both the check and the program, so the same failing door check has a link under one
// desktop and none under the other.
TEST(LinuxChecks, SettingsOpenOnlyWhatTheDesktopHas) {
    auto facts = baseline();
    facts.acSleepMinutes = 20;
    linuxOf(facts).sleepSource = SleepSource::gnome;
    linuxOf(facts).sshListening = false;
    // The sleep setting comes from GNOME, but no settings program is known yet, so there is
    // nothing a link could open.
    EXPECT_EQ(find(Evaluator::evaluate(facts, Lang::en, now), CheckID::sleep)->settingsURL,
              std::nullopt);
    linuxOf(facts).settingsProgram = "gnome-control-center";
    const auto gnome = Evaluator::evaluate(facts, Lang::en, now);
    // The link joins the program and a panel name that depends on the check: power for sleep,
    // sharing for the door.
    EXPECT_EQ(find(gnome, CheckID::sleep)->settingsURL,
              "linux-settings:gnome-control-center/power");
    EXPECT_EQ(find(gnome, CheckID::door)->settingsURL,
              "linux-settings:gnome-control-center/sharing");
    linuxOf(facts).settingsProgram = "systemsettings";
    // KDE has no sharing panel.
    EXPECT_EQ(find(Evaluator::evaluate(facts, Lang::en, now), CheckID::door)->settingsURL,
              std::nullopt);
}

} // namespace
} // namespace quellin
