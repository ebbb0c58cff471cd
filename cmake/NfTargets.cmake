# nf_module(NAME SOURCES ... [DEPS ...] [PRIVATE_DEPS ...]): one engine or game library.
function(nf_module name)
  cmake_parse_arguments(M "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${M_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${NF_WARNINGS} ${NF_LIBRARY_OPTIONS})
  target_link_libraries(${name} PUBLIC ${M_DEPS} PRIVATE ${M_PRIVATE_DEPS})
endfunction()

# nf_test(NAME SOURCES ... [LIBS ...] [LABELS ...] [TIMEOUT s] [MISSION_RUNS filter]): one
# GoogleTest binary, every test in CTest. The tests that MISSION_RUNS matches (a GoogleTest filter,
# patterns joined by ':') play whole missions and get the label "mission" too: scripts/test runs
# those under the sanitizers only.
function(nf_test name)
  cmake_parse_arguments(T "" "TIMEOUT;MISSION_RUNS" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  foreach(src ${T_SOURCES})
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${src})
      message(FATAL_ERROR "test ${name}: source ${src} does not exist in ${CMAKE_CURRENT_SOURCE_DIR}")
    endif()
  endforeach()
  add_executable(${name} ${T_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${NF_WARNINGS})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  target_compile_definitions(${name} PRIVATE
    NF_CONTENT_DIR="${NF_CONTENT_DIR}"
    NF_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    NF_BINARY_DIR="${CMAKE_BINARY_DIR}")
  include(GoogleTest)
  # A parallel CTest starts the whole-mission runs first (a clean tree has no timings yet), so
  # that no long one is left running alone at the end.
  set(mission_labels ${T_LABELS} mission)
  list(REMOVE_DUPLICATES mission_labels)
  set(mission_props TIMEOUT ${T_TIMEOUT} LABELS "${mission_labels}" COST 1000)
  if(T_MISSION_RUNS)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_FILTER "-${T_MISSION_RUNS}"
      PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS "${T_LABELS}")
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_FILTER "${T_MISSION_RUNS}" PROPERTIES ${mission_props})
  elseif("mission" IN_LIST T_LABELS)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${mission_props})
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS "${T_LABELS}")
  endif()
endfunction()

# nf_bench(NAME SOURCES ... [LIBS ...]): one benchmark binary (Google Benchmark or a scenario run).
function(nf_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${NF_WARNINGS})
  target_link_libraries(${name} PRIVATE ${B_LIBS} Threads::Threads)
  target_compile_definitions(${name} PRIVATE NF_CONTENT_DIR="${NF_CONTENT_DIR}")
endfunction()
