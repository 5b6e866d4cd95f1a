list(APPEND NERIVANT_API_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/provider.cc
  ${CMAKE_CURRENT_LIST_DIR}/http_trace_context.cc
  ${CMAKE_CURRENT_LIST_DIR}/b3_propagator.cc
  ${CMAKE_CURRENT_LIST_DIR}/jaeger_propagator.cc)
