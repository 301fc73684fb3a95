# The test build runs under AddressSanitizer and UndefinedBehaviorSanitizer; any finding
# aborts the process, so the test that caused it fails.
if(SKELDER_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
  # Line tables are all that a finding's stack trace needs; without the full debug information
  # the build compiles and links faster and its tree is smaller.
  add_compile_options(-g1)
  # The test build's programs start thousands of times (the end-to-end and cut-short tables), and
  # the instrumented globals give each program millions of relocations to apply at every start;
  # linked at a fixed address, they have none. The shipped builds stay position-independent.
  add_link_options($<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-no-pie>)
endif()
