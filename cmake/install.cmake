# SPDX-License-Identifier: MIT
# What `make install` (cmake --install) puts where, by GNUInstallDirs:
#   bin/quire-bind                      makes books
#   bin/quire                           quire's own manual, as a book
#   libexec/quire/quire-viewer          the bare viewer books are made from
#   share/man/man1/quire.1, quire-bind.1
#   share/doc/quire/README.md, LICENSE, NEWS.md, guide.md, format.md,
#                    manual.txt (the manual's source)
#   share/bash-completion/completions/quire, quire-bind (one file, two names)
#   share/zsh/site-functions/_quire
# quire-bind finds the viewer relative to its own folder, so the tree works
# wherever it is moved to.
install(TARGETS quire-bind RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(PROGRAMS ${CMAKE_BINARY_DIR}/quire DESTINATION ${CMAKE_INSTALL_BINDIR})
install(PROGRAMS ${QUIRE_VIEWER}
        DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/quire)
install(FILES ${CMAKE_SOURCE_DIR}/docs/quire.1 ${CMAKE_SOURCE_DIR}/docs/quire-bind.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/LICENSE
              ${CMAKE_SOURCE_DIR}/NEWS.md ${CMAKE_SOURCE_DIR}/docs/guide.md
              ${CMAKE_SOURCE_DIR}/docs/format.md ${CMAKE_SOURCE_DIR}/docs/manual.txt
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# Where each shell looks under the prefix: bash-completion loads a command's
# file by its name from share/bash-completion/completions of every data
# folder (XDG_DATA_DIRS, ~/.local/share), zsh from site-functions.
foreach(name quire quire-bind)
  install(FILES ${CMAKE_SOURCE_DIR}/completions/quire.bash
          DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
          RENAME ${name})
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/completions/_quire
        DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/site-functions)
