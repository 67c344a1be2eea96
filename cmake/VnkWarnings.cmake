# Warnings for the project's own targets: vnk_warnings(target).
function(vnk_warnings target)
  target_compile_options(${target} PRIVATE
    $<$<COMPILE_LANGUAGE:CXX>:-Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion
      -Wnon-virtual-dtor -Wold-style-cast -Wcast-align -Woverloaded-virtual -Wimplicit-fallthrough>)
endfunction()

# Targets that include OpenFst headers: they do not compile as C++20.
function(vnk_cxx17 target)
  set_target_properties(${target} PROPERTIES CXX_STANDARD 17)
endfunction()
