// The stand-in host's handle memory, its counts and the four string functions.
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <set>

#include "kzhost/StandinHost.h"

namespace kzhost {

namespace {

// One ledger for all handles. live holds each handle made and not yet disposed. failing and
// successesFirst have one slot per Call, indexed by its value.
struct Ledger {
    std::mutex mutex;
    Counts counts;
    std::set<Handle> live;
    bool failing[3] = {false, false, false};
    int successesFirst[3] = {0, 0, 0};
};

Ledger& ledger() {
    static Ledger* instance = new Ledger();  // outlives every static destructor that frees
    return *instance;
}

// While a call is failing, each check spends one of its successesFirst before failing. With
// successesFirst 2, the first two checks succeed and the third and later fail. A call that is not
// failing never touches its counter.
bool isFailing(Call call) {
    Ledger& l = ledger();
    std::lock_guard<std::mutex> lock(l.mutex);
    const auto index = static_cast<int>(call);
    if (l.failing[index] && l.successesFirst[index] > 0) {
        --l.successesFirst[index];
        return false;
    }
    return l.failing[index];
}

// A host handle is a pointer to a pointer to the block, hence two allocations. A negative count is
// clamped to 0, and bytes[1] already gives a zero-size block room. If either allocation fails,
// both are freed and nothing is counted.
Handle make(const unsigned char* bytes, int32_t count) {
    const size_t size = count > 0 ? static_cast<size_t>(count) : 0;
    auto* block = static_cast<Block*>(std::malloc(sizeof(Block) + size));
    auto handle = static_cast<Handle>(std::malloc(sizeof(Block*)));
    if (block == nullptr || handle == nullptr) {
        std::free(block);
        std::free(handle);
        return nullptr;
    }
    block->count = static_cast<int32_t>(size);
    if (size > 0) {
        std::memcpy(block->bytes, bytes, size);
    }
    *handle = block;
    // The lock is taken only once the memory is ready, so a failed make leaves the ledger and
    // counts unchanged.
    Ledger& l = ledger();
    std::lock_guard<std::mutex> lock(l.mutex);
    l.live.insert(handle);
    ++l.counts.made;
    return handle;
}

// Puts count bytes into a live handle's block in place, as the host does for a variable that
// already holds a handle; false for a handle that is not live.
bool refill(Handle handle, const unsigned char* bytes, int32_t count) {
    const size_t size = count > 0 ? static_cast<size_t>(count) : 0;
    Ledger& l = ledger();
    std::lock_guard<std::mutex> lock(l.mutex);
    if (l.live.count(handle) == 0) {
        return false;
    }
    // realloc may move the block, so the handle's slot is updated. On failure the old block stays
    // in place and unchanged.
    auto* block = static_cast<Block*>(std::realloc(*handle, sizeof(Block) + size));
    if (block == nullptr) {
        return false;
    }
    block->count = static_cast<int32_t>(size);
    if (size > 0) {
        std::memcpy(block->bytes, bytes, size);
    }
    *handle = block;
    ++l.counts.refilled;
    return true;
}

Handle make(const std::string& bytes) {
    return make(reinterpret_cast<const unsigned char*>(bytes.data()),
                static_cast<int32_t>(bytes.size()));
}

}  // namespace

Counts counts() {
    Ledger& l = ledger();
    std::lock_guard<std::mutex> lock(l.mutex);
    return l.counts;
}

int64_t liveHandles() {
    Ledger& l = ledger();
    std::lock_guard<std::mutex> lock(l.mutex);
    return static_cast<int64_t>(l.live.size());
}

bool isLive(Handle handle) {
    Ledger& l = ledger();
    std::lock_guard<std::mutex> lock(l.mutex);
    return l.live.count(handle) != 0;
}

// A second FailingCall for the same call overwrites the first one's count. Either destructor
// clears failing for that call, even while the other still lives. Any unspent successesFirst is
// left over but is ignored while failing is false.
FailingCall::FailingCall(Call call, int successesFirst) : call_(call) {
    Ledger& l = ledger();
    std::lock_guard<std::mutex> lock(l.mutex);
    l.failing[static_cast<int>(call_)] = true;
    l.successesFirst[static_cast<int>(call_)] = successesFirst;
}

FailingCall::~FailingCall() {
    Ledger& l = ledger();
    std::lock_guard<std::mutex> lock(l.mutex);
    l.failing[static_cast<int>(call_)] = false;
}

Handle makeString(const std::string& bytes) {
    return make(bytes);
}

std::string bytesOf(Handle handle) {
    // The handle is not checked against the ledger. Only a null handle or a null block reads as
    // empty.
    if (handle == nullptr || *handle == nullptr) {
        return {};
    }
    return std::string(reinterpret_cast<const char*>((*handle)->bytes),
                       static_cast<size_t>((*handle)->count));
}

bool dispose(Handle handle) {
    Ledger& l = ledger();
    {
        std::lock_guard<std::mutex> lock(l.mutex);
        // The handle leaves live under the lock before its memory is freed. A second dispose of
        // the same pointer is therefore refused and counted instead of freeing twice. The frees
        // themselves run outside the lock.
        if (handle == nullptr || l.live.erase(handle) == 0) {
            ++l.counts.refused;
            return false;
        }
        ++l.counts.disposed;
    }
    std::free(*handle);
    std::free(handle);
    return true;
}

}  // namespace kzhost

// The host's string functions, as the core library calls them.
extern "C" {

__attribute__((visibility("default"))) int32_t LStrFromPtr(kzhost::Handle* out, int32_t count,
                                                           const unsigned char* bytes) {
    // isFailing is evaluated first, so an armed failure spends a successesFirst even when the
    // arguments would be rejected. A negative count fails here, although make would clamp it.
    // bytes may be null only for count 0.
    if (kzhost::isFailing(kzhost::Call::lStrFromPtr) || out == nullptr || count < 0 ||
        (bytes == nullptr && count > 0)) {
        return kzhost::kFailureCode;
    }
    // A variable that already holds a handle is filled in place. If that handle is not live, the
    // call fails instead of making a new one.
    if (*out != nullptr) {
        return kzhost::refill(*out, bytes, count) ? 0 : kzhost::kFailureCode;
    }
    *out = kzhost::make(bytes, count);
    return *out != nullptr ? 0 : kzhost::kFailureCode;
}

__attribute__((visibility("default"))) int32_t DSDisposeHandle(kzhost::Handle handle) {
    return kzhost::dispose(handle) ? 0 : kzhost::kFailureCode;
}

__attribute__((visibility("default"))) int32_t ConvertSystemStringToUTF8(kzhost::Handle text,
                                                                         kzhost::Handle* out) {
    // With an empty encoding name the text is read as Latin-1, which decodes every byte. Only the
    // iconv path can fail on the text itself.
    if (kzhost::isFailing(kzhost::Call::systemToUtf8) || out == nullptr) {
        return kzhost::kFailureCode;
    }
    const std::string encoding = kzhost::systemEncoding();
    std::string utf8;
    if (encoding.empty()) {
        utf8 = kzhost::latin1ToUtf8(kzhost::bytesOf(text));
    } else if (!kzhost::convertText(encoding, "UTF-8", kzhost::bytesOf(text), utf8)) {
        return kzhost::kFailureCode;
    }
    *out = kzhost::make(utf8);
    return *out != nullptr ? 0 : kzhost::kFailureCode;
}

__attribute__((visibility("default"))) int32_t ConvertUTF8StringToSystem(kzhost::Handle text,
                                                                         kzhost::Handle* out) {
    const std::string encoding = kzhost::systemEncoding();
    std::string system;
    // The || stops at the first true operand, so the failure check and the null check come before
    // any conversion. utf8ToLatin1 fails only on text that is not UTF-8 and writes '?' for
    // characters beyond U+00FF.
    if (kzhost::isFailing(kzhost::Call::utf8ToSystem) || out == nullptr ||
        !(encoding.empty() ? kzhost::utf8ToLatin1(kzhost::bytesOf(text), system)
                           : kzhost::convertText("UTF-8", encoding, kzhost::bytesOf(text),
                                                 system))) {
        return kzhost::kFailureCode;
    }
    *out = kzhost::make(system);
    return *out != nullptr ? 0 : kzhost::kFailureCode;
}

}  // extern "C"
