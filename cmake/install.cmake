# What `cmake --install` puts on a system, and the Debian package made from the same rules.
#
#   <prefix>/lib/<arch>/libVRN7Api.so*, <prefix>/include/vrn7/*.h, <libdir>/pkgconfig/vrn7api.pc
#   <prefix>/bin/<tools>
#   CUPS filter folder/VRN7Filter, CUPS model folder/quarnel/*.ppd (so lpinfo -m lists them)
#   udev rules folder/60-vrn7-usb.rules
#   the driver folder with the default driver data (written by vrn7-mkdata at install time)
#   the cache folder, mode 0777 (band files and job files change hands there)
#
# The CUPS, udev, driver and cache folders are absolute: the print system and the programs look
# there whatever the prefix is. DESTDIR moves all of it below a staging root.
include(GNUInstallDirs)

# The fixed folders are defined once, in ImgLib/paths.h; the install reads them from there.
function(vrn7_path_constant name pattern out)
  file(STRINGS ${CMAKE_SOURCE_DIR}/ImgLib/paths.h line REGEX "${name} = \"[^\"]+\"")
  string(REGEX REPLACE ".*${name} = \"([^\"]+)\".*" "\\1" value "${line}")
  if(NOT value MATCHES "${pattern}")
    message(FATAL_ERROR "no ${name} in ImgLib/paths.h")
  endif()
  set(${out} ${value} PARENT_SCOPE)
endfunction()
vrn7_path_constant(kDriverFolder "^/.*/$" VRN7_DRIVER_FOLDER)
vrn7_path_constant(kCacheFolder "^/.*/$" VRN7_CACHE_FOLDER)
vrn7_path_constant(kSettingsFileName "^[^/]+$" VRN7_SETTINGS_FILE)

# The print system's folders, as its own configuration tool names them.
find_program(VRN7_CUPS_CONFIG cups-config)
set(cups_serverbin /usr/lib/cups)
set(cups_datadir /usr/share/cups)
if(VRN7_CUPS_CONFIG)
  execute_process(COMMAND ${VRN7_CUPS_CONFIG} --serverbin OUTPUT_VARIABLE cups_serverbin OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND ${VRN7_CUPS_CONFIG} --datadir OUTPUT_VARIABLE cups_datadir OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()
set(VRN7_CUPS_FILTER_DIR ${cups_serverbin}/filter CACHE PATH "Where the print system looks for filters")
set(VRN7_CUPS_MODEL_DIR ${cups_datadir}/model/quarnel CACHE PATH "Queue descriptions that lpinfo -m lists")
set(VRN7_UDEV_RULES_DIR /usr/lib/udev/rules.d CACHE PATH "Where udev reads packaged rules")

set(exe_mode OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The library and what a program needs to call it: the headers that declare exported functions,
# with every project header they include.
install(TARGETS VRN7Api LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
set(public_headers)
foreach(h IN LISTS api_headers)
  file(STRINGS ${h} marked REGEX "VRN7_API")
  if(marked OR h MATCHES "/include/")
    list(APPEND public_headers ${h})
  endif()
endforeach()
# Headers are found by name anywhere in the API modules' folders (ImgLib has one per concern)
# and in the shared base.
set(header_dirs ${CMAKE_SOURCE_DIR}/include ${CMAKE_SOURCE_DIR}/base)
foreach(m IN LISTS api_modules)
  get_target_property(dir ${m} SOURCE_DIR)
  file(GLOB_RECURSE module_headers ${dir}/*.h)
  list(FILTER module_headers EXCLUDE REGEX "/(tests|bench|fuzz|testing)/")
  foreach(mh IN LISTS module_headers)
    get_filename_component(mh_dir ${mh} DIRECTORY)
    list(APPEND header_dirs ${mh_dir})
  endforeach()
endforeach()
list(REMOVE_DUPLICATES header_dirs)
set(pending ${public_headers})
while(pending)
  list(POP_FRONT pending h)
  file(STRINGS ${h} includes REGEX "^#include \"")
  foreach(inc IN LISTS includes)
    string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" name "${inc}")
    set(found)
    foreach(dir IN LISTS header_dirs)
      if(EXISTS ${dir}/${name})
        set(found ${dir}/${name})
        break()
      endif()
    endforeach()
    if(NOT found)
      message(FATAL_ERROR "${h} includes ${name}, which no API module has")
    endif()
    if(NOT found IN_LIST public_headers)
      list(APPEND public_headers ${found})
      list(APPEND pending ${found})
    endif()
  endforeach()
endwhile()
# Headers are included by their bare names, so they all go into one folder.
set(header_names)
foreach(h IN LISTS public_headers)
  get_filename_component(n ${h} NAME)
  if(n IN_LIST header_names)
    message(FATAL_ERROR "two public headers are named ${n}")
  endif()
  list(APPEND header_names ${n})
endforeach()
install(FILES ${public_headers} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/vrn7)
file(RELATIVE_PATH VRN7_PC_UP /p/${CMAKE_INSTALL_LIBDIR}/pkgconfig /p)
configure_file(${CMAKE_CURRENT_LIST_DIR}/vrn7api.pc.in ${CMAKE_BINARY_DIR}/vrn7api.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/vrn7api.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# Programs for users and scripts (not the table generators, the benchmarks or the tests).
set(VRN7_INSTALLED_TOOLS vrn7-mkdata vrn7-autoset vrn7-page vrn7-print-job vrn7-jobtool vrn7-printer zdbidi-cli
    vrn7sim)
foreach(t IN LISTS VRN7_INSTALLED_TOOLS)
  if(TARGET ${t})
    install(TARGETS ${t} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

# The viewer: its application folder comes with vrn7_app(); the job-file type lets a double-click
# open a job, and a link here starts it by name (it finds its Resources/ through the link's target).
if(TARGET VRN7FileViewer)
  install(FILES ${CMAKE_SOURCE_DIR}/viewer/app/vrn7-svq7.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
  install(CODE "
    set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(MAKE_DIRECTORY \"\${bin}\")
    file(CREATE_LINK ../lib/vrn7/VRN7FileViewer/bin/VRN7FileViewer \"\${bin}/VRN7FileViewer\" SYMBOLIC)
  ")
endif()

# Menu entries: each names its program and its icon by the paths they are installed under, which
# only the install knows (`cmake --install --prefix P`, the package's /usr), so the entry is
# written from its template when it is installed (cmake/desktop_entry.cmake).
set(VRN7_ICON_DIR ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
function(vrn7_desktop_entry template program icon)
  if(NOT TARGET ${program})
    return()
  endif()
  install(FILES ${CMAKE_SOURCE_DIR}/apps/icons/${icon}.svg DESTINATION ${VRN7_ICON_DIR})
  install(CODE "
    set(VRN7_TEMPLATE \"${CMAKE_SOURCE_DIR}/${template}\")
    set(VRN7_PROGRAM lib/vrn7/${program}/bin/${program})
    set(VRN7_ICON ${VRN7_ICON_DIR}/${icon}.svg)
    set(VRN7_ENTRY_DIR ${CMAKE_INSTALL_DATADIR}/applications)
    set(VRN7_WORK_DIR \"${CMAKE_BINARY_DIR}/desktop\")
    include(\"${CMAKE_CURRENT_LIST_DIR}/desktop_entry.cmake\")
  ")
endfunction()
vrn7_desktop_entry(apps/mainte/VRN7Mainte.desktop.in VRN7Mainte vrn7-mainte)
vrn7_desktop_entry(apps/headreplace/VRN7HeadReplace.desktop.in VRN7HeadReplace vrn7-headreplace)
vrn7_desktop_entry(apps/firmup/vrn7-firmup.desktop.in VRN7FirmUp vrn7-firmup)
vrn7_desktop_entry(viewer/app/vrn7-fileviewer.desktop.in VRN7FileViewer vrn7-fileviewer)
vrn7_desktop_entry(driver/pde/qt/VRN7PrintSettings.desktop.in VRN7PrintSettings vrn7-printsettings)
vrn7_desktop_entry(launcher/VRN7Useful.desktop.in VRN7Useful vrn7-useful)
set(VRN7_MENU_PROGRAMS)
foreach(p IN ITEMS VRN7Mainte VRN7HeadReplace VRN7FirmUp VRN7FileViewer VRN7PrintSettings VRN7Useful)
  if(TARGET ${p})
    list(APPEND VRN7_MENU_PROGRAMS ${p})
  endif()
endforeach()

# The print system runs only root-owned filters that nobody else may write.
install(TARGETS VRN7Filter RUNTIME DESTINATION ${VRN7_CUPS_FILTER_DIR} PERMISSIONS ${exe_mode})
install(FILES ${VRN7_PPD_DIR}/VRN7.ppd ${VRN7_PPD_DIR}/VRN7FileOutput.ppd DESTINATION ${VRN7_CUPS_MODEL_DIR})
install(FILES ${CMAKE_SOURCE_DIR}/tools/udev/60-vrn7-usb.rules DESTINATION ${VRN7_UDEV_RULES_DIR})

# The driver data set and the cache folder. The filter reads the data as the print system's
# unprivileged account, so every file is world-readable; the cache folder is where the filter,
# the library and the viewer hand files over, so everyone may write it.
install(CODE "
  set(driver \"\$ENV{DESTDIR}${VRN7_DRIVER_FOLDER}\")
  set(cache \"\$ENV{DESTDIR}${VRN7_CACHE_FOLDER}\")
  message(STATUS \"Driver data: \${driver}\")
  execute_process(COMMAND \"$<TARGET_FILE:vrn7-mkdata>\" \"\${driver}\" RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR \"vrn7-mkdata failed: \${err}\")
  endif()
  file(GLOB data \"\${driver}*\")
  file(CHMOD \${data} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  message(STATUS \"Cache folder: \${cache}\")
  file(MAKE_DIRECTORY \"\${cache}\")
  file(CHMOD \"\${cache}\" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_WRITE
       GROUP_EXECUTE WORLD_READ WORLD_WRITE WORLD_EXECUTE)
")

# The Debian package: the same rules, installed below the package root.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vrn7)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Quarnel)
set(CPACK_PACKAGE_CONTACT "VRN-7 host software <vrn7@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "VRN-7 garment printer host software: print filter, library and tools")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
# The print system runs the filter; its own filters turn documents into the raster it reads.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "cups-daemon, cups-client")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "cups-filters")
set(VRN7_PACKAGE_SCRIPTS ${CMAKE_BINARY_DIR}/debian)
# The library cache is refreshed by the ldconfig trigger.
foreach(script IN ITEMS postinst postrm conffiles triggers)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/${script}.in ${VRN7_PACKAGE_SCRIPTS}/${script} @ONLY)
endforeach()
file(CHMOD ${VRN7_PACKAGE_SCRIPTS}/postinst ${VRN7_PACKAGE_SCRIPTS}/postrm PERMISSIONS ${exe_mode})
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${VRN7_PACKAGE_SCRIPTS}/postinst ${VRN7_PACKAGE_SCRIPTS}/postrm ${VRN7_PACKAGE_SCRIPTS}/conffiles
    ${VRN7_PACKAGE_SCRIPTS}/triggers)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)

# The staging install and the package, checked as a system would get them.
if(NOT VRN7_FUZZ)
  set(consumer_flags "")
  if(VRN7_SANITIZE)
    set(consumer_flags "-fsanitize=address,undefined")
  endif()
  add_test(NAME install_layout
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/tests/install_layout_test.sh ${CMAKE_BINARY_DIR}
                   ${CMAKE_C_COMPILER} ${CMAKE_CXX_COMPILER} "${consumer_flags}")
  add_test(NAME deb_package COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/tests/deb_package_test.sh ${CMAKE_BINARY_DIR})
  add_test(NAME desktop_entries COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/tests/desktop_entries_test.sh ${CMAKE_BINARY_DIR}
                                        ${VRN7_MENU_PROGRAMS})
  # They install from the same build folder, which keeps one install manifest.
  set_tests_properties(install_layout deb_package desktop_entries PROPERTIES TIMEOUT 300 LABELS install
                       RESOURCE_LOCK vrn7_install_manifest)
  set_tests_properties(deb_package desktop_entries PROPERTIES LABELS "install;package")
endif()
