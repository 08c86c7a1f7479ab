# SPDX-License-Identifier: MIT
# The release that this tree is: the version comes from project(), the date
# from the top entry of CHANGELOG.md. Configuring fails when CHANGELOG.md or
# debian/changelog name another version, so that none of them is forgotten.
file(STRINGS ${PROJECT_SOURCE_DIR}/CHANGELOG.md release_line REGEX "^## \\[" LIMIT_COUNT 1)
if(NOT release_line MATCHES "^## \\[([0-9A-Za-z.~+-]+)\\] - ([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])$")
  message(FATAL_ERROR "CHANGELOG.md: no \"## [VERSION] - YYYY-MM-DD\" entry on top")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "CHANGELOG.md starts with ${CMAKE_MATCH_1}, the project is ${PROJECT_VERSION}")
endif()
set(ORVANE_RELEASE_DATE ${CMAKE_MATCH_2})

if(EXISTS ${PROJECT_SOURCE_DIR}/debian/changelog)
  file(STRINGS ${PROJECT_SOURCE_DIR}/debian/changelog package_line LIMIT_COUNT 1)
  if(NOT package_line MATCHES "^orvane \\(([^-)]+)-[^)]+\\) ")
    message(FATAL_ERROR "debian/changelog: cannot read the version from \"${package_line}\"")
  endif()
  if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "debian/changelog packages ${CMAKE_MATCH_1}, the project is ${PROJECT_VERSION}")
  endif()
endif()

# The AppStream id, reverse DNS of the homepage's host.
set(ORVANE_APP_ID org.example.orvane)
