# cmake -DLAUNCHER=<run_kzhx6_example> -DTOPOLOGY=<name>
#       [-DCONNECTION=<a->b> -DPATH=<path> -DMOVED=<line>|<line>...]
#       [-DFAILURE=<error line>] -P RunExample.cmake
# Runs the example on one topology and checks its output; expected texts are literal.
include(${CMAKE_CURRENT_LIST_DIR}/ExampleOutput.cmake)

if(DEFINED FAILURE)
  if(result EQUAL 0)
    string(APPEND failures "\n  exit code 0, expected a failure")
  endif()
  expect("kzhx6_example: ${FAILURE}\n" err)
  # The details that the library kept for the failed open name the topology it refused.
  expect("\"usage\":\"kUsageTypeRequestedValue\",\"value\":\"${TOPOLOGY}\"" err)
  expect("\"component\":\"kzhx6\"" err)
else()
  if(NOT result EQUAL 0)
    string(APPEND failures "\n  exit code ${result}")
  endif()
  if(NOT err STREQUAL "")
    string(APPEND failures "\n  unexpected stderr")
  endif()
  if(NOT out MATCHES "Opened simulated module [0-9a-f]+-[0-9a-f]+-4[0-9a-f]+-[0-9a-f]+-[0-9a-f]+\n")
    string(APPEND failures "\n  no generated resource name")
  endif()
  string(REGEX MATCH "^[0-9]+" model "${TOPOLOGY}")
  expect("\nModel: KZ PXIe-${model}\n" out)
  expect("\nConnecting ${CONNECTION}\n" out)
  expect("\nPath: ${PATH}\n" out)
  string(REPLACE "|" ";" moved "${MOVED}")
  foreach(line IN LISTS moved)
    expect("\n ${line}\n" out)
  endforeach()
  expect("\nThe relays that the connection closed are open again.\n" out)
  # The deliberate error: an unknown channel name, with the name in its JSON details.
  expect("\nError code: 0xBFFA0020\n" out)
  expect("\"error_constant\":" out)
  expect("\"component\":\"kzhx6\"" out)
  expect("\"usage\":\"kUsageTypeRequestedValue\",\"value\":\"no_such_channel\"" out)
  expect("\nClosed session " out)
endif()

if(NOT failures STREQUAL "")
  message(FATAL_ERROR "kzhx6_example \"${TOPOLOGY}\" (exit ${result}):${failures}\n"
                      "--- stdout\n${out}--- stderr\n${err}")
endif()
