// The typed accessors of StorageMapCommon: their checks and the conversion of each value type
// to and from the bytes of an element.
#include <cstring>

#include "kzRegiTools/StatusCodes.h"
#include "storageMap/StorageMapCommon.h"

namespace storagemap {

using nKZVOLDS100::tStatus;

namespace {

// Maps each accessor type to the type code its field must carry. A type without a specialization
// fails to compile in setTyped or getTyped.
template <class T>
struct TypeCodeOf;
template <>
struct TypeCodeOf<uint8_t> {
    static constexpr uint32_t kCode = kTypeUint8;
};
template <>
struct TypeCodeOf<uint16_t> {
    static constexpr uint32_t kCode = kTypeUint16;
};
template <>
struct TypeCodeOf<uint32_t> {
    static constexpr uint32_t kCode = kTypeUint32;
};
template <>
struct TypeCodeOf<uint64_t> {
    static constexpr uint32_t kCode = kTypeUint64;
};
template <>
struct TypeCodeOf<int8_t> {
    static constexpr uint32_t kCode = kTypeInt8;
};
template <>
struct TypeCodeOf<int16_t> {
    static constexpr uint32_t kCode = kTypeInt16;
};
template <>
struct TypeCodeOf<int32_t> {
    static constexpr uint32_t kCode = kTypeInt32;
};
template <>
struct TypeCodeOf<int64_t> {
    static constexpr uint32_t kCode = kTypeInt64;
};
template <>
struct TypeCodeOf<char32_t> {
    static constexpr uint32_t kCode = kTypeCharacter;
};
template <>
struct TypeCodeOf<Time> {
    static constexpr uint32_t kCode = kTypeTime;
};
template <>
struct TypeCodeOf<bool> {
    static constexpr uint32_t kCode = kTypeBoolean;
};
template <>
struct TypeCodeOf<Version> {
    static constexpr uint32_t kCode = kTypeVersion;
};
template <>
struct TypeCodeOf<Text> {
    static constexpr uint32_t kCode = kTypeText;
};
template <>
struct TypeCodeOf<float> {
    static constexpr uint32_t kCode = kTypeFloat;
};
template <>
struct TypeCodeOf<double> {
    static constexpr uint32_t kCode = kTypeDouble;
};

// A value's bytes in memory order, cut or zero-padded to the element size.
template <class T>
void toElement(const T& value, uint8_t* element, uint64_t size) {
    std::memset(element, 0, size);
    std::memcpy(element, &value, std::min<uint64_t>(size, sizeof value));
}

template <class T>
void fromElement(const uint8_t* element, uint64_t size, T& value) {
    // Reads into a zeroed temporary, so a short element leaves the value's remaining bytes zero.
    // For example, a 2-byte element read as uint32_t fills only its first two bytes in memory.
    T read{};
    std::memcpy(&read, element, std::min<uint64_t>(size, sizeof read));
    value = read;
}

// A version is stored as its packed word alone.
void toElement(const Version& value, uint8_t* element, uint64_t size) {
    // The packed word goes through the generic overload, so it is cut or padded like any integer.
    toElement(value.packed(), element, size);
}

void fromElement(const uint8_t* element, uint64_t size, Version& value) {
    uint32_t packed = 0;
    fromElement(element, size, packed);
    // Only the packed word is stored, so reading always constructs the version with 0 as its
    // second argument.
    value = Version(packed, 0);
}

// Any byte other than 0 reads as true.
void toElement(const bool& value, uint8_t* element, uint64_t size) {
    // Stored as a single byte, 1 or 0, followed by zero padding.
    toElement(static_cast<uint8_t>(value ? 1 : 0), element, size);
}

void fromElement(const uint8_t* element, uint64_t size, bool& value) {
    value = false;
    // Every byte of the element is examined, not only the first.
    for (uint64_t at = 0; at < size; ++at) {
        value = value || element[at] != 0;
    }
}

// Adapts a caller array for writeElements: request position i takes values[i], counted from the
// start of the request rather than from the field's index.
template <class T>
class ValueSource final : public ElementSource {
public:
    explicit ValueSource(const T* values) : values_(values) {}
    bool fill(uint64_t i, uint8_t* element, uint64_t size, tStatus&) const override {
        toElement(values_[i], element, size);
        return true;
    }

private:
    const T* values_;
};

// Mirrors ValueSource for readElements, storing request position i into values[i].
template <class T>
class ValueSink final : public ElementSink {
public:
    explicit ValueSink(T* values) : values_(values) {}
    void take(uint64_t i, const uint8_t* element, uint64_t size, tStatus&) override {
        fromElement(element, size, values_[i]);
    }

private:
    T* values_;
};

// The characters, then zero bytes to the end of the element; a text that leaves no room for
// one zero byte is -240015.
template <>
class ValueSource<Text> final : public ElementSource {
public:
    explicit ValueSource(const Text* values) : values_(values) {}
    bool fill(uint64_t i, uint8_t* element, uint64_t size, tStatus& status) const override {
        const Text& text = values_[i];
        // Requiring size to exceed the text length guarantees at least one zero byte. With a
        // 16-byte element, 15 characters fit and 16 are refused, and the false return stops
        // writeElements.
        if (text.size() >= size) {
            KZVOLD_SET_STATUS(status, kzregitools::kOutOfRange);
            return false;
        }
        std::memset(element, 0, size);
        std::memcpy(element, text.c_str(), text.size());
        return true;
    }

private:
    const Text* values_;
};

// The bytes before the first zero byte; an element without one reads as empty.
template <>
class ValueSink<Text> final : public ElementSink {
public:
    explicit ValueSink(Text* values) : values_(values) {}
    void take(uint64_t i, const uint8_t* element, uint64_t size, tStatus& status) override {
        const void* end = std::memchr(element, 0, size);
        const uint64_t length =
            end != nullptr ? static_cast<uint64_t>(static_cast<const uint8_t*>(end) - element) : 0;
        // assign receives the status, and readElements checks it before reading the next element.
        values_[i].assign(reinterpret_cast<const char*>(element), length, status);
    }

private:
    Text* values_;
};

}  // namespace

// Unlike raw access, the element size is not compared; the field's type code must equal the
// accessor's, so a uint32_t getter on a uint16_t field is refused. The checksum test comes first,
// so setting the checksum field reports read-only even when the type also differs.
const FieldDescriptor* StorageMapCommon::checkTypedAccess(uint32_t fieldOffset, uint64_t index,
                                                          uint64_t count, const void* pointer,
                                                          uint32_t type, bool setter,
                                                          tStatus& status) {
    const FieldDescriptor* field = checkFieldAccess(fieldOffset, index, count, pointer, status);
    if (field == nullptr) {
        return nullptr;
    }
    if (setter && isChecksumField(*field)) {
        KZVOLD_SET_STATUS(status, kzregitools::kChecksumFieldReadOnly);
        return nullptr;
    }
    if (field->type != type) {
        KZVOLD_SET_STATUS(status, kzregitools::kValueTypeMismatch);
        return nullptr;
    }
    return field;
}

template <class T>
void StorageMapCommon::setTyped(uint32_t fieldOffset, uint64_t index, uint64_t count,
                                const T* values, tStatus& status) {
    constexpr uint32_t code = TypeCodeOf<T>::kCode;
    const FieldDescriptor* field =
        checkTypedAccess(fieldOffset, index, count, values, code, true, status);
    if (field != nullptr) {
        // Text passes convert false, so it skips toStorage entirely, word swapping included; all
        // other types are converted.
        writeElements(*field, index, count, ValueSource<T>(values), code != kTypeText, status);
    }
}

template <class T>
void StorageMapCommon::getTyped(uint32_t fieldOffset, uint64_t index, uint64_t count, T* values,
                                tStatus& status) {
    constexpr uint32_t code = TypeCodeOf<T>::kCode;
    const FieldDescriptor* field =
        checkTypedAccess(fieldOffset, index, count, values, code, false, status);
    if (field != nullptr) {
        ValueSink<T> sink(values);
        // Uses the same conversion choice as setTyped, so a value read back has the layout it was
        // written with.
        readElements(*field, index, count, sink, code != kTypeText, status);
    }
}

// Defines the public set and get overloads for one type, each forwarding to the templates so every
// listed type shares the same checks and conversion. Each type listed below needs a TypeCodeOf
// specialization.
#define KZ_STORAGE_MAP_TYPED_ACCESSORS(T)                                                       \
    void StorageMapCommon::set(uint32_t fieldOffset, uint64_t index, uint64_t count,            \
                               const T* values, tStatus& status) {                              \
        setTyped(fieldOffset, index, count, values, status);                                    \
    }                                                                                           \
    void StorageMapCommon::get(uint32_t fieldOffset, uint64_t index, uint64_t count, T* values, \
                               tStatus& status) {                                               \
        getTyped(fieldOffset, index, count, values, status);                                    \
    }

KZ_STORAGE_MAP_TYPED_ACCESSORS(uint8_t)
KZ_STORAGE_MAP_TYPED_ACCESSORS(uint16_t)
KZ_STORAGE_MAP_TYPED_ACCESSORS(uint32_t)
KZ_STORAGE_MAP_TYPED_ACCESSORS(uint64_t)
KZ_STORAGE_MAP_TYPED_ACCESSORS(int8_t)
KZ_STORAGE_MAP_TYPED_ACCESSORS(int16_t)
KZ_STORAGE_MAP_TYPED_ACCESSORS(int32_t)
KZ_STORAGE_MAP_TYPED_ACCESSORS(int64_t)
KZ_STORAGE_MAP_TYPED_ACCESSORS(char32_t)
KZ_STORAGE_MAP_TYPED_ACCESSORS(Time)
KZ_STORAGE_MAP_TYPED_ACCESSORS(bool)
KZ_STORAGE_MAP_TYPED_ACCESSORS(Version)
KZ_STORAGE_MAP_TYPED_ACCESSORS(Text)
KZ_STORAGE_MAP_TYPED_ACCESSORS(float)
KZ_STORAGE_MAP_TYPED_ACCESSORS(double)

#undef KZ_STORAGE_MAP_TYPED_ACCESSORS

}  // namespace storagemap
