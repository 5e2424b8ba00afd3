# Warning flags shared by every target of the project.
add_library(kz_warnings INTERFACE)
target_compile_options(kz_warnings INTERFACE -Wall -Wextra)
if(KZ_WERROR)
  target_compile_options(kz_warnings INTERFACE -Werror)
  # Members and constants that clang alone reports as unused stay warnings: they are no fault,
  # and a build with gcc, which CI runs, does not see them.
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(kz_warnings INTERFACE
      -Wno-error=unused-private-field -Wno-error=unused-const-variable)
  endif()
endif()
