// The parts of an opened session: its instrument attributes above all.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "atat/Attribute.h"
#include "capabilities/CapabilityRegistry.h"
#include "kzdriver/StandinDriver.h"
#include "kzhx6/instrumentAPI/AttributeContainer.h"
#include "kzhx6/instrumentAPI/InstrumentAttributeIds.h"
#include "kzhx6/session/CloseSession.h"
#include "kzhx6/session/InterfaceProxyFactory.h"
#include "kzhx6/session/OpenSession.h"
#include "kzhx6/session/ResetToTopology.h"
#include "kzhx6/session/SessionParts.h"
#include "kzhx6/session/SessionTable.h"
#include "support/RaisedError.h"

namespace kzhx6 {
namespace {

namespace id = attribute_id;

// These are kept as signed 32-bit values so they compare directly with the `code` of a
// `RaisedError`.
constexpr int32_t kNotSettable = static_cast<int32_t>(0xBFFA000Du);
constexpr int32_t kInternalSoftwareError = static_cast<int32_t>(0xBFFA4019u);
constexpr int32_t kNotInitialized = static_cast<int32_t>(0xBFFA001Du);
constexpr char kMatrix[] = "6620/2-Wire 4x64 Matrix";

// An open session held by the test, closed at the end of the scope.
class HeldSession {
public:
    // Takes a reference of its own. `EXPECT_TRUE` does not stop the test, so a failed lookup
    // leaves `parts()` dereferencing an empty pointer.
    explicit HeldSession(uint64_t handle) : handle_(handle) {
        sessionManager().find(handle, session_);
        EXPECT_TRUE(session_) << "handle " << handle;
    }
    ~HeldSession() {
        // Drops the test's reference before closing, so after `closeSession` nothing in the test
        // still holds the session.
        session_.reset();
        closeSession(handle_, nullptr);
    }
    SessionParts& parts() { return session_->parts(); }
    atat::AttributeRegistry& registry() { return parts().registry(); }

private:
    uint64_t handle_;
    SessionPtr session_;
};

uint64_t openSimulatedMatrix() {
    uint64_t handle = 0;
    kzerr::Status status;
    // 0 means success; the status text explains a failure, and the status is released either way.
    EXPECT_EQ(openSimulated(nullptr, kMatrix, &handle, &status), 0) << status.text();
    status.release();
    return handle;
}

// Assumes model 6620 and its product id are registered; neither lookup result is checked before
// use.
const ascapsu::CapabilitiesInterface& matrixModel() {
    return *ascapsu::capabilitiesForProductId(ascapsu::capabilityRegistry(),
                                              kzdriver::findModel(6620)->productId);
}

TEST(InstrumentAttributesTest, DescribeTheSimulatedMatrix) {
    HeldSession session(openSimulatedMatrix());
    atat::AttributeRegistry& registry = session.registry();
    const ascapsu::SignalCaps& signal = matrixModel().getSignalCaps();

    struct IntCase {
        int32_t id;
        int32_t value;
    };
    // Rows and columns match the 4x64 topology name: 68 channels = 4 + 64, 256 relays = 4 × 64,
    // and 2 wires.
    for (const IntCase& c :
         {IntCase{id::kChannelCount, 68}, IntCase{id::kRows, 4}, IntCase{id::kColumns, 64},
          IntCase{id::kRelayCount, 256}, IntCase{id::kWires, 2}}) {
        EXPECT_EQ(registry.getAttribute<int32_t>(c.id, "").getValue(), c.value) << c.id;
    }
    struct DoubleCase {
        int32_t id;
        double value;
    };
    // The expected doubles come straight from the model's signal caps, so exact equality checks
    // that the registry copies them unchanged; the simulated temperature is 0.0.
    for (const DoubleCase& c :
         {DoubleCase{id::kBandwidth, signal.bandwidth},
          DoubleCase{id::kCharacteristicImpedance, signal.characteristicImpedance},
          DoubleCase{id::kMaxAcVoltage, signal.maxAcVoltage},
          DoubleCase{id::kMaxCarryAcCurrent, signal.maxCarryAcCurrent},
          DoubleCase{id::kMaxCarryAcPower, signal.maxCarryAcPower},
          DoubleCase{id::kMaxCarryDcCurrent, signal.maxCarryDcCurrent},
          DoubleCase{id::kMaxCarryDcPower, signal.maxCarryDcPower},
          DoubleCase{id::kMaxDcVoltage, signal.maxDcVoltage},
          DoubleCase{id::kMaxSwitchingAcCurrent, signal.maxSwitchingAcCurrent},
          DoubleCase{id::kMaxSwitchingAcPower, signal.maxSwitchingAcPower},
          DoubleCase{id::kMaxSwitchingDcCurrent, signal.maxSwitchingDcCurrent},
          DoubleCase{id::kMaxSwitchingDcPower, signal.maxSwitchingDcPower},
          DoubleCase{id::kTemperature, 0.0}}) {
        EXPECT_EQ(registry.getAttribute<double>(c.id, "").getValue(), c.value) << c.id;
    }
    EXPECT_EQ(registry.getAttribute<std::string>(id::kModel, "").getValue(), "KZ PXIe-6620");
    EXPECT_EQ(registry.getAttribute<std::string>(id::kSerialNumber, "").getValue(), "0");
    EXPECT_EQ(registry.getAttribute<std::string>(id::kInitiallyConnectedChannels, "").getValue(),
              "");
    // The value reads as empty, yet the attribute still reports itself dirty.
    EXPECT_TRUE(registry.find(id::kInitiallyConnectedChannels, "")->isDirty());
}

TEST(InstrumentAttributesTest, EveryWriteIsRefusedAndTheValueStays) {
    HeldSession session(openSimulatedMatrix());
    atat::AttributeRegistry& registry = session.registry();
    auto& bandwidth = registry.getAttribute<double>(id::kBandwidth, "");
    const double before = bandwidth.getValue();
    // The refused write must also leave the earlier value in place, which is checked next.
    EXPECT_EQ(kztest::raisedBy([&] { bandwidth.setValue(1.0); }).code, kNotSettable);
    EXPECT_EQ(bandwidth.getValue(), before);
    EXPECT_EQ(
        kztest::raisedBy([&] { registry.getAttribute<int32_t>(id::kRows, "").setValue(8); }).code,
        kNotSettable);
    EXPECT_EQ(kztest::raisedBy([&] {
                  registry.getAttribute<std::string>(id::kModel, "").setValue("x");
              }).code,
              kNotSettable);
}

TEST(InstrumentAttributesTest, OtherTypesAndUnknownIdsAreRefusedByTheRegistry) {
    HeldSession session(openSimulatedMatrix());
    atat::AttributeRegistry& registry = session.registry();
    // `kRows` is registered as `int32_t`, so asking for `uint32_t` is a type error; id 1 is not
    // registered at all.
    EXPECT_EQ(kztest::raisedBy([&] { registry.getAttribute<uint32_t>(id::kRows, ""); }).code,
              kWrongAttributeType);
    EXPECT_EQ(kztest::raisedBy([&] { registry.getAttribute<double>(1, ""); }).code,
              kAttributeNotFound);
}

TEST(InstrumentAttributesTest, AFailedRegistrationLeavesOnlyWhatWasThereBefore) {
    HeldSession session(openSimulatedMatrix());
    SessionParts& parts = session.parts();
    // A registry owned by the test, built with the three codes it raises; the third is the one a
    // failed registration is expected to report.
    atat::AttributeRegistry registry(kAttributeNotFound, kWrongAttributeType,
                                     kInternalSoftwareError);
    // Occupies the serial-number id ahead of time, so the container's registration runs into an
    // existing entry.
    atat::Attribute<std::string> taken(id::kSerialNumber, "", false, "mine", nullptr, nullptr,
                                       nullptr);
    registry.add(&taken);

    // The container is built inside the lambda so its constructor's failure is caught and its code
    // returned.
    const kztest::RaisedError error = kztest::raisedBy([&] {
        AttributeContainer container(parts.proxy(), matrixModel().getTopologyCaps().at(kMatrix),
                                     matrixModel().getSignalCaps(), 256, "1", "model",
                                     parts.switchAccess().topology(), {}, registry);
    });
    EXPECT_EQ(error.code, kInternalSoftwareError);
    // Neither of these attributes from the container stays behind after the failure, so the failed
    // construction leaves none of its own entries.
    for (const int32_t gone : {id::kChannelCount, id::kTemperature}) {
        EXPECT_EQ(kztest::raisedBy([&] { registry.find(gone, ""); }).code, kAttributeNotFound)
            << gone;
    }
    // The entry that was there before survives. The test removes it itself because the registry
    // holds only a pointer to the local `taken`.
    EXPECT_EQ(registry.find(id::kSerialNumber, ""), &taken);
    registry.remove(&taken);
}

TEST(SwitchAttributesTest, ASimulatedSessionMayLiftTheDriveLimit) {
    HeldSession session(openSimulatedMatrix());
    auto& infinite = session.registry().getAttribute<bool>(1200247, "");
    infinite.setValue(true);
    // In a simulated session, setting this attribute to true makes the drive bookkeeper infinite;
    // the real module below reports `infiniteRelayDriveAllowed()` as false.
    EXPECT_TRUE(session.parts().driveBookkeeper().isInfinite());
    EXPECT_EQ(session.registry().getAttribute<double>(1250004, "").getValue(),
              matrixModel().getTimingCaps().defaultSettlingTime / 1e6);
    EXPECT_TRUE(session.parts().infiniteRelayDriveAllowed());
}

// A real stand-in module: temperature and serial number come from the driver.
TEST(RealModuleAttributesTest, TemperatureIsReadAtEveryRead) {
    kzdriver::DeviceTree tree;
    // Adds a 6620 module with serial "SN-77" and returns the path used to open it.
    const std::string path = tree.addModule({6620, "SN-77", "", "0", ""});
    {
        // The proxy used for the reset is destroyed at the end of this scope, before `openSession`
        // opens the same path.
        std::unique_ptr<iInterfaceProxy_kzhx6> module(
            InterfaceProxyFactory().openDevice(path.c_str()));
        resetToTopology(*module, matrixModel(), kMatrix);
    }
    uint64_t handle = 0;
    kzerr::Status status;
    ASSERT_EQ(openSession(path.c_str(), &handle, &status), 0) << status.text();
    status.release();
    HeldSession session(handle);
    auto& temperature = session.registry().getAttribute<double>(id::kTemperature, "");
    kzdriver::ModuleControl control(path);
    struct Reading {
        uint32_t raw;
        double degrees;
    };
    for (const Reading& reading :
         {Reading{0x1900, 25.0}, Reading{0xFFFFFFFFu, 16777215.99609375}, Reading{0, 0.0}}) {
        control.setTemperature(reading.raw);
        EXPECT_EQ(temperature.getValue(), reading.degrees) << reading.raw;
    }
    EXPECT_EQ(session.registry().getAttribute<std::string>(id::kSerialNumber, "").getValue(),
              "SN-77");
    EXPECT_EQ(session.parts().infiniteRelayDriveAllowed(), false);
}

// The channel flags are read under the session's layout-checked lock: after a reset of the
// module behind the session they are refused instead of read from a layout that is gone.
TEST(RealModuleAttributesTest, AChannelFlagAfterAResetBehindTheSessionIsRefused) {
    kzdriver::DeviceTree tree;
    const std::string path = tree.addModule({6620, "SN", "", "0", ""});
    // Each reset opens its own proxy, which closes when the lambda returns.
    const auto resetModule = [&](const ascapsu::CapabilitiesInterface& model, const char* name) {
        std::unique_ptr<iInterfaceProxy_kzhx6> module(
            InterfaceProxyFactory().openDevice(path.c_str()));
        resetToTopology(*module, model, name);
    };
    resetModule(matrixModel(), kMatrix);
    uint64_t handle = 0;
    kzerr::Status status;
    ASSERT_EQ(openSession(path.c_str(), &handle, &status), 0) << status.text();
    status.release();
    HeldSession session(handle);
    auto& source = session.registry().getAttribute<bool>(1250001, "r0");
    // Reads false after the matrix reset.
    EXPECT_FALSE(source.getValue());

    // Puts a different model and topology on the module while the session is still open.
    resetModule(*ascapsu::capabilitiesForProductId(ascapsu::capabilityRegistry(),
                                                   kzdriver::findModel(6610)->productId),
                "6610/1-Wire 128x1 Mux");

    // The flag read is refused with `kNotInitialized` once the layout it was opened against is
    // gone.
    EXPECT_EQ(kztest::raisedBy([&] { source.getValue(); }).code, kNotInitialized);
    // A lock holder of 0 shows the refused read did not leave the module's lock held.
    EXPECT_EQ(kzdriver::ModuleControl(path).lockHolder(), 0);
}

}  // namespace
}  // namespace kzhx6
