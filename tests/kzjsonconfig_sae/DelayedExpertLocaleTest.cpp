// The locale that the service sets on the delayed expert reaches the real expert's error
// translation: before the build, during its life, and not at all for a locale without messages.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "errors/ErrorDetails.h"
#include "errors/ErrorLocation.h"
#include "errors/Exception.h"
#include "kzjsonconfig_sae/systemAPIExpert/ExpertImplementation.h"
#include "kzswitch_sae/SystemAPIExpertInfo.h"
#include "sysapi/StubExpert.h"
#include "sysapix/expert/DelayedExpert.h"

namespace kzjsonconfig_sae {
namespace {

// The languages the translator was asked for, across the experts of one test.
std::vector<int32_t> askedLanguages;

// A real expert reduced to its locale and its translation, through the expert implementation.
class TranslatingExpert : public sysapix::StubExpert {
public:
    explicit TranslatingExpert(sysapix::NotificationHandler*) {}

    void setLocale(uint32_t lcid) override { implementation_.setLocale(lcid); }
    int32_t translateCurrentException(std::string* message) override {
        return implementation_.translateCurrentException(message);
    }

private:
    ExpertImplementation implementation_{
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        [](const kzerr::Status&, int32_t language, uint32_t flags, std::string& out) {
            EXPECT_EQ(flags, ExpertImplementation::kTranslationFlags);
            askedLanguages.push_back(language);
            out = "message";
        }};
};

using Delayed = sysapix::DelayedExpert<TranslatingExpert, kzswitch_sae::SystemAPIExpertInfo>;

// The language in which the delayed expert has an error described now.
int32_t languageOfNextMessage(Delayed& expert) {
    askedLanguages.clear();
    std::string message;
    try {
        kzerr::ErrorBuilder(-52006, KZ_ERROR_LOCATION(nullptr)).raise();
    } catch (const kzerr::Exception&) {
        expert.translateCurrentException(&message);
    }
    EXPECT_EQ(message, "message");
    return askedLanguages.size() == 1 ? askedLanguages[0] : -1;
}

TEST(DelayedExpertLocaleTest, ALocaleSetBeforeTheBuildChoosesTheMessageLanguage) {
    Delayed expert(nullptr);
    expert.setLocale(1031);
    std::vector<std::string> names;
    expert.getItemNames(names);                   // builds the real expert
    EXPECT_EQ(languageOfNextMessage(expert), 2);  // German
}

TEST(DelayedExpertLocaleTest, LaterLocalesChangeTheLanguageUnlessTheyHaveNoMessages) {
    Delayed expert(nullptr);
    EXPECT_EQ(languageOfNextMessage(expert), 0);  // English until a locale is set
    const struct {
        uint32_t lcid;
        int32_t language;
    } steps[] = {{1036, 1}, {1049, 1}, {0, 0}};
    for (const auto& step : steps) {
        expert.setLocale(step.lcid);
        EXPECT_EQ(languageOfNextMessage(expert), step.language) << "locale " << step.lcid;
    }
}

}  // namespace
}  // namespace kzjsonconfig_sae
