/*
 * Holds the five texts of Guide::alternatives to their exact wording and order, once per language.
 * The function is given only a language, so the texts are the same for every Mac. Both lists go
 * through one helper that compares the lengths first and then text by text, and any change of
 * wording in the guide has to be repeated here.
 */
#include "core/guide/Guide.h"

#include <gtest/gtest.h>

using namespace quellin;

namespace {

// Returns void because a fatal ASSERT needs that. The length check comes first so that actual[i]
// stays within bounds, and a failure there leaves this helper only, not the calling test.
void expectSameTexts(const std::vector<std::string>& actual,
                     const std::vector<std::string>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Counts from one, so a failure names the alternative as a reader would count it.
        SCOPED_TRACE("alternative " + std::to_string(i + 1));
        EXPECT_EQ(actual[i], expected[i]);
    }
}

TEST(GuideAlternativesTest, FiveAlternativesInEnglish) {
    // Neighbouring literals join into one text and only a comma starts the next. Losing a comma
    // would merge two alternatives and fail the length check with four expected instead of five.
    expectSameTexts(
        Guide::alternatives(Lang::en),
        {
            "Update and restart macOS while you are at home. Turn off automatic macOS updates so "
            "it does not restart by itself while you are away.",
            "When you restart it yourself from outside, \"Safe Restart…\" in the menu unlocks the "
            "disk by itself for that one restart and carries on to the login screen (the same as "
            "sudo fdesetup authrestart in Terminal), so there is nothing to unlock over SSH. Jump "
            "Desktop connects while the Mac is still at the login screen, so you get back in even "
            "with no relay at home (tried by the author). Whether it also covers the restart of an "
            "update has not been confirmed.",
            "When the restart comes later, \"Leave the Key for the Next Restart…\" in the menu "
            "leaves the key in advance: the next restart, and only that one, passes the locked "
            "screen by itself (tried by the author with an ordinary restart). FileVault protects "
            "less while the key is waiting, so leave it shortly before the restart. Whether it "
            "also covers the restart of an update has not been confirmed.",
            "A UPS guards against power cuts: a short one no longer restarts the Mac.",
            "Turning FileVault off and setting automatic login brings the Mac back by itself, but "
            "leaves its contents unprotected if it is stolen.",
        });
}

TEST(GuideAlternativesTest, FiveAlternativesInJapanese) {
    // The literals break in the middle of words to keep the lines short, and no break belongs to
    // the text. The spaces around Latin words do belong to it.
    expectSameTexts(
        Guide::alternatives(Lang::ja),
        {
            "macOS "
            "のアップデートと再起動は、家にいるときにします。留守中に勝手に再起動しないよう、macOS "
            "の自動アップデートは切っておきます。",
            "外から自分で再起動するときは、メニューの「安全に再起動…」を使うと、その1回だけディスク"
            "の鍵が自動で開き、ログイン画面まで進みます（ターミナルの sudo fdesetup authrestart "
            "と同じです）。SSH で鍵を開ける手順が要らなくなります。Jump Desktop "
            "は、ログイン画面のうちからそのままつながるので、家に中継役がなくても戻れます（作者が確"
            "認）。アップデートに伴う再起動でも効くかどうかは、確かめられていません。",
            "再起動があとになるときは、メニューの「次の再起動に鍵を預ける…」で先に鍵を預けておけま"
            "す。次の1回の再起動だけ、鍵のかかった画面を自動で通ります（ふつうの再起動で作者が確認"
            "）。預けているあいだは FileVault "
            "の守りが下がるので、再起動の直前に預けます。アップデートに伴う再起動でも効くかどうかは"
            "、確かめられていません。",
            "停電には無停電電源で備えます。短い停電なら再起動せずに済みます。",
            "FileVault を切って自動ログインにすると自力で戻りますが、Mac "
            "が盗まれたときに中身を守れなくなります。",
        });
}

} // namespace
