# SPDX-License-Identifier: MIT
# The game's folders and which others each may use. Dependencies point one way: a folder
# may use the folders it names here and, through them, what they may use; nothing else,
# and never itself through the others. Two checks hold the code to it:
#   pazuno_check_layer_links     at configure time: what each folder's targets link, and
#                                the include folders they are given
#   pazuno_check_layer_includes  at every build (pazuno_add_layer_check), and as a script
#                                (cmake -DROOT=<source folder> -P cmake/Layers.cmake): what
#                                each source includes
# The tests (tests/) may use any folder, and are not checked.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  cmake_minimum_required(VERSION 3.25)
endif()
set(PAZUNO_LAYERS model model/inspect texts paint sound desktop ui app tools bench)
# The game itself: its board, its rules and its search, in plain C++.
set(PAZUNO_USES_model "")
# Boards as text and their checks, for the board tool and the tests.
set(PAZUNO_USES_model/inspect model)
# The window's texts, made from the model's numbers.
set(PAZUNO_USES_texts model)
# The board painter.
set(PAZUNO_USES_paint model)
# The sound player: what it needs of the game comes through its interface.
set(PAZUNO_USES_sound "")
# The application object, the colour scheme, the font configuration, the desktop opener.
set(PAZUNO_USES_desktop "")
# The windows.
set(PAZUNO_USES_ui desktop sound paint texts model)
# The game's start.
set(PAZUNO_USES_app ui desktop paint)
# The board tool.
set(PAZUNO_USES_tools model/inspect paint)
set(PAZUNO_USES_bench ui desktop paint model)

# Folders whose own sources include no Qt header: the model and what a build without Qt
# still builds.
set(PAZUNO_WITHOUT_QT model model/inspect texts tools)
# System headers only one folder includes, as HEADER-PREFIX=FOLDER: the sound player is
# the one user of libpulse, libsndfile and libdbus, the desktop layer of fontconfig.
set(PAZUNO_HEADER_OWNERS pulse/=sound sndfile=sound dbus/=sound fontconfig/=desktop)

# The folder of PATH (relative to the source folder) among the layers: the deepest that
# holds it; empty for none.
function(pazuno_layer_of path out)
  set(found "")
  foreach(layer ${PAZUNO_LAYERS})
    if(path STREQUAL layer OR path MATCHES "^${layer}/")
      string(LENGTH "${layer}" length)
      string(LENGTH "${found}" found_length)
      if(length GREATER found_length)
        set(found ${layer})
      endif()
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# Every folder LAYER may use: those it names, and what those may use in turn.
function(pazuno_layer_uses layer out)
  set(seen "")
  set(todo ${PAZUNO_USES_${layer}})
  while(todo)
    list(POP_FRONT todo next)
    if(NOT next IN_LIST seen)
      list(APPEND seen ${next})
      list(APPEND todo ${PAZUNO_USES_${next}})
    endif()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# The graph itself: every folder named is a layer, and none reaches itself.
function(pazuno_check_layer_graph)
  foreach(layer ${PAZUNO_LAYERS})
    foreach(used ${PAZUNO_USES_${layer}})
      if(NOT used IN_LIST PAZUNO_LAYERS)
        message(FATAL_ERROR "cmake/Layers.cmake: ${layer} uses ${used}, which is no layer")
      endif()
    endforeach()
    pazuno_layer_uses(${layer} uses)
    if(layer IN_LIST uses)
      message(FATAL_ERROR "cmake/Layers.cmake: ${layer} uses itself through ${uses}")
    endif()
  endforeach()
endfunction()

# "may use X, Y" or "may use nothing of the game's", for the faults' messages.
function(pazuno_layer_rule layer out)
  pazuno_layer_uses(${layer} uses)
  if(uses)
    list(JOIN uses ", " uses)
    set(${out} "${layer}/ may use ${uses}" PARENT_SCOPE)
  else()
    set(${out} "${layer}/ may use nothing of the game's" PARENT_SCOPE)
  endif()
endfunction()

# Each layer folder's targets link only targets of the folders it may use, and are given no
# include folder of another folder of the source tree: a folder sees the others' headers only
# through what it links. ROOT is the source folder; the folders not built here are passed
# over.
function(pazuno_check_layer_links root)
  pazuno_check_layer_graph()
  set(faults "")
  set(dirs ${root})
  set(built "")
  while(dirs)
    list(POP_FRONT dirs dir)
    list(APPEND built ${dir})
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
  endwhile()
  foreach(layer ${PAZUNO_LAYERS})
    if(NOT "${root}/${layer}" IN_LIST built)
      continue()
    endif()
    pazuno_layer_uses(${layer} uses)
    pazuno_layer_rule(${layer} rule)
    get_property(targets DIRECTORY ${root}/${layer} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
      get_target_property(type ${target} TYPE)
      if(type STREQUAL "UTILITY")
        continue()
      endif()
      set(links "")
      set(includes "")
      foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
        get_target_property(value ${target} ${property})
        if(value)
          list(APPEND links ${value})
        endif()
      endforeach()
      foreach(property INCLUDE_DIRECTORIES INTERFACE_INCLUDE_DIRECTORIES)
        get_target_property(value ${target} ${property})
        if(value)
          list(APPEND includes ${value})
        endif()
      endforeach()
      # A static library's private links come again as $<LINK_ONLY:...> for its users.
      list(TRANSFORM links REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1")
      list(REMOVE_DUPLICATES links)
      foreach(link ${links})
        if(NOT TARGET "${link}")
          continue()
        endif()
        get_target_property(aliased ${link} ALIASED_TARGET)
        if(aliased)
          set(link ${aliased})
        endif()
        get_target_property(imported ${link} IMPORTED)
        if(imported)
          continue()
        endif()
        get_target_property(source ${link} SOURCE_DIR)
        file(RELATIVE_PATH source "${root}" "${source}")
        if(source MATCHES "^[.][.]/")
          continue()
        endif()
        pazuno_layer_of("${source}" linked)
        # Outside the layers: the build's own (the sanitizers' defaults), or the tests'.
        if(NOT linked)
          if(source MATCHES "^tests(/|$)")
            list(APPEND faults "${target} (${layer}/) links ${link} of ${source}/, the tests' own")
          endif()
        elseif(NOT linked STREQUAL layer AND NOT linked IN_LIST uses)
          list(APPEND faults "${target} (${layer}/) links ${link} of ${linked}/: ${rule}")
        endif()
      endforeach()
      foreach(include ${includes})
        string(FIND "${include}/" "${CMAKE_BINARY_DIR}/" in_build)
        if(include MATCHES "^\\$<" OR in_build EQUAL 0)
          continue()
        endif()
        file(RELATIVE_PATH path "${root}" "${include}")
        if(path MATCHES "^[.][.]/" OR path STREQUAL layer OR path MATCHES "^${layer}/")
          continue()
        endif()
        if(NOT path)
          set(path .)
        endif()
        string(CONCAT fault "${target} (${layer}/) is given the include folder ${path}/: "
          "a folder sees another's headers only through the targets it links")
        list(APPEND faults "${fault}")
      endforeach()
    endforeach()
  endforeach()
  if(faults)
    list(JOIN faults "\n  " faults)
    message(FATAL_ERROR "Dependencies must point one way (cmake/Layers.cmake):\n  ${faults}")
  endif()
endfunction()

# Every #include of every source and header in the layer folders under ROOT: a header of
# the game's from a folder its own may use, no Qt header where PAZUNO_WITHOUT_QT says, a
# system library's header only in the folder that owns it. The faults fail the check, all
# listed; with none, STAMP (if given) is written.
function(pazuno_check_layer_includes root stamp)
  pazuno_check_layer_graph()
  set(faults "")
  set(files "")
  foreach(layer ${PAZUNO_LAYERS})
    file(GLOB_RECURSE found RELATIVE ${root} ${root}/${layer}/*.h ${root}/${layer}/*.cpp)
    list(APPEND files ${found})
  endforeach()
  list(REMOVE_DUPLICATES files)
  list(SORT files)
  # The headers by name, as sources include them: a name in two folders would give each
  # source the one its include folders happen to list first.
  foreach(file ${files})
    get_filename_component(name "${file}" NAME)
    if(NOT name MATCHES "[.]h$")
      continue()
    endif()
    if(DEFINED header_${name})
      string(CONCAT fault "${header_${name}} and ${file} share a name: which one a source "
        "gets would hang on the order of its include folders")
      list(APPEND faults "${fault}")
    endif()
    set(header_${name} ${file})
  endforeach()
  foreach(file ${files})
    pazuno_layer_of("${file}" layer)
    pazuno_layer_uses(${layer} uses)
    get_filename_component(dir "${file}" DIRECTORY)
    file(STRINGS "${root}/${file}" lines REGEX "^[ \t]*#[ \t]*include" ENCODING UTF-8)
    foreach(line ${lines})
      if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"]")
        continue()
      endif()
      set(quoted ${CMAKE_MATCH_1})
      set(name ${CMAKE_MATCH_2})
      if(layer IN_LIST PAZUNO_WITHOUT_QT AND name MATCHES "^(Q|qt6?/)")
        list(APPEND faults "${file} includes <${name}>: ${layer}/ is built without Qt")
      endif()
      foreach(owner ${PAZUNO_HEADER_OWNERS})
        string(REPLACE "=" ";" owner "${owner}")
        list(GET owner 0 prefix)
        list(GET owner 1 folder)
        string(FIND "${name}" "${prefix}" at)
        if(at EQUAL 0 AND NOT layer STREQUAL folder)
          list(APPEND faults "${file} includes <${name}>: only ${folder}/ uses that library")
        endif()
      endforeach()
      # The header it names: beside the source (for "..."), in the game's folders by name,
      # or by a path inside one of them.
      set(header "")
      if(quoted STREQUAL "\"")
        get_filename_component(beside "${name}" ABSOLUTE BASE_DIR "${root}/${dir}")
        file(RELATIVE_PATH beside "${root}" "${beside}")
        if(NOT beside MATCHES "^[.][.]/" AND EXISTS "${root}/${beside}")
          set(header ${beside})
        endif()
      endif()
      if(NOT header)
        get_filename_component(base "${name}" NAME)
        if(base STREQUAL name AND DEFINED header_${name})
          set(header ${header_${name}})
        elseif(NOT base STREQUAL name)
          foreach(candidate ${PAZUNO_LAYERS})
            if(EXISTS "${root}/${candidate}/${name}")
              set(header ${candidate}/${name})
              break()
            endif()
          endforeach()
        endif()
      endif()
      if(NOT header)
        continue()
      endif()
      pazuno_layer_of("${header}" used)
      if(used AND NOT used STREQUAL layer AND NOT used IN_LIST uses)
        pazuno_layer_rule(${layer} rule)
        list(APPEND faults "${file} includes ${name} of ${used}/: ${rule}")
      endif()
    endforeach()
  endforeach()
  if(faults)
    list(JOIN faults "\n  " faults)
    message(FATAL_ERROR "Dependencies must point one way (cmake/Layers.cmake):\n  ${faults}")
  endif()
  if(stamp)
    file(WRITE "${stamp}" "")
  endif()
endfunction()

# The include check as a step of every build, run again when a source of the layers, or
# this file, changes.
function(pazuno_add_layer_check)
  set(sources "")
  foreach(layer ${PAZUNO_LAYERS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
      ${PROJECT_SOURCE_DIR}/${layer}/*.h ${PROJECT_SOURCE_DIR}/${layer}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  list(REMOVE_DUPLICATES sources)
  set(stamp ${PROJECT_BINARY_DIR}/layers.checked)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -DSTAMP=${stamp}
            -P ${CMAKE_CURRENT_FUNCTION_LIST_FILE}
    DEPENDS ${sources} ${CMAKE_CURRENT_FUNCTION_LIST_FILE}
    COMMENT "Checking that each folder includes only what it may use"
    VERBATIM)
  add_custom_target(pazuno_layers ALL DEPENDS ${stamp})
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(NOT ROOT)
    message(FATAL_ERROR
      "usage: cmake -DROOT=<source folder> [-DSTAMP=<file>] -P ${CMAKE_CURRENT_LIST_FILE}")
  endif()
  pazuno_check_layer_includes("${ROOT}" "${STAMP}")
endif()
