# Shared build helpers of the project.

set(VRN7_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion)

if(VRN7_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(VRN7_FUZZ)
  # Coverage for libFuzzer everywhere; the fuzz build makes only fuzzers and the libraries.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  set(VRN7_BENCH OFF CACHE BOOL "" FORCE)
endif()

# Several imaging stages truncate exact float results: no contraction, no fast-math.
add_compile_options(-ffp-contract=off -fno-fast-math)

set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

# vrn7_module(NAME SOURCES ... [LIBS ...]): a static, position-independent module library.
function(vrn7_module name)
  cmake_parse_arguments(M "" "" "SOURCES;LIBS;PUBLIC_INCLUDE" ${ARGN})
  add_library(${name} STATIC ${M_SOURCES})
  target_compile_options(${name} PRIVATE ${VRN7_WARNINGS})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${M_PUBLIC_INCLUDE})
  target_compile_definitions(${name} PRIVATE VRN7_BUILDING_API)
  if(M_LIBS)
    target_link_libraries(${name} PUBLIC ${M_LIBS})
  endif()
endfunction()

# vrn7_api_module(NAME): NAME's exported functions become part of libVRN7Api.
function(vrn7_api_module name)
  set_property(GLOBAL APPEND PROPERTY VRN7_API_MODULES ${name})
endfunction()

# vrn7_test(NAME SOURCES ... LIBS ... [LABELS ...]): one GoogleTest program registered with CTest.
function(vrn7_test name)
  if(VRN7_FUZZ)
    return()
  endif()
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_compile_options(${name} PRIVATE ${VRN7_WARNINGS} -Wno-conversion)
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT})
  if(T_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
  endif()
endfunction()

# vrn7_benchmark(NAME SOURCES ... LIBS ...): a Google Benchmark program under bench/.
function(vrn7_benchmark name)
  if(NOT VRN7_BENCH)
    return()
  endif()
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# vrn7_fuzzer(NAME SOURCES ... LIBS ...): a libFuzzer target under fuzz/ (VRN7_FUZZ with clang only).
function(vrn7_fuzzer name)
  if(NOT VRN7_FUZZ)
    return()
  endif()
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
endfunction()

# net-snmp ships no CMake or pkg-config file; ask net-snmp-config.
function(vrn7_find_netsnmp)
  find_program(NETSNMP_CONFIG net-snmp-config REQUIRED)
  execute_process(COMMAND ${NETSNMP_CONFIG} --netsnmp-libs OUTPUT_VARIABLE libs OUTPUT_STRIP_TRAILING_WHITESPACE)
  add_library(NetSnmp::NetSnmp INTERFACE IMPORTED GLOBAL)
  separate_arguments(libs UNIX_COMMAND "${libs}")
  target_link_libraries(NetSnmp::NetSnmp INTERFACE ${libs})
endfunction()
