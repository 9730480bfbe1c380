// Device profiles, the capabilities they set and the language taken from the locale.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "TestRuntime.h"
#include "platform/system/Capabilities.h"

namespace vimo {
namespace {

using CapabilitiesTest = test::RuntimeTest;

std::string lower(std::string s) {
    // Each char goes through unsigned char because tolower is undefined for negative char values.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// Each profile is applied in turn. Its name, resolution, DPI and OS string must reach
// Capabilities, and its resolution must also reach the stage's screen size.
TEST_F(CapabilitiesTest, EveryProfileReportsItsDevice) {
    struct Case {
        const char* name;
        int x, y;
        double dpi;
        const char* os;
        bool iphone, ipad, mac;  // the substrings the game's device test looks for
    };
    const std::vector<Case> cases = {
        {"phone", 640, 1136, 326, "iPhone OS 12.5 iPhone7,2", true, false, false},
        {"phone-tall", 1170, 2532, 460, "iPhone OS 15.0 iPhone13,2", true, false, false},
        {"tablet", 768, 1024, 132, "iPhone OS 9.3 iPad2,5", true, true, false},
        {"tablet-retina", 1536, 2048, 264, "iPhone OS 12.4 iPad5,3", true, true, false},
        {"tablet-wide", 1668, 2388, 264, "iPhone OS 14.2 iPad8,5", true, true, false},
        {"small", 320, 480, 163, "iPhone OS 6.1 iPhone3,1", true, false, false},
        {"desktop", 768, 1024, 72, "Mac OS 10.15.7", false, false, true},
    };
    std::vector<std::string> expectedNames;
    for (const auto& c : cases) {
        expectedNames.push_back(c.name);
        auto profile = DeviceProfile::find(c.name);
        ASSERT_TRUE(profile) << c.name;
        applyProfile(rt, *profile);
        EXPECT_EQ(Capabilities::profileName(), c.name);
        EXPECT_EQ(Capabilities::screenResolutionX(), c.x) << c.name;
        EXPECT_EQ(Capabilities::screenResolutionY(), c.y) << c.name;
        EXPECT_EQ(Capabilities::screenDPI(), c.dpi) << c.name;
        EXPECT_EQ(Capabilities::os(), c.os);
        std::string os = lower(Capabilities::os());
        EXPECT_EQ(os.find("iphone") != std::string::npos, c.iphone) << c.name;
        EXPECT_EQ(os.find("ipad") != std::string::npos, c.ipad) << c.name;
        EXPECT_EQ(os.find("mac") != std::string::npos, c.mac) << c.name;
        EXPECT_EQ(stage().screenWidth(), c.x);
        EXPECT_EQ(stage().screenHeight(), c.y);
    }
    // names() must list the profiles in exactly the table's order.
    EXPECT_EQ(DeviceProfile::names(), expectedNames);
    EXPECT_EQ(DeviceProfile::defaultProfile().name, "phone");
    // Lookup is case-sensitive, and an empty name finds nothing.
    EXPECT_FALSE(DeviceProfile::find("Phone"));
    EXPECT_FALSE(DeviceProfile::find(""));
}

TEST_F(CapabilitiesTest, ValuesCanBeReplacedAndTheNextRunStartsFromTheDefaults) {
    Capabilities::setProfile(*DeviceProfile::find("tablet"));
    Capabilities::setOs("Linux 6.1");
    Capabilities::setScreenResolution(601, 1000);
    Capabilities::setScreenDPI(199.5);
    Capabilities::setLanguageOverride("de_DE");  // taken as given: a region part stays
    EXPECT_EQ(Capabilities::os(), "Linux 6.1");
    EXPECT_EQ(Capabilities::screenResolutionX(), 601);
    EXPECT_EQ(Capabilities::screenResolutionY(), 1000);
    EXPECT_EQ(Capabilities::screenDPI(), 199.5);
    EXPECT_EQ(Capabilities::language(), "de_DE");

    // A fresh Runtime puts back the phone profile and clears the language override. After that,
    // language() follows the system locale again.
    Runtime next;
    EXPECT_EQ(Capabilities::profileName(), "phone");
    EXPECT_EQ(Capabilities::screenResolutionX(), 640);
    EXPECT_EQ(Capabilities::os(), "iPhone OS 12.5 iPhone7,2");
    EXPECT_EQ(Capabilities::language(), Capabilities::languageFromLocale(Capabilities::systemLocale()));
}

TEST_F(CapabilitiesTest, LanguageFromLocale) {
    struct Case {
        const char* locale;
        const char* language;
    };
    // The language is the leading letters before _, -, . or @, lowercased. So "DE_de" gives "de"
    // and "ast_ES.UTF-8" gives "ast". "C", "POSIX", empty strings, one-letter names, whole words
    // like "german", digits and letters followed by digits all fall back to "en".
    const std::vector<Case> cases = {
        {"de_DE.UTF-8", "de"}, {"ru_RU.UTF-8", "ru"}, {"tr_TR", "tr"}, {"sv_SE.utf8", "sv"}, {"fr", "fr"},
        {"pt_BR", "pt"}, {"DE_de", "de"}, {"sr@latin", "sr"}, {"ast_ES.UTF-8", "ast"}, {"en-GB", "en"},
        {"C", "en"}, {"POSIX", "en"}, {"C.UTF-8", "en"}, {"", "en"}, {"x", "en"}, {"german", "en"},
        {"12_34", "en"}, {"de1", "en"},
    };
    for (const auto& c : cases) EXPECT_EQ(Capabilities::languageFromLocale(c.locale), c.language) << c.locale;
}

TEST_F(CapabilitiesTest, LocaleVariablesInPriorityOrder) {
    struct Case {
        const char *all, *messages, *lang;
        const char* language;
    };
    // The order is LC_ALL, then LC_MESSAGES, then LANG, and an empty value counts as unset. A "C"
    // in LC_ALL still wins and gives "en", even though LC_MESSAGES names German.
    const std::vector<Case> cases = {
        {"ru_RU.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8", "ru"},
        {nullptr, "de_DE.UTF-8", "fr_FR.UTF-8", "de"},
        {"", "", "fr_FR.UTF-8", "fr"},
        {nullptr, nullptr, "tr_TR.UTF-8", "tr"},
        {nullptr, nullptr, nullptr, "en"},
        {"C", "de_DE.UTF-8", nullptr, "en"},
    };
    for (const auto& c : cases) {
        test::ScopedEnv all("LC_ALL", c.all), messages("LC_MESSAGES", c.messages), lang("LANG", c.lang);
        EXPECT_EQ(Capabilities::language(), c.language);
        // An override beats every locale variable. Clearing it with nullopt lets the next case
        // read the environment again.
        Capabilities::setLanguageOverride("sv");
        EXPECT_EQ(Capabilities::language(), "sv");
        Capabilities::setLanguageOverride(std::nullopt);
    }
}

} // namespace
} // namespace vimo
