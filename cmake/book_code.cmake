# SPDX-License-Identifier: MIT
# Every book is a copy of the viewer, so every byte of the viewer's code is
# paid for in every book a reader is sent. Its code is built small:
#  - for size (-Oz where the compiler has it, else -Os), but for the
#    book's image and line decoder and the text search's steps for every
#    line, which run for every line a search or an output reads and stay at
#    the build's optimisation level (-O2);
#  - without exceptions: no code of the viewer throws or catches (a
#    failure is a return value), so a failure in the C++ runtime, such as
#    running out of memory, can only end the viewer; it does so through the
#    terminate handler without throwing (src/viewer/book_runtime.cpp), and
#    no book carries exception tables or the runtime's unwinder;
#  - with link-time optimisation, so code that one call site uses is folded
#    into it and what no book reaches is dropped across libraries.
# The libraries keep their ordinary object code too (fat objects), so the
# unit tests and quire-bind link them as usual and only the viewer pays the
# link-time optimisation. Debug, sanitizer and fuzz builds stay as they are.
option(QUIRE_SMALL_BOOK "Build the code every book carries for size" ON)

set(QUIRE_HOT_LIBRARIES quire_image)
set(QUIRE_COLD_LIBRARIES quire_search quire_cp437 quire_platform quire_screen quire_core
    quire_app quire_output quire_programs)

if(NOT QUIRE_SMALL_BOOK OR NOT TARGET quire_unbound
   OR CMAKE_BUILD_TYPE STREQUAL "Debug" OR QUIRE_SANITIZE OR QUIRE_FUZZ)
  return()
endif()

# No exceptions, no unwind tables, and not the runtime's guard of a static
# local either, whose error path throws: the viewer runs on one thread.
set(book_options -fno-exceptions -fno-asynchronous-unwind-tables
    -fno-unwind-tables -fno-threadsafe-statics)
# Calls into the shared libraries go straight through the global offset
# table rather than through a stub each (16 bytes an imported function);
# the book binds every symbol at start anyway.
list(APPEND book_options -fno-plt)
# No type information either: no code of the viewer asks a type for its
# name or casts by it, and without it no book carries the names of its
# classes and lambdas, nor the runtime's type-information classes. Code
# built on these libraries whose classes derive from theirs (the unit
# tests) is built without it too (QUIRE_BOOK_NO_RTTI).
list(APPEND book_options -fno-rtti)
set(QUIRE_BOOK_NO_RTTI -fno-rtti)
include(CheckIPOSupported)
check_ipo_supported(RESULT book_lto LANGUAGES CXX)
if(book_lto AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(lto_compile -flto=auto -ffat-lto-objects)
  # The whole viewer as one unit at link time, not cut into parts
  # optimised apart: 0.9 KB less code, as one part sees every caller.
  set(lto_link -flto=auto -flto-partition=one)
endif()

foreach(lib IN LISTS QUIRE_HOT_LIBRARIES QUIRE_COLD_LIBRARIES)
  get_target_property(type ${lib} TYPE)
  if(type STREQUAL "STATIC_LIBRARY")
    target_compile_options(${lib} PRIVATE ${book_options} ${lto_compile})
  endif()
endforeach()
# The code that runs once, or once a key (start-up, the page, the bars, the
# dialogues, printing, programs, the terminal), is built smallest: -Oz, and
# a function is inlined only where that makes the code smaller, or at its
# one call (the inliner's limits at 0; measured on the GPL-3 book: -Oz
# 2.3 KB less code than -Os, the limits 4 KB more, and neither more
# instructions for the first screen). The standard library's inline
# templates (strings, vectors, functions) are most of what they keep out of
# line.
include(CheckCXXCompilerFlag)
check_cxx_compiler_flag(-Oz QUIRE_HAS_OZ)
if(QUIRE_HAS_OZ)
  set(cold_options -Oz)
else()
  set(cold_options -Os)
endif()
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND cold_options -finline-limit=0)
endif()
# The text search's steps for every line (the scan, the matcher, the joined
# line, the filter of lines by their stored bytes and the keyboard poll) are
# as hot as the decoder: built as it is.
set(search_dir ${PROJECT_SOURCE_DIR}/src/search)
set(hot_sources ${search_dir}/find_pos.cpp ${search_dir}/searchable_line.cpp
    ${search_dir}/line_filter.cpp ${search_dir}/stored_word_finder.cpp
    ${search_dir}/scan_poll.cpp ${search_dir}/text_scan.cpp)
# The hot code's functions and the targets of its jumps are not padded
# out to 16 bytes (1.3 KB less code; its loops still are): the same
# instructions and no slower a search.
set(hot_options -falign-functions=1 -falign-jumps=1 -falign-labels=1)
foreach(lib IN LISTS QUIRE_HOT_LIBRARIES)
  target_compile_options(${lib} PRIVATE ${hot_options})
endforeach()
# Every other source of the cold libraries gets the cold options as its
# own, after any it has, so they are the ones that count. quire-bind links
# the code page library too, and binding is in a hurry: it stays at -Os.
foreach(lib IN LISTS QUIRE_COLD_LIBRARIES)
  get_target_property(type ${lib} TYPE)
  if(NOT type STREQUAL "STATIC_LIBRARY")
    continue()
  endif()
  target_compile_options(${lib} PRIVATE -Os)
  if(lib STREQUAL "quire_cp437")
    continue()
  endif()
  get_target_property(sources ${lib} SOURCES)
  get_target_property(dir ${lib} SOURCE_DIR)
  foreach(source IN LISTS sources)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir})
    if(source IN_LIST hot_sources)
      set(options -O2 ${hot_options})
    else()
      set(options ${cold_options})
    endif()
    set_property(SOURCE ${source} DIRECTORY ${dir} APPEND PROPERTY COMPILE_OPTIONS
                 ${options})
  endforeach()
endforeach()
# Of the book's own code, what opens the image and reads its header, forms
# and extras runs once, when the book opens: cold as well (1 KB less code).
set(book_dir ${PROJECT_SOURCE_DIR}/src/book)
set_property(
  SOURCE ${book_dir}/classic_image.cpp ${book_dir}/wide_image.cpp
         ${book_dir}/manuscript_image.cpp ${book_dir}/header_strings.cpp
         ${book_dir}/paper_forms.cpp ${book_dir}/book_extras.cpp
  DIRECTORY ${book_dir} APPEND PROPERTY COMPILE_OPTIONS ${cold_options})

# Relative relocations packed (a position-independent book holds one for
# every pointer in its data) where the linker and the C library have them.
include(CheckLinkerFlag)
check_linker_flag(CXX "-Wl,-z,pack-relative-relocs" book_relr)
if(book_relr)
  set(relr -Wl,-z,pack-relative-relocs)
endif()

target_compile_options(quire_unbound PRIVATE -Os ${cold_options} ${book_options}
                       ${lto_compile})
target_link_options(quire_unbound PRIVATE -Os ${book_options} ${lto_link} ${relr})
# The link map says which pieces of the C++ runtime every book carries
# (bench/book_bytes.sh).
target_link_options(quire_unbound PRIVATE
                    -Wl,-Map=${CMAKE_BINARY_DIR}/quire_unbound.map)
# Nothing in the viewer catches, so the runtime's failure paths end it
# without throwing (src/viewer/book_runtime.cpp, in place of the handler
# that catches to name what was thrown): no unwinder, no personality
# routine and no exception objects in any book.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  get_target_property(viewer_sources quire_unbound SOURCES)
  list(TRANSFORM viewer_sources REPLACE "terminate_message\\.cpp$"
       "book_runtime.cpp")
  set_target_properties(quire_unbound PROPERTIES SOURCES "${viewer_sources}")
  # For tests/e2e/runtime_failures_test.sh: the file and the options the
  # viewer's code is built with.
  set(QUIRE_BOOK_RUNTIME ${CMAKE_SOURCE_DIR}/src/viewer/book_runtime.cpp)
  set(QUIRE_BOOK_CODE_OPTIONS ${book_options})
else()
  set_source_files_properties(
    ${CMAKE_SOURCE_DIR}/src/viewer/terminate_message.cpp
    TARGET_DIRECTORY quire_unbound
    PROPERTIES COMPILE_OPTIONS "-fexceptions;-fno-lto")
endif()
