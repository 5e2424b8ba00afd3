/*
 * Keeps per-process, mutex-guarded test state in one function-local static: a log of recorded
 * requests and queues of scripted answers keyed by interface path, and also by request code for
 * general answers. The script functions append to queues and the detail take functions pop from
 * the front, so answers come back in the order scripted.
 */
#include "ProcessLocal.h"

#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <utility>

namespace kzdriver {
namespace detail {
namespace {

struct Scripts {
    std::map<std::pair<std::string, uint32_t>, std::deque<ScriptedAnswer>> answers;
    std::map<std::string, std::deque<uint32_t>> settleAnswers;
    std::map<std::string, std::deque<bool>> settlingAnswers;
};

struct State {
    std::mutex mutex;
    std::vector<RecordedRequest> requests;
    Scripts scripts;
};

// A function-local static, built on first use with thread-safe initialisation.
State& state() {
    static State instance;
    return instance;
}

template <typename Queue>
auto takeFront(Queue& queue, typename Queue::value_type fallback) {
    if (queue.empty()) {
        return fallback;
    }
    auto value = std::move(queue.front());
    queue.pop_front();
    return value;
}

}  // namespace

void recordRequest(const std::string& path, uint32_t code,
                   const kzhx6::nKZVOLD000::DeviceInterfaceRequest& block) {
    RecordedRequest request;
    request.interfacePath = path;
    request.code = code;
    std::memcpy(request.block.data(), &block, sizeof block);
    // The input address is held as an integer, and 0 means no input; otherwise inputSize bytes are
    // copied before the lock is taken, so the caller's buffer only needs to live through this
    // call.
    if (block.input != 0) {
        const auto* input = reinterpret_cast<const uint8_t*>(block.input);
        request.input.assign(input, input + block.inputSize);
    }
    std::lock_guard<std::mutex> lock(state().mutex);
    state().requests.push_back(std::move(request));
}

std::optional<ScriptedAnswer> takeScriptedAnswer(const std::string& path, uint32_t code) {
    std::lock_guard<std::mutex> lock(state().mutex);
    auto found = state().scripts.answers.find({path, code});
    // An empty queue counts the same as no entry; nullopt lets the caller fall back to its normal
    // answer.
    if (found == state().scripts.answers.end() || found->second.empty()) {
        return std::nullopt;
    }
    ScriptedAnswer answer = std::move(found->second.front());
    found->second.pop_front();
    return answer;
}

uint32_t takeWaitForSettleAnswer(const std::string& path) {
    std::lock_guard<std::mutex> lock(state().mutex);
    // operator[] creates an empty queue for a path that was never scripted, which then answers 0.
    return takeFront(state().scripts.settleAnswers[path], 0u);
}

bool takeIsSettlingAnswer(const std::string& path) {
    std::lock_guard<std::mutex> lock(state().mutex);
    // A path that was never scripted answers false.
    return takeFront(state().scripts.settlingAnswers[path], false);
}

}  // namespace detail

std::vector<RecordedRequest> recordedRequests() {
    std::lock_guard<std::mutex> lock(detail::state().mutex);
    // Returns a copy taken under the lock, so the caller can read it while other threads keep
    // recording.
    return detail::state().requests;
}

void clearRecordedRequests() {
    std::lock_guard<std::mutex> lock(detail::state().mutex);
    detail::state().requests.clear();
}

void scriptAnswer(const std::string& interfacePath, uint32_t code, ScriptedAnswer answer) {
    std::lock_guard<std::mutex> lock(detail::state().mutex);
    detail::state().scripts.answers[{interfacePath, code}].push_back(std::move(answer));
}

void scriptWaitForSettle(const std::string& interfacePath, const std::vector<uint32_t>& answers) {
    std::lock_guard<std::mutex> lock(detail::state().mutex);
    auto& queue = detail::state().scripts.settleAnswers[interfacePath];
    queue.insert(queue.end(), answers.begin(), answers.end());
}

void scriptIsSettling(const std::string& interfacePath, const std::vector<bool>& answers) {
    std::lock_guard<std::mutex> lock(detail::state().mutex);
    auto& queue = detail::state().scripts.settlingAnswers[interfacePath];
    queue.insert(queue.end(), answers.begin(), answers.end());
}

void clearScripts() {
    std::lock_guard<std::mutex> lock(detail::state().mutex);
    // Replacing the whole struct drops every queue of all three kinds at once.
    detail::state().scripts = {};
}

}  // namespace kzdriver
