# cmake -DSOURCE_DIR=<project> -DWORK_DIR=<scratch folder> -DGENERATOR=<generator>
#       -DBUILD_TYPE=... -DC_COMPILER=... -DCXX_COMPILER=... -DC_LAUNCHER=... -DCXX_LAUNCHER=...
#       -DC_FLAGS=... -DCXX_FLAGS=... -DC_CONFIG_FLAGS=... -DCXX_CONFIG_FLAGS=...
#       -DSANITIZE=ON|OFF -P InstalledExample.cmake
# Configures the project for the prefix <scratch folder>/prefix (the shared-files directory lies
# below it too, so the install writes nothing outside), builds only the libraries and the
# example, installs them with the topology data and runs the installed example against the
# installed library with nothing but that library's folder on the loader path: no relocation
# library, so the library must find its data where the install put it.
set(build ${WORK_DIR}/build)
set(prefix ${WORK_DIR}/prefix)
# A fresh folder every run; its path stays the same, so the compiler cache serves reruns.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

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
step(configure ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${build} -G "${GENERATOR}" ${flags}
  -DCMAKE_BUILD_TYPE=${BUILD_TYPE} -DCMAKE_INSTALL_PREFIX=${prefix}
  -DKZ_SHARED_FILES_DIR=${prefix}/kzroot/share
  -DCMAKE_C_COMPILER=${C_COMPILER} -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
  -DCMAKE_C_COMPILER_LAUNCHER=${C_LAUNCHER} -DCMAKE_CXX_COMPILER_LAUNCHER=${CXX_LAUNCHER}
  -DKZ_SANITIZE=${SANITIZE} -DKZ_BUILD_TESTS=OFF -DKZ_BUILD_BENCHMARKS=OFF
  -DKZ_BUILD_FUZZERS=OFF)
step(build ${CMAKE_COMMAND} --build ${build} --target kzhx6 kzSwitchHX6 kzswitch_sae
  kzhx6_example)
step(install ${CMAKE_COMMAND} --install ${build})
step(install-example ${CMAKE_COMMAND} --install ${build} --component examples)

file(GLOB_RECURSE library LIST_DIRECTORIES false ${prefix}/*/libkzhx6.so)
if(NOT library)
  message(FATAL_ERROR "libkzhx6.so is not below ${prefix}")
endif()
get_filename_component(libraryDir "${library}" DIRECTORY)
# The configuration plug-in lies beside the core library, and its configuration folder is
# shared by the group and hands the group to new files.
if(NOT EXISTS ${libraryDir}/libkzswitch_sae.so)
  message(FATAL_ERROR "libkzswitch_sae.so is not beside ${library}")
endif()
execute_process(COMMAND stat -c %a /var/lib/kz-switch/kzswitch OUTPUT_VARIABLE mode
                OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT mode STREQUAL "2770")
  message(FATAL_ERROR "/var/lib/kz-switch/kzswitch has mode '${mode}', not 2770")
endif()
set(ENV{LD_LIBRARY_PATH} "${libraryDir}")
unset(ENV{KZ_RELOCATIONS_FILE})

# A multiplexer whose first channel reaches its common through two relays.
set(LAUNCHER ${prefix}/bin/kzhx6_example)
set(TOPOLOGY "6610/1-Wire Octal 16x1 Mux")
set(CONNECTION "ch0->com0")
set(PATH "ch0->com0")
set(MOVED "K0 open -> closed|KA0 open -> closed")
include(${CMAKE_CURRENT_LIST_DIR}/RunExample.cmake)
