/*
 * Tests AttributeRegistry, which files attribute pointers under a key of identifier and channel
 * and hands them back by lookup, by typed access, or through bulk add and remove. Keys compare
 * identifiers as unsigned and channels without regard to case, and a null channel matches the
 * empty one. Each failure is checked for the refusal code given to the constructor and for the
 * details in the raised error, usually the requested key plus a comment. Dirty-flag tests use
 * LoggedAttribute to see the order of the registry's walk and how far it goes. The registry is
 * handed raw pointers, so the test owns every attribute.
 */
#include "atat/AttributeRegistry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "DetailsText.h"
#include "atat/AbsoluteTime.h"
#include "atat/Attribute.h"
#include "support/RaisedError.h"

namespace atat {
namespace {

// The three refusal codes handed to the fixture's registry: unknown key, wrong value type, and
// internal errors such as duplicates, unregistered removals and null pointers.
constexpr int32_t kNotFound = static_cast<int32_t>(0xBFFA0012u);
constexpr int32_t kWrongType = static_cast<int32_t>(0xBFFA0015u);
constexpr int32_t kInternal = static_cast<int32_t>(0xBFFA4019u);

using Log = std::vector<std::string>;

// An attribute that logs every dirty-flag access under "id/channel".
class LoggedAttribute : public Attribute<int32_t> {
public:
    // The log is held by reference and must outlive the attribute; the attribute starts clean
    // unless dirty is passed.
    LoggedAttribute(int32_t id, const char* channel, Log& log, bool dirty = false)
        : Attribute<int32_t>(id, channel, dirty, 0, nullptr, nullptr, nullptr), log_(log) {}

    void setDirty(bool dirty) override {
        log_.push_back(name());
        Attribute<int32_t>::setDirty(dirty);
    }
    bool isDirty() const override {
        log_.push_back(name());
        return Attribute<int32_t>::isDirty();
    }

private:
    // Id 7 on channel A logs as 7/A; an empty channel leaves just 7/.
    std::string name() const { return std::to_string(getId()) + "/" + getChannelName(); }

    Log& log_;
};

class AttributeRegistryTest : public testing::Test {
protected:
    // Every TEST_F gets a fresh registry, so entries never carry over between tests.
    AttributeRegistry registry{kNotFound, kWrongType, kInternal};
};

TEST_F(AttributeRegistryTest, DeviceLevelAttributeIsFoundWithANullChannelOnly) {
    Attribute<int32_t> attribute(1250005, "", false, 0, nullptr, nullptr, nullptr);
    registry.add(&attribute);
    // A device-level attribute sits on the empty channel, so both a null and an empty channel
    // reach it, while a named channel raises not-found with the requested key in the details.
    EXPECT_EQ(registry.find(1250005, nullptr), &attribute);
    EXPECT_EQ(registry.find(1250005, ""), &attribute);

    const kztest::RaisedError error = kztest::raisedBy([&] { registry.find(1250005, "ch0"); });
    EXPECT_EQ(error.code, kNotFound);
    EXPECT_EQ(error.errorConstant, "errorAttributeNotFound");
    EXPECT_EQ(fileOf(error), "atat/attributes/AttributeRegistry");
    EXPECT_EQ(lineOf(error), 78);
    EXPECT_EQ(error.translator, "pqlator_kzSwitch");
    EXPECT_EQ(error.orderedData, "[" + attributeEntries(1250005, "ch0") + "]");
}

TEST_F(AttributeRegistryTest, ChannelsMatchWithoutRegardToCase) {
    Attribute<std::string> first(1151001, "a->b", false, "", nullptr, nullptr, nullptr);
    Attribute<std::string> second(1151001, "A->B", false, "", nullptr, nullptr, nullptr);
    Attribute<std::string> sharp(1151002,
                                 "Stra\xC3\x9F"
                                 "e",
                                 false, "", nullptr, nullptr, nullptr);
    registry.add(&first);
    registry.add(&sharp);

    // second differs from first only in letter case, so its key is already taken, and adding it
    // raises an internal error carrying the duplicate's key and a comment.
    const kztest::RaisedError error = kztest::raisedBy([&] { registry.add(&second); });
    EXPECT_EQ(error.code, kInternal);
    EXPECT_EQ(error.errorConstant, "errorInternalError");
    EXPECT_EQ(lineOf(error), 37);
    EXPECT_EQ(
        error.orderedData,
        "[" + attributeEntries(1151001, "A->B") + "," +
            kztest::commentEntry("The attribute id was already added to the attribute registry.") +
            "]");
    // The refused add leaves first in place, and a lookup in either case reaches it; a channel
    // that differs by one letter is still unknown.
    EXPECT_EQ(registry.find(1151001, "A->B"), &first);
    EXPECT_EQ(registry.find(1151002, "STRASSE"), &sharp);
    EXPECT_EQ(kztest::raisedBy([&] { registry.find(1151001, "a->c"); }).code, kNotFound);
}

TEST_F(AttributeRegistryTest, TypedAccessReachesTheAttribute) {
    Attribute<int32_t> count(1250005, "ch0", false, 0, nullptr, nullptr, nullptr);
    Attribute<std::string> text(1250006, "", false, "x", nullptr, nullptr, nullptr);
    registry.add(&count);
    registry.add(&text);

    // Typed access matches CH0 to ch0, and setValue through it writes the desired value as the
    // user.
    registry.getAttribute<int32_t>(1250005, "CH0").setValue(3);
    EXPECT_EQ(count.getDesired(), 3);
    EXPECT_TRUE(count.isSetByUser());
    EXPECT_EQ(registry.getAttribute<std::string>(1250006, nullptr).getValue(), "x");
}

TEST_F(AttributeRegistryTest, AnotherValueTypeIsTheWrongType) {
    Attribute<int32_t> count(1250005, "ch0", false, 0, nullptr, nullptr, nullptr);
    Attribute<double> time(1250006, "", false, 0, nullptr, nullptr, nullptr);
    registry.add(&count);
    registry.add(&time);

    const kztest::RaisedError error =
        kztest::raisedBy([&] { registry.getAttribute<double>(1250005, "ch0"); });
    EXPECT_EQ(error.code, kWrongType);
    EXPECT_EQ(error.errorConstant, "errorWrongAttributeType");
    EXPECT_EQ(lineOf(error), 104);
    EXPECT_EQ(error.orderedData, "[" + attributeEntries(1250005, "ch0") + "]");

    // The requested type must equal the stored one exactly: even uint32_t against an int32_t
    // attribute is refused, as is a double attribute read as AbsoluteTime.
    const std::vector<kztest::RaisedError> wrong{
        kztest::raisedBy([&] { registry.getAttribute<uint32_t>(1250005, "ch0"); }),
        kztest::raisedBy([&] { registry.getAttribute<uint64_t>(1250005, "ch0"); }),
        kztest::raisedBy([&] { registry.getAttribute<kztypes::AbsoluteTime>(1250006, ""); }),
        kztest::raisedBy([&] { registry.getAttribute<int32_t>(1250006, ""); }),
        kztest::raisedBy([&] { registry.getAttribute<bool>(1250006, ""); }),
        kztest::raisedBy([&] { registry.getAttribute<std::string>(1250006, ""); }),
    };
    // Each of these mismatches gets the wrong-type code, never not-found.
    for (const kztest::RaisedError& e : wrong) {
        EXPECT_EQ(e.code, kWrongType);
    }
    // An unknown key is not a type question.
    EXPECT_EQ(kztest::raisedBy([&] { registry.getAttribute<double>(1, ""); }).code, kNotFound);
}

TEST_F(AttributeRegistryTest, DirtyFlagsAreVisitedInKeyOrder) {
    Log log;
    // Identifiers order as unsigned, so -1 comes last; channels caselessly.
    const std::vector<std::pair<int32_t, const char*>> keys{
        {1250005, ""}, {7, "b"}, {-1, ""}, {7, "A"}, {7, "c"}, {1150000, "ch0"}};
    std::vector<std::unique_ptr<LoggedAttribute>> attributes;
    for (const auto& key : keys) {
        attributes.push_back(std::make_unique<LoggedAttribute>(key.first, key.second, log));
        registry.add(attributes.back().get());
    }
    registry.setDirty(true);
    // setDirty walks the registry in key order, not in the order of adding, and touches each of
    // the six attributes once.
    const Log expected{"7/A", "7/b", "7/c", "1150000/ch0", "1250005/", "-1/"};
    EXPECT_EQ(log, expected);

    log.clear();
    registry.setDirty(false);
    EXPECT_FALSE(registry.isDirty());
    // All six are clean after setDirty(false), so isDirty has to check every one: six setDirty
    // visits plus six isDirty visits make twelve log entries.
    EXPECT_EQ(log.size(), 2 * expected.size());
}

TEST_F(AttributeRegistryTest, IsDirtyStopsAtTheFirstDirtyAttribute) {
    Log log;
    LoggedAttribute clean(7, "a", log);
    LoggedAttribute dirty(8, "", log, true);
    LoggedAttribute last(9, "", log);
    registry.add(&last);
    registry.add(&dirty);
    registry.add(&clean);
    // Added as 9, 8, 7 but walked as 7, 8: the walk stops at the dirty 8, so 9 is never asked.
    EXPECT_TRUE(registry.isDirty());
    EXPECT_EQ(log, (Log{"7/a", "8/"}));
}

TEST_F(AttributeRegistryTest, AWriteMakesTheRegistryDirtyUntilCleared) {
    Attribute<double> time(1250005, "", false, 0.5, nullptr, nullptr, nullptr);
    Attribute<bool> flag(1250006, "ch0", false, false, nullptr, nullptr, nullptr);
    registry.add(&time);
    registry.add(&flag);
    EXPECT_FALSE(registry.isDirty());
    // A write through the registry dirties the registry, and registry.setDirty(false) clears the
    // attribute itself.
    registry.getAttribute<bool>(1250006, "ch0").setValue(true);
    EXPECT_TRUE(registry.isDirty());
    registry.setDirty(false);
    EXPECT_FALSE(flag.isDirty());
    EXPECT_FALSE(registry.isDirty());
}

TEST_F(AttributeRegistryTest, EmptyRegistryIsClean) {
    EXPECT_FALSE(registry.isDirty());
    // With no entries there is nothing to mark, so setDirty(true) leaves the registry clean.
    registry.setDirty(true);
    EXPECT_FALSE(registry.isDirty());
}

TEST_F(AttributeRegistryTest, RemoveGoesByKeyNotByObject) {
    Attribute<int32_t> registered(42, "ch0", false, 0, nullptr, nullptr, nullptr);
    Attribute<int32_t> twin(42, "CH0", false, 0, nullptr, nullptr, nullptr);
    registry.add(&registered);
    // twin was never added, but its key equals registered's caselessly, so removing it takes
    // registered's entry out.
    registry.remove(&twin);
    EXPECT_EQ(kztest::raisedBy([&] { registry.find(42, "ch0"); }).code, kNotFound);

    // The entry is gone, so removing registered itself is an internal error naming its key.
    const kztest::RaisedError error = kztest::raisedBy([&] { registry.remove(&registered); });
    EXPECT_EQ(error.code, kInternal);
    EXPECT_EQ(lineOf(error), 51);
    EXPECT_EQ(error.orderedData,
              "[" + attributeEntries(42, "ch0") + "," +
                  kztest::commentEntry("Trying to remove an attribute that was not registered.") +
                  "]");
}

TEST_F(AttributeRegistryTest, FailedAddOrRemoveLeavesTheEntries) {
    Attribute<int32_t> a(1, "", false, 0, nullptr, nullptr, nullptr);
    Attribute<int32_t> b(2, "", false, 0, nullptr, nullptr, nullptr);
    Attribute<int32_t> stranger(3, "", false, 0, nullptr, nullptr, nullptr);
    registry.add(&a);
    registry.add(&b);
    // A duplicate add and an unregistered removal both raise without disturbing a or b.
    EXPECT_EQ(kztest::raisedBy([&] { registry.add(&a); }).code, kInternal);
    EXPECT_EQ(kztest::raisedBy([&] { registry.remove(&stranger); }).code, kInternal);
    EXPECT_EQ(registry.find(1, ""), &a);
    EXPECT_EQ(registry.find(2, ""), &b);
    registry.remove(&a);
    registry.remove(&b);
    EXPECT_EQ(kztest::raisedBy([&] { registry.find(1, ""); }).code, kNotFound);
}

// Attributes of one identifier on the given channels, for the bulk operations.
class ChannelAttributes {
public:
    // Owns one int32_t attribute per channel for the life of the object, so list can hand out raw
    // pointers to them.
    ChannelAttributes(int32_t id, const std::vector<const char*>& channels) {
        for (const char* channel : channels) {
            owned_.push_back(std::make_unique<Attribute<int32_t>>(id, channel, false, 0, nullptr,
                                                                  nullptr, nullptr));
        }
    }
    // The attributes at the given positions, in that order; -1 gives a null one.
    std::vector<iattr::AttributeBaseInterface*> list(const std::vector<int>& positions) const {
        std::vector<iattr::AttributeBaseInterface*> attributes;
        for (const int position : positions) {
            // Positions must index the channels given to the constructor.
            attributes.push_back(position < 0 ? nullptr
                                              : owned_[static_cast<size_t>(position)].get());
        }
        return attributes;
    }

private:
    std::vector<std::unique_ptr<Attribute<int32_t>>> owned_;
};

TEST_F(AttributeRegistryTest, AddAllAndRemoveAllTakeListsInAnyOrderAmongOtherEntries) {
    Attribute<int32_t> before(5, "", false, 0, nullptr, nullptr, nullptr);
    Attribute<int32_t> between(7, "ch1", false, 0, nullptr, nullptr, nullptr);
    Attribute<int32_t> after(9, "", false, 0, nullptr, nullptr, nullptr);
    // These three keys sit around and between the bulk keys: 7/ch1 sorts after ch0 and before
    // CH10.
    for (Attribute<int32_t>* other : {&before, &between, &after}) {
        registry.add(other);
    }
    const ChannelAttributes sevens(7, {"ch0", "CH10", "ch2"});
    const ChannelAttributes eights(8, {"b", "A"});
    const struct {
        const char* name;
        std::vector<int> sevens;
        std::vector<int> eights;
    } orders[] = {{"KeyOrder", {0, 1, 2}, {1, 0}}, {"ListOrder", {2, 0, 1}, {0, 1}}};
    for (const auto& order : orders) {
        std::vector<iattr::AttributeBaseInterface*> all = sevens.list(order.sevens);
        for (iattr::AttributeBaseInterface* attribute : eights.list(order.eights)) {
            all.push_back(attribute);
        }
        registry.addAll(all);
        // later is added after the bulk entries and must survive removeAll; it is removed again
        // before it leaves scope, so the next pass starts from the same registry.
        Attribute<int32_t> later(8, "z", false, 0, nullptr, nullptr, nullptr);
        registry.add(&later);
        for (iattr::AttributeBaseInterface* attribute : all) {
            EXPECT_EQ(registry.find(attribute->getId(), attribute->getChannelName()), attribute)
                << order.name << " " << attribute->getChannelName();
        }

        registry.removeAll(all);
        for (iattr::AttributeBaseInterface* attribute : all) {
            EXPECT_EQ(kztest::raisedBy([&] {
                          registry.find(attribute->getId(), attribute->getChannelName());
                      }).code,
                      kNotFound)
                << order.name << " " << attribute->getChannelName();
        }
        // The bulk removal leaves later and the three earlier entries untouched.
        EXPECT_EQ(registry.find(8, "Z"), &later);
        registry.remove(&later);
        EXPECT_EQ(registry.find(5, ""), &before);
        EXPECT_EQ(registry.find(7, "ch1"), &between);
        EXPECT_EQ(registry.find(9, ""), &after);
    }
}

TEST_F(AttributeRegistryTest, AddAllRaisesTheFirstFailureInListOrderAndAddsNothing) {
    Attribute<int32_t> registered(7, "ch1", false, 0, nullptr, nullptr, nullptr);
    registry.add(&registered);
    // ch0, ch1 (registered), CH0 (ch0 again), ch3
    const ChannelAttributes sevens(7, {"ch0", "ch1", "CH0", "ch3"});
    const struct {
        const char* name;
        std::vector<int> list;
        const char* failing;  // null for the null attribute
    } cases[] = {
        {"RegisteredKey", {0, 1, 3}, "ch1"},
        {"KeyTwiceInTheList", {3, 2, 0}, "ch0"},
        {"KeyTwiceInKeyOrder", {0, 2, 3}, "CH0"},
        {"NullBeforeADuplicate", {3, -1, 1}, nullptr},
        {"DuplicateBeforeANull", {1, -1, 0}, "ch1"},
    };
    // Lists index sevens: {3, 2, 0} is ch3, CH0, ch0, so the failure named is the later copy in
    // list order, ch0, while in {0, 2, 3} it is CH0.
    for (const auto& c : cases) {
        const kztest::RaisedError error =
            kztest::raisedBy([&] { registry.addAll(sevens.list(c.list)); });
        EXPECT_EQ(error.code, kInternal) << c.name;
        // A null entry is reported with a comment only, as there is no key to name.
        if (c.failing == nullptr) {
            EXPECT_EQ(error.orderedData,
                      "[" + kztest::commentEntry("The attribute pointer is null.") + "]")
                << c.name;
        } else {
            EXPECT_EQ(lineOf(error), 37) << c.name;
            EXPECT_EQ(error.orderedData,
                      "[" + attributeEntries(7, c.failing) + "," +
                          kztest::commentEntry(
                              "The attribute id was already added to the attribute registry.") +
                          "]")
                << c.name;
        }
        // Whatever the failure, nothing from the list was added: ch0 and ch3 stay unknown and ch1
        // still belongs to registered.
        for (const char* channel : {"ch0", "ch3"}) {
            EXPECT_EQ(kztest::raisedBy([&] { registry.find(7, channel); }).code, kNotFound)
                << c.name << " " << channel;
        }
        EXPECT_EQ(registry.find(7, "ch1"), &registered) << c.name;
    }
}

TEST_F(AttributeRegistryTest, RemoveAllRemovesTheRestAndRaisesTheFirstMissingInListOrder) {
    const ChannelAttributes sevens(7, {"ch0", "ch1", "ch2", "ch3"});
    const struct {
        const char* name;
        std::vector<int> list;
        const char* missing;  // null for the null attribute
    } cases[] = {
        {"KeyOrder", {0, 1, 2, 3}, "ch1"},
        {"ListOrder", {3, 1, 2, 0}, "ch1"},
        {"KeyTwice", {0, 2, 2, 3}, "ch2"},
        {"Null", {0, -1, 2, 3}, nullptr},
    };
    for (const auto& c : cases) {
        // Each case starts by registering ch0, ch2 and ch3, so an unregistered ch1, a second ch2
        // or a null is what is missing.
        registry.addAll(sevens.list({0, 2, 3}));
        const kztest::RaisedError error =
            kztest::raisedBy([&] { registry.removeAll(sevens.list(c.list)); });
        EXPECT_EQ(error.code, kInternal) << c.name;
        if (c.missing == nullptr) {
            EXPECT_EQ(error.orderedData,
                      "[" + kztest::commentEntry("The attribute pointer is null.") + "]")
                << c.name;
        } else {
            EXPECT_EQ(lineOf(error), 51) << c.name;
            EXPECT_EQ(error.orderedData,
                      "[" + attributeEntries(7, c.missing) + "," +
                          kztest::commentEntry(
                              "Trying to remove an attribute that was not registered.") +
                          "]")
                << c.name;
        }
        // removeAll still removes every entry it can find, so after each case the registry is
        // empty again for the next.
        for (const char* channel : {"ch0", "ch2", "ch3"}) {
            EXPECT_EQ(kztest::raisedBy([&] { registry.find(7, channel); }).code, kNotFound)
                << c.name << " " << channel;
        }
    }
}

// Checked in every build: a refusal with code 0 would pass for success.
TEST(AttributeRegistryBuildTest, RefusalCodeZeroIsRefusedAtConstruction) {
    EXPECT_THROW(AttributeRegistry(0, kWrongType, kInternal), std::invalid_argument);
    EXPECT_THROW(AttributeRegistry(kNotFound, 0, kInternal), std::invalid_argument);
    EXPECT_THROW(AttributeRegistry(kNotFound, kWrongType, 0), std::invalid_argument);
}

TEST_F(AttributeRegistryTest, ANullAttributeIsAnInternalErrorAndChangesNothing) {
    Attribute<int32_t> kept(1, "", false, 0, nullptr, nullptr, nullptr);
    registry.add(&kept);
    const std::function<void()> calls[] = {[&] { registry.add(nullptr); },
                                           [&] { registry.remove(nullptr); }};
    for (const std::function<void()>& call : calls) {
        // Null add and null remove both raise an internal error carrying only a comment, and kept
        // is still found afterwards.
        const kztest::RaisedError error = kztest::raisedBy(call);
        EXPECT_EQ(error.code, kInternal);
        EXPECT_EQ(error.orderedData,
                  "[" + kztest::commentEntry("The attribute pointer is null.") + "]");
    }
    EXPECT_EQ(registry.find(1, ""), &kept);
    // kept is removed before it goes out of scope.
    registry.remove(&kept);
}

}  // namespace
}  // namespace atat
