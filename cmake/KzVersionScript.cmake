# kz_export_only(<target> <map file>): the shared library exports what the map names and nothing else.
function(kz_export_only target map)
  target_link_options(${target} PRIVATE "LINKER:--version-script=${map}" "LINKER:--no-undefined-version")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${map}")
endfunction()
