# Included by the example scripts: runs LAUNCHER on TOPOLOGY into result, out and err (runs of
# blanks folded: column padding is presentation only) and offers expect(text out|err), which
# collects what is missing in failures.
execute_process(COMMAND "${LAUNCHER}" "${TOPOLOGY}"
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(REGEX REPLACE " +" " " out "${out}")
string(REGEX REPLACE " +" " " err "${err}")
set(failures "")

function(expect text where)
  string(FIND "${${where}}" "${text}" position)
  if(position EQUAL -1)
    string(STRIP "${text}" shown)
    set(failures "${failures}\n  missing in ${where}: ${shown}" PARENT_SCOPE)
  endif()
endfunction()
