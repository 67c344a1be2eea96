# Builds with AddressSanitizer and UndefinedBehaviorSanitizer (-DVNK_SANITIZE=ON):
# every target compiles and links with them and the first fault stops the
# program with a report. vnk_sanitizer_defaults() then gives every executable
# the run-time defaults of cmake/sanitizer_defaults.c (leaks reported for our
# own code only); ASAN_OPTIONS, LSAN_OPTIONS and UBSAN_OPTIONS still override
# them. The plain build is left as it is.
option(VNK_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

if(VNK_SANITIZE)
  if(VNK_SANITIZE_THREAD)
    message(FATAL_ERROR "VNK_SANITIZE and VNK_SANITIZE_THREAD cannot be combined")
  endif()
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Fuzz targets as libFuzzer programs too (fuzz/): every library then records
# the coverage libFuzzer steers by.
option(VNK_LIBFUZZER "Also build the fuzz targets as libFuzzer programs (clang only)" OFF)
if(VNK_LIBFUZZER)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "VNK_LIBFUZZER needs clang: configure with CC=clang CXX=clang++")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
  add_link_options(-fsanitize=fuzzer-no-link)
endif()

# Adds the defaults to every executable defined in dir and below.
function(vnk_sanitizer_defaults dir)
  if(NOT VNK_SANITIZE)
    return()
  endif()
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(imported ${target} IMPORTED)
    if(type STREQUAL "EXECUTABLE" AND NOT imported)
      target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/sanitizer_defaults.c)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    vnk_sanitizer_defaults(${sub})
  endforeach()
endfunction()
