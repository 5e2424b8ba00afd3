#pragma once

#include <vector>

#include "errors/Status.h"
#include "kzxlator/Xlator.h"

namespace kzxlator {

using XlatorFactory = xlator* (*)(const char* name, const char* registrationJson,
                                  kzerr::Status& err);

// One translator that the library itself provides, kept in a process-wide list in order of
// registration. Records are written only while static objects are built and destroyed, so
// lookups read the list without a lock.
struct XlatorRegistration {
    XlatorRegistration* next;
    XlatorRegistration* prev;
    const char* name;              // compared byte for byte
    const char* registrationJson;  // handed to the factory
    XlatorFactory factory;
};

// Appends the record at the tail of the list.
void registerXlator(XlatorRegistration& record);

// Takes the record out of the list; a record that is not in it is left alone.
void unregisterXlator(XlatorRegistration& record);

// The first registered record named `name`, or null.
const XlatorRegistration* findRegisteredXlator(const char* name);

// The registered records in order of registration.
std::vector<const XlatorRegistration*> registeredXlators();

// Registers a translator for its own lifetime: as a static object, from load until exit.
class XlatorRegistrar {
public:
    XlatorRegistrar(const char* name, const char* registrationJson, XlatorFactory factory);
    XlatorRegistrar(const XlatorRegistrar&) = delete;
    XlatorRegistrar& operator=(const XlatorRegistrar&) = delete;
    ~XlatorRegistrar();

private:
    XlatorRegistration record_;
};

}  // namespace kzxlator
