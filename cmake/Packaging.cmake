# SPDX-License-Identifier: MIT
# Debian package of the installed game:
#   cmake --build build && (cd build && cpack)   ->   build/pazuno_0.4_<arch>.deb
# Library dependencies are read from the program by dpkg-shlibdeps (package dpkg-dev);
# what the program only loads at run time is listed by hand below.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pazuno)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Pazuno developers")
set(CPACK_PACKAGE_CONTACT "The Pazuno developers <pazuno@example.org>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://pazuno.example.org/")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "timed number-hunt puzzle with a Japanese interface")
set(CPACK_PACKAGE_DESCRIPTION
    "Pazuno covers its board with 100 white and black figures - circles, squares,
pentagons and hexagons, large ones first and ever smaller ones after - each
carrying one of the numbers 1 to 100 in random order. Click them in ascending
order while the seconds counter runs; a wrong click sets the target back by
three. The menus and messages are in Japanese.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Added to the computed list (which already names the Qt libraries, multimedia with its
# audio back-ends included): the Japanese font the menus and labels are drawn with. The
# program asks for it by name, so no library links to it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-vlgothic")
# A sound server to hear the clicks, and xdg-open for the support page and the manual.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "pulseaudio | pipewire-pulse, xdg-utils")

# `make package_source` would otherwise pack build trees and the git folder as well.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/")

include(CPack)
