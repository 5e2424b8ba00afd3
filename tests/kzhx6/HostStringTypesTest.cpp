// The graphical host's wrappers for every value type, over attributes that this program adds to
// a session: no session attribute has the types uint32, uint64 or time. The wrappers are
// compiled into this program over its own copy of the core, so that it can reach the session.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>

#include "HostStringSupport.h"
#include "atat/AbsoluteTime.h"
#include "atat/AttributeInterfaces.h"
#include "atat/AttributeRegistry.h"
#include "kzhost/StandinHost.h"
#include "kzhx6.h"
#include "kzhx6/session/CloseSession.h"
#include "kzhx6/session/OpenSession.h"
#include "kzhx6/session/SessionParts.h"
#include "kzhx6/session/SessionTable.h"

namespace {

using kzhx6test::BalancedHandlesTest;
using kzhx6test::HostVariable;
using kzhx6test::toHost;

// The topology every session here opens; if the library refused it, openSimulated would fail and
// SessionWithAttribute would leave session_ empty.
constexpr char kMatrix[] = "6620/2-Wire 4x64 Matrix";
// Reported by every StoredValue's getId and passed to every wrapper, so the wrappers reach the
// test's attribute only through this id together with kChannel.
constexpr int32_t kTestAttribute = 1159901;
// Stored in lower case and without blanks; the typed test passes " C3 " and still reaches it, so
// the wrappers' channel lookup must accept blanks around the name and other letter case.
constexpr char kChannel[] = "c3";

// A plain stored value with no hooks.
template <typename T>
class StoredValue : public iattr::APIAttribute<T> {
public:
    // The channel is copied into a std::string so the pointer that getChannelName returns stays
    // valid for as long as the attribute lives.
    StoredValue(const char* channel, const T& value) : channel_(channel), value_(value) {}
    int32_t getId() const override { return kTestAttribute; }
    const char* getChannelName() const override { return channel_.c_str(); }
    bool isSetInternally() const override { return false; }
    // Only doSetValue increments writes_, and reset does nothing, so once a value has been written
    // this stays true.
    bool isSetByUser() const override { return writes_ > 0; }
    void setDirty(bool dirty) override { dirty_ = dirty; }
    bool isDirty() const override { return dirty_; }
    void reset() override {}
    // The current value and the desired value are the same field, so a read that follows a write
    // returns exactly the bytes that were written.
    T doGetValue() override { return value_; }
    void doSetValue(const T& value) override {
        value_ = value;
        ++writes_;
    }
    T doGetDesiredValue() const override { return value_; }
    // Reads the field directly rather than through doGetValue, so a test can check what the set
    // wrapper stored before it tries the get wrapper.
    const T& value() const { return value_; }

private:
    std::string channel_;
    T value_;
    bool dirty_ = false;
    int writes_ = 0;
};

// A simulated session of the matrix with the test's attribute registered on one channel.
template <typename T>
class SessionWithAttribute {
public:
    // Opens through the core's internal openSimulated rather than the export, then looks the
    // handle up in the session manager to reach the session's registry; if either step fails
    // session_ stays empty and open() reports false.
    explicit SessionWithAttribute(const T& initial) : attribute_(kChannel, initial) {
        kzerr::Status status;
        EXPECT_EQ(kzhx6::openSimulated(nullptr, kMatrix, &handle_, &status), 0) << status.text();
        status.release();
        kzhx6::sessionManager().find(handle_, session_);
        // find can leave session_ empty, and in that case the attribute is never registered.
        if (session_) {
            session_->parts().registry().add(&attribute_);
        }
    }
    // The attribute is removed from the registry before the session pointer is dropped and the
    // handle closed, so the registry never keeps the address of this member once it is destroyed.
    // closeSession also runs when the open failed, with handle_ still 0.
    ~SessionWithAttribute() {
        if (session_) {
            session_->parts().registry().remove(&attribute_);
            session_.reset();
        }
        kzhx6::closeSession(handle_, nullptr);
    }
    SessionWithAttribute(const SessionWithAttribute&) = delete;
    SessionWithAttribute& operator=(const SessionWithAttribute&) = delete;

    bool open() const { return static_cast<bool>(session_); }
    uint64_t handle() const { return handle_; }
    const StoredValue<T>& attribute() const { return attribute_; }

private:
    // Declared first, so it is constructed before the constructor body registers its address.
    StoredValue<T> attribute_;
    uint64_t handle_ = 0;
    kzhx6::SessionPtr session_;
};

// One value type of the wrappers: its session type, a value to write and the two wrappers.
struct UInt64 {
    using Value = uint64_t;
    using Stored = uint64_t;
    // All bits set except the lowest, so it differs from both the maximum and from any value that
    // has lost its upper 32 bits.
    static Value written() { return std::numeric_limits<uint64_t>::max() - 1; }
    static constexpr auto get = &kzhx6_GD_getAttributeUInt64;
    static constexpr auto set = &kzhx6_GD_setAttributeUInt64;
};
struct UInt32 {
    using Value = uint32_t;
    using Stored = uint32_t;
    // Top bit set and lowest bit clear, so it equals neither 0 nor UINT32_MAX.
    static Value written() { return 0xFFFFFFFEu; }
    static constexpr auto get = &kzhx6_GD_getAttributeUInt32;
    static constexpr auto set = &kzhx6_GD_setAttributeUInt32;
};
struct Int32 {
    using Value = int32_t;
    using Stored = int32_t;
    // The one int32 value whose negation overflows.
    static Value written() { return std::numeric_limits<int32_t>::min(); }
    static constexpr auto get = &kzhx6_GD_getAttributeInt32;
    static constexpr auto set = &kzhx6_GD_setAttributeInt32;
};
struct Double {
    using Value = double;
    using Stored = double;
    // Far below float's smallest magnitude, so any pass through float would turn it into -0.0 and
    // fail the memcmp.
    static Value written() { return -1.25e-300; }
    static constexpr auto get = &kzhx6_GD_getAttributeDouble;
    static constexpr auto set = &kzhx6_GD_setAttributeDouble;
};
struct Boolean {
    using Value = bool;
    using Stored = bool;
    static Value written() { return true; }
    static constexpr auto get = &kzhx6_GD_getAttributeBoolean;
    static constexpr auto set = &kzhx6_GD_setAttributeBoolean;
};
struct Time {
    using Value = kzhx6_AbsoluteTime;
    using Stored = kztypes::AbsoluteTime;
    // Every byte differs from its neighbours, and the seconds are negative.
    static Value written() { return {0x0123456789ABCDEFu, -0x1122334455667788}; }
    static constexpr auto get = &kzhx6_GD_getAttributeTime;
    static constexpr auto set = &kzhx6_GD_setAttributeTime;
};

// A typed fixture: every value type runs in a fresh BalancedHandlesTest, so the host handles are
// balanced type by type.
template <typename Type>
class ValueTypeTest : public BalancedHandlesTest {};

using ValueTypes = testing::Types<UInt64, UInt32, Int32, Double, Boolean, Time>;
TYPED_TEST_SUITE(ValueTypeTest, ValueTypes);

// Writes through set, checks the stored bytes, then reads through get and checks those bytes too.
// memcmp compares every bit, which the Time struct and the signed zero of a double both need.
TYPED_TEST(ValueTypeTest, PassesThroughTheWrappersUnchanged) {
    using Value = typename TypeParam::Value;
    using Stored = typename TypeParam::Stored;
    // The memcmp checks below cover sizeof(Value) bytes of a Stored object, so the two types must
    // be the same size.
    static_assert(sizeof(Value) == sizeof(Stored), "same layout");
    SessionWithAttribute<Stored> session(Stored{});
    ASSERT_TRUE(session.open());
    // Blanks around the name and upper case: the wrappers must still find the channel "c3".
    HostVariable channel(" C3 ");
    HostVariable error("untouched");

    const Value written = TypeParam::written();
    ASSERT_EQ(TypeParam::set(session.handle(), channel.address(), kTestAttribute, &written,
                             error.address()),
              0)
        << error.utf8();
    // Read straight from the attribute, so a failure here points to the set wrapper and not to the
    // get wrapper.
    const Stored stored = session.attribute().value();
    EXPECT_EQ(std::memcmp(&stored, &written, sizeof(Value)), 0);

    // Value-initialised, so a get that wrote nothing would fail the memcmp, since none of the
    // written values is all zero bytes.
    Value read{};
    ASSERT_EQ(
        TypeParam::get(session.handle(), channel.address(), kTestAttribute, &read, error.address()),
        0)
        << error.utf8();
    EXPECT_EQ(std::memcmp(&read, &written, sizeof(Value)), 0);
    EXPECT_EQ(error.bytes(), "untouched");
}

using StringTypeTest = BalancedHandlesTest;

// set converts the host's Latin-1 to UTF-8 for the session, and get converts it back.
TEST_F(StringTypeTest, IsUtf8InTheSessionAndTheHostsEncodingOutside) {
    SessionWithAttribute<std::string> session("");
    ASSERT_TRUE(session.open());
    HostVariable channel("c3");
    HostVariable error;
    HostVariable written(
        "\xE9t\xE9 \xB0"
        "C");  // "été °C" in Latin-1
    ASSERT_EQ(kzhx6_GD_setAttributeString(session.handle(), channel.address(), kTestAttribute,
                                          written.address(), error.address()),
              0)
        << error.utf8();
    // Each Latin-1 byte above 0x7F becomes two UTF-8 bytes, so the 6 host bytes are stored as 9
    // session bytes.
    EXPECT_EQ(session.attribute().value(),
              "\xC3\xA9t\xC3\xA9 \xC2\xB0"
              "C");
    EXPECT_EQ(written.bytes(),
              "\xE9t\xE9 \xB0"
              "C");  // the host's variable is read, not replaced

    HostVariable read("previous");
    const kzhx6_HostStringHandle previous = read.get();
    ASSERT_EQ(kzhx6_GD_getAttributeString(session.handle(), channel.address(), kTestAttribute,
                                          read.address(), error.address()),
              0);
    EXPECT_EQ(read.bytes(), written.bytes());
    EXPECT_FALSE(kzhost::isLive(toHost(previous)));
    // On success no error handle is created at all.
    EXPECT_EQ(error.get(), nullptr);
}

// Each of the three cases would be valid if cut at its NUL, so a refusal proves that the whole
// length is checked. Every case must fail with the same code and message and leave "kept" in
// place.
TEST_F(StringTypeTest, AHostStringWithANulInsideIsRefusedNotCut) {
    SessionWithAttribute<std::string> session("kept");
    ASSERT_TRUE(session.open());
    struct Case {
        std::string channel;
        std::string value;
    };
    // Cut at the NUL, each would name the attribute's channel and write "new".
    for (const Case& c : {Case{std::string("c3\0x", 4), "new"},
                          Case{kChannel, std::string("new\0old", 7)},
                          Case{kChannel, std::string("new\0", 4)}}) {
        HostVariable channel(c.channel);
        HostVariable written(c.value);
        HostVariable error;
        // The channel case fails as well, so the check covers the channel argument as well as the
        // value.
        EXPECT_EQ(kzhx6_GD_setAttributeString(session.handle(), channel.address(),
                                              kTestAttribute, written.address(), error.address()),
                  -52004);
        EXPECT_NE(error.utf8().find("host string holds a NUL before its end"), std::string::npos)
            << error.utf8();
    }
    // Checked once after all three cases: none of the refused writes reached the attribute.
    EXPECT_EQ(session.attribute().value(), "kept");
}

// The failing conversion exists only inside the inner block, so the checks after it run with
// conversion working again.
TEST_F(StringTypeTest, AValueThatCannotBeConvertedChangesNothing) {
    SessionWithAttribute<std::string> session("kept");
    ASSERT_TRUE(session.open());
    HostVariable channel("c3");
    HostVariable error;
    HostVariable written("new");
    {
        // The channel converts first, the value second.
        kzhost::FailingCall failing(kzhost::Call::systemToUtf8, 1);
        EXPECT_EQ(kzhx6_GD_setAttributeString(session.handle(), channel.address(), kTestAttribute,
                                              written.address(), error.address()),
                  -52004);
    }
    // The value's conversion failed before any write, so the attribute keeps its initial value.
    EXPECT_EQ(session.attribute().value(), "kept");
    EXPECT_NE(error.utf8().find("kzvolderr_dynamicCastFailed"), std::string::npos) << error.utf8();
}

}  // namespace
