// An item's diagnostic and calibration properties over the devices of installed and simulated
// modules, written into and requested through the service's own bags.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "kzjsonconfig_sae/deviceInterface/SimulatedDiagnosticDevice.h"
#include "kzjsonconfig_sae/propertyProvider/DiagnosticPropertyProvider.h"
#include "kzswitch_sae/deviceInterface/DiagnosticDevice.h"
#include "sysapihost/BagReader.h"
#include "sysapihost/HostBag.h"
#include "sysapix/HResultException.h"
#include "sysapix/propbag/PropertyBagHandle.h"

namespace kzjsonconfig_sae {
namespace {

using sysapihost::BagValue;
using sysapihost::BagValues;

// Tags of the calibration properties that the cases read and request; the date tags are timestamps
// and the password tags are strings.
constexpr uint32_t kSelfCalibrationTemperature = 0x1012000;
constexpr uint32_t kLastExternal = 0x1015000;
constexpr uint32_t kNextExternal = 0x1017000;
constexpr uint32_t kPassword = 0x106d000;
constexpr uint32_t kNewPassword = 0x106e000;
constexpr char kSecret[] = "k7";
constexpr char kCredential[] = "QmDrW0bnR6QrVEOwmAtcbIIwo5AesNVvfKVgb64teBAw+/";
// Seconds in a day, for moving the stored external calibration date 30 days back or forward.
constexpr int64_t kDay = 86400;

// Writes every property the provider offers into a fresh host bag and reads it back as a map from
// tag to value. A tag the provider leaves out is absent from the map, not null.
BagValues written(DiagnosticPropertyProvider& provider) {
    const auto bag = sysapihost::createHostBag();
    provider.writeProperties(bag.get());
    return sysapihost::readBag(bag.get());
}

// Every capability, an interval of 12 months, a password and a credential; its self-calibration
// temperature read fails on demand.
class CalibratingDevice : public SimulatedDiagnosticDevice {
public:
    // The last argument supplies the password that checkCalibrationPassword accepts and the
    // credential that the provider later writes at tag 0x10a0000.
    CalibratingDevice()
        : SimulatedDiagnosticDevice(true, false, true, false, false, true, true, true, 12, true,
                                    true, true, true, {kSecret, kCredential}) {}
    // Falls back to the simulated reading (45.0 in the cases below) unless failing is set, so one
    // device can show both a good read and a failed one.
    double getSelfCalibrationTemperature() override {
        if (failing) {
            throw std::runtime_error("sensor gone");
        }
        return SimulatedDiagnosticDevice::getSelfCalibrationTemperature();
    }
    bool failing = false;
};

TEST(DiagnosticPropertyProviderTest, AnInstalledModuleOffersResetAndSelfTestOnly) {
    // Installed module: only its capability flags matter here, and none of its calibration
    // capabilities are set.
    kzswitch_sae::DiagnosticDevice device("PCI:1e4a/3/0", nullptr);
    DiagnosticPropertyProvider provider(&device);
    // Exactly five values, all capability answers, and no date, password or temperature tag,
    // because the device supports no calibration.
    EXPECT_EQ(written(provider), (BagValues{{0x1085000, BagValue(uint32_t{1})},
                                            {0x1086000, BagValue(uint32_t{1})},
                                            {0x1010000, BagValue(false)},
                                            {0x1014000, BagValue(false)},
                                            {0x1020000, BagValue(false)}}));
    EXPECT_EQ(provider.handles(0x1085000), kHandled);
    EXPECT_EQ(provider.handles(kLastExternal), kNotHandled);

    const auto request = sysapihost::createHostBag();
    sysapix::PropertyBagHandle(request.get()).set(kLastExternal, pqSysAttrTimestampUTC{0, 1});
    std::set<uint32_t> consumed;
    bool changed = true;
    // kLastExternal is in the bag and listed, but the provider does not handle it for this device.
    // It consumes nothing and raises nothing, and changed keeps the true it was given.
    provider.setProperties(request.get(), {kLastExternal, kPassword}, false, consumed, &changed,
                           nullptr);
    EXPECT_TRUE(changed);
    EXPECT_TRUE(consumed.empty());
}

class CalibrationRequest : public testing::Test {
protected:
    // The request's outcome: 0 or the HRESULT it failed with.
    uint32_t set(const std::vector<uint32_t>& tags, bool validateOnly) {
        // Any other exception escapes to gtest; only an HRESULT failure becomes the returned code.
        try {
            bool changed = true;
            provider_.setProperties(request_.get(), tags, validateOnly, consumed_, &changed,
                                    nullptr);
            // After a successful request the provider reports no change, even when it has stored
            // new dates.
            EXPECT_FALSE(changed);
        } catch (const sysapix::HResultException& error) {
            return static_cast<uint32_t>(error.hresult());
        }
        return 0;
    }

    CalibratingDevice device_;
    DiagnosticPropertyProvider provider_{&device_};
    // request_ is declared before bag_, so the handle wraps a bag that already exists; both refer
    // to the same bag for the whole case.
    sysapihost::ComRef<IpqSysPropertyBag4> request_ = sysapihost::createHostBag();
    sysapix::PropertyBagHandle bag_{request_.get()};
    std::set<uint32_t> consumed_;
    // Read after device_ is constructed (members initialise in declaration order). past_ and
    // future_ lie 30 days on either side of it, so past_ is an acceptable new date and future_ is
    // a rejected one.
    const pqSysAttrTimestampUTC last_ = device_.getLastExternalCalibrationTime();
    const pqSysAttrTimestampUTC past_{0, last_.seconds - 30 * kDay};
    const pqSysAttrTimestampUTC future_{0, last_.seconds + 30 * kDay};
};

TEST_F(CalibrationRequest, RefusesAChangeWithoutTheRightPasswordOrWithARejectedDate) {
    const struct {
        const char* what;
        const char* password;  // null: no password tag
        pqSysAttrTimestampUTC date;
        uint32_t code;
    } cases[] = {
        {"no password", nullptr, past_, 0x8004038E},
        {"a wrong password", "k8", past_, 0x8004038E},
        {"the password's prefix", "k", past_, 0x8004038E},
        {"a date still to come", kSecret, future_, 0x8004037F},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one bag. A null password means that a password left in the bag by an
        // earlier case must go.
        if (c.password != nullptr) {
            bag_.set(kPassword, c.password);
        } else if (request_->HasTag(kPassword) == 0) {
            bag_.remove(kPassword);
        }
        bag_.set(kLastExternal, c.date);
        // The three password cases all expect the same code and the future date another, so the
        // password check happens before the date check. The prefix case shows that the whole
        // password must match.
        EXPECT_EQ(set({kLastExternal}, false), c.code);
        // A refused request records no tag and leaves the stored date as it was.
        EXPECT_TRUE(consumed_.empty());
        EXPECT_EQ(device_.getLastExternalCalibrationTime(), last_);
    }
}

TEST_F(CalibrationRequest, ValidatingRecordsTheTagsAndChangesNothing) {
    bag_.set(kPassword, kSecret);
    bag_.set(kLastExternal, past_);
    bag_.set(kNewPassword, "fresh");
    // 0x1085000 is requested but not recorded. Validation records only the calibration tags that
    // this request takes.
    EXPECT_EQ(set({kLastExternal, kPassword, kNewPassword, 0x1085000}, true), 0u);
    // Only validation records tags; applying leaves consumed_ empty, as the next case checks.
    EXPECT_EQ(consumed_, (std::set<uint32_t>{kLastExternal, kPassword, kNewPassword}));
    EXPECT_EQ(device_.getLastExternalCalibrationTime(), last_);
    EXPECT_TRUE(device_.checkCalibrationPassword(kSecret));
}

TEST_F(CalibrationRequest, ApplyingStoresTheDatesAndThenTheNewPassword) {
    bag_.set(kPassword, kSecret);
    bag_.set(kLastExternal, past_);
    bag_.set(kNextExternal, future_);
    bag_.set(kNewPassword, "fresh");
    EXPECT_EQ(set({kLastExternal, kNextExternal, kNewPassword}, false), 0u);
    EXPECT_TRUE(consumed_.empty());
    EXPECT_EQ(device_.getLastExternalCalibrationTime(), past_);
    EXPECT_EQ(device_.getNextExternalCalibrationTime(), future_);
    // The new password is in force once the dates are stored.
    EXPECT_TRUE(device_.checkCalibrationPassword("fresh"));
    // The old password no longer authorises anything.
    EXPECT_EQ(set({kPassword}, true), 0x8004038Eu);
}

TEST_F(CalibrationRequest, UpdatesReReadADateOnAnyTagOfItsRange) {
    // Before any update the date is written as a zero timestamp. The tag is volatile, so the value
    // is filled only by updateProperties.
    EXPECT_EQ(written(provider_).at(kLastExternal), BagValue(pqSysAttrTimestampUTC{}));
    EXPECT_EQ(provider_.handles(kLastExternal), kHandledVolatile);
    // 0x1015abc differs from kLastExternal only in its low twelve bits and still triggers a
    // re-read. The first re-read changes the value (true); the second finds the same date (false).
    EXPECT_TRUE(provider_.updateProperties({0x1015abc}));
    EXPECT_FALSE(provider_.updateProperties({0x1015abc}));
    // A password tag triggers no date re-read.
    EXPECT_FALSE(provider_.updateProperties({kPassword}));
    EXPECT_EQ(written(provider_).at(kLastExternal), BagValue(last_));
    // The credential is written as a wide string; end minus one leaves out the narrow constant's
    // terminating NUL.
    EXPECT_TRUE(provider_.updateProperties({0x10a0000}));
    EXPECT_EQ(written(provider_).at(0x10a0000),
              BagValue(std::optional<std::wstring>(std::in_place, std::begin(kCredential),
                                                   std::end(kCredential) - 1)));
}

// Trace: absent at first, 45.0 after the first update (true), absent again once the read throws
// (true, a change), and a second failed read is no change (false).
TEST_F(CalibrationRequest, AFailingTemperatureReadLeavesTheTemperatureOut) {
    EXPECT_EQ(written(provider_).count(kSelfCalibrationTemperature), 0u);
    EXPECT_TRUE(provider_.updateProperties({kSelfCalibrationTemperature}));
    EXPECT_EQ(written(provider_).at(kSelfCalibrationTemperature), BagValue(45.0));
    device_.failing = true;
    EXPECT_TRUE(provider_.updateProperties({kSelfCalibrationTemperature}));
    EXPECT_FALSE(provider_.updateProperties({kSelfCalibrationTemperature}));
    EXPECT_EQ(written(provider_).count(kSelfCalibrationTemperature), 0u);
}

}  // namespace
}  // namespace kzjsonconfig_sae
