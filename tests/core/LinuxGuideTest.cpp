// The guide of a Linux computer against fixed facts: each situation and each step outcome in
// both languages, the card's commands and port from real dropbear settings, and no text that
// speaks of a Mac.

#include "core/base/ShellAssignments.h"
#include "core/checks/Evaluator.h"
#include "core/guide/Guide.h"
#include "core/parsers/DropbearOptionsParser.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace quellin {
namespace {

// Starts from a computer on which all unlock steps are done, takes away or alters single facts,
// and checks the guide built from them. Guide::build gives the situation, headline, steps,
// rehearsal, alternatives and card, while Guide::steps gives the steps alone. The situation
// decides which of these parts are filled, and a card also needs a known port and address. Further
// tests tie the guide to its neighbours: the restart check must show the same steps, the port must
// survive the path from shell text to card, and the JSON form must keep the platform.
const Time now = timeFromUnixSeconds(1'800'000'000);
// The last two values are the address and the network range. The test without an address passes
// its own identity with both left empty.
const LocalIdentity mika{"mika", "homeserver", "192.168.1.20", "192.168.1.0/24"};

// A Debian server with an encrypted root, dropbear on 2222 with a key, on Ethernet, with a
// relay at home: every step done.
Facts ready() {
    // Facts the guide does not need here, such as sleep, disk and updates, are left at their
    // defaults.
    Facts facts;
    facts.networkUp = true;
    facts.wiredNetwork = true;
    facts.localAddress = "192.168.1.20";
    facts.tailscale = TailscaleState::running("Running", true);
    // The relay is described by two facts, a flag and a name. The "no relay" row clears both so
    // that they do not contradict each other.
    facts.homeRelayFound = true;
    facts.homeRelayName = "Apple TV";
    LinuxFacts system;
    system.packageManager = "apt";
    system.units = {{"ssh.service", UnitState::enabled},
                    {"tailscaled.service", UnitState::enabled}};
    system.rootEncryption =
        RootEncryption{true, RootUnlock::passphrase, "sda3_crypt", "/dev/sda3", false};
    // The values are filled by position: tool, port, state of the keys, key file, unlock command,
    // settings file. A new field in the middle would shift those after it.
    system.bootSSH = BootSSH{BootSSHTool::dropbear, 2222,
                             BootSSHKeys::present,  "/etc/dropbear/initramfs/authorized_keys",
                             "cryptroot-unlock",    "/etc/dropbear/initramfs/dropbear.conf"};
    system.bootImageBuilder = BootImageBuilder::initramfsTools;
    facts.linuxFacts = system;
    return facts;
}

// Hands out a reference for editing in place. The facts must already hold Linux facts, as those
// from ready() do.
LinuxFacts& linuxOf(Facts& facts) {
    return *facts.linuxFacts;
}

// A plain, case-sensitive search without word boundaries, so "Mac" at the start of a longer word
// counts as well.
bool mentionsMac(const std::string& text) {
    return text.find("Mac") != std::string::npos;
}

// Every text of the guide, rendered, with the owner's records.
std::string everything(const UnlockGuide& guide, Lang lang) {
    // Joins the rendered guide with the card's file name and privacy note, then adds title, fix
    // and settings label of each step. Optional texts that are absent add nothing, so the result
    // can be searched whether or not a step is done.
    std::string text = Guide::renderAsShown(guide, lang) + Guide::cardFileName(guide, lang) +
                       Guide::cardPrivacyNote(guide, lang);
    for (const auto& step : guide.steps) {
        text += step.title + step.fix.value_or("") + step.settingsLabel.value_or("");
    }
    return text;
}

// change edits a fresh ready(), and the rest is the expected situation and its headline in each
// language.
struct SituationRow {
    const char* name;
    std::function<void(Facts&)> change;
    GuideSituation situation;
    const char* en;
    const char* ja;
};

// Covers how the root's unlocking, the units started at boot and the boot image lead to a
// situation. A FIDO2 key that needs a touch is treated like a passphrase, because someone has to
// be there in either case.
TEST(LinuxGuide, EachSituationInBothLanguages) {
    const std::vector<SituationRow> rows{
        {"encryption unread", [](Facts& f) { linuxOf(f).rootEncryption.reset(); },
         GuideSituation::unknown, "Could not check what happens after a restart",
         "再起動後の動きを確かめられませんでした"},
        {"not encrypted, ssh at boot",
         [](Facts& f) { linuxOf(f).rootEncryption = RootEncryption{}; }, GuideSituation::comesBack,
         "This computer comes back by itself after a restart",
         "このコンピュータは再起動しても自分で戻ります"},
        {"TPM unlocks, xrdp at boot",
         [](Facts& f) {
             // The root stays encrypted and just the way of unlocking changes. SSH is off at boot
             // and xrdp is on, so one enabled way in is enough for "comes back".
             linuxOf(f).rootEncryption->unlock = RootUnlock::tpm2;
             linuxOf(f).units = {{"ssh.service", UnitState::disabled},
                                 {"xrdp.service", UnitState::enabled}};
         },
         GuideSituation::comesBack, "This computer comes back by itself after a restart",
         "このコンピュータは再起動しても自分で戻ります"},
        {"comes up, nothing to connect to",
         [](Facts& f) {
             // The computer starts unaided, but its one listed unit is not installed, so nobody
             // could connect to it afterwards.
             linuxOf(f).rootEncryption = RootEncryption{};
             linuxOf(f).units = {{"ssh.service", UnitState::notFound}};
         },
         GuideSituation::loginWindow, "A restart leaves no way in",
         "再起動すると入口がなくなります"},
        {"comes up, units unread",
         [](Facts& f) {
             // An empty unit list proves no way in, so the guide treats it like having none. The
             // restart check is milder about the same gap and says that it could not check what
             // starts at boot.
             linuxOf(f).rootEncryption->unlock = RootUnlock::keyFile;
             linuxOf(f).units.clear();
         },
         GuideSituation::loginWindow, "A restart leaves no way in",
         "再起動すると入口がなくなります"},
        {"passphrase, no known boot image tool",
         [](Facts& f) {
             // Both have to go for this situation. With a builder still known, an SSH server could
             // be added, and the outcome would be sshUnlock with open steps, as in the dracut row.
             linuxOf(f).bootSSH.reset();
             linuxOf(f).bootImageBuilder.reset();
         },
         GuideSituation::cannotUnlock, "This computer cannot be unlocked from outside",
         "このコンピュータは外から鍵を開けられません"},
        {"FIDO2 asks for a touch, dropbear ready",
         [](Facts& f) { linuxOf(f).rootEncryption->unlock = RootUnlock::fido2; },
         GuideSituation::sshUnlock, "Everything is in place. Try it once at home",
         "準備はそろいました。家で一度試してください"},
        {"passphrase, dracut could carry sshd",
         [](Facts& f) {
             // Ethernet and the relay are both still there, yet the count is 1 of 3. The server is
             // missing, and a dracut image without a network setting does not bring up the
             // network, so the relay step alone is done.
             linuxOf(f).bootSSH.reset();
             linuxOf(f).bootImageBuilder = BootImageBuilder::dracut;
         },
         GuideSituation::sshUnlock, "1 of 3 ready (2 to go)", "準備 1/3（あと2つ）"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Facts facts = ready();
        row.change(facts);
        for (const Lang lang : {Lang::en, Lang::ja}) {
            const auto guide = Guide::build(facts, mika, lang, now);
            EXPECT_EQ(guide.situation, row.situation);
            EXPECT_EQ(guide.platform, Platform::linuxComputer);
            EXPECT_EQ(guide.headline, lang == Lang::en ? row.en : row.ja);
            EXPECT_FALSE(mentionsMac(everything(guide, lang))) << everything(guide, lang);
            // Steps and rehearsal belong to sshUnlock alone. Alternatives are also offered for
            // cannotUnlock, where they are all the owner has, and stay empty for the other three
            // situations.
            const bool sshUnlock = row.situation == GuideSituation::sshUnlock;
            EXPECT_EQ(guide.steps.size(), sshUnlock ? 3U : 0U);
            EXPECT_EQ(guide.rehearsal.empty(), !sshUnlock);
            EXPECT_EQ(guide.alternatives.empty(),
                      !sshUnlock && row.situation != GuideSituation::cannotUnlock);
        }
    }
}

// step is a zero-based index: 0 is the SSH server in the boot image, 1 its network, 2 the way into
// the home network. Each row checks that one step and leaves the other two alone.
struct StepRow {
    const char* name;
    std::function<void(Facts&)> change;
    std::size_t step;
    bool done;
    const char* en;
    const char* ja;
};

TEST(LinuxGuide, EachStepOutcomeInBothLanguages) {
    // Makes a change function for a given key state. The inner lambda captures k by value because
    // it runs long after this call has returned.
    const auto keys = [](BootSSHKeys k) { return [k](Facts& f) { linuxOf(f).bootSSH->keys = k; }; };
    const std::vector<StepRow> rows{
        {"ready", [](Facts&) {}, 0, true, "The boot image has an SSH server with your key",
         "起動イメージに SSH サーバーと鍵がある"},
        {"no SSH server", [](Facts& f) { linuxOf(f).bootSSH.reset(); }, 0, false,
         "The boot image has no SSH server", "起動イメージに SSH サーバーがない"},
        {"update-initramfs missing", [](Facts& f) { linuxOf(f).bootImageBuilder.reset(); }, 0,
         false, "The boot image cannot be rebuilt", "起動イメージを作り直せない"},
        {"key file missing", keys(BootSSHKeys::missing), 0, false,
         "The boot image's SSH server has none of your keys",
         "起動イメージの SSH サーバーに自分の鍵がない"},
        {"key file empty", keys(BootSSHKeys::empty), 0, false,
         "The boot image's SSH server has none of your keys",
         "起動イメージの SSH サーバーに自分の鍵がない"},
        {"key folder only root may open", keys(BootSSHKeys::unknown), 0, false,
         "Could not check the boot image's keys", "起動イメージの鍵を確かめられなかった"},
        {"settings unreadable", [](Facts& f) { linuxOf(f).bootSSH->port.reset(); }, 0, false,
         "Could not read the boot image's SSH port", "起動イメージの SSH のポートを読めなかった"},
        {"wired", [](Facts&) {}, 1, true, "Connected by Ethernet", "有線 LAN でつながっている"},
        {"Wi-Fi", [](Facts& f) { f.wiredNetwork = false; }, 1, false,
         "Wi-Fi is not available at the passphrase prompt",
         "Wi-Fi ではパスフレーズの画面でつながらない"},
        {"connection unread", [](Facts& f) { f.wiredNetwork.reset(); }, 1, false,
         "Could not tell how this computer is connected", "接続の種類を確かめられなかった"},
        {"ip=off",
         [](Facts& f) {
             // The computer is still on Ethernet here. A boot image told to leave its network off
             // cannot use the cable, so this setting outweighs the wired connection.
             linuxOf(f).promptNetwork = PromptNetwork{"off", "/proc/cmdline", true};
         },
         1, false, "The boot image's network is off", "起動イメージのネットワークがオフ"},
        {"dracut without rd.neednet",
         [](Facts& f) {
             // The tool and the builder change together, since this server belongs to dracut
             // images. No prompt network is set, and for dracut that means the network stays down
             // at the prompt.
             linuxOf(f).bootSSH->tool = BootSSHTool::dracutSshd;
             linuxOf(f).bootImageBuilder = BootImageBuilder::dracut;
         },
         1, false, "The boot image does not bring up the network",
         "起動イメージがネットワークを使わない"},
        {"relay at home", [](Facts&) {}, 2, true, "Something relays your home network",
         "家のネットワークに入る中継役がある"},
        {"no relay",
         [](Facts& f) {
             // The name goes with the flag, so no leftover relay name can reach the text.
             f.homeRelayFound = false;
             f.homeRelayName.reset();
         },
         2, false, "No way onto your home network was found",
         "家のネットワークに外から入る方法が見つからない"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Facts facts = ready();
        row.change(facts);
        for (const Lang lang : {Lang::en, Lang::ja}) {
            // Asks for the steps directly, so the rows do not depend on which situation the facts
            // lead to.
            const auto steps = Guide::steps(facts, mika, lang, now);
            // Must stop the test on failure, because the next line indexes the vector.
            ASSERT_EQ(steps.size(), 3U);
            const GuideStep& step = steps[row.step];
            EXPECT_EQ(step.done, row.done);
            EXPECT_EQ(step.title, lang == Lang::en ? row.en : row.ja);
            // A step that is not done always says what to do.
            EXPECT_EQ(step.fix.has_value(), !row.done);
            // Instructions follow the same rule as the fix: present exactly when the step is open.
            EXPECT_EQ(step.instructions.empty(), row.done);
            EXPECT_FALSE(mentionsMac(step.found + step.why + step.title));
        }
    }
}

// Keeps the restart check and the guide from drifting apart by comparing the check's steps with
// the guide's own, converted one by one. With the key file missing and the other two steps done,
// the title counts 2 of 3.
TEST(LinuxGuide, TheRestartCheckTakesTheGuidesSteps) {
    Facts facts = ready();
    linuxOf(facts).bootSSH->keys = BootSSHKeys::missing;
    const auto results = Evaluator::evaluate(facts, Lang::en, now);
    const auto reboot = std::find_if(results.begin(), results.end(), [](const CheckResult& r) {
        return r.id == CheckID::rebootLogin;
    });
    // The iterator is dereferenced below, which would be undefined at the end of the list.
    ASSERT_NE(reboot, results.end());
    std::vector<CheckStep> expected;
    // No identity is passed, since the evaluator is given none either. The steps compared must
    // therefore come from the facts alone.
    for (const auto& step : Guide::steps(facts, std::nullopt, Lang::en, now)) {
        expected.push_back(step.checkStep());
    }
    EXPECT_EQ(reboot->steps, expected);
    EXPECT_EQ(reboot->title, "A restart locks you out (2 of 3 ready)");
}

// DROPBEAR_OPTIONS as the owner writes it in dropbear.conf (or the older config), read as
// the collector reads it: shell assignments, then dropbear's -p.
struct PortRow {
    const char* config;
    // Empty when the options name no usable port, in which case no card may be made.
    std::optional<int> port;
};

// Follows a setting from the text of the file to the ssh line on the card. A commented-out line
// leaves dropbear's default of 22, and of "-p 4748 -p 2222" the first counts. A -p without a value
// or with 70000, above the highest port 65535, gives no port at all.
TEST(LinuxGuide, TheCardCarriesThePortOfRealDropbearSettings) {
    const std::vector<PortRow> rows{
        {"#DROPBEAR_OPTIONS=\"\"\n", 22},
        {"DROPBEAR_OPTIONS=\"-p 2222\"\n", 2222},
        {"DROPBEAR_OPTIONS=\"-p2222\"\n", 2222},
        {"DROPBEAR_OPTIONS=\"-p [::]:2222\"\n", 2222},
        {"DROPBEAR_OPTIONS=\"-p 0.0.0.0:2222\"\n", 2222},
        {"DROPBEAR_OPTIONS='-I 180 -j -k -p 2222 -s -c cryptroot-unlock'\n", 2222},
        {"# a comment\n  DROPBEAR_OPTIONS=\"-p 4748 -p 2222\"\n", 4748},
        {"DROPBEAR_OPTIONS=-p\\ 2200\n", 2200},
        {"DROPBEAR_OPTIONS=\"-p\"\n", std::nullopt},
        {"DROPBEAR_OPTIONS=\"-p 70000\"\n", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.config);
        const auto assignments = readShellAssignments(row.config);
        const auto* options = assignments.find("DROPBEAR_OPTIONS");
        Facts facts = ready();
        // When the file does not set the variable, the parser gets an empty string, which means
        // dropbear runs without options and listens on 22.
        linuxOf(facts).bootSSH->port =
            DropbearOptionsParser::port(options != nullptr ? *options : "");
        for (const Lang lang : {Lang::en, Lang::ja}) {
            const auto guide = Guide::build(facts, mika, lang, now);
            if (!row.port) {
                // A card with a guessed port would fail on the day it is needed.
                EXPECT_FALSE(guide.card.has_value());
                EXPECT_FALSE(guide.steps[0].done);
                continue;
            }
            ASSERT_TRUE(guide.card.has_value());
            const std::string port = std::to_string(*row.port);
            // The line breaks and the indent are part of the search, so the command must stand
            // alone on its line with nothing before or after it.
            EXPECT_NE(guide.card->find("\n   ssh -p " + port + " root@192.168.1.20\n"),
                      std::string::npos)
                << *guide.card;
            // The same login with a separate known hosts file. The boot image's server can answer
            // at the running system's address with another host key, and ssh would object if both
            // were kept in one file.
            EXPECT_NE(
                guide.card->find("\n   ssh -o UserKnownHostsFile=~/.ssh/known_hosts_unlock -p " +
                                 port + " root@192.168.1.20\n"),
                std::string::npos);
            EXPECT_NE(guide.card->find("\n   cryptroot-unlock\n"), std::string::npos);
        }
    }
}

// Switches to the dracut server and gives the boot image a fixed address that differs from the
// running one. Port, unlock command and address on the card must all come from the boot image's
// facts, not from the identity.
TEST(LinuxGuide, TheCardFollowsTheToolAndTheBootImagesOwnAddress) {
    Facts facts = ready();
    linuxOf(facts).bootSSH->tool = BootSSHTool::dracutSshd;
    linuxOf(facts).bootSSH->port = 22;
    linuxOf(facts).bootSSH->unlockCommand = "systemd-tty-ask-password-agent";
    linuxOf(facts).bootImageBuilder = BootImageBuilder::dracut;
    // In the kernel's ip= format the first field is the computer's own address, here ending in
    // .30, then come an empty server, the gateway, the netmask, an empty host name and the device.
    // The closing "off" turns off autoconfiguration only, unlike a value that is "off" as a whole.
    linuxOf(facts).promptNetwork =
        PromptNetwork{"192.168.1.30::192.168.1.1:255.255.255.0::eth0:off", "/proc/cmdline", false};
    facts.notedCardAddress = "192.168.1.20";
    const auto guide = Guide::build(facts, mika, Lang::en, now);
    ASSERT_TRUE(guide.card.has_value());
    EXPECT_NE(guide.card->find("\n   ssh -p 22 root@192.168.1.30\n"), std::string::npos);
    EXPECT_NE(guide.card->find("\n   systemd-tty-ask-password-agent\n"), std::string::npos);
    EXPECT_EQ(guide.cardAddress, "192.168.1.30");
    // The kept card named the running address, not the one the boot image takes.
    EXPECT_EQ(guide.outdatedCardAddress, "192.168.1.20");
    // The same dracut setup without a prompt network leaves this step open, so it is the fixed
    // address that completes it.
    EXPECT_TRUE(guide.steps[1].done);
}

// The identity has neither address nor range, so an ssh command cannot be written. The card is
// left out and the second rehearsal step loses its command, but the rehearsal keeps its six steps
// and the alternatives remain.
TEST(LinuxGuide, NoCardWithoutAnAddressButStillARehearsal) {
    Facts facts = ready();
    const auto guide =
        Guide::build(facts, LocalIdentity{"mika", "homeserver", {}, {}}, Lang::ja, now);
    EXPECT_FALSE(guide.card.has_value());
    EXPECT_FALSE(guide.cardAddress.has_value());
    ASSERT_EQ(guide.rehearsal.size(), 6U);
    EXPECT_FALSE(guide.rehearsal[1].command.has_value());
    EXPECT_FALSE(guide.alternatives.empty());
}

// The device name ends up in a command the owner pastes into a shell. A plain path is inserted as
// it is, while one with a semicolon, which would start a second command there, is replaced by the
// word DEVICE.
TEST(LinuxGuide, AlternativesNameOnlyAPlainDevice) {
    Facts facts = ready();
    EXPECT_NE(Guide::build(facts, mika, Lang::en, now)
                  .alternatives[1]
                  .find("sudo systemd-cryptenroll --tpm2-device=auto /dev/sda3,"),
              std::string::npos);
    linuxOf(facts).rootEncryption->device = "/dev/sda3; rm -rf ~";
    const auto alternatives = Guide::build(facts, mika, Lang::en, now).alternatives;
    EXPECT_NE(alternatives[1].find("--tpm2-device=auto DEVICE,"), std::string::npos);
    // The next alternative is searched too, so the odd name must not come through there either.
    EXPECT_EQ(alternatives[2].find("rm -rf"), std::string::npos);
}

// A Linux guide must come back from JSON equal to what went in. A default guide writes no platform
// key, so the key marks the guides that are not for a Mac, and a value the reader does not know
// throws instead of falling back to a default.
TEST(LinuxGuide, KeyedCodingKeepsThePlatform) {
    const auto linux = Guide::build(ready(), mika, Lang::en, now);
    nlohmann::json json = linux;
    EXPECT_EQ(json.at("platform"), "linux");
    EXPECT_EQ(json.get<UnlockGuide>(), linux);
    UnlockGuide mac;
    json = mac;
    EXPECT_FALSE(json.contains("platform"));
    json["platform"] = "windows";
    EXPECT_THROW(json.get<UnlockGuide>(), std::exception);
}

} // namespace
} // namespace quellin
