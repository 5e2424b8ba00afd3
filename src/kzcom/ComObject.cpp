/*
 * Holds the one mutex that guards every reference count, and walks interface maps for
 * QueryInterface. Each object's map pairs interface IDs with byte offsets or with query functions.
 */
#include "kzcom/ComObject.h"

namespace {
CKZMutex globalComMutex;
}  // namespace

CKZMutex& CKZMutex::global() { return globalComMutex; }

int32_t CKZComMultiThreadModelNoCS::Increment(int32_t* count) {
    std::lock_guard<CKZMutex> lock(CKZMutex::global());
    return ++*count;
}

int32_t CKZComMultiThreadModelNoCS::Decrement(int32_t* count) {
    std::lock_guard<CKZMutex> lock(CKZMutex::global());
    return --*count;
}

HRESULT CKZComObjectRootBase::InternalQueryInterface(void* object, const kzcom::ComMapEntry* map,
                                                     const _GUID& iid, void** out) {
    *out = nullptr;
    // Adds an entry's offset to the object's address to reach that interface's table pointer.
    auto interfaceAt = [object](std::uintptr_t offset) {
        return reinterpret_cast<IUnknown*>(static_cast<char*>(object) + offset);
    };
    if (iid == kzcom::kIID_IUnknown) {
        IUnknown* unknown = interfaceAt(map[0].argument);
        unknown->AddRef();
        *out = unknown;
        return kzcom::kS_OK;
    }
    for (const kzcom::ComMapEntry* entry = map; entry->kind != kzcom::ComMapKind::kEnd; ++entry) {
        // An entry without an IID matches every request, but offset entries of that kind are
        // passed over.
        if (entry->iid != nullptr && *entry->iid != iid) {
            continue;
        }
        if (entry->kind == kzcom::ComMapKind::kOffset) {
            if (entry->iid == nullptr) {
                continue;
            }
            IUnknown* found = interfaceAt(entry->argument);
            found->AddRef();
            *out = found;
            return kzcom::kS_OK;
        }
        const HRESULT result = entry->function(object, iid, out, entry->argument);
        // A function entry's success ends the search, and so does a failure from an entry tied to
        // this IID; when an entry without an IID fails, the walk goes on.
        if (result == kzcom::kS_OK || (result < 0 && entry->iid != nullptr)) {
            return result;
        }
    }
    return kzcom::kE_NOINTERFACE;
}
