# SPDX-License-Identifier: MIT
# The release that this tree is: the version comes from project(), the date
# from the top entry of CHANGELOG.md. Configuring fails when CHANGELOG.md or
# debian/changelog name another version, so that none of them is forgotten.

# Checks the first line of FILE that matches FILTER: PATTERN's first group must
# be the project's version. Its second group, if any, goes to RELEASE_FIELD.
function(check_release_line file filter pattern)
  file(STRINGS ${PROJECT_SOURCE_DIR}/${file} release_line REGEX "${filter}" LIMIT_COUNT 1)
  if(NOT release_line MATCHES "${pattern}")
    message(FATAL_ERROR "${file}: no release line matching ${pattern}")
  endif()
  if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "${file} names version ${CMAKE_MATCH_1}, the project is ${PROJECT_VERSION}")
  endif()
  set(RELEASE_FIELD "${CMAKE_MATCH_2}" PARENT_SCOPE)
endfunction()

check_release_line(CHANGELOG.md "^## \\["
  "^## \\[([0-9A-Za-z.~+-]+)\\] - ([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])$")
set(ORVANE_RELEASE_DATE ${RELEASE_FIELD})
# The Debian revision after the dash is the package's own.
if(EXISTS ${PROJECT_SOURCE_DIR}/debian/changelog)
  check_release_line(debian/changelog "^orvane " "^orvane \\(([^-)]+)-[^)]+\\) ")
endif()

# The AppStream id, reverse DNS of the homepage's host.
set(ORVANE_APP_ID org.example.orvane)
