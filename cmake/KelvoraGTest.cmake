# GoogleTest as GTest::gtest and GTest::gtest_main: the installed library where
# there is one for the target, else built here from Debian's sources (package
# googletest), as the Windows cross build does.
find_package(GTest QUIET)
if(NOT GTest_FOUND)
  set(KELVORA_GTEST_SOURCES /usr/src/googletest CACHE PATH "GoogleTest sources, built when no installed GoogleTest is found")
  if(NOT EXISTS ${KELVORA_GTEST_SOURCES}/CMakeLists.txt)
    message(FATAL_ERROR "No GoogleTest for this target and no sources in ${KELVORA_GTEST_SOURCES} (Debian: googletest)")
  endif()
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  # Its own CMakeLists.txt names the targets GTest::gtest and GTest::gtest_main too.
  add_subdirectory(${KELVORA_GTEST_SOURCES} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
endif()
