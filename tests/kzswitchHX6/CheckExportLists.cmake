# cmake -DEXPECTED=<list file> -DMAP=<version script> -DHEADER=<public header>
#       -DUSES=<source taking every export> -P CheckExportLists.cmake
# Fails unless the version script, the header's declarations and the names that the source
# takes are each exactly the names of the list file.
file(STRINGS "${EXPECTED}" wanted REGEX "^[^#]")
list(SORT wanted)

function(compare what actual)
  list(SORT actual)
  list(REMOVE_DUPLICATES actual)
  if(NOT "${actual}" STREQUAL "${wanted}")
    set(extra ${actual})
    list(REMOVE_ITEM extra ${wanted} "")
    set(missing ${wanted})
    list(REMOVE_ITEM missing ${actual} "")
    message(FATAL_ERROR "${what} differs from ${EXPECTED}\n  not expected: ${extra}\n"
                        "  missing: ${missing}")
  endif()
endfunction()

# The names between "global:" and "local:", one a line.
file(READ "${MAP}" map)
string(REGEX REPLACE ".*global:(.*)local:.*" "\\1" globals "${map}")
string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*" names "${globals}")
compare("${MAP}" "${names}")

# Every function that the header declares for export.
file(READ "${HEADER}" header)
string(REGEX MATCHALL "_API ViStatus [A-Za-z_][A-Za-z0-9_]*\\(" declared "${header}")
list(TRANSFORM declared REPLACE "^_API ViStatus ([A-Za-z0-9_]+)\\($" "\\1")
compare("${HEADER}" "${declared}")

# Every export name that the source mentions.
file(READ "${USES}" source)
string(REGEX MATCHALL "(GD_)?kzSwitchHX6_[A-Za-z0-9_]+" used "${source}")
list(FILTER used EXCLUDE REGEX "^kzSwitchHX6_HostString")
compare("${USES}" "${used}")

list(LENGTH wanted count)
message(STATUS "${count} exports in the version script, the header and ${USES}")
