# SPDX-License-Identifier: MIT
# debian/changelog is the one record of what each version brought; the software centre's
# release notes are made from it, so the two never disagree.
#
# pazuno_changelog_releases(CHANGELOG RELEASES_VAR NEWEST_VAR) sets RELEASES_VAR to the
# AppStream <release> elements of every entry, newest first, each item of an entry one
# list item of its description, and NEWEST_VAR to the newest entry's upstream version
# (without epoch or Debian revision).

# TEXT as XML character data, in OUT.
function(pazuno_xml_text text out)
    string(REPLACE "&" "&amp;" text "${text}")
    string(REPLACE "<" "&lt;" text "${text}")
    string(REPLACE ">" "&gt;" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(pazuno_changelog_releases changelog releases_var newest_var)
    if(NOT CMAKE_SCRIPT_MODE_FILE)
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${changelog})
    endif()
    file(READ ${changelog} text)
    # CMake lists split on ";" and treat brackets specially: stand-ins keep both as text.
    string(REPLACE ";" "@SEMICOLON@" text "${text}")
    string(REPLACE "[" "@OPEN@" text "${text}")
    string(REPLACE "]" "@CLOSE@" text "${text}")
    string(REPLACE "\n" ";" lines "${text}")

    set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    set(releases "")
    set(newest "")
    set(version "")
    set(items "")
    set(item "")
    foreach(line IN LISTS lines)
        if(line MATCHES "^[a-z0-9][a-z0-9.+-]* \\(([^)]+)\\)")
            set(version "${CMAKE_MATCH_1}")
            string(REGEX REPLACE "^[0-9]+:" "" version "${version}")
            string(REGEX REPLACE "-[^-]*$" "" version "${version}")
            if(newest STREQUAL "")
                set(newest "${version}")
            endif()
            set(items "")
            set(item "")
        elseif(line MATCHES "^  \\* (.*)$")
            if(NOT item STREQUAL "")
                list(APPEND items "${item}")
            endif()
            set(item "${CMAKE_MATCH_1}")
        elseif(line MATCHES "^  @OPEN@ .* @CLOSE@$")
            # A contributor's heading in a shared entry, not a change.
        elseif(line MATCHES "^   +(.*)$" AND NOT item STREQUAL "")
            string(APPEND item " ${CMAKE_MATCH_1}")
        elseif(line MATCHES "^ -- .*>  [A-Za-z]+, +([0-9]+) ([A-Za-z]+) ([0-9]+) ")
            set(day "${CMAKE_MATCH_1}")
            set(year "${CMAKE_MATCH_3}")
            list(FIND months "${CMAKE_MATCH_2}" month)
            if(version STREQUAL "" OR month LESS 0)
                message(FATAL_ERROR "${changelog}: cannot read the entry ending in: ${line}")
            endif()
            if(NOT item STREQUAL "")
                list(APPEND items "${item}")
            endif()
            math(EXPR month "${month} + 1")
            string(LENGTH "${month}" digits)
            if(digits EQUAL 1)
                set(month "0${month}")
            endif()
            string(LENGTH "${day}" digits)
            if(digits EQUAL 1)
                set(day "0${day}")
            endif()
            string(APPEND releases
                "    <release version=\"${version}\" date=\"${year}-${month}-${day}\">\n"
                "      <description>\n"
                "        <ul>\n")
            foreach(entry IN LISTS items)
                pazuno_xml_text("${entry}" entry)
                string(APPEND releases "          <li>${entry}</li>\n")
            endforeach()
            string(APPEND releases
                "        </ul>\n"
                "      </description>\n"
                "    </release>\n")
            set(version "")
            set(items "")
            set(item "")
        endif()
    endforeach()
    if(newest STREQUAL "")
        message(FATAL_ERROR "${changelog} has no entry")
    endif()
    string(REPLACE "@SEMICOLON@" ";" releases "${releases}")
    string(REPLACE "@OPEN@" "[" releases "${releases}")
    string(REPLACE "@CLOSE@" "]" releases "${releases}")
    # Without its final newline, so that the template decides the layout.
    string(REGEX REPLACE "\n$" "" releases "${releases}")
    set(${releases_var} "${releases}" PARENT_SCOPE)
    set(${newest_var} "${newest}" PARENT_SCOPE)
endfunction()
