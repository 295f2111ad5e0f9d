// The readers of Linux's files and tools, fed the files the Debian packages ship and output
// captured on real systems, plus the odd forms those formats allow.

#include "core/base/ShellAssignments.h"
#include "core/parsers/AptConfigParser.h"
#include "core/parsers/CrypttabParser.h"
#include "core/parsers/DropbearOptionsParser.h"
#include "core/parsers/GsettingsParser.h"
#include "core/parsers/IniParser.h"
#include "core/parsers/KdePowerParser.h"
#include "core/parsers/KernelCommandLine.h"
#include "core/parsers/LogindConfig.h"
#include "core/parsers/LsblkParser.h"
#include "core/parsers/ProcNetTcpParser.h"
#include "core/parsers/SshdConfigParser.h"
#include "core/parsers/SystemctlParser.h"
#include "core/platform/OSRelease.h"
#include "tests/support/FixtureFile.h"

#include <cmath>
#include <gtest/gtest.h>

namespace quellin {
namespace {

using testing::fixture;

// Feeds each reader a text, either a fixture file or a short string, and compares the parsed value
// with the expected one, mostly in tables of input and result. The readers share no state, and
// where several files are merged, as for logind and apt, the test applies them in order to one
// settings object. Much of the work lies in keeping two answers apart: a setting that is absent,
// which often has a default, and one that is there but cannot be understood, which comes back
// empty.
TEST(OSRelease, RealFilesGiveTheFootersName) {
    const struct {
        const char* file;
        const char* shown;
        const char* packageFamily;
    } rows[] = {
        {"linux/os-release-debian-12", "Debian GNU/Linux 12", "debian"},
        {"linux/os-release-ubuntu-24.04", "Ubuntu 24.04", "debian"},
        {"linux/os-release-fedora-41", "Fedora Linux 41", "fedora"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file);
        const auto release = readOSRelease(fixture(row.file));
        EXPECT_EQ(release.shownName(), row.shown);
        // isLike accepts the system's own family as well as one it derives from: Debian counts as
        // "debian", and so does Ubuntu.
        EXPECT_TRUE(release.isLike(row.packageFamily));
    }
    // The format's defaults stand in for what is missing; a rolling system has no version.
    EXPECT_EQ(readOSRelease("").shownName(), "Linux");
    // The value is unquoted with an escaped space, and the lines end in CRLF. Neither the
    // backslash nor the carriage return may reach the name.
    EXPECT_EQ(readOSRelease("NAME=Arch\\ Linux\r\nID=arch\r\n").shownName(), "Arch Linux");
}

// Covers quoting, escapes, comments and order as a shell treats them. Adjacent quoted parts join
// into one value, a hash starts a comment only at the beginning of a word, and the last assignment
// wins. Values that would need the shell to run something or expand a variable are reported as
// unknown, not as their raw text.
TEST(ShellAssignments, ReadsAsShWouldSourceIt) {
    const struct {
        const char* text;
        const char* name;
        const char* value; ///< nullptr: unassigned or unknown
    } rows[] = {
        {"A=1\nA=2\n", "A", "2"},
        {"A='x \"y\" $z'", "A", "x \"y\" $z"},
        {"A=\"a \\\"b\\\" \\\\ \\$c\"", "A", "a \"b\" \\ $c"},
        {"A=one\\ two", "A", "one two"},
        {"A=\"-p\"' 2222'", "A", "-p 2222"},
        {"export A=\"x\"", "A", "x"},
        {"A=x # comment", "A", "x"},
        {"A=x#y", "A", "x#y"},
        {"A=\"first\nsecond\"", "A", "first\nsecond"},
        {"A=x\r\nB=y\r\n", "A", "x"},
        {"A=1; B=2", "B", "2"},
        {"A=1 somecommand", "A", nullptr}, // only the command's environment
        {"A=\"$HOME/x\"", "A", nullptr},   // an expansion: not known by reading
        {"A=`date`", "A", nullptr},
        {"A=1\nA=$B", "A", nullptr},         // the last assignment decides
        {"A=1\nB='unclosed\nA=2", "A", "1"}, // sh stops at the syntax error
        {"# A=1", "A", nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        const auto assignments = readShellAssignments(row.text);
        const auto* value = assignments.find(row.name);
        // find() gives nullptr both for a name that was not assigned and for one whose value
        // cannot be known, so the table needs one marker for the two.
        if (row.value == nullptr) {
            EXPECT_EQ(value, nullptr);
        } else {
            ASSERT_NE(value, nullptr);
            EXPECT_EQ(*value, row.value);
        }
    }
    // The unknown set tells those two cases apart: the name is listed here because it was
    // assigned, though to something that reading alone cannot resolve.
    EXPECT_TRUE(readShellAssignments("A=\"$HOME\"").unknown.contains("A"));
}

// Runs the reader on the boot image's configuration files and checks that a line commented out and
// a variable set to nothing are told apart.
TEST(ShellAssignments, TheBootImagesFilesAsShipped) {
    // Everything in dropbear.conf is commented out; initramfs.conf sets DEVICE empty.
    EXPECT_EQ(readShellAssignments(fixture("linux/dropbear.conf-dropbear-initramfs-2022.83"))
                  .find("DROPBEAR_OPTIONS"),
              nullptr);
    const auto initramfs =
        readShellAssignments(fixture("linux/initramfs.conf-initramfs-tools-0.142"));
    // IP is not assigned in this file and gives nullptr, while DEVICE is assigned an empty value
    // and gives a pointer to an empty string.
    EXPECT_EQ(initramfs.find("IP"), nullptr);
    ASSERT_NE(initramfs.find("DEVICE"), nullptr);
    EXPECT_EQ(*initramfs.find("DEVICE"), "");
    EXPECT_EQ(*initramfs.find("COMPRESS"), "zstd");
}

// The letter p may end a group of flags and take the next word, as in "-sjkp 2222", or have the
// number attached, as in "-sp2222". With an address the port follows the last colon, outside any
// brackets. Options that take a value swallow the next word, so the "p" after -c is not read as a
// flag.
TEST(DropbearOptions, EveryFormDropbearTakes) {
    const struct {
        const char* options;
        std::optional<int> port;
    } rows[] = {
        {"", 22},
        {"-p 2222", 2222},
        {"-p2222", 2222},
        {"-I 180 -j -k -p 2222 -s -c cryptroot-unlock", 2222},
        {"-sjkp 2222", 2222},
        {"-sp2222", 2222},
        {"-p 192.168.1.20:2222", 2222},
        {"-p [::]:2222", 2222},
        {"-p [fe80::1%eth0]:4748", 4748},
        {"-p 2222 -p 22", 2222}, // the first of several
        {"-c p -p 2200", 2200},  // a forced command named "p" is not a port
        {"-I 180", 22},
        {"-p", std::nullopt},     // a value missing
        {"-p ssh", std::nullopt}, // not a number
        {"-p 70000", std::nullopt},
        {"2222", std::nullopt}, // dropbear refuses a bare word
        {"-p\t2222\n", 2222},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.options);
        EXPECT_EQ(DropbearOptionsParser::port(row.options), row.port);
    }
}

TEST(LogindConfig, ShippedFileAndDropInsInLogindsOrder) {
    // One object collects all files. Each apply() changes only what its text sets validly, so
    // later files override earlier ones.
    LogindConfig::Settings settings;
    LogindConfig::apply(settings, fixture("linux/logind.conf-systemd-252"));
    EXPECT_EQ(settings, LogindConfig::Settings{}); // every line is a comment: the defaults

    // A drop-in with CRLF, a continued line, a bad value logind would pass over.
    LogindConfig::apply(settings, "[Login]\r\nIdleAction=suspend\r\nIdleActionSec=1h \\\n"
                                  "# a comment inside\n 30min\nHandleLidSwitch=sleep\n"
                                  "[Other]\nIdleAction=poweroff\n");
    // The poweroff value further down stands in the section [Other], so it does not replace the
    // one from [Login].
    EXPECT_EQ(settings.idleAction, "suspend");
    // The backslash continues the value past the comment line, giving "1h 30min": 3600 plus 1800
    // seconds.
    EXPECT_EQ(settings.idleActionSeconds, 5400);
    // "sleep" is not an action logind knows, so the field stays unset instead of holding the bad
    // word.
    EXPECT_EQ(settings.handleLidSwitch, std::nullopt);

    // The files are sorted by name across all directories, not directory by directory. For a name
    // that occurs twice, the directory listed first wins, so 50-local.conf comes from /etc and the
    // vendor's copy is dropped. README is left out because it does not end in .conf.
    const auto order = LogindConfig::dropInOrder({
        {"/etc/systemd/logind.conf.d", {"50-local.conf", "README"}},
        {"/run/systemd/logind.conf.d", {"10-run.conf"}},
        {"/usr/lib/systemd/logind.conf.d", {"50-local.conf", "20-vendor.conf"}},
    });
    EXPECT_EQ(order, (std::vector<std::string>{"/run/systemd/logind.conf.d/10-run.conf",
                                               "/usr/lib/systemd/logind.conf.d/20-vendor.conf",
                                               "/etc/systemd/logind.conf.d/50-local.conf"}));
}

// A span is a sum of numbers with units, with or without spaces between them. A number alone means
// seconds, while a unit alone, a negative number, an unknown unit or an empty text gives no value.
TEST(LogindConfig, TimeSpans) {
    const struct {
        const char* text;
        std::optional<double> seconds;
    } rows[] = {
        {"30min", 1800},      {"90", 90},
        {"1h 30min", 5400},   {"2.5h", 9000},
        {"1d", 86400},        {"300ms20s", 20.3},
        {" 5 min ", 300},     {"min", std::nullopt},
        {"-5", std::nullopt}, {"5 parsecs", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        const auto seconds = LogindConfig::timeSpanSeconds(row.text);
        // Stops the test if one side has a value and the other has none, so the dereferences below
        // are valid.
        ASSERT_EQ(seconds.has_value(), row.seconds.has_value());
        if (seconds) {
            // Fractions such as 300ms plus 20s add up in floating point, so exact equality would
            // be too strict.
            EXPECT_NEAR(*seconds, *row.seconds, 1e-9);
        }
    }
    // "infinity" is a valid span and yields a value, unlike the unreadable texts above.
    EXPECT_TRUE(std::isinf(*LogindConfig::timeSpanSeconds("infinity")));
}

// Reads a table with all kinds of entries, then asks how each one unlocks. Options for TPM2 or
// FIDO2 decide first, then a key file; "none", "-" or a missing third field leave the passphrase.
TEST(Crypttab, EntriesAndHowTheyUnlock) {
    const auto entries = CrypttabParser::read(
        "# <target name> <source device> <key file> <options>\r\n"
        "sda3_crypt UUID=6c1f none luks,discard\r\n"
        "luks-4d7e UUID=4d7e - discard,tpm2-device=auto\n"
        "token UUID=1 none fido2-device=auto\n"
        "data /dev/sdb1 /etc/keys/data.key luks\n"
        "usb UUID=2 /dev/disk/by-label/KEY:/key luks,keyscript=/lib/cryptsetup/scripts/passdev\n"
        "lonely\n"
        "plain UUID=3\n");
    // Eight lines give six entries: the comment is skipped, and so is "lonely", which names no
    // source device. "plain" has no key file or options and still counts.
    ASSERT_EQ(entries.size(), 6U);
    const RootUnlock expected[] = {RootUnlock::passphrase, RootUnlock::tpm2,
                                   RootUnlock::fido2,      RootUnlock::keyFile,
                                   RootUnlock::keyFile,    RootUnlock::passphrase};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(entries[i].name);
        EXPECT_EQ(CrypttabParser::unlockOf(entries[i]), expected[i]);
    }
    // An option with a value returns that value, and a bare flag that is present returns an empty
    // string.
    EXPECT_EQ(entries[1].option("tpm2-device"), "auto");
    EXPECT_EQ(entries[0].option("luks"), "");
}

// Expects the ports on which something listens for connections from other machines. The kernel
// writes addresses and ports in hexadecimal, with the bytes of each address word reversed on a
// little-endian machine, and marks a listening socket with state 0A.
TEST(ProcNetTcp, ListeningPortsOffLoopback) {
    // This CI container: its control service listens on 0.0.0.0:2024.
    EXPECT_EQ(ProcNetTcpParser::listeningPorts(fixture("linux/proc-net-tcp-ci-container.txt")),
              (std::set<int>{2024}));
    const std::string v4 =
        "  sl  local_address rem_address   st\n"
        "   0: 00000000:0016 00000000:0000 0A 00000000:00000000 00:00000000 00000000 0 0 1\n"
        "   1: 0100007F:0277 00000000:0000 0A 00000000:00000000 00:00000000 00000000 0 0 2\n"
        "   2: 1401A8C0:0D3D 00000000:0000 0A 00000000:00000000 00:00000000 00000000 0 0 3\n"
        "   3: 1401A8C0:0016 0201A8C0:D431 01 00000000:00000000 00:00000000 00000000 0 0 4\n"
        "   4: nonsense\n";
    // Hex 0016 is 22 and 0D3D is 3389. Port 0277, which is 631, is bound to loopback, written
    // 0100007F, and is dropped. The fourth line has state 01, an established connection, and the
    // malformed last line is skipped without losing the rest.
    EXPECT_EQ(ProcNetTcpParser::listeningPorts(v4), (std::set<int>{22, 3389}));
    const std::string v6 =
        "  sl  local_address remote_address st\n"
        "   0: 00000000000000000000000001000000:170C 00000000000000000000000000000000:0000 0A x\n"
        "   1: 0000000000000000FFFF00000100007F:170D 00000000000000000000000000000000:0000 0A x\n"
        "   2: 00000000000000000000000000000000:170E 00000000000000000000000000000000:0000 0A x\n";
    // The three ports are 5900, 5901 and 5902. The first is bound to the IPv6 loopback and the
    // second to the IPv4 loopback in its mapped form, so just the third, bound to all addresses,
    // remains.
    EXPECT_EQ(ProcNetTcpParser::listeningPorts(v6), (std::set<int>{5902}));
}

// There are two levels of absence. No volume at all means root was not found or the output was not
// JSON, while a volume without cryptName means root was found and no encrypted layer lies beneath
// it.
TEST(Lsblk, TheVolumeHoldingRoot) {
    const auto plain = LsblkParser::rootVolume(fixture("linux/lsblk-ci-container.json"));
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(plain->cryptName, std::nullopt);

    const auto luks = LsblkParser::rootVolume(fixture("linux/lsblk-luks-lvm.json"));
    ASSERT_TRUE(luks.has_value());
    EXPECT_EQ(luks->cryptName, "sda3_crypt");
    // The device is the partition beneath the encrypted layer, given as the bare name that lsblk
    // prints, without /dev/.
    EXPECT_EQ(luks->cryptDevice, "sda3");

    // lsblk before util-linux 2.37 has one mount point.
    const auto old = LsblkParser::rootVolume(
        R"({"blockdevices": [{"name": "vda", "type": "disk", "mountpoint": null, "children":
            [{"name": "vda1", "type": "part", "mountpoint": "/"}]}]})");
    ASSERT_TRUE(old.has_value());
    EXPECT_EQ(old->cryptName, std::nullopt);
    EXPECT_EQ(LsblkParser::rootVolume(R"({"blockdevices": []})"), std::nullopt);
    EXPECT_EQ(LsblkParser::rootVolume("lsblk: unknown column: MOUNTPOINTS"), std::nullopt);
}

// Applies the shipped files in order to one set of options, then adds texts that override and
// clear them.
TEST(AptConfig, UnattendedUpgradesAsShipped) {
    AptConfigParser::Options options;
    AptConfigParser::apply(options, fixture("linux/01autoremove-apt-2.6.2"));
    AptConfigParser::apply(options, fixture("linux/20auto-upgrades-2.9.1"));
    AptConfigParser::apply(options, fixture("linux/50unattended-upgrades-2.9.1"));
    ASSERT_NE(AptConfigParser::find(options, "APT::Periodic::Unattended-Upgrade"), nullptr);
    // Option names are compared without regard to case, so this finds the same entry as the line
    // above.
    EXPECT_EQ(*AptConfigParser::find(options, "apt::periodic::unattended-upgrade"), "1");
    // Shipped commented out; the nested lists set no option of their own.
    EXPECT_EQ(AptConfigParser::find(options, "Unattended-Upgrade::Automatic-Reboot"), nullptr);
    EXPECT_EQ(AptConfigParser::find(options, "APT::NeverAutoRemove"), nullptr);

    // The block form sets the same names as the long form with double colons. The older line
    // inside the block comment says "false" and comes last, so it would win if comments were not
    // removed.
    AptConfigParser::apply(options, "Unattended-Upgrade {\n  Automatic-Reboot \"true\"; // yes\n"
                                    "  Automatic-Reboot-Time \"02:00\";\n};\n/* old:\n"
                                    "Unattended-Upgrade::Automatic-Reboot \"false\"; */\n");
    EXPECT_EQ(*AptConfigParser::find(options, "Unattended-Upgrade::Automatic-Reboot"), "true");
    // Despite its hash this line is an instruction, not a comment. It removes the named option and
    // those below it, so the reboot time set a moment ago is gone.
    AptConfigParser::apply(options, "#clear Unattended-Upgrade\n");
    EXPECT_EQ(AptConfigParser::find(options, "Unattended-Upgrade::Automatic-Reboot-Time"), nullptr);

    EXPECT_EQ(AptConfigParser::truth("yes"), true);
    EXPECT_EQ(AptConfigParser::truth("0"), false);
    EXPECT_EQ(AptConfigParser::truth("maybe"), std::nullopt);
    // The periodic setting is an interval and not a plain yes or no: "always" and "1d" both mean
    // on, and zero means off.
    EXPECT_TRUE(AptConfigParser::periodicOn("always"));
    EXPECT_TRUE(AptConfigParser::periodicOn("1d"));
    EXPECT_FALSE(AptConfigParser::periodicOn("0"));
    // Names are filtered because apt ignores leftovers in its configuration folder, such as
    // package manager copies and editor backups. Reading them could bring back old settings.
    EXPECT_FALSE(AptConfigParser::isReadName("50unattended-upgrades.dpkg-old"));
    EXPECT_FALSE(AptConfigParser::isReadName("local~"));
    EXPECT_TRUE(AptConfigParser::isReadName("20auto-upgrades"));
}

TEST(IniParser, DnfAutomaticAsShipped) {
    const auto entries = IniParser::read(fixture("linux/automatic.conf-dnf-4.14"));
    // The value is looked up by section and key. A key that is not set gives nullptr, as the next
    // line shows for reboot.
    EXPECT_EQ(*IniParser::lastValue(entries, "commands", "apply_updates"), "no");
    EXPECT_EQ(IniParser::lastValue(entries, "commands", "reboot"), nullptr);
}

// The two generations of Plasma store the same settings in different ways, and both readers turn
// them into one Profile with the idle time in minutes.
TEST(KdePower, PlasmaSixAndFive) {
    // Plasma 6 counts as readable even when nothing is written, and its defaults apply: suspend
    // after 15 minutes. The last value is true here and false in the two profiles where a lid
    // action was written.
    EXPECT_EQ(KdePowerParser::plasma6(""), (KdePowerParser::Profile{15, "suspend", true}));
    // Action 0 switches the timer off, so the minutes become 0. The value under [Battery] is not
    // used, because the profile describes the computer on mains power.
    EXPECT_EQ(KdePowerParser::plasma6("[AC][SuspendAndShutdown]\nAutoSuspendAction=0\n"
                                      "LidAction=0\n[Battery][SuspendAndShutdown]\n"
                                      "AutoSuspendAction=1\n"),
              (KdePowerParser::Profile{0, "ignore", false}));
    const auto five =
        KdePowerParser::plasma5("[AC]\nicon=battery-charging\n\n[AC][SuspendSession]\n"
                                "idleTime=600000\nsuspendType=1\n\n"
                                "[AC][HandleButtonEvents]\nlidAction=32\n");
    ASSERT_TRUE(five.has_value());
    // Plasma 5 stores milliseconds, so 600000 becomes 10 minutes, and its lid action 32 becomes
    // "lock".
    EXPECT_EQ(*five, (KdePowerParser::Profile{10, "lock", false}));
    // Without an [AC] group this reader gives nothing, where the one for Plasma 6 would fall back
    // to defaults.
    EXPECT_EQ(KdePowerParser::plasma5("[Battery][SuspendSession]\nidleTime=1\n"), std::nullopt);
}

// Gathers the short readers, each with a normal input and at least one that must not be taken for
// a value.
TEST(SmallReaders, GsettingsSystemctlCommandLineSshd) {
    EXPECT_EQ(GsettingsParser::text("'suspend'\n"), "suspend");
    // A string from gsettings comes in quotes, so a bare word is not accepted as one.
    EXPECT_EQ(GsettingsParser::text("suspend"), std::nullopt);
    EXPECT_EQ(GsettingsParser::number("1200\n"), 1200);
    // gsettings puts the type before some numbers, and the reader has to skip it.
    EXPECT_EQ(GsettingsParser::number("uint32 900"), 900);
    EXPECT_EQ(GsettingsParser::number("No such schema"), std::nullopt);

    EXPECT_EQ(SystemctlParser::unitState("masked\n"), UnitState::masked);
    // A static unit cannot be enabled by itself, so it does not count as one that starts at boot.
    EXPECT_EQ(SystemctlParser::unitState("static\n"), UnitState::disabled);
    EXPECT_EQ(SystemctlParser::unitState("not-found\n"), UnitState::notFound);
    EXPECT_EQ(
        SystemctlParser::unitState(fixture("linux/systemctl-is-enabled-no-unit-systemd-252.txt")),
        UnitState::notFound);
    // Where systemd is not running, nothing is known about the unit. That must stay distinct from
    // notFound, which says the unit is not installed.
    EXPECT_EQ(SystemctlParser::unitState(fixture("linux/systemctl-without-systemd.txt")),
              std::nullopt);
    EXPECT_EQ(SystemctlParser::unitState(""), std::nullopt);

    // When a parameter is repeated, the last one counts, so the fixed address replaces "dhcp".
    EXPECT_EQ(KernelCommandLine::value("root=/dev/sda1 ip=dhcp quiet ip=192.168.1.20::192.168.1.1:"
                                       "255.255.255.0::eth0:off",
                                       "ip"),
              "192.168.1.20::192.168.1.1:255.255.255.0::eth0:off");
    // The name must match from the start of the word; "vip" merely ends in it.
    EXPECT_EQ(KernelCommandLine::value("quiet vip=1", "ip"), std::nullopt);
    EXPECT_EQ(KernelCommandLine::value("x=\"a b\" ip=off", "x"), "a b");

    // Several Port lines add up instead of replacing each other. The keyword may be in lower case
    // and joined by an equals sign. The one after Match is left out, since it stands in a
    // conditional block and not among the global settings.
    EXPECT_EQ(SshdConfigParser::ports("#Port 22\nport=2222\r\nPort 2200\nMatch User x\nPort 9\n"),
              (std::set<int>{2222, 2200}));
    // The Include line adds no port by itself, and with no Port line in the text sshd's default of
    // 22 applies.
    EXPECT_EQ(SshdConfigParser::ports("Include /etc/ssh/sshd_config.d/*.conf\n"),
              std::set<int>{22});
}

} // namespace
} // namespace quellin
