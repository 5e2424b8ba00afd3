// One full translation of a driver status through the Lua translator, as every failing export
// pays it: a fresh translator session and Lua state, English, static and dynamic description
// (flags 3), the static description read from the English explanation file of data/errors; and
// the set-up of the Lua translator alone.
#include <benchmark/benchmark.h>

#include "errors/Status.h"
#include "kzhtl/err/Allocator.h"
#include "kzxlator/Registry.h"
#include "kzxlator/TranslateStatus.h"
#include "kzxlator/Xlator.h"
#include "kzxlatorlua/LuaXlator.h"

namespace {

const kzxlator::XlatorRegistrar registrar(kzxlatorlua::kSwitchXlatorName,
                                          kzxlatorlua::kSwitchXlatorRegistrationJson,
                                          &kzxlatorlua::makeLuaXlator);

constexpr char kDetails[] = R"({"error_constant":"KZHX6_ERR_INVALID_TOPOLOGY",
    "file":"kzhx6/instrumentAPI/TopologyToPIDResolver.cpp","line":42,"component":"kzhx6",
    "translator":"pqlator_kzSwitch","translator_info":{"is_debug":"0","version":1,
    "ordered_data":[{"type":"usage","usage":"kUsageTypeTopology","value":"6610/No Such",
    "value_type":"string"},{"type":"usage","usage":"sass_kUsageTypeDeviceInterfacePath",
    "value":"/proc/driver/kz/0","value_type":"string"}]}})";

void BM_TranslateStatus(benchmark::State& state) {
    kzerr::Status status;
    status.code = -1074118643;  // 0xBFFA400D
    status.setJson(kDetails);
    for (auto _ : state) {
        kzerr::Status err;
        kzhtl::err::String out;
        kzxlator::translateStatus(status, 0, 3, out, err);
        if (err.isError() || out.empty()) {
            state.SkipWithError(err.text());
        }
        err.release();
        benchmark::DoNotOptimize(out.c_str());
    }
    status.release();
}
BENCHMARK(BM_TranslateStatus)->Unit(benchmark::kMicrosecond);

// The part of it that builds and closes the Lua translator: its state, libraries and the
// scripts that the set-up requires.
void BM_CreateLuaXlator(benchmark::State& state) {
    for (auto _ : state) {
        kzerr::Status err;
        kzxlator::xlator* xlator = kzxlatorlua::makeLuaXlator(
            kzxlatorlua::kSwitchXlatorName, kzxlatorlua::kSwitchXlatorRegistrationJson, err);
        if (xlator == nullptr) {
            state.SkipWithError(err.text());
        } else {
            xlator->destroy(xlator);
        }
        err.release();
    }
}
BENCHMARK(BM_CreateLuaXlator)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
