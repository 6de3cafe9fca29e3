# Application folders. Each program of the applications is a folder like an installed copy:
#   build/apps/<Name>/bin/<Name>
#   build/apps/<Name>/Resources/      <language>.lproj/Localizable.strings, images, test jobs, help
# The program finds Resources/ from its own path, so the build tree and an installed copy
# (<prefix>/lib/vrn7/<Name>/) work alike.

set(VRN7_CMAKE_DIR ${CMAKE_CURRENT_LIST_DIR})
# The test jobs made at build time (apps/wizard/TestJobs), for applications that send them.
set(VRN7_TEST_JOBS_DIR ${CMAKE_BINARY_DIR}/apps/TestJobs)
set(VRN7_TEST_JOBS_STAMP ${CMAKE_BINARY_DIR}/apps/TestJobs.stamp)

# vrn7_add_folders(EXCEPT name ...): add_subdirectory() of every folder here with a
# CMakeLists.txt, so a new application needs no line in a shared file.
function(vrn7_add_folders)
  cmake_parse_arguments(F "" "" "EXCEPT" ${ARGN})
  file(GLOB dirs LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(d IN LISTS dirs)
    get_filename_component(n ${d} NAME)
    if(IS_DIRECTORY ${d} AND EXISTS ${d}/CMakeLists.txt AND NOT n IN_LIST F_EXCEPT)
      add_subdirectory(${n})
    endif()
  endforeach()
endfunction()

# vrn7_layouts(TARGET FILES a.ui ...): compiles the Designer files into TARGET and registers each
# under its file name without extension ("FirePages.ui" as "FirePages"), the name a page set's
# layoutName() gives. The form's class name must be the file name, its top widget a QWidget.
function(vrn7_layouts target)
  cmake_parse_arguments(L "" "" "FILES" ${ARGN})
  set(includes "")
  set(entries "")
  set(dirs)
  foreach(f IN LISTS L_FILES)
    get_filename_component(abs ${f} ABSOLUTE)
    get_filename_component(n ${f} NAME_WE)
    get_filename_component(d ${abs} DIRECTORY)
    list(APPEND dirs ${d})
    string(APPEND includes "#include \"ui_${n}.h\"\n")
    string(APPEND entries "const bool k${n} = vrn7::uiqt::registerLayout(\"${n}\", [] {\n"
                          "  auto* w = new QWidget;\n  Ui::${n}().setupUi(w);\n  return w;\n});\n")
  endforeach()
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_layouts.cpp)
  file(CONFIGURE OUTPUT ${out} CONTENT
       "// Made by vrn7_layouts(): the layouts of ${target}.\n#include <QWidget>\n\n#include \"layout_registry.h\"\n${includes}\nnamespace {\n${entries}}  // namespace\n"
       @ONLY)
  list(REMOVE_DUPLICATES dirs)
  target_sources(${target} PRIVATE ${out} ${L_FILES})
  set_property(TARGET ${target} APPEND PROPERTY AUTOUIC_SEARCH_PATHS ${dirs})
endfunction()

# vrn7_app(NAME SOURCES ... [LAYOUTS a.ui ...] [LIBS ...] [RESOURCES dir ...] [TEST_JOBS] [TEST])
# The program NAME in its application folder. RESOURCES folders are merged into Resources/ in
# order; string tables of one language are joined (a later text of a key wins). TEST_JOBS adds
# the generated test jobs ("FireColor_1200.svq7", ...) to Resources/.
# TEST: the program is a QtTest run offscreen by CTest, writing screenshots to
# build/screenshots/NAME/.
function(vrn7_app name)
  if(VRN7_FUZZ)
    return()
  endif()
  cmake_parse_arguments(A "TEST;TEST_JOBS" "" "SOURCES;LAYOUTS;LIBS;RESOURCES" ${ARGN})
  set(root ${CMAKE_BINARY_DIR}/apps/${name})
  add_executable(${name} ${A_SOURCES})
  set_target_properties(${name} PROPERTIES AUTOMOC ON AUTOUIC ON RUNTIME_OUTPUT_DIRECTORY ${root}/bin)
  target_compile_options(${name} PRIVATE ${VRN7_WARNINGS})
  target_compile_definitions(${name} PRIVATE VRN7_VERSION="${PROJECT_VERSION}")
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  if(A_LAYOUTS)
    vrn7_layouts(${name} FILES ${A_LAYOUTS})
  endif()

  set(dirs)
  set(files)
  foreach(d IN LISTS A_RESOURCES)
    get_filename_component(d ${d} ABSOLUTE)
    list(APPEND dirs ${d})
    file(GLOB_RECURSE f CONFIGURE_DEPENDS ${d}/*)
    list(APPEND files ${f})
  endforeach()
  list(JOIN dirs "|" dir_arg)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${name}_resources.stamp)
  set(job_steps)
  set(job_depends)
  if(A_TEST_JOBS)
    set(job_steps COMMAND ${CMAKE_COMMAND} -E copy_directory ${VRN7_TEST_JOBS_DIR} ${root}/Resources)
    set(job_depends ${VRN7_TEST_JOBS_STAMP})
  endif()
  add_custom_command(OUTPUT ${stamp}
                     COMMAND ${CMAKE_COMMAND} "-DOUT=${root}/Resources" "-DDIRS=${dir_arg}"
                             -P ${VRN7_CMAKE_DIR}/vrn7_bundle.cmake
                     ${job_steps}
                     COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
                     DEPENDS ${files} ${VRN7_CMAKE_DIR}/vrn7_bundle.cmake ${job_depends}
                     COMMENT "Resources of ${name}" VERBATIM)
  add_custom_target(${name}_resources DEPENDS ${stamp})
  if(A_TEST_JOBS)
    add_dependencies(${name}_resources vrn7_test_jobs)
  endif()
  add_dependencies(${name} ${name}_resources)

  if(A_TEST)
    target_link_libraries(${name} PRIVATE Qt6::Test)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES TIMEOUT 120 ENVIRONMENT
                         "QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8;LANGUAGE=;VRN7_SCREENSHOTS=${CMAKE_BINARY_DIR}/screenshots/${name}")
  else()
    install(TARGETS ${name} DESTINATION lib/vrn7/${name}/bin)
    install(DIRECTORY ${root}/Resources DESTINATION lib/vrn7/${name})
  endif()
endfunction()
