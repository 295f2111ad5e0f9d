#pragma once

// Field-by-field comparison of guide steps, so a failure names the field and shows the text.

#include "core/model/UnlockGuide.h"

#include <gtest/gtest.h>

namespace quellin::testing {

inline void expectSameStep(const GuideStep& actual, const GuideStep& expected) {
    EXPECT_EQ(actual.kind, expected.kind);
    EXPECT_EQ(actual.done, expected.done);
    EXPECT_EQ(actual.title, expected.title);
    EXPECT_EQ(actual.goal, expected.goal);
    EXPECT_EQ(actual.why, expected.why);
    EXPECT_EQ(actual.found, expected.found);
    EXPECT_EQ(actual.fix, expected.fix);
    ASSERT_EQ(actual.instructions.size(), expected.instructions.size());
    for (std::size_t i = 0; i < expected.instructions.size(); ++i) {
        SCOPED_TRACE("instruction " + std::to_string(i + 1));
        EXPECT_EQ(actual.instructions[i].text, expected.instructions[i].text);
        EXPECT_EQ(actual.instructions[i].command, expected.instructions[i].command);
    }
    EXPECT_EQ(actual.notes, expected.notes);
    EXPECT_EQ(actual.settingsURL, expected.settingsURL);
    EXPECT_EQ(actual.settingsLabel, expected.settingsLabel);
    EXPECT_EQ(actual.selfDeclared, expected.selfDeclared);
    // Catches any field added later and not compared above.
    EXPECT_TRUE(actual == expected);
}

inline GuideInstruction plain(std::string text) {
    return GuideInstruction{std::move(text), std::nullopt};
}

} // namespace quellin::testing
