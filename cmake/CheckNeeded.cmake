# cmake -DLIBRARY=<shared library> -DNEEDED=<name>,<name>... -P CheckNeeded.cmake
# Fails unless the library names each of the given libraries as needed (DT_NEEDED).
execute_process(COMMAND readelf -d "${LIBRARY}" OUTPUT_VARIABLE dynamic RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "readelf failed on ${LIBRARY}")
endif()
string(REPLACE "," ";" NEEDED "${NEEDED}")
foreach(name IN LISTS NEEDED)
  string(FIND "${dynamic}" "Shared library: [${name}]" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "${LIBRARY} does not name ${name} as needed")
  endif()
endforeach()
message(STATUS "${LIBRARY} needs ${NEEDED}")
