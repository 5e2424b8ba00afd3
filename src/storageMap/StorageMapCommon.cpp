/*
 * Implements the shared storage-map engine. Raw access here and typed access alike pass through
 * checkFieldAccess, then through writeElements or readElements. Those move one element at a time
 * through a scratch buffer between a caller-side source or sink and the window's cache, at base
 * plus field offset plus element times stride. Byte order is converted inside that buffer. commit
 * stores a fresh checksum in the cache before committing the map's byte range, so the committed
 * bytes carry a current sum. A setter that fails part-way refreshes only the elements it had
 * already written.
 */
#include "storageMap/StorageMapCommon.h"

#include "deviceWindow/HeapArray.h"
#include "kzRegiTools/StatusCodes.h"

namespace storagemap {

using devicewindow::HeapArray;
using nKZVOLDS100::tStatus;

namespace {

// One unsigned 32-bit value as an element, in memory order.
class Uint32Source final : public ElementSource {
public:
    explicit Uint32Source(uint32_t value) : value_(value) {}
    // Zeroes the buffer first, so an element wider than four bytes gets zero in its remaining
    // bytes. The same value is supplied for whatever element index is asked; updateChecksum uses
    // this to store the computed sum.
    bool fill(uint64_t, uint8_t* element, uint64_t size, tStatus&) const override {
        std::memset(element, 0, size);
        std::memcpy(element, &value_, std::min<uint64_t>(size, sizeof value_));
        return true;
    }

private:
    uint32_t value_;
};

// Copies at most four bytes of an element into the referenced value. When the element is shorter,
// the rest of the value keeps what it held, which is why isChecksumValid presets it.
class Uint32Sink final : public ElementSink {
public:
    explicit Uint32Sink(uint32_t& value) : value_(value) {}
    void take(uint64_t, const uint8_t* element, uint64_t size, tStatus&) override {
        std::memcpy(&value_, element, std::min<uint64_t>(size, sizeof value_));
    }

private:
    uint32_t& value_;
};

}  // namespace

StorageMapCommon::StorageMapCommon(const char* versionText, const char* oldestCompatibleVersionText,
                                   int32_t bigEndian, uint64_t base, uint64_t size,
                                   ChecksumInterface* checksum,
                                   const FieldDescriptor* checksumField,
                                   devicewindow::DeviceWindow* window)
    : bigEndian_(bigEndian),
      base_(base),
      size_(size),
      checksum_(checksum),
      checksumField_(checksumField),
      window_(window),
      versionText_(versionText),
      oldestCompatibleVersionText_(oldestCompatibleVersionText) {}

// Guard for the entry points that touch the window: an earlier error returns false without
// changing the status, and a missing window is reported as a null pointer.
bool StorageMapCommon::hasWindow(tStatus& status) const {
    if (status.isError()) {
        return false;
    }
    if (window_ == nullptr) {
        KZVOLD_SET_STATUS(status, kzregitools::kNullPointer);
        return false;
    }
    return true;
}

// Fields are matched by id rather than by pointer, so any descriptor with the checksum field's id
// counts as that field.
bool StorageMapCommon::isChecksumField(const FieldDescriptor& field) const {
    return checksumField_ != nullptr && field.id == checksumField_->id;
}

void StorageMapCommon::commit(bool force, tStatus& status) {
    if (!hasWindow(status)) {
        return;
    }
    // A map built without a checksum or checksum field commits its range as it is. Otherwise the
    // checksum element is rewritten in the cache first.
    if (checksum_ != nullptr && checksumField_ != nullptr) {
        updateChecksum(status);
    }
    window_->commit(base_, size_, force, status);
}

// Drops everything staged in the map's whole range, not only the fields touched since the last
// commit.
void StorageMapCommon::refresh(tStatus& status) {
    if (hasWindow(status)) {
        window_->refresh(base_, size_, status);
    }
}

uint64_t StorageMapCommon::getElementCount(uint32_t fieldOffset, tStatus& status) {
    if (status.isError()) {
        return 0;
    }
    // A null descriptor without an error yields 0, the same as a field whose count is 0.
    const FieldDescriptor* field = getFieldDescriptor(fieldOffset, status);
    return field != nullptr && !status.isError() ? field->count : 0;
}

uint64_t StorageMapCommon::getElementSize(uint32_t fieldOffset, tStatus& status) {
    if (status.isError()) {
        return 0;
    }
    const FieldDescriptor* field = getFieldDescriptor(fieldOffset, status);
    return field != nullptr && !status.isError() ? field->elementSize : 0;
}

const FieldDescriptor* StorageMapCommon::checkFieldAccess(uint32_t fieldOffset, uint64_t index,
                                                          uint64_t count, const void* pointer,
                                                          tStatus& status) {
    if (!hasWindow(status)) {
        return nullptr;
    }
    const FieldDescriptor* field = getFieldDescriptor(fieldOffset, status);
    if (status.isError()) {
        return nullptr;
    }
    if (field == nullptr) {
        KZVOLD_SET_STATUS(status, kzregitools::kFieldNotFound);
        return nullptr;
    }
    if (pointer == nullptr) {
        KZVOLD_SET_STATUS(status, kzregitools::kNullPointer);
        return nullptr;
    }
    // The test subtracts rather than adds, so a huge count cannot wrap around. With field count 4,
    // index 3 and count 2 fail because 2 > 1, and index 3 with count 1 passes. Count 0 passes for
    // any index below the field count and then transfers nothing.
    if (index >= field->count || count > field->count - index) {
        KZVOLD_SET_STATUS(status, kzregitools::kOutOfRange);
        return nullptr;
    }
    return field;
}

const FieldDescriptor* StorageMapCommon::checkRawAccess(uint32_t fieldOffset, uint64_t index,
                                                        uint64_t count, const void* pointer,
                                                        uint64_t elementSize, bool setter,
                                                        tStatus& status) {
    const FieldDescriptor* field = checkFieldAccess(fieldOffset, index, count, pointer, status);
    if (field == nullptr) {
        return nullptr;
    }
    // Raw callers must use the field's exact element size; no widening or narrowing is done.
    if (elementSize != field->elementSize) {
        KZVOLD_SET_STATUS(status, kzregitools::kElementSizeMismatch);
        return nullptr;
    }
    // The checksum field can be read raw but not set, because commit recomputes it.
    if (setter && isChecksumField(*field)) {
        KZVOLD_SET_STATUS(status, kzregitools::kChecksumFieldReadOnly);
        return nullptr;
    }
    return field;
}

void StorageMapCommon::setRaw(uint32_t fieldOffset, uint64_t index, uint64_t count,
                              const void* data, uint64_t elementSize, tStatus& status) {
    const FieldDescriptor* field =
        checkRawAccess(fieldOffset, index, count, data, elementSize, true, status);
    if (field != nullptr) {
        // Raw bytes still pass through toStorage, so they get the same byte and word reversal as
        // typed values.
        writeElements(*field, index, count, PackedSource(data), true, status);
    }
}

void StorageMapCommon::getRaw(uint32_t fieldOffset, uint64_t index, uint64_t count, void* out,
                              uint64_t elementSize, tStatus& status) {
    const FieldDescriptor* field =
        checkRawAccess(fieldOffset, index, count, out, elementSize, false, status);
    if (field != nullptr) {
        PackedSink sink(out);
        readElements(*field, index, count, sink, true, status);
    }
}

void StorageMapCommon::toStorage(const FieldDescriptor& field, uint8_t* element) const {
    // Only bigEndian equal to 1 reverses bytes; any other value keeps elements in memory order.
    // Text is exempt from the reversal.
    if (bigEndian_ == 1 && field.type != kTypeText) {
        reverseBytes(element, field.elementSize);
    }
    if (field.wordSwap) {
        reverseWords(element, field.elementSize);
    }
}

void StorageMapCommon::fromStorage(const FieldDescriptor& field, uint8_t* element) const {
    // The inverse of toStorage; for the 16-byte elements the two steps commute.
    if (field.wordSwap) {
        reverseWords(element, field.elementSize);
    }
    if (bigEndian_ == 1 && field.type != kTypeText) {
        reverseBytes(element, field.elementSize);
    }
}

// Only writes that left no error are counted in written.
void StorageMapCommon::writeElements(const FieldDescriptor& field, uint64_t index, uint64_t count,
                                     const ElementSource& source, bool convert, tStatus& status) {
    HeapArray<uint8_t> element(field.elementSize, status);
    uint64_t written = 0;
    while (written < count && !status.isError()) {
        if (!source.fill(written, element.data(), field.elementSize, status)) {
            break;
        }
        if (convert) {
            toStorage(field, element.data());
        }
        window_->write(element.data(), elementOffset(field, index + written), field.elementSize,
                       status);
        if (!status.isError()) {
            ++written;
        }
    }
    // The reload uses its own status because reloadElements stops once its status holds an error.
    // Merging that status afterwards keeps the caller's first error. Example: count 3 with the
    // third write failing leaves written 2, so elements index and index + 1 are reloaded.
    if (status.isError() && written != 0) {
        tStatus reload;
        reloadElements(field, index, written, reload);
        status.merge(reload);
    }
}

void StorageMapCommon::reloadElements(const FieldDescriptor& field, uint64_t index, uint64_t count,
                                      tStatus& status) {
    // Contiguous elements are reloaded with one refresh. For example, index 2, count 3 and element
    // size 4 refresh 12 bytes starting 8 bytes into the field.
    if (field.stride == field.elementSize) {
        window_->refresh(elementOffset(field, index), count * field.elementSize, status);
        return;
    }
    // Interleaved fields: only this field's bytes, so other fields keep their staged values.
    for (uint64_t element = index; element < index + count && !status.isError(); ++element) {
        window_->refresh(elementOffset(field, element), field.elementSize, status);
    }
}

// The sink gets each element's position within the request, starting at 0, not its index in the
// field. Reading stops at the first window error, so earlier outputs are filled and later ones are
// left untouched.
void StorageMapCommon::readElements(const FieldDescriptor& field, uint64_t index, uint64_t count,
                                    ElementSink& sink, bool convert, tStatus& status) {
    HeapArray<uint8_t> element(field.elementSize, status);
    for (uint64_t read = 0; read < count && !status.isError(); ++read) {
        window_->read(elementOffset(field, index + read), field.elementSize, element.data(),
                      status);
        if (status.isError()) {
            break;
        }
        if (convert) {
            fromStorage(field, element.data());
        }
        sink.take(read, element.data(), field.elementSize, status);
    }
}

// Dereferences both checksumField_ and checksum_, so callers check them for null first. The bytes
// before the checksum field's span and those after its count times stride bytes are read back to
// back into one buffer, and only that buffer is summed.
uint32_t StorageMapCommon::computeChecksum(tStatus& status) {
    const FieldDescriptor& field = *checksumField_;
    const uint64_t covered = field.count * field.stride;
    // Written as subtractions so that offset plus covered cannot overflow. Example: size 64,
    // offset 60, count 1 and stride 4 give before 60 and after 0, so the first 60 bytes are
    // summed.
    if (field.offset > size_ || covered > size_ - field.offset) {
        KZVOLD_SET_STATUS(status, kzregitools::kOutOfRange);
        return 0;
    }
    const uint64_t before = field.offset;
    const uint64_t after = size_ - field.offset - covered;
    HeapArray<uint8_t> bytes(before + after, status);
    if (before != 0) {
        window_->read(base_, before, bytes.data(), status);
    }
    if (after != 0) {
        window_->read(base_ + field.offset + covered, after, bytes.data() + before, status);
    }
    return checksum_->compute(bytes.data(), bytes.size(), status);
}

void StorageMapCommon::updateChecksum(tStatus& status) {
    if (!hasWindow(status)) {
        return;
    }
    if (checksum_ == nullptr || checksumField_ == nullptr) {
        KZVOLD_SET_STATUS(status, kzregitools::kNoChecksum);
        return;
    }
    const uint32_t sum = computeChecksum(status);
    if (!status.isError()) {
        // Writes through writeElements directly, which skips the read-only rule that setters apply
        // to this field. Conversion is on, so the sum takes the map's byte order.
        writeElements(*checksumField_, 0, 1, Uint32Source(sum), true, status);
    }
}

bool StorageMapCommon::isChecksumValid(tStatus& status) {
    if (!hasWindow(status)) {
        return false;
    }
    if (checksum_ == nullptr || checksumField_ == nullptr) {
        KZVOLD_SET_STATUS(status, kzregitools::kNoChecksum);
        return false;
    }
    uint32_t stored = 0xFFFFFFFF;
    Uint32Sink sink(stored);
    // Both the stored and the computed values come from the window's cache, so staged but
    // uncommitted changes affect the result.
    readElements(*checksumField_, 0, 1, sink, true, status);
    const uint32_t computed = computeChecksum(status);
    return !status.isError() && stored == computed;
}

}  // namespace storagemap
