# cmake -DSOURCE_DIR=<project> -DWORK_DIR=<scratch folder> -DGENERATOR=<generator>
#       -DBUILD_TYPE=... -DC_COMPILER=... -DCXX_COMPILER=... -DC_LAUNCHER=... -DCXX_LAUNCHER=...
#       -DC_FLAGS=... -DCXX_FLAGS=... -DC_CONFIG_FLAGS=... -DCXX_CONFIG_FLAGS=...
#       -DSANITIZE=ON|OFF -P InstalledExample.cmake
# Configures the project for the prefix <scratch folder>/prefix, with the shared-files directory
# moved out of it to <scratch folder>/moved/kzroot/share, the shared state directory at
# <scratch folder>/var/lib and an installation file (share.dir) that does not exist, so that the
# install writes nothing outside the scratch folder and the driver must fall back on the
# directory it was built for. Builds only the libraries, installs them and checks what lies
# where. Then builds the examples and a program that loads the driver by name as a user would,
# against the installed headers and libraries only, and runs them with nothing but the
# libraries' folders on the loader path: no relocation library, so the libraries must find
# their data where the install put it.
set(build ${WORK_DIR}/build)
set(prefix ${WORK_DIR}/prefix)
set(sharedFiles ${WORK_DIR}/moved/kzroot/share)
set(sharedState ${WORK_DIR}/var/lib)
set(use ${WORK_DIR}/use)
# A fresh folder every run; its path stays the same, so the compiler cache serves reruns.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

# check(<message> <condition>...): collects <message> when the if() condition does not hold.
set(failures "")
macro(check message)
  if(NOT (${ARGN}))
    string(APPEND failures "\n  ${message}")
  endif()
endmacro()

function(step name)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${name} failed (${result}):\n${out}")
  endif()
endfunction()

set(flags "-DCMAKE_C_FLAGS=${C_FLAGS}" "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}")
if(BUILD_TYPE)
  string(TOUPPER "${BUILD_TYPE}" config)
  list(APPEND flags "-DCMAKE_C_FLAGS_${config}=${C_CONFIG_FLAGS}"
                    "-DCMAKE_CXX_FLAGS_${config}=${CXX_CONFIG_FLAGS}")
endif()
set(compilers -DCMAKE_C_COMPILER=${C_COMPILER} -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
  -DCMAKE_C_COMPILER_LAUNCHER=${C_LAUNCHER} -DCMAKE_CXX_COMPILER_LAUNCHER=${CXX_LAUNCHER})
step(configure ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${build} -G "${GENERATOR}" ${flags}
  ${compilers} -DCMAKE_BUILD_TYPE=${BUILD_TYPE} -DCMAKE_INSTALL_PREFIX=${prefix}
  -DKZ_SHARED_FILES_DIR=${sharedFiles} -DKZ_SHARED_STATE_DIR=${sharedState}
  -DKZ_SHARE_DIR_FILE=${WORK_DIR}/no-such/share.dir
  -DKZ_SANITIZE=${SANITIZE} -DKZ_BUILD_TESTS=OFF -DKZ_BUILD_BENCHMARKS=OFF
  -DKZ_BUILD_FUZZERS=OFF)
step(build ${CMAKE_COMMAND} --build ${build} --target kzhx6 kzSwitchHX6 kzswitch_sae)
step(install ${CMAKE_COMMAND} --install ${build})

# Every installed file lies below the prefix or in the moved shared-files directory.
file(STRINGS ${build}/install_manifest.txt installed)
foreach(file IN LISTS installed)
  string(FIND "${file}" "${prefix}/" inPrefix)
  string(FIND "${file}" "${sharedFiles}/" inSharedFiles)
  check("installed outside the scratch folders: ${file}"
        inPrefix EQUAL 0 OR inSharedFiles EQUAL 0)
endforeach()
foreach(file errors/English/kzSwitch.txt mierrors/kzSwitch/English/kzSwitch.txt)
  check("${file} is not in ${sharedFiles}" EXISTS ${sharedFiles}/${file})
endforeach()

# The public headers of both libraries, with the headers they include.
foreach(header kzhx6.h kzerr_status.h kzSwitchHX6.h kzvitypes.h)
  check("${header} is not in ${prefix}/include" EXISTS ${prefix}/include/${header})
endforeach()

file(GLOB_RECURSE library LIST_DIRECTORIES false ${prefix}/*/libkzhx6.so)
if(NOT library)
  message(FATAL_ERROR "libkzhx6.so is not below ${prefix}")
endif()
get_filename_component(libraryDir "${library}" DIRECTORY)
# The configuration plug-in lies beside the core library.
check("libkzswitch_sae.so is not beside ${library}" EXISTS ${libraryDir}/libkzswitch_sae.so)

# The driver under the name that users load, its SONAME the same, the link for linkers beside
# it, no file of another spelling, and exactly the documented exports.
set(driver ${libraryDir}/libkzswitchHX6.so.1)
if(NOT EXISTS ${driver})
  file(GLOB found ${libraryDir}/*)
  message(FATAL_ERROR "${driver} is not installed; ${libraryDir} holds ${found}")
endif()
execute_process(COMMAND readelf -d ${driver} OUTPUT_VARIABLE dynamic RESULT_VARIABLE result)
check("readelf failed on ${driver}" result EQUAL 0)
string(REGEX MATCH "Library soname: \\[[^]]*\\]" soname "${dynamic}")
check("${driver} has '${soname}', not SONAME libkzswitchHX6.so.1"
      soname STREQUAL "Library soname: [libkzswitchHX6.so.1]")
file(REAL_PATH ${driver} driverFile)
file(REAL_PATH ${libraryDir}/libkzswitchHX6.so linkedFile)
check("libkzswitchHX6.so is not a link" IS_SYMLINK ${libraryDir}/libkzswitchHX6.so)
check("libkzswitchHX6.so does not lead to ${driverFile}" linkedFile STREQUAL driverFile)
file(GLOB_RECURSE otherSpelling LIST_DIRECTORIES false ${prefix}/*libkzSwitchHX6*)
check("installed under another spelling: ${otherSpelling}" NOT otherSpelling)
set(LIBRARY ${driver})
set(EXPECTED ${SOURCE_DIR}/tests/kzswitchHX6/exports.txt)
include(${SOURCE_DIR}/cmake/CheckExports.cmake)

# The shared state folders lie below the scratch folder, shared by the group and handing the
# group to new files.
foreach(folder kz-switch kz-switch/lock kz-switch/shm kz-switch/kzswitch)
  execute_process(COMMAND stat -c %a ${sharedState}/${folder} OUTPUT_VARIABLE mode
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  check("${sharedState}/${folder} has mode '${mode}', not 2770" mode STREQUAL "2770")
endforeach()

if(NOT failures STREQUAL "")
  message(FATAL_ERROR "the installation is not as expected:${failures}")
endif()

# A user's build: the installed headers and libraries, this build's compilers and flags.
step(configure-use ${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR}/installed -B ${use}
  -G "${GENERATOR}" ${flags} ${compilers} -DCMAKE_BUILD_TYPE=${BUILD_TYPE}
  -DKZ_INCLUDE_DIR=${prefix}/include -DKZ_LIBRARY_DIR=${libraryDir}
  -DKZ_PLATFORM_LIBRARY_DIRS=${build}/standins/ivi:${build}/standins/kzsysapi
  -DKZ_EXAMPLES_DIR=${SOURCE_DIR}/examples -DKZ_MODULE_DIR=${SOURCE_DIR}/cmake
  -DKZ_SANITIZE=${SANITIZE})
# No include folder of the project is given to the compiler, only the installed one.
file(READ ${use}/compile_commands.json commands)
string(JSON count LENGTH "${commands}")
math(EXPR last "${count} - 1")
foreach(index RANGE ${last})
  string(JSON command GET "${commands}" ${index} command)
  string(REGEX MATCHALL "(-I|-isystem |-iquote )[^ ]+" includes "${command}")
  foreach(include IN LISTS includes)
    string(REGEX REPLACE "^-(I|isystem |iquote )" "" folder "${include}")
    if(NOT folder STREQUAL "${prefix}/include")
      message(FATAL_ERROR "the user's build includes ${folder}:\n${command}")
    endif()
  endforeach()
endforeach()
step(build-use ${CMAKE_COMMAND} --build ${use})

set(ENV{LD_LIBRARY_PATH} "${libraryDir}")
unset(ENV{KZ_RELOCATIONS_FILE})

# The driver, loaded by its file names with the engine and the configuration library (our
# stand-ins) on the loader path, gives the text of the build's shared-files directory, which
# no installation file names.
file(STRINGS ${SOURCE_DIR}/data/errors/English/kzSwitch.txt descriptions)
list(FIND descriptions "<kzerror code=\"0xBFFA400D\">" at)
math(EXPR at "${at} + 1")
list(GET descriptions ${at} description)
set(ENV{LD_LIBRARY_PATH} "${libraryDir}:${build}/standins/ivi:${build}/standins/kzsysapi")
foreach(name libkzswitchHX6.so.1 libkzswitchHX6.so)
  execute_process(COMMAND ${use}/driver_by_name ${name} 0xBFFA400D RESULT_VARIABLE result
                  OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(FIND "${out}" "${description}" found)
  if(NOT result EQUAL 0 OR found EQUAL -1)
    message(FATAL_ERROR "the driver loaded as ${name} (exit ${result}) does not describe "
                        "0xBFFA400D as '${description}':\n--- stdout\n${out}--- stderr\n${err}")
  endif()
endforeach()
set(ENV{LD_LIBRARY_PATH} "${libraryDir}")

# A multiplexer whose first channel reaches its common through two relays.
set(LAUNCHER ${use}/kzhx6_example)
set(TOPOLOGY "6610/1-Wire Octal 16x1 Mux")
set(CONNECTION "ch0->com0")
set(PATH "ch0->com0")
set(MOVED "K0 open -> closed|KA0 open -> closed")
include(${CMAKE_CURRENT_LIST_DIR}/RunExample.cmake)
