# Helpers shared by every target of the project.

# Strict warnings for our own code only; consumers of the installed package
# never inherit them. Source paths in __FILE__ (and so in log lines) are
# relative to the repository, the same on every machine and in every build
# tree.
function(nerivant_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror
                                           -fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=)
endfunction()

# nerivant_library(<component> SOURCES ... [PUBLIC_LINK ...] [PRIVATE_LINK ...])
# Creates the shared library nerivant_<component>, exported and installed as
# nerivant::<component>. Public headers come from the api/ and sdk/ include trees.
function(nerivant_library component)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LINK;PRIVATE_LINK" ${ARGN})
  set(target nerivant_${component})
  add_library(${target} SHARED ${ARG_SOURCES})
  add_library(nerivant::${component} ALIAS ${target})
  set_target_properties(${target} PROPERTIES
    EXPORT_NAME ${component}
    VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR}
    # Installed libraries find their siblings wherever the prefix is moved.
    INSTALL_RPATH "$ORIGIN")
  target_include_directories(${target} PUBLIC
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/sdk/include>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  target_link_libraries(${target} PUBLIC nerivant_api ${ARG_PUBLIC_LINK}
                                  PRIVATE ${ARG_PRIVATE_LINK})
  nerivant_warnings(${target})
  install(TARGETS ${target} EXPORT nerivantTargets
          LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
          ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
          RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()

# nerivant_test(<name> SOURCES ... LINK ... [LABELS ...]): a GoogleTest
# executable whose tests are registered with ctest one by one, each labelled
# "unit" and with LABELS. Every executable labelled "threads" is also a
# dependency of the target threads_tests, so that a ThreadSanitizer tree can
# build exactly the tests it runs.
function(nerivant_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINK;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LINK} GTest::gmock GTest::gtest_main)
  nerivant_warnings(${name})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS unit)
  if("threads" IN_LIST ARG_LABELS)
    if(NOT TARGET threads_tests)
      add_custom_target(threads_tests)
    endif()
    add_dependencies(threads_tests ${name})
  endif()
  if(ARG_LABELS)
    # gtest_discover_tests spreads a list-valued property over several
    # arguments, so further labels are set once ctest has read the tests.
    set(script ${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake)
    file(WRITE ${script} "if(${name}_TESTS)\n"
      "  set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS \"unit;${ARG_LABELS}\")\n"
      "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
  endif()
endfunction()
