# SPDX-License-Identifier: MIT
# The licence text compiled into both programs (generated/licence_notice.h),
# so that LICENSE is the one place it is written.
set(licence ${CMAKE_SOURCE_DIR}/LICENSE)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${licence})
file(READ ${licence} QUIRE_LICENCE_TEXT)
configure_file(${CMAKE_CURRENT_LIST_DIR}/licence_notice.h.in
               ${CMAKE_BINARY_DIR}/generated/licence_notice.h @ONLY)
include_directories(${CMAKE_BINARY_DIR}/generated)
