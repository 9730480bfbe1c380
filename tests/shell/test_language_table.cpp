// The language table: every fact a screen or panel asks of a language number.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "shell/Sprache.h"

namespace vimo {
namespace {

struct Expected {
    double number;
    const char* code;
    int frame;
    std::optional<int> selector;
    int texts;
    bool explanation;
    std::optional<int> wrongFrame, timeOutFrame;
    bool extendedLetters;
};

TEST(LanguageTableTest, EveryNumberAnswersItsCodeFramesAndTexts) {
    const Expected cases[] = {
        {1, "en", 1, 2, 1, true, 1, 2, false},
        {2, "de", 2, 1, 2, true, 3, 4, false},
        {3, "ru", 3, 3, 3, true, 5, 6, true},
        {4, "tr", 4, 4, 4, true, 7, 8, true},
        // Swedish and French: their own frames and catalogue, English built-in texts,
        // no explanation and no restart frame of their own.
        {5, "sv", 5, 5, 1, false, std::nullopt, std::nullopt, false},
        {6, "fr", 6, 6, 1, false, std::nullopt, std::nullopt, false},
        // A stored number outside the table: English code and texts, the clip frame as it
        // stands (the clip logs and ignores a frame it lacks), no selector frame.
        {7, "en", 7, std::nullopt, 1, false, std::nullopt, std::nullopt, false},
        {0, "en", 0, std::nullopt, 1, false, std::nullopt, std::nullopt, false},
        {-1, "en", -1, std::nullopt, 1, false, std::nullopt, std::nullopt, false},
        {2.5, "en", 0, std::nullopt, 1, false, std::nullopt, std::nullopt, false},
        {NAN, "en", 0, std::nullopt, 1, false, std::nullopt, std::nullopt, false},
        {1e300, "en", 0, std::nullopt, 1, false, std::nullopt, std::nullopt, false},
    };
    for (const Expected& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(Sprache::code(c.number), c.code);
        EXPECT_EQ(Sprache::frame(c.number), c.frame);
        EXPECT_EQ(Sprache::selectorFrame(c.number), c.selector);
        EXPECT_EQ(Sprache::textLanguage(c.number), c.texts);
        EXPECT_EQ(Sprache::hasExplanation(c.number), c.explanation);
        EXPECT_EQ(Sprache::restartFrame(c.number, false), c.wrongFrame);
        EXPECT_EQ(Sprache::restartFrame(c.number, true), c.timeOutFrame);
        EXPECT_EQ(Sprache::extendedLetters(c.number), c.extendedLetters);
    }
}

TEST(LanguageTableTest, CodesCataloguesButtonsAndSystemLanguagesMapBothWays) {
    for (const Sprache::Row& r : Sprache::table()) {
        SCOPED_TRACE(r.code);
        EXPECT_EQ(Sprache::row(r.number), &r);
        EXPECT_EQ(Sprache::byButton(r.pageButton), &r);
        EXPECT_EQ(Sprache::fromSystemLanguage(r.code), r.number);
        EXPECT_TRUE(Sprache::knownCode(r.code));
        EXPECT_EQ(Sprache::catalogueFile(r.code), std::string("fragen_") + r.code + ".xml");
    }
    EXPECT_EQ(Sprache::table().size(), 6u);
    EXPECT_EQ(Sprache::byButton("kids_btn"), nullptr);
    for (const char* other : {"", "pt", "de_DE", "EN", "xx"}) {
        EXPECT_FALSE(Sprache::knownCode(other)) << other;
        EXPECT_EQ(Sprache::fromSystemLanguage(other), Sprache::ENGLISH) << other;
    }
    // Brain mode has its own theme count in German and English only.
    for (const char* code : {"de", "en"}) EXPECT_TRUE(Sprache::brainThemeCount(code)) << code;
    for (const char* code : {"ru", "tr", "sv", "fr", "pt", ""}) EXPECT_FALSE(Sprache::brainThemeCount(code)) << code;
}

} // namespace
} // namespace vimo
