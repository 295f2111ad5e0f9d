// The simulated Linux computers of examples/linux through the real program: their report as
// JSON and as the menu, in both languages, naming the system and never a Mac.

#include "tests/cli/CliWorkspace.h"

#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>

using namespace quellin::testing;

namespace {

// Words that must not appear in output for a Linux computer, in either language. The \b on both
// sides limits "Mac" to the whole word, so "Machine" would not count.
const std::regex macWords(R"(\bMac\b|macOS|FileVault|System Settings|システム設定)");

// What one simulated computer must report. `levels` is compared in full and in order, while
// `menuLines` is only a selection whose order does not matter.
struct Example {
    const char* name;
    // The complete last line of the menu, one for each language.
    const char* footerEn;
    const char* footerJa;
    /// Every result's id and level, in the order shown.
    std::vector<std::pair<std::string, std::string>> levels;
    /// Lines the English menu holds.
    std::vector<std::string> menuLines;
};

const std::vector<Example>& examples() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The counts in the menu lines follow from the levels: ubuntu-desktop-sleeps has two
    // "fail" results, sleep and door, which makes "2 problems", and its "warn" is not counted.
    // Results that do not apply are missing rather than marked: here tailscaleKey is listed
    // exactly where tailscale is "ok", and only the laptop has a lid.
    static const std::vector<Example> all{
        {"debian-server-ready",
         "Doravik Check 0.10.4 on Debian GNU/Linux 12",
         "Doravik Check 0.10.4（Debian GNU/Linux 12 で実行中）",
         {{"sleep", "ok"},
          {"network", "ok"},
          {"tailscale", "ok"},
          {"door", "ok"},
          {"rebootLogin", "info"},
          {"powerRestart", "info"},
          {"osUpdate", "ok"},
          {"tailscaleKey", "ok"},
          {"disk", "ok"}},
         {"[ok] No problems found", "ℹ️ Everything is in place. Try it once at home",
          "    ✅ The boot image has an SSH server with your key",
          "✅ There is a way in from outside"}},
        {"ubuntu-desktop-sleeps",
         "Doravik Check 0.10.4 on Ubuntu 24.04",
         "Doravik Check 0.10.4（Ubuntu 24.04 で実行中）",
         {{"sleep", "fail"},
          {"network", "ok"},
          {"tailscale", "info"},
          {"door", "fail"},
          {"rebootLogin", "warn"},
          {"powerRestart", "info"},
          {"osUpdate", "ok"},
          {"disk", "ok"}},
         {"[fail] Not reachable as it stands (2 problems)", "❌ Sleeps after 20 min",
          "❌ No way in from outside", "⚠️ A restart leaves no way in"}},
        {"laptop-lid-reboots",
         "Doravik Check 0.10.4 on Debian GNU/Linux 12",
         "Doravik Check 0.10.4（Debian GNU/Linux 12 で実行中）",
         {{"sleep", "ok"},
          {"lid", "info"},
          {"network", "ok"},
          {"tailscale", "fail"},
          {"door", "ok"},
          {"rebootLogin", "warn"},
          {"osUpdate", "warn"},
          {"updateWaiting", "info"},
          {"disk", "warn"}},
         {"ℹ️ Closing the lid puts it to sleep", "❌ Tailscale is not running",
          "⚠️ A restart locks you out (0 of 3 ready)",
          "⚠️ Updates restart this computer by themselves",
          "ℹ️ An update is waiting for a restart (linux-image-6.1.0-29-amd64 and 1 more)",
          "⚠️ Only 8 GB of disk space left"}},
        {"fedora-tpm2",
         "Doravik Check 0.10.4 on Fedora Linux 41",
         "Doravik Check 0.10.4（Fedora Linux 41 で実行中）",
         {{"sleep", "ok"},
          {"network", "ok"},
          {"tailscale", "ok"},
          {"door", "ok"},
          {"rebootLogin", "ok"},
          {"powerRestart", "info"},
          {"osUpdate", "ok"},
          {"tailscaleKey", "ok"},
          {"disk", "ok"}},
         {"✅ Comes back by itself after a restart", "✅ Never sleeps"}},
        {"container",
         "Doravik Check 0.10.4 on Debian GNU/Linux 12",
         "Doravik Check 0.10.4（Debian GNU/Linux 12 で実行中）",
         {{"sleep", "info"},
          {"network", "ok"},
          {"tailscale", "info"},
          {"door", "fail"},
          {"rebootLogin", "info"},
          {"powerRestart", "info"},
          {"osUpdate", "info"},
          {"disk", "ok"}},
         {"ℹ️ Could not read the sleep setting",
          "ℹ️ Could not check what happens after a restart",
          "ℹ️ Could not read the automatic update setting"}},
    };
    return all;
}

// Splits at newlines and keeps only lines that end in one: "a\n\n" gives "a" and an empty line,
// while "a\nb" gives just "a". Text without a newline gives no lines at all, so callers check for
// that before they use front() or back().
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // `end` gets its value in the condition, before the body uses it, and the next search starts
    // just past the newline that was found.
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

// Fails for every line of `expected` that `output` does not hold as a whole line.
void expectLines(const std::string& output, const std::vector<std::string>& expected) {
    const auto lines = linesOf(output);
    for (const auto& line : expected) {
        // EXPECT rather than ASSERT, so one run names every missing line.
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line << "\n"
                                                                            << output;
    }
}

TEST(LinuxExamples, JsonAndMenuInBothLanguages) {
    for (const auto& example : examples()) {
        SCOPED_TRACE(example.name);
        // A new workspace for each computer, so no file of one example is left over for the next.
        Workspace workspace;
        workspace.useLinuxExample(example.name);
        for (const char* lang : {"en_US.UTF-8", "ja_JP.UTF-8"}) {
            SCOPED_TRACE(lang);
            const bool english = std::string(lang).starts_with("en");
            const auto json = workspace.run({"--print-json"}, lang);
            // Stops the test here, because parse() would throw on the output of a failed run and
            // hide the message in err.
            ASSERT_EQ(json.status, 0) << json.err;
            EXPECT_EQ(json.err, "");
            EXPECT_FALSE(std::regex_search(json.out, macWords)) << json.out;
            const auto report = nlohmann::json::parse(json.out);
            std::vector<std::pair<std::string, std::string>> levels;
            for (const auto& result : report["results"]) {
                levels.emplace_back(result["id"], result["level"]);
            }
            // Compares ids, levels and order at once, so an extra, missing or moved result fails.
            // The levels must be the same in both languages.
            EXPECT_EQ(levels, example.levels);

            const auto menu = workspace.run({"--print-menu"}, lang);
            ASSERT_EQ(menu.status, 0) << menu.err;
            EXPECT_FALSE(std::regex_search(menu.out, macWords)) << menu.out;
            const auto lines = linesOf(menu.out);
            ASSERT_FALSE(lines.empty());
            // back() is the last line that ends in a newline, so a footer printed without one
            // would fail here.
            EXPECT_EQ(lines.back(), english ? example.footerEn : example.footerJa);
            // The expected lines are in English only. The Japanese run is held by its levels, its
            // footer and the search for Mac words.
            if (english) {
                expectLines(menu.out, example.menuLines);
            }
        }
    }
}

// The guide as text, read on a server over SSH: its situation first, the steps that fit
// the computer, and on the ready server the exact commands of the card.
TEST(LinuxExamples, PrintGuideSpeaksOfThisComputerAndItsBootImage) {
    struct Case {
        const char* name;
        const char* headlineEn;
        const char* headlineJa;
        std::vector<std::string> englishLines;
    };
    // The three situations differ: steps that are ready or still open, a computer that needs none,
    // and one that could not be checked. Where the list of lines is empty, only the headline and
    // the absence of Mac words are tested. The leading spaces belong to the expected text, since
    // commands are indented more deeply than the steps they belong to.
    const std::vector<Case> cases{
        {"debian-server-ready",
         "Everything is in place. Try it once at home",
         "準備はそろいました。家で一度試してください",
         {"✅ 1. Put an SSH server with your key in the boot image",
          "✅ 2. Be on the network at the passphrase prompt",
          "✅ 3. Keep a way onto your home network", "      ssh -p 2222 root@192.168.1.20",
          "      cryptroot-unlock",
          "      Turn on Tailscale on the device in your hand. (relay: Apple TV)"}},
        {"laptop-lid-reboots",
         "0 of 3 ready (3 to go)",
         "準備 0/3（あと3つ）",
         {"⬜️ 1. Put an SSH server with your key in the boot image",
          "        sudo apt install dropbear-initramfs", "        sudo update-initramfs -u",
          "   This computer is on Wi-Fi, and the boot image brings up wired Ethernet only."}},
        {"fedora-tpm2",
         "This computer comes back by itself after a restart",
         "このコンピュータは再起動しても自分で戻ります",
         {}},
        {"ubuntu-desktop-sleeps",
         "A restart leaves no way in",
         "再起動すると入口がなくなります",
         {"The disk holding / is not encrypted, so a restart does not stop at a passphrase "
          "prompt."}},
        {"container",
         "Could not check what happens after a restart",
         "再起動後の動きを確かめられませんでした",
         {}},
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.name);
        Workspace workspace;
        workspace.useLinuxExample(example.name);
        for (const char* lang : {"en_US.UTF-8", "ja_JP.UTF-8"}) {
            SCOPED_TRACE(lang);
            const bool english = std::string(lang).starts_with("en");
            const auto guide = workspace.run({"--print-guide"}, lang);
            ASSERT_EQ(guide.status, 0) << guide.err;
            EXPECT_EQ(guide.err, "");
            EXPECT_FALSE(std::regex_search(guide.out, macWords)) << guide.out;
            const auto lines = linesOf(guide.out);
            ASSERT_FALSE(lines.empty());
            // The headline has to be the very first line, ahead of the steps.
            EXPECT_EQ(lines.front(), english ? example.headlineEn : example.headlineJa);
            if (english) {
                expectLines(guide.out, example.englishLines);
            }
        }
    }
}

TEST(LinuxExamples, RestartOffersAreUnsupportedWithTheReason) {
    Workspace workspace;
    workspace.useLinuxExample("debian-server-ready");
    // An offer that does not exist on this system is still an answer, so the run ends with status
    // 0 and gives the reason in place of a script to use.
    const auto offer = workspace.run({"--print-safe-restart"});
    ASSERT_EQ(offer.status, 0);
    EXPECT_TRUE(offer.out.starts_with(
        "[unsupported] Not available on this computer\n\nOn Linux there is no restart past the "
        "disk's passphrase prompt to prepare from here. Restart it while you are at home, or "
        "unlock it over SSH at the prompt.\n"))
        << offer.out;
    // The second offer is checked in Japanese and only up to its headline, which shows that the
    // state applies to both flags.
    const auto key = workspace.run({"--print-key-deposit"}, "ja_JP.UTF-8");
    EXPECT_TRUE(key.out.starts_with("[unsupported] このコンピュータでは使えません\n")) << key.out;
}

TEST(LinuxExamples, AToolThatHangsOrLiesIsAnUnreadFact) {
    Workspace workspace;
    workspace.useLinuxExample("debian-server-ready");
    // lsblk hangs past its limit; systemctl prints what it prints without systemd.
    writeFile(workspace.root() / "usr/bin/lsblk", "#!/bin/sh\nexec sleep 30\n");
    // The message goes to standard error with status 1, so the program gets no output to read and
    // must not take that for an answer.
    writeFile(workspace.root() / "usr/bin/systemctl",
              "#!/bin/sh\necho \"System has not been booted with systemd as init system (PID 1). "
              "Can't operate.\" >&2\nexit 1\n");
    // Neither broken tool may fail the run: the report still comes out as JSON with status 0.
    const auto json = workspace.run({"--print-json"});
    ASSERT_EQ(json.status, 0) << json.err;
    const auto report = nlohmann::json::parse(json.out);
    // Titles are looked up by id, so the order of the results does not matter. An id that is
    // missing from the report gives an empty title and fails the comparison.
    std::map<std::string, std::string> titles;
    for (const auto& result : report["results"]) {
        titles[result["id"]] = result["title"];
    }
    // With working tools the same computer says that everything is in place, so an unread disk
    // must take that claim back instead of reporting a problem.
    EXPECT_EQ(titles["rebootLogin"], "Could not check what happens after a restart");
    EXPECT_EQ(titles["sleep"], "Never sleeps"); // logind alone, at its defaults
}

} // namespace
