# The test build runs under AddressSanitizer and UndefinedBehaviorSanitizer; any finding
# aborts the process, so the test that caused it fails.
if(SKELDER_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()
