# SPDX-License-Identifier: MIT
# The boards of one block of seeds from a cross-built board tool, run under its emulator,
# against the host's board tool: the same text, byte for byte, or the first line that
# differs, with its seed.
#   cmake "-DTOOL=<emulator;args;tool>" -DHOST_TOOL=<host tool> -DFIRST=<seed> -DCOUNT=<n>
#         -DHOST_DIR=<folder for the host's boards> -DDIR=<folder for the target's> -P SameBoards.cmake
# The host's boards are kept and made again only when its tool is newer, so that several
# cross builds may share them.
foreach(var TOOL HOST_TOOL FIRST COUNT HOST_DIR DIR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "SameBoards.cmake needs -D${var}=...")
  endif()
endforeach()

function(boards_of command file)
  execute_process(COMMAND ${command} --seed ${FIRST} --count ${COUNT} OUTPUT_FILE ${file}.new
                  RESULT_VARIABLE rc)
  if(NOT rc STREQUAL "0")
    message(FATAL_ERROR "${command} --seed ${FIRST} --count ${COUNT}: ${rc}")
  endif()
  file(RENAME ${file}.new ${file})
endfunction()

file(MAKE_DIRECTORY ${HOST_DIR} ${DIR})
set(expected ${HOST_DIR}/boards-${FIRST}-${COUNT}.txt)
if(NOT EXISTS ${expected} OR ${HOST_TOOL} IS_NEWER_THAN ${expected})
  boards_of(${HOST_TOOL} ${expected})
endif()
set(actual ${DIR}/boards-${FIRST}-${COUNT}.txt)
boards_of("${TOOL}" ${actual})

file(SHA256 ${expected} expected_hash)
file(SHA256 ${actual} actual_hash)
if(expected_hash STREQUAL actual_hash)
  message(STATUS "seeds ${FIRST} and the ${COUNT} from there: the host's boards")
  return()
endif()

# A dump holds no ";", so each line is one list element.
file(STRINGS ${expected} expected_lines)
file(STRINGS ${actual} actual_lines)
set(line 0)
set(seed "")
foreach(want got IN ZIP_LISTS expected_lines actual_lines)
  math(EXPR line "${line} + 1")
  if(want MATCHES "^seed ([0-9]+)")
    set(seed ${CMAKE_MATCH_1})
  endif()
  if(NOT want STREQUAL got)
    message(FATAL_ERROR "seed ${seed}, line ${line} of ${actual}:\n"
                        "  host:   ${want}\n  target: ${got}")
  endif()
endforeach()
message(FATAL_ERROR "${actual} and ${expected} differ past their common lines")
