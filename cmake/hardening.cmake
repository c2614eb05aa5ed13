# SPDX-License-Identifier: MIT
# Hardened builds by default: every optimised build gets the distribution's
# hardening (stack protector, _FORTIFY_SOURCE, format checks, full RELRO with
# BIND_NOW, position-independent executables) and CET where the compiler
# has it. On a Debian system with dpkg-dev the flags are dpkg-buildflags'
# own, with every hardening feature on, so the package is built as Debian
# builds its packages; elsewhere the same set is written out below.
# Debug, sanitizer and fuzz builds stay as they are: _FORTIFY_SOURCE needs
# optimisation and gets in the sanitizers' way.
option(QUIRE_HARDEN "Build with the distribution's hardening flags" ON)

include(CheckCXXCompilerFlag)
include(CheckPIESupported)

if(NOT QUIRE_HARDEN OR CMAKE_BUILD_TYPE STREQUAL "Debug" OR QUIRE_SANITIZE
   OR QUIRE_FUZZ)
  return()
endif()

check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

# dpkg-buildflags --get WHAT, as a list of words.
function(quire_dpkg_buildflags what out)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
            ${QUIRE_DPKG_BUILDFLAGS} --get ${what}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "dpkg-buildflags --get ${what} failed")
  endif()
  separate_arguments(flags UNIX_COMMAND "${flags}")
  set(${out} ${flags} PARENT_SCOPE)
endfunction()

find_program(QUIRE_DPKG_BUILDFLAGS dpkg-buildflags)
mark_as_advanced(QUIRE_DPKG_BUILDFLAGS)
if(QUIRE_DPKG_BUILDFLAGS)
  quire_dpkg_buildflags(CPPFLAGS cppflags)
  quire_dpkg_buildflags(CXXFLAGS cxxflags)
  quire_dpkg_buildflags(LDFLAGS ldflags)
  # Optimisation and debug information are the build type's, and the
  # checkout's path is mapped above; the rest is taken as it is.
  set(compile_flags ${cppflags} ${cxxflags})
  list(FILTER compile_flags EXCLUDE REGEX "^-(O.*|g.*|ffile-prefix-map=.*)$")
  set(link_flags ${ldflags})
  set(how "dpkg-buildflags")
else()
  # What dpkg-buildflags gives with every hardening feature on. Some
  # compilers define _FORTIFY_SOURCE themselves: it is set anew, not twice.
  set(compile_flags -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2
      -fstack-protector-strong -Wformat -Werror=format-security)
  set(link_flags -Wl,-z,relro -Wl,-z,now)
  set(how "quire's own list")
endif()

# Control-flow enforcement (CET on x86), where it takes effect: an
# executable is marked for it only when every object in it is, the C
# library's start files too, and an unmarked one runs without it. Where the
# toolchain cannot mark a trivial program the flag would only cost size
# (about 4 KB of every book), so it is left out there.
if(NOT "-fcf-protection" IN_LIST compile_flags)
  check_cxx_compiler_flag(-fcf-protection QUIRE_HAS_CF_PROTECTION)
  if(QUIRE_HAS_CF_PROTECTION AND CMAKE_READELF AND NOT DEFINED QUIRE_CET_MARKS)
    set(probe ${CMAKE_BINARY_DIR}/CMakeFiles/cet_probe)
    file(WRITE ${probe}/probe.cpp "int main() { return 0; }\n")
    try_compile(linked ${probe}/build SOURCES ${probe}/probe.cpp
                COMPILE_DEFINITIONS -fcf-protection
                LINK_OPTIONS -fcf-protection
                COPY_FILE ${probe}/probe)
    set(notes "")
    if(linked)
      execute_process(COMMAND ${CMAKE_READELF} -n ${probe}/probe
                      OUTPUT_VARIABLE notes ERROR_QUIET)
    endif()
    if(notes MATCHES "IBT, SHSTK")
      set(QUIRE_CET_MARKS ON CACHE INTERNAL "The toolchain marks executables for CET")
    else()
      set(QUIRE_CET_MARKS OFF CACHE INTERNAL "The toolchain marks executables for CET")
    endif()
  endif()
  if(QUIRE_CET_MARKS)
    list(APPEND compile_flags -fcf-protection)
  endif()
endif()

add_compile_options(${compile_flags})
add_link_options(${link_flags})
list(JOIN compile_flags " " shown_compile)
list(JOIN link_flags " " shown_link)
message(STATUS "Hardening (${how}): ${shown_compile} ${shown_link}")
