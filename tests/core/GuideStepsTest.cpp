/*
 * Checks that Guide::steps returns remote login, network and relay in that order, and that
 * Guide::quoted uses the marks of each language. The nested loops combine two sets of facts, two
 * languages and an identity present or absent, which makes 8 cases.
 */
#include "core/guide/Guide.h"

#include <gtest/gtest.h>

using namespace quellin;

TEST(GuideSteps, ThreeStepsInTheirOrderWhateverTheFacts) {
    Facts allInPlace;
    allInPlace.remoteLoginOn = true;
    allInPlace.wiredNetwork = true;
    allInPlace.homeRelayFound = true;
    struct Row {
        const char* name;
        Facts facts;
        bool done;
    };
    // The three facts set above are together enough to mark all three steps done; with default
    // Facts none of them is.
    const std::vector<Row> rows{{"nothing known", Facts{}, false},
                                {"all in place", allInPlace, true}};
    const LocalIdentity identity{"ann", std::nullopt, "192.168.1.20", "192.168.1.0/24"};
    for (const auto& row : rows) {
        for (const auto lang : {Lang::en, Lang::ja}) {
            for (const auto& id :
                 {std::optional<LocalIdentity>{}, std::optional<LocalIdentity>{identity}}) {
                SCOPED_TRACE(std::string(row.name) + ", " + std::string(rawValue(lang)) +
                             (id ? ", with identity" : ", no identity"));
                const auto steps =
                    Guide::steps(row.facts, id, lang, timeFromUnixSeconds(1'765'000'000));
                // Has to stop the test on a wrong count, because the lines below index the steps
                // directly.
                ASSERT_EQ(steps.size(), 3u);
                EXPECT_EQ(steps[0].kind, GuideStep::Kind::remoteLogin);
                EXPECT_EQ(steps[1].kind, GuideStep::Kind::network);
                EXPECT_EQ(steps[2].kind, GuideStep::Kind::relay);
                for (const auto& step : steps) {
                    EXPECT_EQ(step.done, row.done);
                    // The caption goes with the link, never one without the other.
                    EXPECT_EQ(step.settingsURL.has_value(), step.settingsLabel.has_value());
                    EXPECT_FALSE(step.selfDeclared);
                }
            }
        }
    }
}

TEST(GuideSteps, QuotingANameInBothLanguages) {
    EXPECT_EQ(Guide::quoted("Apple TV", Lang::en), "\"Apple TV\"");
    EXPECT_EQ(Guide::quoted("Apple TV", Lang::ja), "「Apple TV」");
    // An empty name still gets its pair of marks.
    EXPECT_EQ(Guide::quoted("", Lang::en), "\"\"");
    EXPECT_EQ(Guide::quoted("中継役", Lang::ja), "「中継役」");
}
