#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "StandinDriver.h"
#include "kzvold/DeviceInterfaceRequest.h"

namespace kzdriver {
namespace detail {

// What belongs to this process only: the requests it sent and the answers scripted in it.
void recordRequest(const std::string& path, uint32_t code,
                   const kzhx6::nKZVOLD000::DeviceInterfaceRequest& block);
std::optional<ScriptedAnswer> takeScriptedAnswer(const std::string& path, uint32_t code);
uint32_t takeWaitForSettleAnswer(const std::string& path);
bool takeIsSettlingAnswer(const std::string& path);

}  // namespace detail
}  // namespace kzdriver
