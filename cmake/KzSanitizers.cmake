# AddressSanitizer and UndefinedBehaviorSanitizer for the whole build; any report aborts.
if(KZ_SANITIZE)
  set(_kz_san -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(${_kz_san})
  add_link_options(-fsanitize=address,undefined)
  # A C program linked by clang gets the C runtime of the sanitizers only, while the C++ code it
  # links (the core library) calls into the C++ part of it, which needs the C++ library.
  if(CMAKE_C_COMPILER_ID MATCHES "Clang")
    add_link_options($<$<LINK_LANGUAGE:C>:-fsanitize-link-c++-runtime> $<$<LINK_LANGUAGE:C>:-lstdc++>)
  endif()
endif()
