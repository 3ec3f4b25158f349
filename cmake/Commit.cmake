# The commit a build is made from, for --version. Git is asked at every build (a new commit
# needs no new configure) and the header is rewritten only when the answer changes, so nothing
# recompiles otherwise. A build from a copy without git names its commit with
# -DVELVANE_COMMIT=...; with neither, --version names no commit. The text depends on the
# commit alone, so two builds of one commit stay byte-identical.
set(VELVANE_COMMIT "" CACHE STRING "Commit the build is made from; empty: ask git at build time")
find_package(Git QUIET)
set(VELVANE_COMMIT_HEADER ${CMAKE_BINARY_DIR}/generated/BuildCommit.h)
add_custom_target(velvane_commit_header
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DOUTPUT=${VELVANE_COMMIT_HEADER}
          -DCOMMIT=${VELVANE_COMMIT} -DGIT=${GIT_EXECUTABLE}
          -P ${CMAKE_SOURCE_DIR}/cmake/WriteCommit.cmake
  BYPRODUCTS ${VELVANE_COMMIT_HEADER}
  COMMENT ""
  VERBATIM)
