# SPDX-License-Identifier: MIT
# Installed layout, each directory relative to the prefix. The defaults follow
# GNUInstallDirs; a packager picks another layout with the three ORVANE_*_DIR
# variables alone, e.g. Debian's games layout:
#   -DORVANE_LAUNCHER_DIR=games -DORVANE_EXEC_DIR=libexec/orvane (or lib/games/orvane)
#   -DORVANE_DATA_DIR=share/games/orvane
#
#   ORVANE_LAUNCHER_DIR/orvane          launcher: runs the viewer from its data directory
#   ORVANE_EXEC_DIR/orvane              the viewer itself, kept off PATH
#   ORVANE_DATA_DIR/img/info*.bmp       the pictures the info screen reads
#   DATADIR/applications/orvane.desktop the desktop entry
#   DATADIR/icons/hicolor/*/apps/       the icon, SVG and 48 to 256 pixel PNGs
#   DATADIR/metainfo/                   AppStream metainfo
#   MANDIR/man6/orvane.6                the manual page
# The viewer opens img/ relative to its working directory, hence the launcher.
include(GNUInstallDirs)
include(${CMAKE_CURRENT_LIST_DIR}/release.cmake)

set(ORVANE_LAUNCHER_DIR ${CMAKE_INSTALL_BINDIR} CACHE STRING "Launcher directory, relative to the prefix")
set(ORVANE_EXEC_DIR ${CMAKE_INSTALL_LIBEXECDIR}/orvane CACHE STRING "Viewer directory, relative to the prefix")
set(ORVANE_DATA_DIR ${CMAKE_INSTALL_DATADIR}/orvane CACHE STRING "Picture directory, relative to the prefix")
# The launcher finds the rest from where it lives, so the tree stays movable.
foreach(dir ORVANE_LAUNCHER_DIR ORVANE_EXEC_DIR ORVANE_DATA_DIR CMAKE_INSTALL_DATADIR CMAKE_INSTALL_MANDIR)
  if(IS_ABSOLUTE "${${dir}}")
    message(FATAL_ERROR "${dir} (${${dir}}) must be relative to the install prefix")
  endif()
endforeach()
# From the launcher's directory up to the prefix: ".." for bin or games.
file(RELATIVE_PATH ORVANE_LAUNCHER_TO_PREFIX /prefix/${ORVANE_LAUNCHER_DIR} /prefix)

install(TARGETS orvane RUNTIME DESTINATION ${ORVANE_EXEC_DIR})
install(FILES img/info1.bmp img/info2.bmp DESTINATION ${ORVANE_DATA_DIR}/img)

configure_file(packaging/orvane.sh ${CMAKE_CURRENT_BINARY_DIR}/packaging/orvane @ONLY)
install(PROGRAMS ${CMAKE_CURRENT_BINARY_DIR}/packaging/orvane DESTINATION ${ORVANE_LAUNCHER_DIR})

install(FILES packaging/icons/orvane.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 48 64 128 256)
  install(FILES packaging/icons/orvane-${size}.png RENAME orvane.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

configure_file(packaging/orvane.metainfo.xml.in ${CMAKE_CURRENT_BINARY_DIR}/packaging/${ORVANE_APP_ID}.metainfo.xml
               @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/${ORVANE_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The desktop entry names the launcher by its absolute path and the manual page
# names the installed files, all known only at install time (cmake --install
# --prefix can change the prefix), so both are configured then.
install(CODE "
  set(ORVANE_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
  set(ORVANE_LAUNCHER \"\${CMAKE_INSTALL_PREFIX}/${ORVANE_LAUNCHER_DIR}/orvane\")
  set(ORVANE_VIEWER \"\${CMAKE_INSTALL_PREFIX}/${ORVANE_EXEC_DIR}/orvane\")
  set(ORVANE_PICTURES \"\${CMAKE_INSTALL_PREFIX}/${ORVANE_DATA_DIR}/img\")
  set(PROJECT_VERSION \"${PROJECT_VERSION}\")
  set(PROJECT_HOMEPAGE_URL \"${PROJECT_HOMEPAGE_URL}\")
  set(ORVANE_RELEASE_DATE \"${ORVANE_RELEASE_DATE}\")
  foreach(made orvane.desktop orvane.6)
    file(READ \"${CMAKE_CURRENT_SOURCE_DIR}/packaging/\${made}.in\" template)
    file(CONFIGURE OUTPUT \"${CMAKE_CURRENT_BINARY_DIR}/packaging/\${made}\" CONTENT \"\${template}\" @ONLY)
  endforeach()
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\" TYPE FILE
       FILES \"${CMAKE_CURRENT_BINARY_DIR}/packaging/orvane.desktop\")
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_MANDIR}/man6\" TYPE FILE
       FILES \"${CMAKE_CURRENT_BINARY_DIR}/packaging/orvane.6\")
")
