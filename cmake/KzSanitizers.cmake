# AddressSanitizer and UndefinedBehaviorSanitizer for the whole build; any report aborts.
if(KZ_SANITIZE)
  set(_kz_san -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(${_kz_san})
  add_link_options(-fsanitize=address,undefined)
endif()
