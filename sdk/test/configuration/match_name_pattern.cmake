# Included from this directory's CMakeLists.txt. The routine is header-only,
# so the test needs the SDK headers but no SDK library.
nerivant_test(match_name_pattern_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/match_name_pattern_test.cc
  LINK nerivant_api)
target_include_directories(match_name_pattern_test PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../../include)
