# SPDX-License-Identifier: MIT
# Installed layout under the prefix:
#   bin/orvane                      launcher: runs the viewer from its data directory
#   libexec/orvane/orvane           the viewer itself, kept off PATH
#   share/orvane/img/info*.bmp      the pictures the info screen reads
#   share/applications/orvane.desktop
# The viewer opens img/ relative to its working directory, hence the launcher.

set(ORVANE_EXEC_DIR libexec/orvane)
set(ORVANE_DATA_DIR share/orvane)

install(TARGETS orvane RUNTIME DESTINATION ${ORVANE_EXEC_DIR})
install(FILES img/info1.bmp img/info2.bmp DESTINATION ${ORVANE_DATA_DIR}/img)

configure_file(packaging/orvane.sh ${CMAKE_CURRENT_BINARY_DIR}/packaging/orvane @ONLY)
install(PROGRAMS ${CMAKE_CURRENT_BINARY_DIR}/packaging/orvane DESTINATION bin)

# The desktop entry names the launcher by its absolute path, which is known
# only at install time (cmake --install --prefix can change it).
install(CODE "
  set(ORVANE_LAUNCHER \"\${CMAKE_INSTALL_PREFIX}/bin/orvane\")
  configure_file(\"${CMAKE_CURRENT_SOURCE_DIR}/packaging/orvane.desktop.in\"
                 \"${CMAKE_CURRENT_BINARY_DIR}/packaging/orvane.desktop\" @ONLY)
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/share/applications\" TYPE FILE
       FILES \"${CMAKE_CURRENT_BINARY_DIR}/packaging/orvane.desktop\")
")
