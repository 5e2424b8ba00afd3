/*
 * Holds the typed values of a property bag. A non-copyable base keeps a numeric type code. A
 * template derived from it stores one T and takes its code from the CpqPropertyTypeCode trait, so
 * a holder of a base pointer can report a value's type without knowing its class.
 */
#pragma once

#include <cstdint>

#include "kzcom/CkzBStr.h"
#include "sysapix/SysApiInterfaces.h"

// One value of a property bag; its class tells its type, its code is what the bag reports.
class CpqPropertyValue {
public:
    explicit CpqPropertyValue(int32_t type) : m_type(type) {}
    virtual ~CpqPropertyValue() = default;
    CpqPropertyValue(const CpqPropertyValue&) = delete;
    CpqPropertyValue& operator=(const CpqPropertyValue&) = delete;

    int32_t type() const { return m_type; }

private:
    int32_t m_type;
};

// The value-type code of each stored type.
template <class T>
struct CpqPropertyTypeCode;
template <>
struct CpqPropertyTypeCode<bool> { static constexpr int32_t value = 1; };
template <>
struct CpqPropertyTypeCode<int> { static constexpr int32_t value = 2; };
template <>
struct CpqPropertyTypeCode<unsigned int> { static constexpr int32_t value = 3; };
template <>
struct CpqPropertyTypeCode<double> { static constexpr int32_t value = 4; };
template <>
struct CpqPropertyTypeCode<_GUID> { static constexpr int32_t value = 5; };
template <>
struct CpqPropertyTypeCode<CkzBStr> { static constexpr int32_t value = 6; };
template <>
struct CpqPropertyTypeCode<pqSysAttrTimestampUTC> { static constexpr int32_t value = 7; };

template <class T>
class CpqTemplatePropertyValue final : public CpqPropertyValue {
public:
    // The code comes from the trait at compile time, so a T without a CpqPropertyTypeCode
    // specialization does not compile.
    CpqTemplatePropertyValue() : CpqPropertyValue(CpqPropertyTypeCode<T>::value) {}

    T& value() { return m_value; }
    const T& value() const { return m_value; }

private:
    // Value-initialized, so a new number, bool or GUID starts at zero.
    T m_value{};
};
