/*
 * Translates the status codes of the configuration, name-checking and kzvold layers into the
 * HRESULTs that the service reports. Several codes share one HRESULT, so the caller cannot always
 * tell which code failed, and every code not listed falls to E_FAIL.
 */
#include "kzjsonconfig_sae/systemAPIExpert/StatusHResult.h"

#include "kzjsonconfig/CheckName.h"
#include "kzjsonconfig/ConfigurationErrors.h"
#include "kzvold/StatusCodes.h"

namespace kzjsonconfig_sae {
namespace {

// Lets HRESULT values be written as unsigned hex literals and converted in one place at compile
// time.
constexpr HRESULT hresult(uint32_t value) {
    return static_cast<HRESULT>(value);
}

}  // namespace

HRESULT hresultOfStatusCode(int32_t code) {
    switch (code) {
        case static_cast<int32_t>(0xBFFA9021u):
            return hresult(0x80040370u);
        // All six name-format failures give the same HRESULT, whichever rule the name broke.
        case kzpql::kErrorLeadingUnderscoreInString:
        case kzpql::kErrorTrailingSpaceInString:
        case kzpql::kErrorLeadingSpaceInString:
        case kzpql::kErrorInvalidCharInString:
        case kzpql::kErrorEmptyString:
        case kzpql::kErrorNameTooLong:
            return hresult(0x8004037Au);
        case static_cast<int32_t>(0xBFFA9116u):
            return hresult(0x8004038Eu);
        case kzpql::kErrorAliasCollision:
            return hresult(0x8004037Bu);
        case kzpql::kErrorCannotRemovePresentDevice:
            return hresult(0x8004038Fu);
        // A missing device entry and a missing resource are reported alike.
        case kzpql::kErrorDeviceEntryNotFound:
        case nKZVOLDS100::kzvolderr_resourceNotFound:
            return hresult(0x80040375u);
        case -52027:
            return hresult(0x80040382u);
        case nKZVOLDS100::kzvolderr_identifierRemoved:
        case -52010:
        case -52009:
            return hresult(0x80040383u);
        case nKZVOLDS100::kzvolderr_featureUnsupported:
            return kzcom::kE_NOTIMPL;
        case nKZVOLDS100::kzvolderr_memoryFull:
            return kzcom::kE_OUTOFMEMORY;
        default:
            return kzcom::kE_FAIL;
    }
}

}  // namespace kzjsonconfig_sae
