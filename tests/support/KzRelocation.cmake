# Running tests with the stand-in relocation library, their data, state and configuration
# directories moved below a folder that a fixture makes afresh on every ctest run:
#   kz_add_test(<name> SOURCES ... LIBS ... RELOCATED)   GoogleTest executable, every case
#   kz_with_relocation(<test>)                           a test added with add_test()
# The folder is <build dir of the test>/<name>.root; datarootdir/kz-switch/topology links to
# data/topology of the source tree. The folder is also the test's scratch folder, named to it in
# KZTEST_SCRATCH_FOLDER: the one below which it may make, damage or remove shared state
# (support/RelocatedState.h).
set(KZ_RELOCATIONS_DIR ${PROJECT_BINARY_DIR}/standins/kzrelocations)

# kz_relocation_properties(<name> <out-var>): the ctest properties of a relocated test.
function(kz_relocation_properties name out)
  set(root ${CMAKE_CURRENT_BINARY_DIR}/${name}.root)
  set(file ${CMAKE_CURRENT_BINARY_DIR}/${name}.relocations)
  set(fixture ${name}_relocation_root)
  if(NOT TEST ${fixture})
    add_test(NAME ${fixture}
             COMMAND kztest_relocation_root ${root} ${file} ${PROJECT_SOURCE_DIR}/data/topology)
    set_tests_properties(${fixture} PROPERTIES FIXTURES_SETUP ${fixture})
  endif()
  # One value per property.
  set(${out}
      ENVIRONMENT "LD_LIBRARY_PATH=${KZ_RELOCATIONS_DIR}"
      ENVIRONMENT_MODIFICATION "KZ_RELOCATIONS_FILE=set:${file}"
      FIXTURES_REQUIRED ${fixture}
      PARENT_SCOPE)
endfunction()

# kz_relocation_scratch(<test>): names the relocation root of a relocated test to it as its
# scratch folder.
function(kz_relocation_scratch test)
  set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT_MODIFICATION
               "KZTEST_SCRATCH_FOLDER=set:${CMAKE_CURRENT_BINARY_DIR}/${test}.root")
endfunction()

function(kz_with_relocation test)
  kz_relocation_properties(${test} properties)
  set_tests_properties(${test} PROPERTIES ${properties})
  kz_relocation_scratch(${test})
endfunction()
