list(APPEND NERIVANT_API_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/runtime_context.cc
  ${CMAKE_CURRENT_LIST_DIR}/global_propagator.cc)
