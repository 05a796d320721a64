# SPDX-License-Identifier: MIT
# A sanitized build (-DPAZUNO_SANITIZE=ON): every target with the address and
# undefined-behaviour sanitizers, and every program with the defaults that make it check
# for leaks with the project's suppressions, however it is started.
if(NOT PAZUNO_SANITIZE)
  return()
endif()

# Undefined behaviour stops the program at the first error rather than printing and going
# on, so a test cannot pass over it.
set(pazuno_sanitize_flags -fsanitize=address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=all)
add_compile_options(${pazuno_sanitize_flags})
add_link_options(${pazuno_sanitize_flags})

add_library(pazuno_sanitizer_defaults OBJECT ${CMAKE_CURRENT_LIST_DIR}/sanitize/SanitizerDefaults.cpp)
target_compile_definitions(pazuno_sanitizer_defaults PRIVATE
  PAZUNO_LSAN_SUPPRESSIONS="${CMAKE_CURRENT_LIST_DIR}/sanitize/lsan.supp")

# Called once every target exists: links the defaults into each program below `dir`.
function(pazuno_link_sanitizer_defaults dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_link_libraries(${target} PRIVATE pazuno_sanitizer_defaults)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    pazuno_link_sanitizer_defaults(${subdir})
  endforeach()
endfunction()
