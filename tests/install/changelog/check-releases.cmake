# SPDX-License-Identifier: MIT
# The release notes made from a changelog with what trips a CMake list up (";" and
# brackets), XML's special characters, an item over two lines, a contributor's heading,
# an epoch, a Debian revision and a one-digit day: each entry one <release>, newest first.
#   cmake -DCHANGELOG_CMAKE=… -DFIXTURES=… -P check-releases.cmake
include(${CHANGELOG_CMAKE})
pazuno_changelog_releases(${FIXTURES}/changelog releases newest)
file(READ ${FIXTURES}/releases.xml expected)
# Without the licence line and the final newline.
string(REGEX REPLACE "^<!--[^\n]*-->\n" "" expected "${expected}")
string(REGEX REPLACE "\n$" "" expected "${expected}")
if(NOT releases STREQUAL expected)
    message(FATAL_ERROR "releases made:\n${releases}\nexpected:\n${expected}")
endif()
if(NOT newest STREQUAL "1.2")
    message(FATAL_ERROR "newest version: ${newest}, expected 1.2")
endif()
message(STATUS "2 releases as expected, newest 1.2")
