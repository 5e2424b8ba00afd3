// The handler that calls the service's notification sink, against the test host's sink.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sysapihost/BagReader.h"
#include "sysapihost/ComRef.h"
#include "sysapihost/HostObject.h"
#include "sysapihost/RecordingSink.h"
#include "sysapix/InterfaceIds.h"
#include "sysapix/cache/SyncNotificationHandler.h"

namespace {

using sysapihost::ComRef;
using sysapihost::RecordingSink;
using Names = std::vector<std::string>;

// The references held on `object` besides the caller's own.
uint32_t otherReferences(IUnknown* object) {
    // `Release` returns the count left after it, which equals the count before the `AddRef`.
    // Subtracting one removes the caller's own. For example, with the test's `ComRef` and the
    // handler each holding one reference, the count goes 2 to 3 and back to 2, and the result is
    // 1.
    object->AddRef();
    return object->Release() - 1;
}

class SyncNotificationHandlerTest : public ::testing::Test {
protected:
    // Only its address matters: the sink records it as the sender, and the test compares pointers.
    int adapter = 0;  // stands for the adapter object that sends every notification
    sysapix::SyncNotificationHandler handler{&adapter};
    ComRef<RecordingSink> sink = RecordingSink::create();
};

TEST_F(SyncNotificationHandlerTest, DeliversSenderKindAndNamesInOrderAsWideText) {
    handler.setSink(sink.get());
    EXPECT_TRUE(handler.hasSink());
    // The multibyte UTF-8 name must come back from the sink byte for byte after the handler has
    // turned it into wide text.
    handler.notify(3, Names{"PCI:1-2/3", "caf\xC3\xA9", "a"});
    handler.notify(1, "single");

    const auto calls = sink->notifications();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].sender, &adapter);
    EXPECT_EQ(calls[0].kind, 3);
    EXPECT_EQ(calls[0].names, (Names{"PCI:1-2/3", "caf\xC3\xA9", "a"}));
    EXPECT_EQ(calls[0].readError, "");
    EXPECT_EQ(calls[1].kind, 1);
    EXPECT_EQ(calls[1].names, (Names{"single"}));
}

TEST_F(SyncNotificationHandlerTest, WithoutASinkNothingIsCalled) {
    EXPECT_FALSE(handler.hasSink());
    handler.notify(1, Names{"a"});

    handler.setSink(sink.get());
    handler.clearSink();
    EXPECT_FALSE(handler.hasSink());
    handler.notify(1, Names{"a"});
    EXPECT_EQ(sink->count(), 0u);
    // Once the sink is cleared, the handler keeps no reference on it.
    EXPECT_EQ(otherReferences(sink.get()), 0u);
}

TEST_F(SyncNotificationHandlerTest, AnEmptyListStillReachesTheSinkAsAnEmptyEnumerator) {
    handler.setSink(sink.get());
    handler.notify(2, Names{});

    const auto calls = sink->notifications();
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_TRUE(calls[0].enumerator);
    EXPECT_EQ(calls[0].names, Names{});
}

TEST_F(SyncNotificationHandlerTest, ASinkThatKeptTheEnumeratorReadsItAfterNotifyReturned) {
    handler.setSink(sink.get());
    handler.notify(1, Names{"a", "b"});
    handler.clearSink();

    // The sink kept its own reference to the enumerator. Reading it after `clearSink` shows that
    // the handler did not free it when `notify` returned.
    ComRef<IpqSysEnumStringList> kept = sink->notifications().at(0).enumerator;
    ASSERT_TRUE(kept);
    // Rewinds first, because the sink already walked the enumerator to record the names.
    ASSERT_EQ(kept->Reset(), 0);
    EXPECT_EQ(sysapihost::readNames(kept.get()), (Names{"a", "b"}));
}

TEST_F(SyncNotificationHandlerTest, HoldsOneReferenceOnTheCurrentSinkOnly) {
    ComRef<RecordingSink> second = RecordingSink::create();
    {
        sysapix::SyncNotificationHandler scoped(&adapter);
        scoped.setSink(sink.get());
        // The handler's single reference moves from the old sink to the new one when the sink is
        // replaced.
        EXPECT_EQ(otherReferences(sink.get()), 1u);
        scoped.setSink(second.get());
        EXPECT_EQ(otherReferences(sink.get()), 0u);
        EXPECT_EQ(otherReferences(second.get()), 1u);
        // Setting the same sink again must not add a second reference.
        scoped.setSink(second.get());
        EXPECT_EQ(otherReferences(second.get()), 1u);
    }
    // Destroying the handler gives back the reference it held.
    EXPECT_EQ(otherReferences(second.get()), 0u);
}

// A sink that unregisters itself from inside its own notification, as a service shutting
// down may; the handler then holds the only reference.
class SelfClearingSink final : public sysapihost::HostObject<IpqSysNotificationHandler> {
public:
    explicit SelfClearingSink(sysapix::SyncNotificationHandler& handler, int& calls)
        : handler_(handler), calls_(calls) {}
    HRESULT QueryInterface(const _GUID& iid, void** out) override {
        return answer(iid, out, {&sysapix::kIID_IpqSysNotificationHandler});
    }
    // Returning failure checks that `notify` does not throw on a failing sink, since the test body
    // goes on to count calls.
    HRESULT Notify(void*, int32_t, IpqSysEnumStringList*) override {
        handler_.clearSink();
        ++calls_;  // still alive here: the call holds its own reference
        return kzcom::kE_FAIL;
    }

private:
    sysapix::SyncNotificationHandler& handler_;
    int& calls_;
};

TEST_F(SyncNotificationHandlerTest, ASinkClearedDuringItsNotificationLivesToTheEndOfTheCall) {
    int calls = 0;
    {
        // `adopt` takes the object's first reference. Once the block ends, the handler's reference
        // is the only one left.
        ComRef<SelfClearingSink> self =
            ComRef<SelfClearingSink>::adopt(new SelfClearingSink(handler, calls));
        handler.setSink(self.get());
    }
    handler.notify(1, Names{"a"});
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(handler.hasSink());
    handler.notify(1, Names{"a"});
    EXPECT_EQ(calls, 1);
}

TEST_F(SyncNotificationHandlerTest, ANameThatIsNotUtf8DropsTheNotificationWithoutThrowing) {
    handler.setSink(sink.get());
    // One undecodable name drops the whole notification, not just that name.
    EXPECT_NO_THROW(handler.notify(1, Names{"a", "\xC0\x80"}));
    EXPECT_EQ(sink->count(), 0u);
    // The handler stays usable after the drop: the next valid notification is delivered.
    handler.notify(1, Names{"a"});
    EXPECT_EQ(sink->count(), 1u);
}

}  // namespace
