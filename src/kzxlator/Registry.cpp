/*
 * Keeps the translators that the library provides in a circular doubly linked list around the
 * static sentinel head, whose next is the first record and whose prev is the last. An
 * XlatorRegistrar links its record in when it is constructed and unlinks it when it is destroyed.
 * Lookups walk from head.next until they come back to head.
 */
#include "kzxlator/Registry.h"

#include <cstring>

namespace kzxlator {
namespace {

// Constant-initialised, so it stands before any static object registers into it.
XlatorRegistration head = {&head, &head, nullptr, nullptr, nullptr};

}  // namespace

void registerXlator(XlatorRegistration& record) {
    record.next = &head;
    record.prev = head.prev;
    head.prev->next = &record;
    head.prev = &record;
}

void unregisterXlator(XlatorRegistration& record) {
    // A record that points to itself, or has a null next, is not in the list. Resetting the links
    // after a removal makes a second call do nothing.
    if (record.next == &record || record.next == nullptr) {
        return;
    }
    record.prev->next = record.next;
    record.next->prev = record.prev;
    record.next = &record;
    record.prev = &record;
}

const XlatorRegistration* findRegisteredXlator(const char* name) {
    if (name == nullptr) {
        return nullptr;
    }
    for (const XlatorRegistration* record = head.next; record != &head; record = record->next) {
        if (std::strcmp(record->name, name) == 0) {
            return record;
        }
    }
    return nullptr;
}

std::vector<const XlatorRegistration*> registeredXlators() {
    std::vector<const XlatorRegistration*> records;
    for (const XlatorRegistration* record = head.next; record != &head; record = record->next) {
        records.push_back(record);
    }
    return records;
}

XlatorRegistrar::XlatorRegistrar(const char* name, const char* registrationJson,
                                 XlatorFactory factory)
    : record_{&record_, &record_, name, registrationJson, factory} {
    registerXlator(record_);
}

XlatorRegistrar::~XlatorRegistrar() {
    unregisterXlator(record_);
}

}  // namespace kzxlator
