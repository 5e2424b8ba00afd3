# Running a program of the build tree against the source tree's topology data, without installing:
#   kz_relocated_launcher(<target> <launcher name>)
# writes <build dir>/<launcher name>, a shell script that runs <target> with its arguments, the
# stand-in relocation library on LD_LIBRARY_PATH and its table (<launcher name>.relocations)
# moving the data, state and configuration directories below <launcher name>.root, where
# share/kz-switch/topology links to data/topology. The libraries themselves read no environment;
# only the stand-in relocation library does.
set(KZ_RELOCATED_LAUNCHER_TEMPLATE ${CMAKE_CURRENT_LIST_DIR}/RelocatedLauncher.sh.in)

function(kz_relocated_launcher target launcher)
  set(root ${CMAKE_CURRENT_BINARY_DIR}/${launcher}.root)
  set(KZ_LAUNCHER_RELOCATIONS ${CMAKE_CURRENT_BINARY_DIR}/${launcher}.relocations)
  set(KZ_LAUNCHER_LIBRARY_DIR ${PROJECT_BINARY_DIR}/standins/kzrelocations)
  set(KZ_LAUNCHER_PROGRAM "$<TARGET_FILE:${target}>")

  # The same keys and folders as the relocated tests use (tests/support/RelocationFile.cpp).
  set(table "# key result directory\n")
  foreach(entry datarootdir:share datadir:share sharedstatedir:var/lib localstatedir:var
                runstatedir:run sysconfdir:etc)
    string(REPLACE ":" ";" entry ${entry})
    list(GET entry 0 key)
    list(GET entry 1 folder)
    file(MAKE_DIRECTORY ${root}/${folder})
    string(APPEND table "${key} 1 ${root}/${folder}\n")
  endforeach()
  file(WRITE ${KZ_LAUNCHER_RELOCATIONS} "${table}")

  set(link ${root}/share/kz-switch/topology)
  if(NOT IS_SYMLINK ${link})
    file(MAKE_DIRECTORY ${root}/share/kz-switch)
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/data/topology ${link} SYMBOLIC)
  endif()

  configure_file(${KZ_RELOCATED_LAUNCHER_TEMPLATE} ${CMAKE_CURRENT_BINARY_DIR}/${launcher}.in
                 @ONLY)
  file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${launcher}
       INPUT ${CMAKE_CURRENT_BINARY_DIR}/${launcher}.in
       FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                        WORLD_READ WORLD_EXECUTE)
  add_dependencies(${target} kzrelocations)
endfunction()
