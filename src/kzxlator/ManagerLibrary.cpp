/*
 * Loads the optional translator-manager shared library and drives it through four resolved entry
 * points. open loads the library, resolves the entry points and opens one manager session.
 * createXlator and destroyXlator pass that session to the library, and close ends the session and
 * unloads the library. After a failed open every pointer is null, so later createXlator calls
 * return null and destroyXlator calls do nothing.
 */
#include "kzxlator/ManagerLibrary.h"

#include <dlfcn.h>

#include "kzvold/StatusCodes.h"
#include "kzxlator/XlatorErrors.h"

namespace kzxlator {
namespace {

template <typename Function>
void resolve(const kzdynlib::Library& library, const char* name, Function& function,
             kzerr::Status& err) {
    function = reinterpret_cast<Function>(library.symbol(name, err));
}

}  // namespace

bool ManagerLibrary::open(kzerr::Status& err) {
    if (err.isError()) {
        return false;
    }
    // RTLD_NOW asks the loader to bind all of the library's symbols at load, so unresolved
    // dependencies show up here rather than at a later call.
    library_.emplace(kFileName, RTLD_NOW, err);
    if (library_->loaded()) {
        // Each lookup does nothing once one has failed.
        resolve(*library_, "kzxlatormgr_createSession", createSession_, err);
        resolve(*library_, "kzxlatormgr_destroySession", destroySession_, err);
        resolve(*library_, "kzxlatormgr_createXlator", createXlator_, err);
        resolve(*library_, "kzxlatormgr_destroyXlator", destroyXlator_, err);
        if (!err.isError()) {
            manager_ = createSession_(err);
        }
    }
    if (err.isError()) {
        close();
        return false;
    }
    return true;
}

void ManagerLibrary::close() {
    // The session must end before library_.reset() below unloads the code that destroySession_
    // points into.
    if (destroySession_ != nullptr && manager_ != nullptr) {
        destroySession_(manager_);
    }
    createSession_ = nullptr;
    destroySession_ = nullptr;
    createXlator_ = nullptr;
    destroyXlator_ = nullptr;
    manager_ = nullptr;
    library_.reset();
}

xlator* ManagerLibrary::createXlator(const char* name, kzerr::Status& err) {
    if (err.isError() || createXlator_ == nullptr) {
        return nullptr;
    }
    xlator* translator = createXlator_(manager_, name, err, nullptr);
    if (err.isError()) {
        // A translator returned together with an error is handed back to the manager, so that it
        // does not leak.
        if (translator != nullptr) {
            destroyXlator(translator);
        }
        return nullptr;
    }
    if (translator == nullptr) {
        // A lookup must never end with no translator and no error.
        reportError(err, nKZVOLDS100::kzvolderr_resourceNotFound, KZXLATOR_HERE,
                    {{"debug", "translator manager returned no xlator"}, {"xlatorName", name}});
    }
    return translator;
}

void ManagerLibrary::destroyXlator(xlator* translator) {
    if (destroyXlator_ != nullptr) {
        destroyXlator_(manager_, translator);
    }
}

}  // namespace kzxlator
