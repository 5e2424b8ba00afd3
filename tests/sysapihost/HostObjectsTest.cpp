// The host's sink, collector and readers, and its loader's refusals.
#include <gtest/gtest.h>
#include <sys/prctl.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "sysapihost/BagReader.h"
#include "sysapihost/Collector.h"
#include "sysapihost/HostBag.h"
#include "sysapihost/HostObject.h"
#include "sysapihost/PluginLibrary.h"
#include "sysapihost/RecordingSink.h"
#include "sysapihost/ServiceString.h"
#include "sysapihost/TagEnumerator.h"
#include "sysapihost/ThreadNames.h"
#include "sysapix/InterfaceIds.h"

namespace {

using namespace std::chrono_literals;
using sysapihost::ComRef;

// Names as an expert hands them out; `corrupt` writes a wrong length prefix into each string.
class Names final : public sysapihost::HostObject<IpqSysEnumStringList> {
public:
    // `adopt` takes the first reference, so the returned `ComRef` owns the object.
    static ComRef<IpqSysEnumStringList> create(std::vector<std::wstring> names,
                                               bool corrupt = false) {
        return ComRef<IpqSysEnumStringList>::adopt(new Names(std::move(names), corrupt));
    }
    HRESULT QueryInterface(const _GUID& iid, void** out) override {
        return answer(iid, out, {&sysapix::kIID_IpqSysEnumStringList});
    }
    // Hands out one name per call and answers `S_FALSE` for any other count or at the end.
    HRESULT Next(uint32_t count, wchar_t** elements, uint32_t* fetched) override {
        if (count != 1 || position_ == names_.size()) {
            return kzcom::kS_FALSE;
        }
        elements[0] = sysapihost::makeServiceString(names_[position_++]);
        if (corrupt_) {
            // The four bytes just before the text hold its length prefix. Overwriting them with
            // 1000 makes the prefix disagree with the real length.
            const uint32_t wrong = 1000;
            std::memcpy(reinterpret_cast<char*>(elements[0]) - 4, &wrong, sizeof(wrong));
        }
        // `fetched` may be null, and it is written only when given.
        if (fetched != nullptr) {
            *fetched = 1;
        }
        return kzcom::kS_OK;
    }
    HRESULT Skip(uint32_t) override { return kzcom::kE_NOTIMPL; }
    HRESULT Reset() override {
        position_ = 0;
        return kzcom::kS_OK;
    }
    HRESULT Clone(IpqSysEnumStringList**) override { return kzcom::kE_NOTIMPL; }

private:
    Names(std::vector<std::wstring> names, bool corrupt)
        : names_(std::move(names)), corrupt_(corrupt) {}
    std::vector<std::wstring> names_;
    size_t position_ = 0;
    bool corrupt_;
};

TEST(RecordingSinkTest, RecordsSenderKindNamesAndThreadOfEachCall) {
    const auto sink = sysapihost::RecordingSink::create();
    EXPECT_EQ(sysapihost::query<IpqSysNotificationHandler>(sink.get(),
                                                           sysapix::kIID_IpqSysNotificationHandler)
                  .get(),
              sink.get());
    int sender = 0;
    const auto names = Names::create({L"PCI:1-0.0", L"b\u00E4"});
    std::thread worker([&] {
        // The kernel truncates the name to 15 bytes, which the recorded thread name below shows.
        prctl(PR_SET_NAME, "kzswitch_sae::Worker");
        sink->Notify(&sender, 1, names.get());
        sink->Notify(&sender, 3, nullptr);
    });
    // Waits until two notifications are recorded, for up to 60 seconds.
    ASSERT_TRUE(sink->waitFor(2, 60s));
    // The id is read before `join`, because a joined thread reports a default id.
    const auto workerId = worker.get_id();
    worker.join();

    const auto calls = sink->notifications();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].sender, &sender);
    EXPECT_EQ(calls[0].kind, 1);
    EXPECT_EQ(calls[0].names, (std::vector<std::string>{"PCI:1-0.0", "b\xC3\xA4"}));
    EXPECT_EQ(calls[0].thread, workerId);
    EXPECT_EQ(calls[0].threadName, "kzswitch_sae::W");  // the kernel keeps 15 bytes
    EXPECT_EQ(calls[0].readError, "");
    // The enumerator stays usable: the sink holds a reference of its own.
    ASSERT_EQ(calls[0].enumerator.get(), names.get());
    // Rewinds first, because the sink already read the names while recording the call.
    ASSERT_EQ(names->Reset(), 0);
    EXPECT_EQ(sysapihost::readNames(names.get()).size(), 2u);
    EXPECT_EQ(calls[1].kind, 3);
    EXPECT_TRUE(calls[1].names.empty());
    EXPECT_FALSE(calls[1].enumerator);
}

TEST(RecordingSinkTest, WaitGivesUpWhenTheNotificationDoesNotCome) {
    const auto sink = sysapihost::RecordingSink::create();
    EXPECT_FALSE(sink->waitFor(1, 1ms));
    sink->Notify(nullptr, 2, nullptr);
    // With one notification already recorded, a zero wait succeeds at once. `waitFor` checks the
    // count reached, not new arrivals.
    EXPECT_TRUE(sink->waitFor(1, 0ms));
    EXPECT_FALSE(sink->waitFor(2, 1ms));
    EXPECT_EQ(sink->count(), 1u);
}

TEST(RecordingSinkTest, ReportsANameWhoseLengthPrefixDisagrees) {
    const auto sink = sysapihost::RecordingSink::create();
    // The bad prefix does not make `Notify` fail. It is reported in `readError`.
    sink->Notify(nullptr, 1, Names::create({L"abc"}, true).get());
    const auto calls = sink->notifications();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NE(calls[0].readError.find("length prefix 1000 for 3 characters"), std::string::npos);
}

TEST(CollectorTest, KeepsEveryBagItIsGiven) {
    const auto collector = sysapihost::Collector::create();
    ComRef<IpqSysPropertyBag4> bag = sysapihost::createHostBag();
    ASSERT_EQ(bag->SetInt32(1, 42), 0);
    IpqSysPropertyBag4* raw = bag.get();
    EXPECT_EQ(collector->AddItemProperties(raw), 0);
    // A null bag is refused with the COM invalid-pointer code.
    EXPECT_EQ(static_cast<uint32_t>(collector->AddItemProperties(nullptr)), 0x80004003u);
    bag.reset();  // the collector's reference keeps it
    const auto bags = collector->bags();
    ASSERT_EQ(bags.size(), 1u);
    EXPECT_EQ(bags[0].get(), raw);
    EXPECT_EQ(sysapihost::readBag(raw), (sysapihost::BagValues{{1, int32_t{42}}}));
    EXPECT_EQ(collector->otherCalls(), 0);
    collector->Slot4();
    // Calls to slots the collector does not serve are only counted.
    EXPECT_EQ(collector->otherCalls(), 1);
}

TEST(TagEnumeratorTest, MovesAsTheServiceEnumeratorsDo) {
    const auto tags = sysapihost::createTagEnumerator({10, 20, 30});
    uint32_t out[3] = {};
    uint32_t fetched = 9;
    // A count above one needs a `fetched` pointer, so this call is refused. A count of one may
    // pass null.
    EXPECT_EQ(static_cast<uint32_t>(tags->Next(2, out, nullptr)), 0x80004003u);
    EXPECT_EQ(tags->Next(1, out, nullptr), 0);
    EXPECT_EQ(out[0], 10u);
    ComRef<IpqSysEnumPropertyTag> clone;
    // The clone is taken after one tag was read, so it walks on from 20 independently of the
    // original.
    ASSERT_EQ(tags->Clone(clone.out()), 0);
    EXPECT_EQ(tags->Skip(1), 0);
    // `Skip(1)` moved to 30, and skipping 2 past the end answers 1. `Next` then fetches nothing
    // and also answers 1.
    EXPECT_EQ(tags->Skip(2), 1);
    EXPECT_EQ(tags->Next(3, out, &fetched), 1);
    EXPECT_EQ(fetched, 0u);
    EXPECT_EQ(sysapihost::readTags(clone.get()), (std::vector<uint32_t>{20, 30}));
    EXPECT_EQ(tags->Reset(), 0);
    EXPECT_EQ(tags->Next(3, out, &fetched), 0);
    EXPECT_EQ(std::vector<uint32_t>(out, out + 3), (std::vector<uint32_t>{10, 20, 30}));
}

TEST(ThreadNamesTest, ListsThisProcessThreadsByTheirKernelNames) {
    std::promise<void> named;
    std::promise<void> done;
    std::thread other([&] {
        // The promises keep this thread alive and already named while the list is taken.
        prctl(PR_SET_NAME, "kzswitch_sae::nKZVOLD000::tPnPWorker");
        named.set_value();
        done.get_future().wait();
    });
    named.get_future().wait();
    const auto names = sysapihost::processThreadNames();
    done.set_value();
    other.join();
    // The long name appears cut to its first 15 bytes.
    EXPECT_EQ(std::count(names.begin(), names.end(), "kzswitch_sae::n"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), sysapihost::currentThreadName()), 1);
}

TEST(PluginLibraryTest, RefusesALibraryItCannotLoadOrThatLacksTheExport) {
    EXPECT_THROW(sysapihost::PluginLibrary("/nonexistent/libkzswitch_sae.so"),
                 sysapihost::PluginFailure);
    try {
        // `libm` loads but lacks the plug-in's export, so the loader must refuse it with a message
        // naming that export.
        sysapihost::PluginLibrary library("libm.so.6");
        ADD_FAILURE() << "loaded a library without the export";
    } catch (const sysapihost::PluginFailure& failure) {
        EXPECT_NE(std::string(failure.what()).find("lacks createKzswitchSystemAPIExpert"),
                  std::string::npos);
    }
}

}  // namespace
