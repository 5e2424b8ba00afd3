# cmake -DLIBRARY=<shared library> -DEXPECTED=<list file> -P CheckExports.cmake
# Fails unless the library's defined dynamic symbols are exactly the names in the list file.
execute_process(COMMAND nm -D --defined-only --format=posix "${LIBRARY}"
                OUTPUT_VARIABLE symbols RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
string(REPLACE "\n" ";" lines "${symbols}")
set(actual)
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ ]+) ([A-Za-z]) ")
    # Version nodes (type A) are not functions.
    if(NOT CMAKE_MATCH_2 STREQUAL "A")
      string(REGEX REPLACE "@.*" "" name "${CMAKE_MATCH_1}")
      list(APPEND actual "${name}")
    endif()
  endif()
endforeach()
list(SORT actual)

file(STRINGS "${EXPECTED}" wanted REGEX "^[^#]")
list(SORT wanted)

if(NOT "${actual}" STREQUAL "${wanted}")
  set(extra ${actual})
  list(REMOVE_ITEM extra ${wanted} "")
  set(missing ${wanted})
  list(REMOVE_ITEM missing ${actual} "")
  message(FATAL_ERROR "exports differ\n  not expected: ${extra}\n  missing: ${missing}")
endif()
list(LENGTH actual count)
message(STATUS "${LIBRARY}: ${count} exports as listed")
