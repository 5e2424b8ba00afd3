/*
 * Exposes one COM object that answers every expert interface. Each method converts wide arguments
 * to UTF-8, forwards to the Expert held in expert_, and turns the results into out-parameters and
 * HRESULTs. Initialize builds a Delayed expert on the adapter's own SyncNotificationHandler, and
 * Shutdown clears the sink and destroys that expert. Failures go through
 * hresultFromCurrentException, which asks the expert to translate the exception in flight and
 * otherwise falls back to the exception's kind. Calls that would destroy the expert from one of
 * its own threads are refused.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "kzcom/ComObject.h"
#include "kzcom/ComPtr.h"
#include "sysapix/ExpertInterfaces.h"
#include "sysapix/FailureText.h"
#include "sysapix/HResultException.h"
#include "sysapix/InterfaceIds.h"
#include "sysapix/WideText.h"
#include "sysapix/cache/SyncNotificationHandler.h"
#include "sysapix/expert/Expert.h"
#include "sysapix/expert/ExpertAdapterSupport.h"
#include "sysapix/propbag/PropertyBagHandle.h"

namespace sysapix {

// The COM object that the service receives: every interface of an expert over one delayed
// expert, which `Delayed` (a sysapix::Expert built on a NotificationHandler*) provides. The
// delayed expert exists from Initialize to Shutdown; item calls outside that span answer
// E_UNEXPECTED. Every method checks its pointers first and lets no exception out.
template <class Delayed>
class ExpertAdapter : public IpqSysExpert2,
                      public IpqSysExpertPlugPlay,
                      public IpqSysExpertDiagnostic2,
                      public IpqSysExpertCreateDelete,
                      public IpqSysExpertFirmware,
                      public virtual CKZComObjectRootEx<CKZComMultiThreadModelNoCS> {
public:
    // A query for Info, Expert or Expert2 returns the same IpqSysExpert2 base, and a query for
    // Diagnostic or Diagnostic2 returns the same IpqSysExpertDiagnostic2 base.
    KZ_COM_MAP_BEGIN(ExpertAdapter)
    KZ_COM_INTERFACE_ENTRY_IID(kIID_IpqSysExpertInfo, IpqSysExpert2)
    KZ_COM_INTERFACE_ENTRY_IID(kIID_IpqSysExpert, IpqSysExpert2)
    KZ_COM_INTERFACE_ENTRY_IID(kIID_IpqSysExpert2, IpqSysExpert2)
    KZ_COM_INTERFACE_ENTRY_IID(kIID_IpqSysExpertPlugPlay, IpqSysExpertPlugPlay)
    KZ_COM_INTERFACE_ENTRY_IID(kIID_IpqSysExpertDiagnostic2, IpqSysExpertDiagnostic2)
    KZ_COM_INTERFACE_ENTRY_IID(kIID_IpqSysExpertDiagnostic, IpqSysExpertDiagnostic2)
    KZ_COM_INTERFACE_ENTRY_IID(kIID_IpqSysExpertCreateDelete, IpqSysExpertCreateDelete)
    KZ_COM_INTERFACE_ENTRY_IID(kIID_IpqSysExpertFirmware, IpqSysExpertFirmware)
    KZ_COM_MAP_END()

    ExpertAdapter() : handler_(static_cast<IpqSysExpert2*>(this)) {}
    // Not copyable: the handler's sender is this object's own IpqSysExpert2 pointer, and each
    // adapter owns its expert outright.
    ExpertAdapter(const ExpertAdapter&) = delete;
    ExpertAdapter& operator=(const ExpertAdapter&) = delete;
    // The delayed expert goes first (its threads may still deliver through the handler).
    virtual ~ExpertAdapter() { expert_.reset(); }

    // A new adapter with count 0 in `*out`; E_OUTOFMEMORY with `*out` null when it cannot be
    // made.
    static HRESULT createObject(CKZComObject<ExpertAdapter>** out) noexcept {
        *out = nullptr;
        // *out was cleared first, so when CreateInstance throws, *out stays null and the answer is
        // E_OUTOFMEMORY.
        try {
            return CKZComObject<ExpertAdapter>::CreateInstance(out);
        } catch (...) {
            return kzcom::kE_OUTOFMEMORY;
        }
    }

    // IpqSysExpertInfo
    HRESULT GetGUID(_GUID* guid) override {
        // E_POINTER is answered before the expert is consulted, so a null guid never reaches it.
        if (guid == nullptr) {
            return kzcom::kE_POINTER;
        }
        try {
            // expert() throws UnexpectedException when Initialize has not run or Shutdown has; the
            // catch turns that into the HRESULT.
            expert().getGUID(guid);
            return kzcom::kS_OK;
        } catch (...) {
            return hresultFromCurrentException(nullptr);
        }
    }
    // The three identity texts share identityText, which calls the given member on the current
    // expert and copies its UTF-8 answer out as wide text.
    HRESULT GetProductName(wchar_t** name) override {
        return identityText(name, &Expert::getProductName);
    }
    HRESULT GetVersion(wchar_t** version) override {
        return identityText(version, &Expert::getVersion);
    }
    HRESULT GetName(wchar_t** name) override { return identityText(name, &Expert::getName); }

    // IpqSysExpert
    // Initialize, Shutdown and the last Release stop the expert's threads and wait for them:
    // called on one of those threads (from the sink's Notify), they answer E_UNEXPECTED and
    // change nothing.
    HRESULT Initialize() override {
        // Checked first because replacing expert_ below destroys the old expert, which would wait
        // on the very thread making this call.
        if (callingThreadIsExperts()) {
            return kzcom::kE_UNEXPECTED;
        }
        try {
            // The new expert is built before the old one is touched, so a failing construction
            // leaves the previous expert in place.
            std::unique_ptr<Expert> fresh(new Delayed(&handler_));
            // After the swap, expert_ holds the new expert and fresh holds the previous one, which
            // is null on the first Initialize.
            fresh.swap(expert_);
            // The previous expert stops its threads here.
            fresh.reset();
            return kzcom::kS_OK;
        } catch (...) {
            return hresultFromCurrentException(nullptr);
        }
    }
    HRESULT Shutdown() override {
        if (callingThreadIsExperts()) {
            return kzcom::kE_UNEXPECTED;
        }
        try {
            // The sink is cleared before the expert is destroyed, so notifications from its
            // stopping threads find no sink and are dropped rather than reaching the service after
            // Shutdown.
            handler_.clearSink();
            // Moved out first, so expert_ is already null while the old expert is destroyed, and a
            // second Shutdown finds nothing to destroy.
            std::unique_ptr<Expert> old(std::move(expert_));
            old.reset();
            return kzcom::kS_OK;
        } catch (...) {
            return hresultFromCurrentException(nullptr);
        }
    }
    HRESULT EnumerateItemProperties(IpqSysItemPropertiesCollector* collector) override {
        if (collector == nullptr) {
            return kzcom::kE_POINTER;
        }
        // Declared outside the try so that the references already collected are released below
        // even when the expert or the collector throws partway through.
        std::vector<IpqSysPropertyBag4*> bags;
        HRESULT result = kzcom::kS_OK;
        try {
            expert().getAllItemProperties(bags);
            // An expert with no items answers S_FALSE, and the collector is never called.
            if (bags.empty()) {
                result = kzcom::kS_FALSE;
            }
            for (IpqSysPropertyBag4* bag : bags) {
                collector->AddItemProperties(bag);
            }
        } catch (...) {
            result = hresultFromCurrentException(nullptr);
        }
        // Each bag came with one reference for the caller; the adapter gives up that reference
        // here whether the call succeeded or failed.
        for (IpqSysPropertyBag4* bag : bags) {
            bag->Release();
        }
        return result;
    }
    HRESULT EnumerateItemNames(IpqSysEnumStringList** names) override {
        if (names == nullptr) {
            return kzcom::kE_POINTER;
        }
        try {
            std::vector<std::string> found;
            expert().getItemNames(found);
            // An empty list answers S_FALSE without building an enumerator.
            if (found.empty()) {
                return kzcom::kS_FALSE;
            }
            // createNameEnumerator is noexcept and reports failure as an HRESULT, which is
            // returned unchanged.
            return createNameEnumerator(found, names);
        } catch (...) {
            return hresultFromCurrentException(nullptr);
        }
    }
    HRESULT GetItemProperties(const wchar_t* name, IpqSysPropertyBag4** bag) override {
        if (name == nullptr || bag == nullptr) {
            return kzcom::kE_POINTER;
        }
        *bag = nullptr;
        // *bag was cleared first so that a throw leaves it null; on success, the expert's
        // reference passes straight to the caller.
        try {
            *bag = expert().getItemProperties(wideToUtf8(name));
            return kzcom::kS_OK;
        } catch (...) {
            return hresultFromCurrentException(nullptr);
        }
    }
    HRESULT GetItemPropertiesByTags(const wchar_t* name, uint32_t count, const uint32_t* tags,
                                    int32_t asynchronous, IpqSysPropertyBag4** bag) override {
        if (name == nullptr || tags == nullptr || bag == nullptr) {
            return kzcom::kE_POINTER;
        }
        *bag = nullptr;
        try {
            // Copies count values from tags. A count of 0 gives an empty request, but tags must
            // still be non-null to pass the check above.
            const std::vector<uint32_t> requested(tags, tags + count);
            *bag = expert().getItemPropertiesByTags(wideToUtf8(name), requested, asynchronous != 0);
            return presenceResult(*bag, requested);
        } catch (...) {
            return hresultFromCurrentException(nullptr);
        }
    }
    HRESULT SetLocale(uint32_t lcid) override {
        // Outside Initialize..Shutdown this also fails; inside it, the delayed expert keeps the
        // locale for an expert that it builds later.
        try {
            expert().setLocale(lcid);
            return kzcom::kS_OK;
        } catch (...) {
            return hresultFromCurrentException(nullptr);
        }
    }
    HRESULT RenameItem(const wchar_t* name, const wchar_t* newName, int32_t flag,
                       int32_t* otherChanged, wchar_t** otherName) override {
        if (name == nullptr || newName == nullptr || otherChanged == nullptr ||
            otherName == nullptr) {
            return kzcom::kE_POINTER;
        }
        try {
            std::string other;
            // An empty other means no second item was affected, so *otherChanged becomes 0, and an
            // empty text is still copied out.
            expert().renameItem(wideToUtf8(name), wideToUtf8(newName), flag, other);
            *otherChanged = other.empty() ? 0 : 1;
            return copyTextOut(other, otherName);
        } catch (...) {
            return hresultFromCurrentException(nullptr);
        }
    }
    HRESULT ValidateItemProperties(const wchar_t* name, IUnknown* bag,
                                   IpqSysEnumPropertyTag** accepted, wchar_t** message) override {
        if (name == nullptr || bag == nullptr) {
            return kzcom::kE_POINTER;
        }
        try {
            // The bag becomes a handle before accepted is checked, so a null accepted answers
            // E_POINTER only after bagHandleOf has run.
            const BagHandle request = bagHandleOf(bag);
            if (accepted == nullptr) {
                return kzcom::kE_POINTER;
            }
            *accepted = nullptr;
            std::set<uint32_t> tags;
            std::string text;
            expert().validateItemProperties(wideToUtf8(name), request, tags, text);
            // tagAnswer returns S_FALSE with no enumerator when no tag was accepted; otherwise it
            // returns an enumerator over the set.
            return tagAnswer(tags, text, accepted, message);
        } catch (...) {
            // Unlike the identity and firmware calls, the message pointer is passed here, so the
            // caller also receives the failure text.
            return hresultFromCurrentException(message);
        }
    }

    // IpqSysExpert2
    HRESULT SetItemProperties(const wchar_t* name, IUnknown* bag, int32_t* changed) override {
        // The message is not wanted here; the shared path accepts a null message pointer.
        return setItemPropertiesWithMessage(name, bag, changed, nullptr);
    }

    // IpqSysExpertDiagnostic, IpqSysExpertDiagnostic2
    HRESULT Reset(const wchar_t* name, int32_t mode) override {
        // Reset asks for neither done nor message; Reset2 writes each only when its pointer is
        // non-null.
        return Reset2(name, mode, nullptr, nullptr);
    }
    HRESULT SelfTest(const wchar_t* name, uint32_t mode, wchar_t** message) override {
        if (name == nullptr) {
            return kzcom::kE_POINTER;
        }
        try {
            const std::string item = wideToUtf8(name);
            std::string text;
            HRESULT result = kzcom::kS_OK;
            // The inner try retries only when a nonzero mode was refused; every other failure is
            // rethrown to the outer catch unchanged.
            try {
                expert().selfTestItem(item, mode, text);
            } catch (...) {
                // A mode the module does not offer: its plain self-test still tells the service
                // whether the module works.
                if (mode == 0 || !currentExceptionRefusesMode()) {
                    throw;
                }
                // Text from the refused attempt is dropped, so only the plain test's message is
                // reported.
                text.clear();
                // If the plain self-test fails too, its exception reaches the outer catch and
                // replaces the refusal.
                expert().selfTestItem(item, 0, text);
                // kSelfTestModeFellBack tells the service that mode 0 ran in place of the mode it
                // asked for.
                result = kSelfTestModeFellBack;
            }
            const HRESULT copied = copyMessageOut(text, message);
            // A failed message copy outranks the fall-back code. For example, mode 3 refused and
            // mode 0 passing, with the copy succeeding, answers kSelfTestModeFellBack.
            return copied != kzcom::kS_OK ? copied : result;
        } catch (...) {
            return hresultFromCurrentException(message);
        }
    }
    HRESULT SelfCalibrate(const wchar_t* name, wchar_t** message) override {
        if (name == nullptr) {
            return kzcom::kE_POINTER;
        }
        try {
            std::string text;
            expert().selfCalibrateItem(wideToUtf8(name), text);
            return copyMessageOut(text, message);
        } catch (...) {
            return hresultFromCurrentException(message);
        }
    }
    HRESULT Reset2(const wchar_t* name, int32_t mode, int32_t* done, wchar_t** message) override {
        if (name == nullptr) {
            return kzcom::kE_POINTER;
        }
        try {
            bool reset = false;
            std::string text;
            expert().resetItem(wideToUtf8(name), mode, reset, text);
            if (done != nullptr) {
                *done = reset ? 1 : 0;
            }
            // The result of copying the message is the call's answer, after *done has already been
            // written.
            return copyMessageOut(text, message);
        } catch (...) {
            return hresultFromCurrentException(message);
        }
    }

    // IpqSysExpertPlugPlay
    HRESULT SetNotificationHandler(IpqSysNotificationHandler* sink) override {
        // A null sink clears the handler; otherwise setSink takes its own reference and releases
        // any previous sink.
        try {
            if (sink != nullptr) {
                handler_.setSink(sink);
            } else {
                handler_.clearSink();
            }
            return kzcom::kS_OK;
        } catch (...) {
            return hresultFromCurrentException(nullptr);
        }
    }

    // IpqSysExpertCreateDelete
    HRESULT ValidateNewItem(IUnknown* request, IpqSysEnumPropertyTag** used,
                            wchar_t** message) override {
        if (request == nullptr) {
            return kzcom::kE_POINTER;
        }
        try {
            const BagHandle bag = bagHandleOf(request);
            if (used == nullptr) {
                return kzcom::kE_POINTER;
            }
            *used = nullptr;
            std::set<uint32_t> tags;
            std::string text;
            expert().validateNewItem(bag, tags, text);
            return tagAnswer(tags, text, used, message);
        } catch (...) {
            return hresultFromCurrentException(message);
        }
    }
    HRESULT CreateItem(IUnknown* request, wchar_t** message, IpqSysPropertyBag4** bag) override {
        if (request == nullptr) {
            return kzcom::kE_POINTER;
        }
        try {
            const BagHandle handle = bagHandleOf(request);
            if (bag == nullptr) {
                return kzcom::kE_POINTER;
            }
            *bag = nullptr;
            std::string text;
            *bag = expert().createItem(handle, text);
            // The answer is the result of copying the message; only when that copy fails is the
            // created bag taken back below.
            const HRESULT copied = copyMessageOut(text, message);
            if (copied != kzcom::kS_OK && *bag != nullptr) {
                // The caller releases nothing of a failed call.
                (*bag)->Release();
                *bag = nullptr;
            }
            return copied;
        } catch (...) {
            return hresultFromCurrentException(message);
        }
    }
    HRESULT DeleteItem(const wchar_t* name, uint32_t mode, int32_t* done,
                       wchar_t** message) override {
        if (name == nullptr) {
            return kzcom::kE_POINTER;
        }
        try {
            bool deleted = false;
            std::string text;
            expert().deleteItem(wideToUtf8(name), mode, deleted, text);
            if (done != nullptr) {
                *done = deleted ? 1 : 0;
            }
            return copyMessageOut(text, message);
        } catch (...) {
            return hresultFromCurrentException(message);
        }
    }

    // IpqSysExpertFirmware
    HRESULT QueryFirmwareText(const wchar_t* name, int32_t flag, uint32_t selector,
                              wchar_t** text) override {
        if (name == nullptr || text == nullptr) {
            return kzcom::kE_POINTER;
        }
        try {
            return copyTextOut(expert().queryFirmwareText(wideToUtf8(name), flag != 0, selector),
                               text);
        } catch (...) {
            return hresultFromCurrentException(nullptr);
        }
    }
    HRESULT UpdateFirmwareFromImage(const wchar_t* name, const wchar_t* first, int32_t flag,
                                    const wchar_t* second, IUnknown* image) override {
        if (name == nullptr || image == nullptr || first == nullptr || second == nullptr) {
            return kzcom::kE_POINTER;
        }
        try {
            kzcom::ComPtr<IUnknown> held;
            // The adapter adds one reference and hands it to held, which the expert may take over;
            // otherwise held gives it up when the call ends.
            image->AddRef();
            *held.out() = image;
            bool outcome = false;
            expert().updateFirmwareFromImage(wideToUtf8(name), wideToUtf8(first), flag != 0,
                                             wideToUtf8(second), held, outcome);
            // The outcome is the success code itself: 1 (S_FALSE) when the expert reports true,
            // and 0 (S_OK) otherwise.
            return outcome ? 1 : 0;
        } catch (...) {
            return hresultFromCurrentException(nullptr);
        }
    }
    HRESULT UpdateFirmwareToVersion(const wchar_t* name, const wchar_t* first, int32_t flag,
                                    const wchar_t* version) override {
        if (name == nullptr || first == nullptr || version == nullptr) {
            return kzcom::kE_POINTER;
        }
        try {
            bool current = false;
            expert().updateFirmwareToVersion(wideToUtf8(name), wideToUtf8(first), flag != 0,
                                             wideToUtf8(version), current);
            // Answers 1 (S_FALSE) when the expert sets alreadyCurrent, and 0 (S_OK) otherwise.
            return current ? 1 : 0;
        } catch (...) {
            return hresultFromCurrentException(nullptr);
        }
    }
    HRESULT SubmitFirmwareText(const wchar_t* name, const wchar_t* text) override {
        if (name == nullptr || text == nullptr) {
            return kzcom::kE_POINTER;
        }
        try {
            expert().submitFirmwareText(wideToUtf8(name), wideToUtf8(text));
            return kzcom::kS_OK;
        } catch (...) {
            return hresultFromCurrentException(nullptr);
        }
    }
    HRESULT QueryFirmwareState(const wchar_t* name, int32_t* state, int32_t* second,
                               wchar_t** message) override {
        // state is required, while second and message are each optional.
        if (name == nullptr || state == nullptr) {
            return kzcom::kE_POINTER;
        }
        try {
            int32_t found = 0;
            // other starts at -1, so an expert that leaves second untouched reports -1.
            int32_t other = -1;
            std::string text;
            expert().queryFirmwareState(wideToUtf8(name), found, other, text);
            *state = found;
            if (second != nullptr) {
                *second = other;
            }
            return copyMessageOut(text, message);
        } catch (...) {
            return hresultFromCurrentException(message);
        }
    }

    // SetItemProperties with the change's message; no interface reaches it.
    virtual HRESULT setItemPropertiesWithMessage(const wchar_t* name, IUnknown* bag,
                                                 int32_t* changed, wchar_t** message) {
        if (name == nullptr || bag == nullptr) {
            return kzcom::kE_POINTER;
        }
        try {
            const BagHandle request = bagHandleOf(bag);
            if (changed == nullptr) {
                return kzcom::kE_POINTER;
            }
            bool anyChange = false;
            std::string text;
            expert().setItemProperties(wideToUtf8(name), request, anyChange, text);
            *changed = anyChange ? 1 : 0;
            // A null message is accepted here, which is how SetItemProperties reaches this path
            // without one.
            return copyMessageOut(text, message);
        } catch (...) {
            return hresultFromCurrentException(message);
        }
    }

    // Only inside a catch handler: the HRESULT of the exception in flight. A status exception
    // goes through the expert's table, which also gives the message in the current language;
    // anything else, and any failure of that translation, by its kind alone.
    HRESULT hresultFromCurrentException(wchar_t** message) noexcept {
        try {
            // With no expert there is no translation table; the bare throw rethrows the caught
            // exception into the fallback below.
            if (!expert_) {
                throw;
            }
            std::string text;
            // Text is gathered only when the caller wants a message. This works only because every
            // caller is itself inside a catch block, so the exception is still in flight.
            const HRESULT result = expert_->translateCurrentException(message ? &text : nullptr);
            // The copy's result is ignored: the translated HRESULT stays the answer even when the
            // message could not be handed out.
            copyMessageOut(text, message);
            return result;
        } catch (...) {
            // Not a status, or its translation failed: the service is still told something.
            const HRESULT result = hresultOfCurrentException();
            if (message != nullptr) {
                // Building or copying the fallback text may throw as well; that is swallowed so
                // this function keeps its noexcept promise.
                try {
                    copyMessageOut(textOfCurrentException(result), message);
                } catch (...) {
                }
            }
            return result;
        }
    }

    // Asked by the last Release before it destroys the adapter.
    bool mayDestroyOnCallingThread() const { return !callingThreadIsExperts(); }

private:
    // The success code SelfTest answers when it fell back to mode 0.
    static constexpr HRESULT kSelfTestModeFellBack = 0x00040370;

    // False when there is no expert, since then no expert thread exists whose destruction could
    // wait on the caller.
    bool callingThreadIsExperts() const { return expert_ && expert_->ownsCallingThread(); }

    // Throws instead of returning null, so each caller's catch produces the error;
    // hresultFromCurrentException then finds no expert and falls back to the exception's kind.
    Expert& expert() {
        if (!expert_) {
            throw UnexpectedException(SYSAPIX_SOURCE_LOCATION());
        }
        return *expert_;
    }

    // question is a pointer to a string-returning member, called on the current expert.
    HRESULT identityText(wchar_t** out, std::string (Expert::*question)()) {
        try {
            const std::string text = (expert().*question)();
            // out is checked only after the expert answers, so with no expert a null out reports
            // the missing expert rather than E_POINTER.
            if (out == nullptr) {
                return kzcom::kE_POINTER;
            }
            return copyTextOut(text, out);
        } catch (...) {
            return hresultFromCurrentException(nullptr);
        }
    }

    // S_FALSE and no enumerator for an empty set; otherwise the set's enumerator. The message
    // goes out when asked for.
    static HRESULT tagAnswer(const std::set<uint32_t>& tags, const std::string& text,
                             IpqSysEnumPropertyTag** out, wchar_t** message) {
        // Even with no tags the message still goes out, and the copy's result is ignored in favour
        // of S_FALSE.
        if (tags.empty()) {
            copyMessageOut(text, message);
            return kzcom::kS_FALSE;
        }
        // On failure the creation code is returned before any message is copied, and *out is not
        // released here.
        const HRESULT created = createTagEnumerator(tags, out);
        if (created != kzcom::kS_OK) {
            return created;
        }
        // For example, tags {3, 7} with text "x" give an enumerator yielding 3 then 7, and the
        // message copy's result becomes the answer.
        const HRESULT copied = copyMessageOut(text, message);
        if (copied != kzcom::kS_OK) {
            // The caller releases nothing of a failed call.
            (*out)->Release();
            *out = nullptr;
        }
        return copied;
    }

    // Lives as long as the adapter and keeps its own reference to the service's sink until
    // Shutdown or a null SetNotificationHandler clears it.
    SyncNotificationHandler handler_;
    // Null before Initialize and after Shutdown; every item call reaches it through expert().
    std::unique_ptr<Expert> expert_;
};

}  // namespace sysapix
