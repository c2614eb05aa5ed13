# SPDX-License-Identifier: MIT
# `make package`: a Debian package of the install tree (cmake/install.cmake)
# under /usr. The libraries it needs come from dpkg-shlibdeps; the printing
# library is only a recommendation, as the viewer loads it when it first
# prints.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quire)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR quire)
# The one place the maintainer's name and address are set; the changelog
# takes them from here too.
set(QUIRE_PACKAGE_MAINTAINER
    "quire maintainers <maintainers@users.noreply.c-seed-c6092154.example>"
    CACHE STRING "The Maintainer field of the Debian package")
# A build tree configured before keeps the placeholder of old, which is no
# address at all.
if(QUIRE_PACKAGE_MAINTAINER MATCHES "@localhost>$")
  set_property(CACHE QUIRE_PACKAGE_MAINTAINER PROPERTY VALUE
               "quire maintainers <maintainers@users.noreply.c-seed-c6092154.example>")
endif()
set(CPACK_PACKAGE_CONTACT "${QUIRE_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUIRE_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "book viewer for the terminal, one executable per book")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "quire shows a book on an 80-column terminal screen: paging, sections,
search, sending to a file, printing and running programs named in the
text. Each book is one executable that holds the viewer and its text;
quire-bind makes one from a plain text, markup or Markdown file. The
quire command itself holds quire's manual.")
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS libcups2)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Gzipped man pages, the copyright file (docs/copyright), the changelog and
# lintian's overrides (docs/lintian-overrides).
set(CPACK_QUIRE_DOCS ${CMAKE_SOURCE_DIR}/docs)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/package_docs.cmake)
include(CPack)
