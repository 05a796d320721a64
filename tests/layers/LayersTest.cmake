# SPDX-License-Identifier: MIT
# The one-way rule's checks (cmake/Layers.cmake) on small trees, each breaking the rule once
# or not at all: the include check run as a script on a few sources, the link check in the
# configuring of a small project of three folders.
#   cmake -DLAYERS=cmake/Layers.cmake -DWORK=<folder> -DGENERATOR=<generator>
#         -DCXX=<compiler> -P LayersTest.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${WORK}")
set(failed "")

# Runs the check on the tree in DIR; EXPECT is "pass", or what the fault must say.
function(layers_expect name dir expect)
  if(EXISTS "${dir}/CMakeLists.txt")
    execute_process(
      COMMAND ${CMAKE_COMMAND} -S ${dir} -B ${dir}/build -G ${GENERATOR}
              -DCMAKE_CXX_COMPILER=${CXX} -DLAYERS=${LAYERS}
      RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  else()
    execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${dir} -P ${LAYERS}
      RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  endif()
  # CMake folds its messages' long lines.
  string(REGEX REPLACE "[ \n]+" " " said "${out}")
  if(expect STREQUAL "pass")
    set(ok FALSE)
    if(rc EQUAL 0)
      set(ok TRUE)
    endif()
  else()
    string(FIND "${said}" "${expect}" at)
    set(ok FALSE)
    if(NOT rc EQUAL 0 AND at GREATER_EQUAL 0)
      set(ok TRUE)
    endif()
  endif()
  if(ok)
    message(STATUS "${name}: as it should")
  else()
    message(STATUS "${name}: expected ${expect}, got exit ${rc}:\n${out}")
    set(failed ${failed} ${name} PARENT_SCOPE)
  endif()
endfunction()

# The include check: FILES are pairs of a path and its one line.
function(includes_case name expect)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "FILES")
  set(dir "${WORK}/${name}")
  set(files "${arg_FILES}")
  while(files)
    list(POP_FRONT files path line)
    file(WRITE "${dir}/${path}" "// SPDX-License-Identifier: MIT\n${line}\n")
  endwhile()
  layers_expect(${name} "${dir}" "${expect}")
  set(failed ${failed} PARENT_SCOPE)
endfunction()

includes_case(down_the_layers_and_through_them pass FILES
  model/Game.h ""
  paint/Painter.h "#include \"Game.h\""
  texts/Texts.h ""
  ui/Unit1.cpp "#include \"Painter.h\"\n#include \"Game.h\"\n#include \"Texts.h\""
  ui/Window.cpp "#include <QWidget>"
  app/main.cpp "#include \"Game.h\"\n#include <QApplication>"
  sound/Sound.cpp "#include <pulse/pulseaudio.h>\n#include <sndfile.h>\n#include <dbus/dbus.h>"
  model/Commented.cpp "// #include \"Unit1.h\"\n#include <string> // \"Unit1.h\""
  ui/Unit1.h "")
includes_case(the_model_uses_nothing_above_it
  "model/Board.cpp includes Unit1.h of ui/: model/ may use nothing of the game's" FILES
  model/Board.cpp "#include \"Unit1.h\"" ui/Unit1.h "")
includes_case(the_sound_player_knows_nothing_of_the_desktop
  "sound/Sound.cpp includes Lookup.h of desktop/: sound/ may use nothing of the game's" FILES
  sound/Sound.cpp "#include \"Lookup.h\"" desktop/Lookup.h "")
includes_case(the_desktop_layer_knows_nothing_of_the_window
  "desktop/Application.cpp includes Unit1.h of ui/: desktop/ may use nothing of the game's"
  FILES desktop/Application.cpp "#include \"Unit1.h\"" ui/Unit1.h "")
includes_case(the_painter_uses_only_the_model
  "paint/Painter.cpp includes ../sound/Sound.h of sound/: paint/ may use model" FILES
  paint/Painter.cpp "#include \"../sound/Sound.h\"" sound/Sound.h "")
includes_case(a_path_inside_another_folder_counts_as_that_folder
  "paint/Painter.cpp includes inspect/BoardDump.h of model/inspect/: paint/ may use model"
  FILES model/inspect/BoardDump.h "" paint/Painter.cpp "#include \"inspect/BoardDump.h\"")
includes_case(a_subfolder_belongs_to_its_folder
  "sound/decode/Clips.cpp includes Unit1.h of ui/" FILES
  sound/decode/Clips.cpp "#include \"Unit1.h\"" ui/Unit1.h "")
includes_case(the_model_is_built_without_qt
  "model/Board.cpp includes <QtCore/QString>: model/ is built without Qt" FILES
  model/Board.cpp "#include <QtCore/QString>")
includes_case(the_board_tool_is_built_without_qt
  "tools/BoardArgs.cpp includes <QImage>: tools/ is built without Qt" FILES
  tools/BoardArgs.cpp "#  include <QImage>")
includes_case(only_the_sound_player_opens_the_sound_libraries
  "ui/Unit1.cpp includes <pulse/simple.h>: only sound/ uses that library" FILES
  ui/Unit1.cpp "#include <pulse/simple.h>")
includes_case(only_the_desktop_layer_reads_the_font_configuration
  "ui/Unit1.cpp includes <fontconfig/fontconfig.h>: only desktop/ uses that library" FILES
  ui/Unit1.cpp "#include <fontconfig/fontconfig.h>")
includes_case(one_header_name_in_two_folders
  "model/Fonts.h and paint/Fonts.h share a name" FILES model/Fonts.h "" paint/Fonts.h "")

# The link check: a project of three folders, whose painter's or top folder's CMakeLists
# gets one line more.
function(links_case name expect)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "TOP;PAINT" "")
  set(dir "${WORK}/${name}")
  file(WRITE "${dir}/CMakeLists.txt" "cmake_minimum_required(VERSION 3.25)
project(layers_fixture LANGUAGES CXX)
include(\${LAYERS})
${arg_TOP}
add_subdirectory(model)
add_subdirectory(paint)
add_subdirectory(ui)
pazuno_check_layer_links(\${PROJECT_SOURCE_DIR})
")
  foreach(layer model paint ui)
    file(WRITE "${dir}/${layer}/${layer}.cpp" "")
    file(WRITE "${dir}/${layer}/CMakeLists.txt" "add_library(pazuno_${layer} STATIC ${layer}.cpp)
target_include_directories(pazuno_${layer} PUBLIC \${CMAKE_CURRENT_SOURCE_DIR})
")
  endforeach()
  file(APPEND "${dir}/paint/CMakeLists.txt"
    "target_link_libraries(pazuno_paint PUBLIC pazuno_model)\n${arg_PAINT}\n")
  file(APPEND "${dir}/ui/CMakeLists.txt" "target_link_libraries(pazuno_ui PUBLIC pazuno_paint)\n")
  layers_expect(${name} "${dir}" "${expect}")
  set(failed ${failed} PARENT_SCOPE)
endfunction()

links_case(each_folder_links_what_it_may_use pass)
links_case(the_painter_links_no_window
  "pazuno_paint (paint/) links pazuno_ui of ui/: paint/ may use model"
  PAINT "target_link_libraries(pazuno_paint PRIVATE pazuno_ui)")
links_case(the_painter_sees_no_folder_it_does_not_link
  "pazuno_paint (paint/) is given the include folder ui/"
  PAINT "target_include_directories(pazuno_paint PRIVATE \${PROJECT_SOURCE_DIR}/ui)")
links_case(no_include_folder_for_all
  "pazuno_model (model/) is given the include folder ui/"
  TOP "include_directories(\${PROJECT_SOURCE_DIR}/ui)")

if(failed)
  list(JOIN failed ", " failed)
  message(FATAL_ERROR "cases that did not come out as they should: ${failed}")
endif()
