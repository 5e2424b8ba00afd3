#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "errors/Status.h"

namespace kzxlator {

// Allocator through which a translator hands out every text it returns: size 0 frees `old`,
// otherwise `old` is reallocated to `size` bytes. `ctx` passes through untouched.
using TextAllocator = void* (*)(void* old, size_t size, void* ctx, kzerr::Status* err);

// The plain record of function pointers that every translator presents, our own and those of
// the translator-manager library alike; a translator may embed it as the start of a larger
// object. Texts returned come from the caller's allocator and are freed through it.
struct xlator {
    uint64_t functionBytes;  // size of this record; carried, never checked
    void (*destroy)(xlator* self);
    char* (*getStaticDesc)(xlator* self, int32_t code, uint32_t langAde, TextAllocator allocator,
                           void* ctx, kzerr::Status& err);
    char* (*getDynamicDesc)(xlator* self, const char* json, uint32_t langAde, const char* format,
                            TextAllocator allocator, void* ctx, kzerr::Status& err);
};

static_assert(sizeof(xlator) == 32, "the record is shared with an outside library");

// The library's allocator: size 0 frees and returns null; without err a plain reallocation;
// with a negative err nothing is allocated; a failure sets -52000 in err.
void* allocateText(void* old, size_t size, void* ctx, kzerr::Status* err);

// A text that a translator returned through allocateText, freed the same way.
struct AllocatedTextDeleter {
    void operator()(char* text) const { allocateText(text, 0, nullptr, nullptr); }
};
using AllocatedText = std::unique_ptr<char, AllocatedTextDeleter>;

}  // namespace kzxlator
