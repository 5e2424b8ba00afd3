/*
 * Keeps an in-memory property bag. Each tag maps to one typed value in m_values, and m_modified
 * marks the tags changed since the marks were last cleared. Methods take m_lock, and those that
 * can allocate run inside guarded, so no exception crosses the interface. Setters go through
 * setValue and getters through getValue; both use find, which tells an absent tag from one of
 * another type. CopyFrom rebuilds the bag from any IpqSysPropertyBag4, and Clone is a new bag,
 * CopyFrom, then ClearModified.
 */
#include "sysapix/propbag/CpqDynamicPropertyBag.h"

#include <ctime>
#include <new>

#include "kzcom/ComPtr.h"
#include "sysapix/enum/CpqSysEnumPropertyTagsSTL.h"
#include "sysapix/propbag/BagTime.h"

namespace {

// kOtherType is returned when the tag is stored with a value of a different type from the one
// asked for.
constexpr HRESULT kOtherType = static_cast<HRESULT>(0x80040370u);
constexpr HRESULT kAbsent = static_cast<HRESULT>(0x80040371u);

// Runs an operation so that nothing is thrown across the interface.
template <class Body>
HRESULT guarded(Body body) noexcept {
    // bad_alloc becomes E_OUTOFMEMORY and every other exception becomes E_FAIL. The body's own
    // HRESULT passes through.
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return kzcom::kE_OUTOFMEMORY;
    } catch (...) {
        return kzcom::kE_FAIL;
    }
}

// S_FALSE and no enumerator when there is nothing to enumerate.
HRESULT enumerate(const std::set<uint32_t>& tags, IpqSysEnumPropertyTag** out) {
    if (out == nullptr) {
        return kzcom::kE_POINTER;
    }
    *out = nullptr;
    // An empty set gives S_FALSE and leaves `*out` null. copyValues and CopyFrom read that as
    // nothing to list.
    if (tags.empty()) {
        return kzcom::kS_FALSE;
    }
    return sysapix::createTagEnumerator(std::make_unique<const sysapix::TagSet>(tags), out);
}

// Reads the rest of an enumeration one tag per call.
HRESULT readTags(IpqSysEnumPropertyTag* tags, std::set<uint32_t>& read) {
    for (;;) {
        uint32_t tag = 0;
        uint32_t fetched = 0;
        const HRESULT result = tags->Next(1, &tag, &fetched);
        // Stops on anything but a full single fetch. A failure is passed on, while an end such as
        // S_FALSE with fetched 0 becomes S_OK.
        if (result != kzcom::kS_OK || fetched != 1) {
            return result < 0 ? result : kzcom::kS_OK;
        }
        read.insert(tag);
    }
}

}  // namespace

CpqDynamicPropertyBag::~CpqDynamicPropertyBag() = default;

HRESULT CpqDynamicPropertyBag::create(IpqSysPropertyBag4** out) {
    if (out == nullptr) {
        return kzcom::kE_POINTER;
    }
    *out = nullptr;
    CKZComObject<CpqDynamicPropertyBag>* bag = nullptr;
    const HRESULT result = guarded(
        [&] { return CKZComObject<CpqDynamicPropertyBag>::CreateInstance(&bag); });
    if (result != kzcom::kS_OK) {
        return result;
    }
    // Gives the caller the one reference handed back in `*out`.
    bag->AddRef();
    *out = bag;
    return kzcom::kS_OK;
}

template <class T>
HRESULT CpqDynamicPropertyBag::find(uint32_t tag, CpqTemplatePropertyValue<T>** value) {
    const auto found = m_values.find(tag);
    if (found == m_values.end()) {
        return kAbsent;
    }
    *value = dynamic_cast<CpqTemplatePropertyValue<T>*>(found->second.get());
    // The dynamic_cast tells the types apart. For example, a tag holding a bool asked for as int
    // yields null and so kOtherType.
    return *value != nullptr ? kzcom::kS_OK : kOtherType;
}

template <class T, class Assign>
HRESULT CpqDynamicPropertyBag::setValue(uint32_t tag, Assign assign) {
    return guarded([&] {
        Murvel::CkzCSLock lock(m_lock);
        CpqTemplatePropertyValue<T>* stored = nullptr;
        const HRESULT found = find(tag, &stored);
        // A value of another type is left as it is. A set never changes a tag's type, so a
        // different type needs a Remove first.
        if (found == kOtherType) {
            return kOtherType;
        }
        if (found == kAbsent) {
            auto fresh = std::make_unique<CpqTemplatePropertyValue<T>>();
            // The value is assigned before insertion, so a failed assignment leaves no entry
            // behind.
            const HRESULT assigned = assign(fresh->value());
            if (assigned != kzcom::kS_OK) {
                return assigned;
            }
            const auto inserted = m_values.emplace(tag, std::move(fresh)).first;
            try {
                m_modified.insert(tag);
            } catch (...) {
                m_values.erase(inserted);  // no value without its mark
                throw;
            }
            return kzcom::kS_OK;
        }
        // An existing value is assigned in place and marked only when the assignment succeeds.
        // Re-marking an already marked tag changes nothing.
        const HRESULT assigned = assign(stored->value());
        if (assigned == kzcom::kS_OK) {
            m_modified.insert(tag);
        }
        return assigned;
    });
}

template <class T>
HRESULT CpqDynamicPropertyBag::getValue(uint32_t tag, T* value) {
    if (value == nullptr) {
        return kzcom::kE_POINTER;
    }
    Murvel::CkzCSLock lock(m_lock);
    CpqTemplatePropertyValue<T>* stored = nullptr;
    const HRESULT found = find(tag, &stored);
    // `*value` is written only on success; otherwise the caller keeps its own value.
    if (found == kzcom::kS_OK) {
        *value = stored->value();
    }
    return found;
}

namespace {

template <class T>
auto assignCopy(T value) {
    return [value](T& target) {
        target = value;
        return kzcom::kS_OK;
    };
}

}  // namespace

HRESULT CpqDynamicPropertyBag::EnumTags(IpqSysEnumPropertyTag** tags) {
    return guarded([&] {
        Murvel::CkzCSLock lock(m_lock);
        std::set<uint32_t> present;
        // Only the tags are collected under the lock; enumerate copies them again into the
        // enumerator's own set.
        for (const auto& entry : m_values) {
            present.insert(present.end(), entry.first);
        }
        return enumerate(present, tags);
    });
}

HRESULT CpqDynamicPropertyBag::HasTag(uint32_t tag) {
    Murvel::CkzCSLock lock(m_lock);
    // An absent tag gives S_FALSE here, not kAbsent, so the answer is never negative.
    return m_values.count(tag) != 0 ? kzcom::kS_OK : kzcom::kS_FALSE;
}

HRESULT CpqDynamicPropertyBag::GetType(uint32_t tag, int32_t* type) {
    if (type == nullptr) {
        return kzcom::kE_POINTER;
    }
    Murvel::CkzCSLock lock(m_lock);
    const auto found = m_values.find(tag);
    if (found == m_values.end()) {
        return kAbsent;
    }
    *type = found->second->type();
    return kzcom::kS_OK;
}

HRESULT CpqDynamicPropertyBag::Remove(uint32_t tag) {
    Murvel::CkzCSLock lock(m_lock);
    if (m_values.erase(tag) == 0) {
        return kAbsent;
    }
    // The mark goes with the value, so m_modified names only stored tags.
    m_modified.erase(tag);
    return kzcom::kS_OK;
}

HRESULT CpqDynamicPropertyBag::Clear() {
    Murvel::CkzCSLock lock(m_lock);
    m_values.clear();
    m_modified.clear();
    return kzcom::kS_OK;
}

HRESULT CpqDynamicPropertyBag::SetBool(uint32_t tag, int32_t value) {
    // Any nonzero value is stored as true, and GetBool gives it back as 1.
    return setValue<bool>(tag, assignCopy(value != 0));
}

HRESULT CpqDynamicPropertyBag::SetInt32(uint32_t tag, int32_t value) {
    return setValue<int>(tag, assignCopy<int>(value));
}

HRESULT CpqDynamicPropertyBag::SetUInt32(uint32_t tag, uint32_t value) {
    return setValue<unsigned int>(tag, assignCopy<unsigned int>(value));
}

HRESULT CpqDynamicPropertyBag::SetDouble(uint32_t tag, double value) {
    return setValue<double>(tag, assignCopy(value));
}

HRESULT CpqDynamicPropertyBag::SetGUID(uint32_t tag, _GUID value) {
    return setValue<_GUID>(tag, assignCopy(value));
}

HRESULT CpqDynamicPropertyBag::SetString(uint32_t tag, const wchar_t* text) {
    return setValue<CkzBStr>(tag, [text](CkzBStr& target) {
        // The copy is made before the old string is emptied, so a failed allocation keeps the
        // stored text. A null text gives a null copy, which is stored as such.
        wchar_t* copy = kzBStrAlloc(text);
        if (text != nullptr && copy == nullptr) {
            return kzcom::kE_OUTOFMEMORY;
        }
        target.Empty();
        *&target = copy;
        return kzcom::kS_OK;
    });
}

HRESULT CpqDynamicPropertyBag::SetTimestamp(uint32_t tag, const pqSysAttrTimestampUTC* value) {
    // Checked here because the value is copied into the lambda at once.
    if (value == nullptr) {
        return kzcom::kE_POINTER;
    }
    return setValue<pqSysAttrTimestampUTC>(tag, assignCopy(*value));
}

HRESULT CpqDynamicPropertyBag::Reserved() { return kzcom::kE_NOTIMPL; }

HRESULT CpqDynamicPropertyBag::GetBool(uint32_t tag, int32_t* value) {
    if (value == nullptr) {
        return kzcom::kE_POINTER;
    }
    // Unlike the other getters, which leave the output untouched, this one writes 0 on every
    // failure.
    bool stored = false;
    const HRESULT result = getValue(tag, &stored);
    *value = result == kzcom::kS_OK && stored ? 1 : 0;
    return result;
}

HRESULT CpqDynamicPropertyBag::GetInt32(uint32_t tag, int32_t* value) {
    return getValue<int>(tag, value);
}

HRESULT CpqDynamicPropertyBag::GetUInt32(uint32_t tag, uint32_t* value) {
    return getValue<unsigned int>(tag, value);
}

HRESULT CpqDynamicPropertyBag::GetDouble(uint32_t tag, double* value) {
    return getValue(tag, value);
}

HRESULT CpqDynamicPropertyBag::GetGUID(uint32_t tag, _GUID* value) { return getValue(tag, value); }

HRESULT CpqDynamicPropertyBag::GetTimestamp(uint32_t tag, pqSysAttrTimestampUTC* value) {
    return getValue(tag, value);
}

HRESULT CpqDynamicPropertyBag::GetString(uint32_t tag, wchar_t** text) {
    if (text == nullptr) {
        return kzcom::kE_POINTER;
    }
    *text = nullptr;
    return guarded([&] {
        Murvel::CkzCSLock lock(m_lock);
        CpqTemplatePropertyValue<CkzBStr>* stored = nullptr;
        const HRESULT found = find(tag, &stored);
        if (found != kzcom::kS_OK) {
            return found;
        }
        *text = kzBStrAlloc(stored->value().get());
        // A stored null string yields a null copy with S_OK. Only a failed copy of a non-null
        // string is E_OUTOFMEMORY.
        return *text != nullptr || stored->value().get() == nullptr ? kzcom::kS_OK
                                                                     : kzcom::kE_OUTOFMEMORY;
    });
}

HRESULT CpqDynamicPropertyBag::GetTimestampFields(uint32_t tag, int32_t* year, int32_t* month,
                                                  int32_t* day, int32_t* hour, int32_t* minute,
                                                  int32_t* second) {
    // Every field is set to -1 before the lookup, so a missing tag, a zero stamp or a failed
    // conversion leaves all six at -1. A null pointer stops the loop with the earlier fields
    // already at -1.
    int32_t* const fields[] = {year, month, day, hour, minute, second};
    for (int32_t* field : fields) {
        if (field == nullptr) {
            return kzcom::kE_POINTER;
        }
        *field = -1;
    }
    pqSysAttrTimestampUTC stamp{};
    const HRESULT result = GetTimestamp(tag, &stamp);
    // A zero stamp counts as no time. It returns the lookup's own S_OK with the fields still at
    // -1.
    if (result != kzcom::kS_OK || stamp == pqSysAttrTimestampUTC{}) {
        return result;
    }
    std::tm local{};
    // std::tm counts years from 1900 and months from 0, hence the two shifts. The result stays
    // S_OK even when the stamp has no local form.
    if (sysapix::localFieldsOf(stamp, local)) {
        *year = local.tm_year + 1900;
        *month = local.tm_mon + 1;
        *day = local.tm_mday;
        *hour = local.tm_hour;
        *minute = local.tm_min;
        *second = local.tm_sec;
    }
    return result;
}

HRESULT CpqDynamicPropertyBag::Clone(IpqSysPropertyBag4** copy) {
    if (copy == nullptr) {
        return kzcom::kE_POINTER;
    }
    *copy = nullptr;
    CKZComObject<CpqDynamicPropertyBag>* clone = nullptr;
    const HRESULT created = guarded(
        [&] { return CKZComObject<CpqDynamicPropertyBag>::CreateInstance(&clone); });
    if (created != kzcom::kS_OK) {
        return created;
    }
    clone->AddRef();
    // `clone` holds its one reference, and a CopyFrom failure releases it so nothing is handed
    // out.
    const HRESULT copied = clone->CopyFrom(this);
    if (copied < 0) {
        clone->Release();
        return copied;
    }
    // CopyFrom takes over the source's marks, so the clear makes a clone start with none.
    clone->ClearModified();
    *copy = clone;
    return kzcom::kS_OK;
}

HRESULT CpqDynamicPropertyBag::ClearModified() {
    Murvel::CkzCSLock lock(m_lock);
    const bool any = !m_modified.empty();
    m_modified.clear();
    return any ? kzcom::kS_OK : kzcom::kS_FALSE;
}

HRESULT CpqDynamicPropertyBag::EnumModifiedTags(IpqSysEnumPropertyTag** tags) {
    return guarded([&] {
        Murvel::CkzCSLock lock(m_lock);
        return enumerate(m_modified, tags);
    });
}

HRESULT CpqDynamicPropertyBag::Lock() {
    // The first acquisition is given back below. The second outlives the call and keeps the bag
    // held by this thread until Unlock; m_holds counts such holds.
    m_lock.Lock();
    m_lock.Lock();
    ++m_holds;
    m_lock.Unlock();
    return kzcom::kS_OK;
}

HRESULT CpqDynamicPropertyBag::Unlock() {
    Murvel::CkzCSLock lock(m_lock);
    // Without a counted hold there is nothing extra to give back, so the call fails. Otherwise one
    // hold from Lock is released on top of the guard's own.
    if (m_holds <= 0) {
        return kzcom::kE_FAIL;
    }
    --m_holds;
    m_lock.Unlock();
    return kzcom::kS_OK;
}

HRESULT CpqDynamicPropertyBag::ClearModifiedTag(uint32_t tag, int32_t* anyLeft) {
    Murvel::CkzCSLock lock(m_lock);
    // kAbsent is the answer for a tag with no value. For a stored tag it is S_OK when a mark was
    // removed and S_FALSE when there was none.
    HRESULT result = kAbsent;
    if (m_values.count(tag) != 0) {
        result = m_modified.erase(tag) != 0 ? kzcom::kS_OK : kzcom::kS_FALSE;
    }
    // Reports whether any marks remain, whatever the outcome for this tag.
    if (anyLeft != nullptr) {
        *anyLeft = m_modified.empty() ? 0 : 1;
    }
    return result;
}

HRESULT CpqDynamicPropertyBag::SetModifiedTag(uint32_t tag) {
    return guarded([&] {
        Murvel::CkzCSLock lock(m_lock);
        // Only stored tags can be marked, which keeps m_modified within the stored tags.
        if (m_values.count(tag) == 0) {
            return kAbsent;
        }
        m_modified.insert(tag);
        return kzcom::kS_OK;
    });
}

HRESULT CpqDynamicPropertyBag::CopyFrom(IpqSysPropertyBag4* source) {
    if (source == nullptr) {
        return kzcom::kE_POINTER;
    }
    // Copying a bag onto itself would clear what it copies.
    if (source == static_cast<IpqSysPropertyBag4*>(this)) {
        return kzcom::kS_OK;
    }
    // Cleared before the copy, so a failure part way leaves only the values copied so far, each
    // marked by its setter.
    Clear();
    return guarded([&] {
        // The source's marks are read before the values, because every setter in copyValues marks
        // the tag it writes. The swap at the end replaces those marks with the source's.
        std::set<uint32_t> modified;
        kzcom::ComPtr<IpqSysPropertyBag4> richer;
        // The map's second identifier: the version with modified tags and whole time stamps.
        kzcom::queryInterface(source, *GetEntries()[1].iid, richer);
        // A source without the richer interface leaves the bag with no marks, and its time stamps
        // are read as calendar fields.
        if (richer) {
            kzcom::ComPtr<IpqSysEnumPropertyTag> tags;
            const HRESULT listed = richer->EnumModifiedTags(tags.out());
            if (listed < 0) {
                return listed;
            }
            // S_FALSE or no enumerator means the source has no marks.
            if (listed == kzcom::kS_OK && tags) {
                const HRESULT read = readTags(tags.get(), modified);
                if (read < 0) {
                    return read;
                }
            }
        }
        const HRESULT copied = copyValues(source, static_cast<bool>(richer));
        if (copied != kzcom::kS_OK) {
            return copied;
        }
        Murvel::CkzCSLock lock(m_lock);
        m_modified.swap(modified);
        return kzcom::kS_OK;
    });
}

namespace {

template <class T, class Set>
HRESULT transfer(IpqSysPropertyBag4* source, HRESULT (IpqSysPropertyBag::*get)(uint32_t, T*),
                 uint32_t tag, Set set) {
    T value{};
    // A non-negative read, S_FALSE included, is passed to `set` with whatever the getter left in
    // `value`, which may be T{}.
    const HRESULT read = (source->*get)(tag, &value);
    return read < 0 ? read : set(value);
}

}  // namespace

HRESULT CpqDynamicPropertyBag::copyValue(IpqSysPropertyBag4* source, uint32_t tag, bool richer) {
    int32_t type = 0;
    const HRESULT typed = source->GetType(tag, &type);
    if (typed < 0) {
        return typed;
    }
    // Each type code is read with the getter paired with it here and written with the matching
    // setter. An unknown code fails the whole copy with E_FAIL.
    switch (type) {
        case 1:
            return transfer<int32_t>(source, &IpqSysPropertyBag::GetBool, tag,
                                     [&](int32_t value) { return SetBool(tag, value); });
        case 2:
            return transfer<int32_t>(source, &IpqSysPropertyBag::GetInt32, tag,
                                     [&](int32_t value) { return SetInt32(tag, value); });
        case 3:
            return transfer<uint32_t>(source, &IpqSysPropertyBag::GetUInt32, tag,
                                      [&](uint32_t value) { return SetUInt32(tag, value); });
        case 4:
            return transfer<double>(source, &IpqSysPropertyBag::GetDouble, tag,
                                    [&](double value) { return SetDouble(tag, value); });
        case 5:
            return transfer<_GUID>(source, &IpqSysPropertyBag::GetGUID, tag,
                                   [&](_GUID value) { return SetGUID(tag, value); });
        case 6: {
            // `text` frees the source's copy once SetString has made its own.
            CkzBStr text;
            const HRESULT read = source->GetString(tag, &text);
            return read < 0 ? read : SetString(tag, text.get());
        }
        case 7: {
            pqSysAttrTimestampUTC stamp{};
            if (richer) {
                const HRESULT read = source->GetTimestamp(tag, &stamp);
                if (read < 0) {
                    return read;
                }
            } else {
                // An older bag gives only local calendar fields.
                std::tm local{};
                const HRESULT read =
                    source->GetTimestampFields(tag, &local.tm_year, &local.tm_mon, &local.tm_mday,
                                               &local.tm_hour, &local.tm_min, &local.tm_sec);
                if (read < 0) {
                    return read;
                }
                // Missing fields come back as -1 and fail this test, so a zero stamp is stored.
                // Otherwise the calendar year and month are shifted to std::tm's counts.
                if (local.tm_year > 1903) {
                    local.tm_year -= 1900;
                    local.tm_mon -= 1;
                    local.tm_isdst = -1;  // the system decides
                    stamp = sysapix::stampOfLocalFields(local);
                }
            }
            return SetTimestamp(tag, &stamp);
        }
        default:
            return kzcom::kE_FAIL;
    }
}

HRESULT CpqDynamicPropertyBag::copyValues(IpqSysPropertyBag4* source, bool richer) {
    kzcom::ComPtr<IpqSysEnumPropertyTag> tags;
    const HRESULT listed = source->EnumTags(tags.out());
    if (listed < 0) {
        return listed;
    }
    // S_FALSE or no enumerator is an empty source, and copying it succeeds.
    if (listed != kzcom::kS_OK || !tags) {
        return kzcom::kS_OK;  // no values
    }
    for (;;) {
        uint32_t tag = 0;
        uint32_t fetched = 0;
        const HRESULT next = tags->Next(1, &tag, &fetched);
        if (next < 0) {
            return next;
        }
        // The end of the list, either S_FALSE or a short fetch, finishes the copy. Before that,
        // the first value that fails to copy aborts it.
        if (next != kzcom::kS_OK || fetched != 1) {
            return kzcom::kS_OK;
        }
        const HRESULT copied = copyValue(source, tag, richer);
        if (copied < 0) {
            return copied;
        }
    }
}
