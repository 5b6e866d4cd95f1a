# The metrics and logs API: provider slots, no-op providers and the
# convenience forms of instruments and loggers.
nerivant_test(metrics_logs_api_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/metrics_logs_api_test.cc
  LINK nerivant_configuration_core
  LABELS threads)
