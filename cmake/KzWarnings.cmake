# Warning flags shared by every target of the project.
add_library(kz_warnings INTERFACE)
target_compile_options(kz_warnings INTERFACE -Wall -Wextra)
if(KZ_WERROR)
  target_compile_options(kz_warnings INTERFACE -Werror)
endif()
