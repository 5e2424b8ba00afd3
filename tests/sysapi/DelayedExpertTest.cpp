// The delayed expert: it answers who it is and keeps the locale without building the real
// expert, builds it once on the first call that needs it (also when several threads ask at
// once), hands it the remembered locale, retries a failed build, and forwards every operation
// with its arguments, results and exceptions unchanged.
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "kzswitch_sae/SystemAPIExpertInfo.h"
#include "support/Processes.h"
#include "sysapix/expert/DelayedExpert.h"
#include "sysapix/propbag/PropertyBagHandle.h"

namespace {

using kztest::eventually;

// What the fake experts of one test share: how many were built and are alive, a gate that holds
// a build until it opens, and builds that are to fail.
struct Builds {
    // Guards every counter and the gate; constructors wait on `changed` with it, so any change a
    // held build must see is made under it.
    std::mutex mutex;
    std::condition_variable changed;
    // Counts constructor entries, including builds still held at the gate and builds that go on to
    // throw, so a test can see that a build has begun before it finishes.
    int started = 0;
    // Counts only constructors that got past both the gate and the failure check.
    int built = 0;
    // Goes up only when a constructor completes and down in the destructor; a constructor that
    // throws runs no destructor, so a failed build leaves this unchanged.
    int alive = 0;
    // Each build that passes the gate uses up one of these by throwing, so a value of 1 fails
    // exactly the first build.
    int failuresToCome = 0;
    // Open by default so builds pass straight through; a test closes it before the first build to
    // hold that build inside its constructor.
    bool gateOpen = true;

    // Wakes every waiting constructor so each re-checks the gate under the mutex; setting the flag
    // without the lock could let a waiter miss the wake-up.
    void open() {
        std::lock_guard<std::mutex> hold(mutex);
        gateOpen = true;
        changed.notify_all();
    }
    // Read under the lock because the test's thread polls this while a build thread is changing
    // it.
    int startedBuilds() {
        std::lock_guard<std::mutex> hold(mutex);
        return started;
    }
};

// FakeExpert's constructor takes only the handler, so the counters of the current test reach it
// through this pointer, which is set only while a fixture exists.
Builds* builds = nullptr;

class BuildsFixture : public ::testing::Test {
protected:
    // Each test gets a fresh set of counters, and the pointer is cleared when the fixture goes, so
    // no later test sees this one's counts.
    BuildsFixture() { builds = &shared_; }
    ~BuildsFixture() override { builds = nullptr; }

    Builds shared_;
};

// A recognisable pointer that the fake hands back and the tests only compare.
IpqSysPropertyBag4* const kBag = reinterpret_cast<IpqSysPropertyBag4*>(0x1000);

// A real expert that records what reaches it and answers with values the test can recognise.
class FakeExpert : public sysapix::Expert {
public:
    // `started` goes up before the wait, so a build held at the gate already shows as started; the
    // wait releases the mutex while blocked, and the failure check follows it, so a held build can
    // still be made to fail. Throwing before `built` and `alive` change leaves both untouched.
    explicit FakeExpert(sysapix::NotificationHandler* handler) : handler(handler) {
        std::unique_lock<std::mutex> hold(builds->mutex);
        ++builds->started;
        builds->changed.wait(hold, [] { return builds->gateOpen; });
        if (builds->failuresToCome > 0) {
            --builds->failuresToCome;
            throw std::runtime_error("threads cannot start");
        }
        ++builds->built;
        ++builds->alive;
    }
    ~FakeExpert() override {
        std::lock_guard<std::mutex> hold(builds->mutex);
        --builds->alive;
    }

    // Identity is answered by the delayed expert; these must never be reached.
    void getGUID(_GUID*) override { record("getGUID"); }
    // If it were reached, each identity call would answer with its own method name, which the
    // identity test's expected values reject.
    std::string getProductName() override { return record("getProductName"); }
    std::string getVersion() override { return record("getVersion"); }
    std::string getName() override { return record("getName"); }

    // Appends instead of replacing, so two forwarded calls add two entries and a failed build
    // leaves the caller's vector empty.
    void getItemNames(std::vector<std::string>& names) override {
        names.push_back(record("getItemNames"));
    }
    // Appends after whatever the caller passed in, so the forwarding test can check that its
    // existing entry survives: {nullptr} becomes {nullptr, kBag}.
    void getAllItemProperties(std::vector<IpqSysPropertyBag4*>& bags) override {
        record("getAllItemProperties");
        bags.push_back(kBag);
    }
    IpqSysPropertyBag4* getItemProperties(const std::string& name) override {
        record("getItemProperties " + name);
        return kBag;
    }
    IpqSysPropertyBag4* getItemPropertiesByTags(const std::string& name,
                                                const std::vector<uint32_t>& tags,
                                                bool asynchronous) override {
        // The record carries the tag count and the mode; "A", {1, 2}, true gives
        // "getItemPropertiesByTags A 2 async".
        record("getItemPropertiesByTags " + name + " " + std::to_string(tags.size()) +
               (asynchronous ? " async" : " sync"));
        return kBag;
    }
    // Kept apart from `calls_`, so locale changes never count as forwarded operations and the
    // forwarding test's count of calls covers operations only.
    void setLocale(uint32_t lcid) override {
        std::lock_guard<std::mutex> hold(mutex_);
        locales.push_back(lcid);
    }
    void renameItem(const std::string& name, const std::string& newName, int32_t flag,
                    std::string& otherName) override {
        // The flag is formatted with std::to_string, so a negative flag shows with its sign: "A",
        // "B", -1 gives "renameItem A B -1".
        otherName = record("renameItem " + name + " " + newName + " " + std::to_string(flag));
    }
    void validateItemProperties(const std::string& name, const sysapix::PropertyBagHandle&,
                                std::set<uint32_t>& accepted, std::string& message) override {
        // A fixed marker tag, so the caller can see that this set came back through the
        // forwarding.
        accepted.insert(7);
        message = record("validateItemProperties " + name);
    }
    void setItemProperties(const std::string& name, const sysapix::PropertyBagHandle&,
                           bool& changed, std::string& message) override {
        changed = true;
        message = record("setItemProperties " + name);
    }
    void resetItem(const std::string& name, int32_t mode, bool& done,
                   std::string& message) override {
        done = true;
        message = record("resetItem " + name + " " + std::to_string(mode));
    }
    void selfTestItem(const std::string& name, uint32_t mode, std::string& message) override {
        message = record("selfTestItem " + name + " " + std::to_string(mode));
    }
    void selfCalibrateItem(const std::string& name, std::string& message) override {
        message = record("selfCalibrateItem " + name);
    }
    // The flag is written as 1 or 0: "A", true, 3 gives "queryFirmwareText A 1 3".
    std::string queryFirmwareText(const std::string& name, bool flag, uint32_t selector) override {
        return record("queryFirmwareText " + name + (flag ? " 1 " : " 0 ") +
                      std::to_string(selector));
    }
    void updateFirmwareFromImage(const std::string& name, const std::string& first, bool,
                                 const std::string& second, kzcom::ComPtr<IUnknown>& image,
                                 bool& outcome) override {
        // True only when the caller passed an empty pointer, so the result shows both that the
        // image arrived and that the out-value returned; the unnamed bool is not recorded.
        outcome = !image;
        record("updateFirmwareFromImage " + name + " " + first + " " + second);
    }
    void updateFirmwareToVersion(const std::string& name, const std::string&, bool,
                                 const std::string& version, bool& alreadyCurrent) override {
        // The second string and the bool are not recorded, only the name and version.
        alreadyCurrent = true;
        record("updateFirmwareToVersion " + name + " " + version);
    }
    void submitFirmwareText(const std::string& name, const std::string& text) override {
        record("submitFirmwareText " + name + " " + text);
    }
    void queryFirmwareState(const std::string& name, int32_t& state, int32_t& second,
                            std::string& message) override {
        // Values that differ from the caller's starting 0 and -1, so the test can tell both were
        // written.
        state = 4;
        second = 5;
        message = record("queryFirmwareState " + name);
    }
    void validateNewItem(const sysapix::PropertyBagHandle&, std::set<uint32_t>& used,
                         std::string& message) override {
        used.insert(9);
        message = record("validateNewItem");
    }
    IpqSysPropertyBag4* createItem(const sysapix::PropertyBagHandle&,
                                   std::string& message) override {
        message = record("createItem");
        return kBag;
    }
    void deleteItem(const std::string& name, uint32_t mode, bool& done,
                    std::string& message) override {
        done = true;
        message = record("deleteItem " + name + " " + std::to_string(mode));
    }
    // Names the exception in flight by its text.
    int32_t translateCurrentException(std::string* message) override {
        // The call is recorded before the rethrow. `throw;` rethrows the exception being handled,
        // so this must run inside a handler or the program terminates; only std::exception is
        // caught here, anything else leaves the method, and the fixed result lets the test tell
        // that this expert answered.
        record("translateCurrentException");
        try {
            throw;
        } catch (const std::exception& error) {
            if (message != nullptr) {
                *message = error.what();
            }
        }
        return 0x12345;
    }

    // Returns a copy taken under the lock, so the test's thread can read while other threads still
    // record.
    std::vector<std::string> calls() {
        std::lock_guard<std::mutex> hold(mutex_);
        return calls_;
    }

    // Public so a test can check that the delayed expert passed on the handler it was given.
    sysapix::NotificationHandler* const handler;
    // Every locale received, in order; the first entry is the one handed over at the build, which
    // is 0 when none was set beforehand.
    std::vector<uint32_t> locales;

private:
    // Stores the call and returns the same text, so operations can both log it and echo it as
    // their answer, letting tests compare the returned message with the expected call.
    std::string record(const std::string& call) {
        std::lock_guard<std::mutex> hold(mutex_);
        calls_.push_back(call);
        return call;
    }

    std::mutex mutex_;
    std::vector<std::string> calls_;
};

using Delayed = sysapix::DelayedExpert<FakeExpert, kzswitch_sae::SystemAPIExpertInfo>;

// Stands for the adapter's handler; only its address matters here.
class NoSink : public sysapix::NotificationHandler {
public:
    // Notifications are dropped; nothing in these tests observes them.
    void notify(uint32_t, const std::string&) override {}
    void notify(uint32_t, const std::vector<std::string>&) override {}
    bool hasSink() const override { return false; }
};

using DelayedExpertTest = BuildsFixture;

TEST_F(DelayedExpertTest, AnswersWhoItIsWithoutBuildingTheRealExpert) {
    // The identity answers come from SystemAPIExpertInfo, and a locale set before any build is
    // only remembered, so no constructor is entered.
    NoSink handler;
    {
        Delayed expert(&handler);
        EXPECT_EQ(expert.getName(), "kz-switch");
        EXPECT_EQ(expert.getProductName(), "KZ-SWITCH HX6");
        EXPECT_EQ(expert.getVersion(), "23.8");
        _GUID guid{};
        expert.getGUID(&guid);
        EXPECT_EQ(guid, kzswitch_sae::SystemAPIExpertInfo::kGUID);
        expert.setLocale(1036);
        EXPECT_EQ(builds->startedBuilds(), 0);
    }
    // Destroying it without a real expert builds none either.
    EXPECT_EQ(builds->startedBuilds(), 0);
}

TEST_F(DelayedExpertTest, TheFirstOperationBuildsTheExpertWithTheHandlerAndTheLocale) {
    NoSink handler;
    Delayed expert(&handler);
    // Set before any build, so it can only be remembered and handed over later.
    expert.setLocale(1031);
    std::vector<std::string> names;
    expert.getItemNames(names);

    // Returns the real expert, building it only if no earlier call has.
    FakeExpert* real = expert.getExpert();
    EXPECT_EQ(real->handler, &handler);
    // The locale kept before the build reaches the expert as soon as it exists.
    EXPECT_EQ(real->locales, (std::vector<uint32_t>{1031}));
    EXPECT_EQ(names, (std::vector<std::string>{"getItemNames"}));

    // Later operations and locales go to the same expert.
    expert.getItemNames(names);
    // Once the expert exists a new locale goes straight to it and is appended after the one handed
    // over at the build.
    expert.setLocale(1049);
    EXPECT_EQ(expert.getExpert(), real);
    EXPECT_EQ(real->locales, (std::vector<uint32_t>{1031, 1049}));
    EXPECT_EQ(builds->built, 1);
}

TEST_F(DelayedExpertTest, AnExpertBuiltWithoutALocaleGetsTheDefault) {
    NoSink handler;
    Delayed expert(&handler);
    // No locale was ever set, yet the build still passes one on, which shows as the single entry
    // 0.
    EXPECT_EQ(expert.getExpert()->locales, (std::vector<uint32_t>{0}));
}

TEST_F(DelayedExpertTest, TwoThreadsFirstCallsBuildOneExpert) {
    // Closed before any build, so the first caller stays inside the constructor until the test
    // opens the gate.
    builds->gateOpen = false;
    NoSink handler;
    Delayed expert(&handler);
    std::vector<std::string> first;
    std::vector<std::string> second;
    std::thread one([&] { expert.getItemNames(first); });
    // Polls until the first build is held at the gate, so the second thread can only start while
    // that build is in progress.
    ASSERT_TRUE(eventually([] { return builds->startedBuilds() == 1; }));
    std::thread two([&] { expert.getItemNames(second); });
    // The second caller waits for the build in progress instead of starting another.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Opening releases the held build; a second build would already have raised `started` while it
    // was waiting at the gate.
    builds->open();
    one.join();
    two.join();

    // A second build would have counted here even if it had waited at the gate, so 1 proves the
    // second caller joined the first build.
    EXPECT_EQ(builds->started, 1);
    EXPECT_EQ(builds->built, 1);
    // Both calls reached the one expert that was built, each recorded once.
    EXPECT_EQ(expert.getExpert()->calls(),
              (std::vector<std::string>{"getItemNames", "getItemNames"}));
}

TEST_F(DelayedExpertTest, ALocaleSetDuringTheBuildReachesTheExpertAfterIt) {
    builds->gateOpen = false;
    NoSink handler;
    Delayed expert(&handler);
    // This remembered locale is the one handed over when the held build completes.
    expert.setLocale(1031);
    std::thread build([&] { expert.getExpert(); });
    ASSERT_TRUE(eventually([] { return builds->startedBuilds() == 1; }));
    // Issued while the build is held, so this change must wait for the build instead of only
    // updating the remembered value.
    std::thread locale([&] { expert.setLocale(1036); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    builds->open();
    build.join();
    locale.join();
    // Had the change overtaken the build, the expert would have ended with 1031.
    EXPECT_EQ(expert.getExpert()->locales, (std::vector<uint32_t>{1031, 1036}));
}

TEST_F(DelayedExpertTest, AFailedBuildIsReportedAndRetriedByTheNextCall) {
    // The first build throws runtime_error; the second succeeds.
    builds->failuresToCome = 1;
    NoSink handler;
    Delayed expert(&handler);
    expert.setLocale(1036);
    std::vector<std::string> names;
    // The build's exception reaches the caller as it is, and the operation is never forwarded, so
    // `names` stays empty.
    EXPECT_THROW(expert.getItemNames(names), std::runtime_error);
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(builds->alive, 0);

    // A new call starts a new build instead of remembering the failure, so `started` counts the
    // failed build and the successful one.
    expert.getItemNames(names);
    EXPECT_EQ(builds->started, 2);
    EXPECT_EQ(builds->alive, 1);
    // The remembered locale is still handed over, once, to the build that succeeded.
    EXPECT_EQ(expert.getExpert()->locales, (std::vector<uint32_t>{1036}));
}

TEST_F(DelayedExpertTest, TranslationBuildsTheExpertThatTranslates) {
    NoSink handler;
    Delayed expert(&handler);
    std::string message;
    int32_t result = 0;
    // translateCurrentException needs an exception in flight, so it is called from inside the
    // handler; the expert is built there and then rethrows and names the invalid_argument.
    try {
        throw std::invalid_argument("bad name");
    } catch (...) {
        result = expert.translateCurrentException(&message);
    }
    EXPECT_EQ(result, 0x12345);
    EXPECT_EQ(message, "bad name");
    EXPECT_EQ(builds->built, 1);
}

TEST_F(DelayedExpertTest, ABuildThatFailsDuringATranslationTakesThePlaceOfTheException) {
    // The build that translateCurrentException triggers throws, so the fake's own translation
    // never runs.
    builds->failuresToCome = 1;
    NoSink handler;
    Delayed expert(&handler);
    std::string message = "untouched";
    try {
        throw std::invalid_argument("bad name");
    } catch (...) {
        // The build's runtime_error leaves the call in place of the invalid_argument being
        // translated.
        EXPECT_THROW(expert.translateCurrentException(&message), std::runtime_error);
    }
    // Unchanged because the fake's translation, the only writer of the message, never ran.
    EXPECT_EQ(message, "untouched");
    EXPECT_EQ(builds->alive, 0);
}

TEST_F(DelayedExpertTest, DestroyingItDestroysTheRealExpert) {
    NoSink handler;
    {
        Delayed expert(&handler);
        // Forces the build so there is a real expert to destroy.
        expert.getExpert();
        EXPECT_EQ(builds->alive, 1);
    }
    EXPECT_EQ(builds->alive, 0);
}

// Every operation but identity and locale reaches the real expert with its arguments, and its
// results and out-values come back.
TEST_F(DelayedExpertTest, ForwardsEveryOperationWithItsArgumentsAndResults) {
    NoSink handler;
    Delayed expert(&handler);
    // An empty handle; the fake never reads it.
    const sysapix::PropertyBagHandle request;
    std::string message;
    std::string text;
    bool flag = false;
    std::set<uint32_t> tags;

    // `expected` is what the fake must have recorded last, `call` runs one operation and keeps its
    // results in the shared locals, and `outcome` checks those results.
    struct Case {
        const char* expected;
        std::function<void()> call;
        std::function<bool()> outcome;
    };
    const std::vector<Case> cases = {
        {"getAllItemProperties",
         [&] {
             // Starts with an entry so the check can tell that the fake appended instead of
             // replacing.
             std::vector<IpqSysPropertyBag4*> bags{nullptr};
             expert.getAllItemProperties(bags);
             flag = bags == std::vector<IpqSysPropertyBag4*>{nullptr, kBag};
         },
         [&] { return flag; }},
        {"getItemProperties A", [&] { flag = expert.getItemProperties("A") == kBag; },
         [&] { return flag; }},
        {"getItemPropertiesByTags A 2 async",
         [&] {
             // Two tags and asynchronous give the recorded "2 async".
             flag = expert.getItemPropertiesByTags("A", {1, 2}, true) == kBag;
         },
         [&] { return flag; }},
        {"renameItem A B -1", [&] { expert.renameItem("A", "B", -1, text); },
         [&] { return text == "renameItem A B -1"; }},
        {"validateItemProperties A",
         [&] { expert.validateItemProperties("A", request, tags, message); },
         [&] { return tags.count(7) == 1 && message == "validateItemProperties A"; }},
        {"setItemProperties A", [&] { expert.setItemProperties("A", request, flag, message); },
         [&] { return flag && message == "setItemProperties A"; }},
        {"resetItem A -2", [&] { expert.resetItem("A", -2, flag, message); },
         [&] { return flag && message == "resetItem A -2"; }},
        {"selfTestItem A 2", [&] { expert.selfTestItem("A", 2, message); },
         [&] { return message == "selfTestItem A 2"; }},
        {"selfCalibrateItem A", [&] { expert.selfCalibrateItem("A", message); },
         [&] { return message == "selfCalibrateItem A"; }},
        {"queryFirmwareText A 1 3", [&] { text = expert.queryFirmwareText("A", true, 3); },
         [&] { return text == "queryFirmwareText A 1 3"; }},
        {"updateFirmwareFromImage A x y",
         [&] {
             // Left empty, so the fake reports true through `flag`.
             kzcom::ComPtr<IUnknown> image;
             expert.updateFirmwareFromImage("A", "x", false, "y", image, flag);
         },
         [&] { return flag; }},
        {"updateFirmwareToVersion A 2.0",
         [&] { expert.updateFirmwareToVersion("A", "x", false, "2.0", flag); },
         [&] { return flag; }},
        {"submitFirmwareText A t", [&] { expert.submitFirmwareText("A", "t"); },
         [] { return true; }},
        {"queryFirmwareState A",
         [&] {
             // Starting values differ from the fake's 4 and 5, so a missing write shows.
             int32_t state = 0;
             int32_t second = -1;
             expert.queryFirmwareState("A", state, second, message);
             flag = state == 4 && second == 5;
         },
         [&] { return flag && message == "queryFirmwareState A"; }},
        {"validateNewItem", [&] { expert.validateNewItem(request, tags, message); },
         [&] { return tags.count(9) == 1 && message == "validateNewItem"; }},
        {"createItem", [&] { flag = expert.createItem(request, message) == kBag; },
         [&] { return flag && message == "createItem"; }},
        {"deleteItem A 3", [&] { expert.deleteItem("A", 3, flag, message); },
         [&] { return flag && message == "deleteItem A 3"; }},
    };
    // Every shared local is cleared before each case so a value left by an earlier case cannot
    // satisfy this one's outcome; the trace names the failing case.
    for (const Case& operation : cases) {
        SCOPED_TRACE(operation.expected);
        flag = false;
        message.clear();
        text.clear();
        tags.clear();
        operation.call();
        EXPECT_TRUE(operation.outcome());
        // The last record must be this operation's, with its arguments formatted as in `expected`.
        EXPECT_EQ(expert.getExpert()->calls().back(), operation.expected);
    }
    // One record per case shows each operation was forwarded exactly once; getExpert and identity
    // calls add none.
    EXPECT_EQ(expert.getExpert()->calls().size(), cases.size());
    EXPECT_EQ(builds->built, 1);
}

// An exception of the real expert's operation passes through as it is.
TEST_F(DelayedExpertTest, AnOperationsExceptionPassesThroughUnchanged) {
    // Thrown as an unsigned int, since the literal does not fit in int; a catch clause matches
    // only that exact type, so any wrapping or conversion on the way would miss the handler below.
    class Throwing : public FakeExpert {
    public:
        using FakeExpert::FakeExpert;
        void getItemNames(std::vector<std::string>&) override { throw 0x80040375; }
    };
    // The handler is only stored by the fake, so a null one is enough here.
    sysapix::DelayedExpert<Throwing, kzswitch_sae::SystemAPIExpertInfo> expert(nullptr);
    std::vector<std::string> names;
    try {
        expert.getItemNames(names);
        ADD_FAILURE() << "nothing thrown";
    } catch (unsigned int code) {
        EXPECT_EQ(code, 0x80040375u);
    }
}

}  // namespace
