# SPDX-License-Identifier: MIT
# Run by CPack on the staged tree before it is packed: a Debian system keeps
# manual pages gzipped, and a copyright file and a gzipped changelog beside
# each package's documentation. gzip -n leaves out the name and the time, so
# the same sources give the same package.
set(root "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(doc "${root}/share/doc/${CPACK_PACKAGE_NAME}")

function(gzip_in_place file)
  execute_process(COMMAND gzip -9nf "${file}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip ${file} failed")
  endif()
endfunction()

file(GLOB pages "${root}/share/man/man1/*.1")
foreach(page IN LISTS pages)
  gzip_in_place("${page}")
endforeach()

# The copyright file holds the licence's text, so the package carries no
# second copy of it.
configure_file("${CPACK_QUIRE_DOCS}/copyright" "${doc}/copyright" COPYONLY)
file(REMOVE "${doc}/LICENSE")

# What lintian takes for mistakes and is not, each with the reason.
configure_file("${CPACK_QUIRE_DOCS}/lintian-overrides"
               "${root}/share/lintian/overrides/${CPACK_PACKAGE_NAME}" COPYONLY)

string(TIMESTAMP when "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE "${doc}/changelog"
     "${CPACK_PACKAGE_NAME} (${CPACK_PACKAGE_VERSION}) unstable; urgency=low\n\n"
     "  * Version ${CPACK_PACKAGE_VERSION}, built from the project's sources.\n\n"
     " -- ${CPACK_DEBIAN_PACKAGE_MAINTAINER}  ${when}\n")
gzip_in_place("${doc}/changelog")

# Debian's zsh looks for the completions of packages in vendor-completions;
# site-functions is the local administrator's.
file(MAKE_DIRECTORY "${root}/share/zsh/vendor-completions")
file(RENAME "${root}/share/zsh/site-functions/_quire"
     "${root}/share/zsh/vendor-completions/_quire")
file(REMOVE_RECURSE "${root}/share/zsh/site-functions")
