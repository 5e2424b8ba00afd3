/*
 * Implements the item wrappers over QPXILibrary. Each library call that takes a status goes
 * through checkedCall, so a failing status becomes a kzerr::Exception, and every new handle is
 * wrapped at once in an Item or subclass whose destructor closes it. listItems walks a container
 * from its begin position to its end, and ContainerScope destroys the container however that walk
 * ends. Containing-item lookups and the Session methods hand their new handles to the returned
 * object.
 */
#include "kzqpxi/Items.h"

#include "kzqpxi/CheckedCall.h"

namespace kzqpxi {
namespace {

// Destroys a container of the library at the end of a scope.
class ContainerScope {
public:
    ContainerScope(QPXILibrary* library, uint64_t container)
        : library_(library), container_(container) {}
    ContainerScope(const ContainerScope&) = delete;
    ContainerScope& operator=(const ContainerScope&) = delete;
    // Destroys the container unconditionally; the scope is only built once getItemContainer has
    // returned without throwing.
    ~ContainerScope() { library_->destroyItemContainer(container_); }

private:
    QPXILibrary* library_;
    uint64_t container_;
};

// The items of the owner's container of that kind. Each listed handle is copied into the list
// and then closed, before a failure of the step that gave it is thrown; the container is
// destroyed however the walk ends.
template <typename Listed>
std::vector<Listed> listItems(QPXILibrary* library, uint64_t owner, uint32_t kind) {
    // If this call throws, no scope exists yet, so there is no container to destroy.
    const uint64_t container = checkedCall(
        [&](kzerr::Status* status) { return library->getItemContainer(owner, kind, status); });
    const ContainerScope scope(library, container);
    std::vector<Listed> items;
    uint64_t position = checkedCall(
        [&](kzerr::Status* status) { return library->ItemIterator_begin(container, status); });
    // The end position is asked for again on every pass instead of once before the loop.
    while (position != checkedCall([&](kzerr::Status* status) {
               return library->ItemIterator_end(container, status);
           })) {
        // The status is declared before the item so that the item is destroyed, closing its
        // handle, before the status's destructor can throw; a checkedCall here would throw with
        // the returned handle still unowned.
        kzerr::ThrowingStatus status;
        const Listed item(library->ItemIterator_nextItem(container, &position, &status), library);
        // push_back stores a copy, and the copy constructor duplicates the handle through the
        // library; vector growth copies the same way, because Item declares a copy constructor and
        // so gets no move.
        items.push_back(item);
    }
    return items;
}

uint64_t openContaining(QPXILibrary* library, uint64_t item, uint32_t kind) {
    return checkedCall(
        [&](kzerr::Status* status) { return library->openContainingItem(item, kind, status); });
}

}  // namespace

// A copy of an empty item stays empty without a library call; if duplicate fails, the constructor
// throws and no copy exists.
Item::Item(const Item& source) : library_(source.library_), handle_(0) {
    if (source.handle_ != 0) {
        handle_ = checkedCall(
            [&](kzerr::Status* status) { return library_->duplicate(source.handle_, status); });
    }
}

Item::~Item() {
    if (handle_ != 0) {
        library_->close(handle_);
    }
}

uint32_t Item::getU32Attribute(uint32_t id) const {
    return checkedCall(
        [&](kzerr::Status* status) { return library_->getU32Attribute(handle_, id, status); });
}

const char* Item::getStringAttribute(uint32_t id) const {
    return checkedCall(
        [&](kzerr::Status* status) { return library_->getStringAttribute(handle_, id, status); });
}

// The result holds plain Items, not subclasses, whatever the kind.
std::vector<Item> Item::getItems(uint32_t kind) const {
    return listItems<Item>(library(), handle(), kind);
}

std::vector<Slot> Chassis::getSlots() const {
    return listItems<Slot>(library(), handle(), kContainerSlotsOfChassis);
}

std::vector<TriggerBridge> Chassis::getTriggerBridges() const {
    return listItems<TriggerBridge>(library(), handle(), kContainerTriggerBridgesOfChassis);
}

std::vector<Device> Slot::getDevices() const {
    return listItems<Device>(library(), handle(), kContainerDevicesOfSlot);
}

Chassis Slot::getContainingChassis() const {
    return Chassis(openContaining(library(), handle(), kContainingChassis), library());
}

Slot Device::getContainingSlot() const {
    return Slot(openContaining(library(), handle(), kContainingSlot), library());
}

Chassis Device::getContainingChassis() const {
    return Chassis(openContaining(library(), handle(), kContainingChassis), library());
}

// The three attributes are read one by one, function first; a throw in any read ends the method
// with no address. The struct's field order differs from this read order, and leading is always 0.
PCIAddress Device::getPCIAddress() const {
    const uint32_t function = getU32Attribute(kAttributePCIFunction);
    const uint32_t device = getU32Attribute(kAttributePCIDevice);
    const uint32_t bus = getU32Attribute(kAttributePCIBus);
    return PCIAddress{0, bus, device, function};
}

Chassis TriggerBridge::getContainingChassis() const {
    return Chassis(openContaining(library(), handle(), kContainingChassis), library());
}

// The session is opened before the Item base exists, so a failed open throws with no handle left
// to close.
Session::Session(uint32_t version, QPXILibrary* library)
    : Item(checkedCall(
               [&](kzerr::Status* status) { return library->openPXISession(version, status); }),
           library) {}

Device Session::openDeviceByAddr(const PCIAddress& address) const {
    QPXILibrary* const library = this->library();
    // The Device is built only from a handle that checkedCall has returned.
    return Device(checkedCall([&](kzerr::Status* status) {
                      return library->openDeviceByAddr(handle(), &address, status);
                  }),
                  library);
}

Chassis Session::openChassisByNumber(uint32_t number) const {
    QPXILibrary* const library = this->library();
    return Chassis(checkedCall([&](kzerr::Status* status) {
                       return library->openChassisByNumber(handle(), number, status);
                   }),
                   library);
}

std::vector<Chassis> Session::getChassis() const {
    return listItems<Chassis>(library(), handle(), kContainerChassisOfSession);
}

uint32_t Session::waitForSessionInvalidation(uint32_t value) const {
    return checkedCall([&](kzerr::Status* status) {
        return library()->waitForSessionInvalidation(handle(), value, status);
    });
}

void Session::cancelWaitForInvalidation() const {
    // No status is passed, so this call cannot throw from the library.
    library()->cancelWaitForInvalidation(handle());
}

}  // namespace kzqpxi
