# The compiled parts of the telemetry API (context storage, propagators,
# no-op providers, process-wide slots). They are built into
# nerivant_configuration_core; each area lists its own sources.
set(NERIVANT_API_SOURCES)
foreach(area context trace baggage metrics logs)
  include(${CMAKE_CURRENT_LIST_DIR}/${area}/sources.cmake OPTIONAL)
endforeach()
