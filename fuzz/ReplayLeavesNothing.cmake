# Replays a corpus with TMPDIR set to an empty scratch folder and fails when the replay fails
# or leaves anything in that folder.
#   cmake -DREPLAY=<replay binary> -DCORPUS=<folder> -DSCRATCH=<folder> -P ReplayLeavesNothing.cmake
file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}")
set(ENV{TMPDIR} "${SCRATCH}")
execute_process(COMMAND "${REPLAY}" "${CORPUS}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the replay failed: ${result}")
endif()
file(GLOB_RECURSE left LIST_DIRECTORIES true "${SCRATCH}/*")
file(REMOVE_RECURSE "${SCRATCH}")
if(left)
  message(FATAL_ERROR "the replay left files in TMPDIR: ${left}")
endif()
