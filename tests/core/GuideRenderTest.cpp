/*
 * Checks the text that Guide::render makes from an UnlockGuide, and the two lines that
 * Guide::renderAsShown adds to it. A hand-made guide with short marker texts fixes the order,
 * indentation and headings, while guides from Guide::build check the real wording when the Mac
 * comes back by itself, cannot be unlocked, or can be unlocked over SSH. Blank lines and indents
 * are part of what is compared. The expected text for renderAsShown is derived from render, so
 * that test relies on the layout tests for everything but the added lines.
 */
#include "core/guide/Guide.h"

#include <gtest/gtest.h>

using namespace quellin;

namespace {

// A fixed time keeps the results repeatable. It also becomes rehearsedAt in the hand-made guide,
// from which the date beside the tick is taken.
const Time now = timeFromUnixSeconds(1'765'000'000);
const LocalIdentity ann{"ann", "Studio", "192.168.1.5", "192.168.1.0/24"};

std::string linesOf(const std::vector<std::string>& lines) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The newline goes before each line except the first, so the result does not end in one,
        // and neither may the rendered text. An empty entry becomes a blank line.
        out += (i == 0 ? "" : "\n") + lines[i];
    }
    return out;
}

// A small sshUnlock guide that exercises every part of the layout.
UnlockGuide handMadeGuide() {
    // The title, the fix, the settings link and its label must stay out of the output; their
    // marker texts make the whole-text comparison fail if one gets in. done keeps its default,
    // which the expected text shows as ⬜️.
    GuideStep first;
    first.kind = GuideStep::Kind::remoteLogin;
    first.title = "title is not written";
    first.goal = "Goal one";
    first.why = "Why one.";
    first.found = "Found one.";
    first.fix = "fix is not written";
    first.instructions = {{"Do this.", std::nullopt}, {"Run that.", "sudo run that"}};
    first.notes = {"A note."};
    first.settingsURL = "x-apple.systempreferences:not-written";
    first.settingsLabel = "not written";

    // Without instructions or notes this step must shrink to its heading, the found line and the
    // why line. done turns its mark to ✅.
    GuideStep second;
    second.kind = GuideStep::Kind::network;
    second.done = true;
    second.goal = "Goal two";
    second.why = "Why two.";
    second.found = "Found two.";

    UnlockGuide guide;
    guide.situation = GuideSituation::sshUnlock;
    guide.headline = "Headline";
    guide.summary = "Summary start.\n\nSummary end.";
    guide.steps = {first, second};
    // The first value is ok. False gives the ⚠️ mark, and a later test flips it to get ✅.
    guide.afterUnlock =
        GuideNote{false, "Note title", "Note text.", "x-apple.systempreferences:not-written", "x"};
    guide.rehearsal = {{"Try one.", "ssh ann@192.168.1.5"}, {"Try two.", std::nullopt}};
    // The empty line in the card comes out as three spaces, because each card line gets the
    // indent, empty or not. The blank line in the summary stays empty, since the summary is not
    // indented.
    guide.card = "Card top\n\n[1] Card section";
    guide.cardAddress = "192.168.1.5";
    guide.alternatives = {"First way.", "Second way."};
    // Nothing from here down shows in the plain rendering. renderAsShown uses rehearsedAt for the
    // tick, and outdatedCardAddress together with cardAddress for the warning.
    guide.otherWayIn = true;
    guide.rehearsedAt = now;
    guide.outdatedCardAddress = "192.168.1.9";
    guide.loginScreenApps = {"Jump Desktop"};
    return guide;
}

TEST(GuideRenderTest, WholeSSHUnlockLayoutInBothLanguages) {
    // Only the three section headings depend on the language given to render; the other text comes
    // from the guide as it stands. So both languages share one layout and pass in just the
    // headings.
    const auto expected = [](const std::string& rehearsal, const std::string& card,
                             const std::string& alternatives) {
        return linesOf({
            "Headline",
            "",
            "Summary start.",
            "",
            "Summary end.",
            "",
            "⬜️ 1. Goal one",
            "   Found one.",
            "   Why one.",
            "   1) Do this.",
            "   2) Run that.",
            "        sudo run that",
            "   ※ A note.",
            "",
            "✅ 2. Goal two",
            "   Found two.",
            "   Why two.",
            "",
            "⚠️ Note title",
            "   Note text.",
            "",
            "■ " + rehearsal,
            "   1) Try one.",
            "        ssh ann@192.168.1.5",
            "   2) Try two.",
            "",
            "■ " + card,
            "   Card top",
            "   ",
            "   [1] Card section",
            "",
            "■ " + alternatives,
            "   ・First way.",
            "   ・Second way.",
        });
    };
    EXPECT_EQ(Guide::render(handMadeGuide(), Lang::en),
              expected("Try it while you are at home", "The card for when you are locked out",
                       "If you cannot or would rather not prepare"));
    EXPECT_EQ(Guide::render(handMadeGuide(), Lang::ja),
              expected("家にいるうちに試す", "締め出されたときの手順カード",
                       "そろえられない場合の選択肢"));
}

TEST(GuideRenderTest, NoteMarkFollowsWhetherThereIsAWay) {
    auto guide = handMadeGuide();
    // This is the only change to the guide, so the new mark can come from nothing else. The
    // newlines in the search also hold the note to its place after a blank line.
    guide.afterUnlock->ok = true;
    EXPECT_NE(Guide::render(guide, Lang::en).find("\n\n✅ Note title\n   Note text.\n"),
              std::string::npos);
}

TEST(GuideRenderTest, ComesBackIsHeadlineBlankLineAndSummary) {
    Facts facts;
    // These two facts lead to a guide with nothing but a headline and a summary. The exact
    // comparison also shows that no card follows, although ann has an address.
    facts.fileVaultOn = false;
    facts.autoLoginSet = true;
    EXPECT_EQ(Guide::render(Guide::build(facts, ann, Lang::en, now), Lang::en),
              linesOf({"This Mac comes back by itself after a restart", "",
                       "FileVault is off and automatic login is set. After a restart it returns to "
                       "the way it was with nobody touching it. The price is that the disk is "
                       "unprotected if the Mac is stolen."}));
    EXPECT_EQ(
        Guide::render(Guide::build(facts, ann, Lang::ja, now), Lang::ja),
        linesOf({"この Mac は再起動しても自分で戻ります", "",
                 "FileVault "
                 "がオフで、自動ログインが設定されています。再起動のあと、誰も触らなくても元の状態"
                 "に戻ります。そのかわり、Mac が盗まれたときにディスクの中身を守れません。"}));
}

TEST(GuideRenderTest, CannotUnlockInEnglish) {
    Facts facts;
    facts.fileVaultOn = true;
    // macOS 26 is new enough, so the chip alone rules out the unlock here. The result must go from
    // the summary straight to the alternatives, with no steps, rehearsal or card.
    facts.isAppleSilicon = false;
    facts.osMajor = 26;
    EXPECT_EQ(
        Guide::render(Guide::build(facts, ann, Lang::en, now), Lang::en),
        linesOf({
            "This Mac cannot be unlocked from outside",
            "",
            "FileVault (disk encryption) is on, so after a restart caused by an update or a power "
            "cut, startup stops until someone types the password. At that screen Tailscale, remote "
            "desktop apps and Screen Sharing are not running.",
            "",
            "Unlocking over the network needs a Mac with Apple silicon and macOS 26 or later. This "
            "Mac cannot do it, so avoid restarts or use one of the ways below.",
            "",
            "■ If you cannot or would rather not prepare",
            "   ・Update and restart macOS while you are at home. Turn off automatic macOS updates "
            "so it does not restart by itself while you are away.",
            "   ・When you restart it yourself from outside, \"Safe Restart…\" in the menu unlocks "
            "the disk by itself for that one restart and carries on to the login screen (the same "
            "as sudo fdesetup authrestart in Terminal), so there is nothing to unlock over SSH. "
            "Jump Desktop connects while the Mac is still at the login screen, so you get back in "
            "even with no relay at home (tried by the author). Whether it also covers the restart "
            "of an update has not been confirmed.",
            "   ・When the restart comes later, \"Leave the Key for the Next Restart…\" in the "
            "menu leaves the key in advance: the next restart, and only that one, passes the "
            "locked screen by itself (tried by the author with an ordinary restart). FileVault "
            "protects less while the key is waiting, so leave it shortly before the restart. "
            "Whether it also covers the restart of an update has not been confirmed.",
            "   ・A UPS guards against power cuts: a short one no longer restarts the Mac.",
            "   ・Turning FileVault off and setting automatic login brings the Mac back by itself, "
            "but leaves its contents unprotected if it is stolen.",
        }));
}

TEST(GuideRenderTest, CannotUnlockInJapanese) {
    Facts facts;
    facts.fileVaultOn = true;
    facts.isAppleSilicon = true;
    // The other half of the condition: the chip is right, but 25 is one below the required 26.
    facts.osMajor = 25;
    EXPECT_EQ(
        Guide::render(Guide::build(facts, ann, Lang::ja, now), Lang::ja),
        linesOf({
            "この Mac は外から鍵を開けられません",
            "",
            "この Mac は "
            "FileVault（ディスクの暗号化）がオンなので、アップデートや停電で再起動すると、誰かがパ"
            "スワードを入れるまで起動が止まります。その画面では、Tailscale "
            "もリモート操作アプリも画面共有も動いていません。",
            "",
            "ネットワーク越しに鍵を開ける機能は、Apple シリコンの Mac と macOS 26 "
            "以降で使えます。この Mac では使えないので、再起動を避けるか、下の方法を使います。",
            "",
            "■ そろえられない場合の選択肢",
            "   ・macOS "
            "のアップデートと再起動は、家にいるときにします。留守中に勝手に再起動しないよう、macOS "
            "の自動アップデートは切っておきます。",
            "   "
            "・外から自分で再起動するときは、メニューの「安全に再起動…」を使うと、その1回だけディス"
            "クの鍵が自動で開き、ログイン画面まで進みます（ターミナルの sudo fdesetup authrestart "
            "と同じです）。SSH で鍵を開ける手順が要らなくなります。Jump Desktop "
            "は、ログイン画面のうちからそのままつながるので、家に中継役がなくても戻れます（作者が確"
            "認）。アップデートに伴う再起動でも効くかどうかは、確かめられていません。",
            "   "
            "・再起動があとになるときは、メニューの「次の再起動に鍵を預ける…」で先に鍵を預けておけ"
            "ます。次の1回の再起動だけ、鍵のかかった画面を自動で通ります（ふつうの再起動で作者が確"
            "認）。預けているあいだは FileVault "
            "の守りが下がるので、再起動の直前に預けます。アップデートに伴う再起動でも効くかどうかは"
            "、確かめられていません。",
            "   ・停電には無停電電源で備えます。短い停電なら再起動せずに済みます。",
            "   ・FileVault を切って自動ログインにすると自力で戻りますが、Mac "
            "が盗まれたときに中身を守れなくなります。",
        }));
}

// A built guide: every card line appears indented under the card title, and without an
// address the card section goes while the rehearsal and the alternatives stay.
TEST(GuideRenderTest, BuiltSSHUnlockGuideWithAndWithoutTheCard) {
    Facts facts;
    facts.fileVaultOn = true;
    facts.isAppleSilicon = true;
    // Above the minimum of 26, and with Apple silicon, so both conditions for unlocking over the
    // network are met.
    facts.osMajor = 27;
    facts.screenSharingOn = true;

    const auto guide = Guide::build(facts, ann, Lang::en, now);
    // The loop below dereferences the card, so the test has to stop here if there is none.
    ASSERT_TRUE(guide.card);
    std::string cardSection = "\n\n■ The card for when you are locked out";
    std::string::size_type start = 0;
    // Rebuilds the card as render should write it, each line behind a newline and three spaces.
    // The loop has no condition: at the last line find gives npos, substr takes the rest, and the
    // break comes after that line is added. For "a\n\nb" the pieces are "a", "" and "b".
    for (auto end = guide.card->find('\n');; end = guide.card->find('\n', start)) {
        cardSection +=
            "\n   " + guide.card->substr(start, end == std::string::npos ? end : end - start);
        if (end == std::string::npos) {
            break;
        }
        // Must move past the newline before the loop searches again from start; without the + 1 it
        // would find the same newline for ever.
        start = end + 1;
    }
    const auto text = Guide::render(guide, Lang::en);
    // The search text runs on into the next heading, so nothing may stand between the last card
    // line and the alternatives.
    EXPECT_NE(text.find(cardSection + "\n\n■ If you cannot or would rather not prepare\n"),
              std::string::npos);
    EXPECT_NE(text.find("\n   1) Decide which device"), std::string::npos);

    // The facts are unchanged, so the missing identity alone takes the card away.
    const auto noCard = Guide::render(Guide::build(facts, std::nullopt, Lang::en, now), Lang::en);
    EXPECT_EQ(noCard.find("■ The card for when you are locked out"), std::string::npos);
    EXPECT_NE(noCard.find("\n\n■ Try it while you are at home\n"), std::string::npos);
    EXPECT_NE(noCard.find("\n\n■ If you cannot or would rather not prepare\n"), std::string::npos);
}

} // namespace

TEST(GuideRenderTest, AsShownAddsTheTrialTickAndTheCardWarning) {
    // 1765000000 is 2025-12-06 in UTC.
    struct Row {
        const char* name;
        bool rehearsed;
        bool outdated;
        Lang lang;
        std::string tick;
        std::string warning; ///< empty: none
    };
    // The tick line is present in each row: without a trial it has an empty box and no date. The
    // warning, by contrast, disappears completely when the card is current.
    const std::vector<Row> rows{
        {"tried, old card", true, true, Lang::en, "   ✅ Tried it, and it worked (2025-12-06)",
         "   ⚠️ The address has changed from the one on the card you kept (192.168.1.9) to "
         "192.168.1.5. Take the card again."},
        {"not tried, card current", false, false, Lang::en, "   ⬜️ Tried it, and it worked",
         ""},
        {"tried, old card, Japanese", true, true, Lang::ja,
         "   ✅ 試して、うまくいった（2025-12-06）",
         "   ⚠️ 前に控えたカードのアドレス（192.168.1.9）から 192.168.1.5 "
         "に変わっています。控え直してください。"},
        {"not tried, Japanese", false, false, Lang::ja, "   ⬜️ 試して、うまくいった",
         ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto guide = handMadeGuide();
        // handMadeGuide starts with both values set, so a row only has to take them away.
        if (!row.rehearsed) {
            guide.rehearsedAt.reset();
        }
        if (!row.outdated) {
            guide.outdatedCardAddress.reset();
        }
        // The plain rendering with the two lines where the window shows them.
        auto expected = Guide::render(guide, row.lang);
        // Starting from the last rehearsal instruction skips the rehearsal's own ■ heading, which
        // would otherwise match first. The + 2 below steps over the two newlines, so the next
        // search stops at the end of the card's title line.
        const auto cardTitle = expected.find("\n\n■ ", expected.find("   2) Try two."));
        const auto cardLines = expected.find('\n', cardTitle + 2);
        // With no warning nothing may be inserted, since the newline alone would add a blank line
        // under the title.
        if (!row.warning.empty()) {
            expected.insert(cardLines, "\n" + row.warning);
        }
        // Goes in after the warning because its place is earlier in the text. Inserted first, it
        // would push the card title along and leave cardLines pointing too early.
        expected.insert(cardTitle, "\n" + row.tick);
        EXPECT_EQ(Guide::renderAsShown(guide, row.lang), expected);
    }
}

TEST(GuideRenderTest, AsShownWritesNoWarningWithoutTheCurrentAddress) {
    auto guide = handMadeGuide();
    // The old card address stays set. The warning names both the old and the current address, so
    // one of them alone must not produce it.
    guide.cardAddress.reset();
    EXPECT_FALSE(Guide::cardAddressWarning(guide, Lang::en));
    EXPECT_EQ(Guide::renderAsShown(guide, Lang::en).find("The address has changed"),
              std::string::npos);
}
