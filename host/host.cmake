# The desktop executable: packed front end, GTK/WebKitGTK backend, and (in the test build
# only) automation. Included from CMakeLists.txt after the core library is defined.

option(NIRVA_TEST_BUILD "Allow WebDriver automation and test-only hooks" OFF)
option(NIRVA_REPORT_PAINTED "Print the first-paint time to stderr (start-up benchmark)" OFF)

pkg_check_modules(BROTLI REQUIRED IMPORTED_TARGET libbrotlienc libbrotlidec)
pkg_check_modules(WEBKIT REQUIRED IMPORTED_TARGET webkit2gtk-4.1 gtk+-3.0
                  gtk+-unix-print-3.0 libsoup-3.0)

target_link_libraries(nirva_core PUBLIC PkgConfig::BROTLI)
if(NIRVA_TEST_BUILD)
  target_compile_definitions(nirva_core PUBLIC NIRVA_TEST_BUILD=1)
endif()

# The core must stay free of GTK and WebKit: fail the build if a header slips in.
file(GLOB NIRVA_CORE_HEADERS_AND_SOURCES CONFIGURE_DEPENDS
     "${CMAKE_CURRENT_SOURCE_DIR}/core/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/core/*.hpp")
foreach(file IN LISTS NIRVA_CORE_HEADERS_AND_SOURCES)
  file(STRINGS "${file}" platform_includes REGEX "#include *<(gtk|gdk|glib|gio|webkit|libsoup|jsc)")
  if(platform_includes)
    message(FATAL_ERROR "${file} includes a platform header: ${platform_includes}")
  endif()
endforeach()

# --- Packed front end -------------------------------------------------------------------
set(NIRVA_DIST_DIR "${CMAKE_CURRENT_SOURCE_DIR}/../dist")
get_filename_component(NIRVA_DIST_DIR "${NIRVA_DIST_DIR}" ABSOLUTE)
if(NOT EXISTS "${NIRVA_DIST_DIR}/index.html")
  message(WARNING "${NIRVA_DIST_DIR}/index.html is missing: run `npm run build` first; "
                  "the executable will serve nothing")
endif()
# CONFIGURE_DEPENDS: a file added to or removed from dist/ re-runs the glob, and a changed
# file re-runs the packer through DEPENDS.
file(GLOB_RECURSE NIRVA_DIST_FILES CONFIGURE_DEPENDS "${NIRVA_DIST_DIR}/*")

add_executable(nirva_pack_assets tools/pack_assets.cpp)
target_link_libraries(nirva_pack_assets PRIVATE PkgConfig::BROTLI)
target_compile_options(nirva_pack_assets PRIVATE ${NIRVA_WARNINGS})

set(NIRVA_PACKED_DIR "${CMAKE_CURRENT_BINARY_DIR}/packed")
file(MAKE_DIRECTORY "${NIRVA_PACKED_DIR}")
add_custom_command(
  OUTPUT "${NIRVA_PACKED_DIR}/assets.br" "${NIRVA_PACKED_DIR}/packed_assets.cpp"
  COMMAND nirva_pack_assets "${NIRVA_DIST_DIR}" "${NIRVA_PACKED_DIR}/assets.br"
          "${NIRVA_PACKED_DIR}/packed_assets.cpp"
  DEPENDS nirva_pack_assets ${NIRVA_DIST_FILES}
  COMMENT "Packing the front end (dist/)"
  VERBATIM)
set_source_files_properties("${NIRVA_PACKED_DIR}/packed_assets.cpp" PROPERTIES
  GENERATED TRUE OBJECT_DEPENDS "${NIRVA_PACKED_DIR}/assets.br")
add_library(nirva_packed_assets STATIC "${NIRVA_PACKED_DIR}/packed_assets.cpp")
target_link_libraries(nirva_packed_assets PUBLIC nirva_core)

# --- GTK / WebKitGTK backend ------------------------------------------------------------
file(GLOB NIRVA_GTK_SOURCES CONFIGURE_DEPENDS gtk/*.cpp)
list(FILTER NIRVA_GTK_SOURCES EXCLUDE REGEX ".*/main\\.cpp$")
add_library(nirva_gtk STATIC ${NIRVA_GTK_SOURCES})
target_include_directories(nirva_gtk PUBLIC gtk)
target_link_libraries(nirva_gtk PUBLIC nirva_core PkgConfig::WEBKIT)
target_compile_options(nirva_gtk PRIVATE ${NIRVA_WARNINGS})
if(NIRVA_REPORT_PAINTED)
  target_compile_definitions(nirva_gtk PRIVATE NIRVA_REPORT_PAINTED=1)
endif()

# The web-process half of the file channel, loaded by WebKit from a folder beside the executable.
pkg_check_modules(WEBKIT_EXTENSION REQUIRED IMPORTED_TARGET webkit2gtk-web-extension-4.1)
add_library(nirva_file_channel MODULE gtk/web_extension/file_channel_extension.cpp)
target_link_libraries(nirva_file_channel PRIVATE PkgConfig::WEBKIT_EXTENSION)
target_compile_options(nirva_file_channel PRIVATE ${NIRVA_WARNINGS})
set_target_properties(nirva_file_channel PROPERTIES
  LIBRARY_OUTPUT_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}/nirva-desktop-extensions"
  CXX_VISIBILITY_PRESET hidden)

add_executable(nirva-desktop gtk/main.cpp)
add_dependencies(nirva-desktop nirva_file_channel)
target_link_libraries(nirva-desktop PRIVATE nirva_gtk nirva_packed_assets)
target_compile_options(nirva-desktop PRIVATE ${NIRVA_WARNINGS})
target_link_options(nirva-desktop PRIVATE -Wl,--as-needed -Wl,-O1)
if(CMAKE_BUILD_TYPE STREQUAL "Release")
  target_link_options(nirva-desktop PRIVATE -s)
endif()

# The host unit tests check the packed table against dist/ itself. The test target is defined
# after this file is included, hence the deferred calls.
cmake_language(DEFER CALL target_link_libraries nirva_core_tests PRIVATE nirva_packed_assets)
cmake_language(DEFER CALL target_compile_definitions nirva_core_tests PRIVATE
               "NIRVA_DIST_DIR=\"${NIRVA_DIST_DIR}\"")
include("${CMAKE_CURRENT_LIST_DIR}/packaging.cmake")

# Test build only: plays the window manager and a file manager in the desktop tests.
if(NIRVA_TEST_BUILD)
  pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
  add_executable(nirva-desktop-test-tool tools/desktop_test_tool.cpp)
  target_link_libraries(nirva-desktop-test-tool PRIVATE PkgConfig::WEBKIT PkgConfig::X11)
  target_compile_options(nirva-desktop-test-tool PRIVATE -Wall -Wextra)
endif()
