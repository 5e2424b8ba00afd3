# cmake -DLAUNCHER=<run_kzSwitchHX6_example> -DTOPOLOGY=<name>
#       [-DFIRST=<first channel> -DSECOND=<second channel> -DPATH=<path>] [-DFAILURE=<error line>]
#       -P RunDriverExample.cmake
# Runs the driver's example on one topology and checks its output; expected texts are literal.
include(${CMAKE_CURRENT_LIST_DIR}/ExampleOutput.cmake)

if(DEFINED FAILURE)
  if(result EQUAL 0)
    string(APPEND failures "\n  exit code 0, expected a failure")
  endif()
  # The text that the driver recorded for the failed init, from the status descriptions of the
  # build tree, with the topology it refused.
  expect("kzSwitchHX6_example: ${FAILURE}\n" err)
  expect("\nInvalid topology: the module has no topology of this name.\n" err)
  expect("\nRequested Value: ${TOPOLOGY}\n" err)
else()
  if(NOT result EQUAL 0)
    string(APPEND failures "\n  exit code ${result}")
  endif()
  if(NOT err STREQUAL "")
    string(APPEND failures "\n  unexpected stderr")
  endif()
  expect("Opened a simulated module in the topology ${TOPOLOGY}\n" out)
  expect("\nConnecting ${FIRST} and ${SECOND}\n" out)
  expect("\nPath: ${PATH}\n" out)
  expect("\nDisconnecting ${FIRST} and ${SECOND}\n" out)
  # The deliberate error: an unknown channel, with its description (not the fallback text that
  # a missing description file gives).
  expect("\nError code: 0xBFFA0020\nError text:\nUnknown channel name.\n" out)
  expect("\nClosed the session\n" out)
endif()

# The driver's machine-wide session table lives in the launcher's state directory, inside the
# build tree, not in the machine's.
if(NOT EXISTS "${LAUNCHER}.root/var/lib/kz-switch/lock/kzSwitchHX6SessionRegistrationMutex")
  string(APPEND failures "\n  no session-table lock file below ${LAUNCHER}.root")
endif()

if(NOT failures STREQUAL "")
  message(FATAL_ERROR "kzSwitchHX6_example \"${TOPOLOGY}\" (exit ${result}):${failures}\n"
                      "--- stdout\n${out}--- stderr\n${err}")
endif()
