# The print command, end to end: every example printed, read back and printed
# again, and the effective values of a small file spelled out in full.
nerivant_test(nrvt_config_print_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/print_test.cc
  # The document library reads the examples on the test's side, to check
  # that the output keeps everything they say.
  LINK nerivant_configuration_yaml nlohmann_json::nlohmann_json nerivant_test_support)
target_compile_definitions(nrvt_config_print_test PRIVATE
  NRVT_CONFIG_BINARY="$<TARGET_FILE:nrvt-config>"
  NERIVANT_EXAMPLES_DIR="${PROJECT_SOURCE_DIR}/examples")
add_dependencies(nrvt_config_print_test nrvt-config)
