# Installing like a desktop application: the install layout, the launcher entry, AppStream
# data, icons generated from the one vector mark, and the Debian package (cpack -G DEB).
# Included from host.cmake once the executable and the web extension are defined.

# Debian's own layout for private libraries whatever the prefix (as debhelper passes it).
if(CMAKE_LIBRARY_ARCHITECTURE AND NOT DEFINED CMAKE_INSTALL_LIBDIR)
  set(CMAKE_INSTALL_LIBDIR "lib/${CMAKE_LIBRARY_ARCHITECTURE}" CACHE PATH "Object code libraries")
endif()
include(GNUInstallDirs)

set(NIRVA_APP_ID "com.velmar.nirva.desktop")
set(NIRVA_PACKAGE "nirva-desktop")
set(NIRVA_MAINTAINER "Nirva Desktop team <desktop@nirva.example>")
# No licence has been declared for the project yet: all rights reserved until one is.
set(NIRVA_PROJECT_LICENSE "LicenseRef-proprietary")
set(NIRVA_RELEASE_DATE "2026-12-15")
set(NIRVA_RELEASE_DATE_RFC2822 "Tue, 15 Dec 2026 00:00:00 +0000")
set(NIRVA_DATA_DIR "${CMAKE_CURRENT_SOURCE_DIR}/data")
set(NIRVA_STAGED_DIR "${CMAKE_CURRENT_BINARY_DIR}/installed-data")

# The executable finds the extension folder and its icons relative to itself, so any prefix or
# DESTDIR works.
set(NIRVA_EXTENSIONS_INSTALL_DIR "${CMAKE_INSTALL_LIBDIR}/${NIRVA_PACKAGE}/web-extension")
file(RELATIVE_PATH NIRVA_EXTENSIONS_FROM_BIN "/prefix/${CMAKE_INSTALL_BINDIR}"
     "/prefix/${NIRVA_EXTENSIONS_INSTALL_DIR}")
file(RELATIVE_PATH NIRVA_ICONS_FROM_BIN "/prefix/${CMAKE_INSTALL_BINDIR}"
     "/prefix/${CMAKE_INSTALL_DATADIR}/icons/hicolor")
target_compile_definitions(nirva_gtk PRIVATE
                           "NIRVA_EXTENSIONS_FROM_BIN=\"${NIRVA_EXTENSIONS_FROM_BIN}\""
                           "NIRVA_ICONS_FROM_BIN=\"${NIRVA_ICONS_FROM_BIN}\"")

install(TARGETS nirva-desktop RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(TARGETS nirva_file_channel LIBRARY DESTINATION "${NIRVA_EXTENSIONS_INSTALL_DIR}")

# --- Launcher entry, AppStream data, manual page, Debian documentation ----------------------
configure_file("${NIRVA_DATA_DIR}/${NIRVA_APP_ID}.metainfo.xml.in"
               "${NIRVA_STAGED_DIR}/${NIRVA_APP_ID}.metainfo.xml" @ONLY)
configure_file("${NIRVA_DATA_DIR}/nirva-desktop.1.in" "${NIRVA_STAGED_DIR}/nirva-desktop.1" @ONLY)
configure_file("${NIRVA_DATA_DIR}/changelog.in" "${NIRVA_STAGED_DIR}/changelog" @ONLY)

find_program(NIRVA_GZIP gzip REQUIRED)
set(NIRVA_GZIPPED)
foreach(name nirva-desktop.1 changelog)
  # -n leaves out the name and time, so the package is the same on every build.
  add_custom_command(
    OUTPUT "${NIRVA_STAGED_DIR}/${name}.gz"
    COMMAND "${NIRVA_GZIP}" -9nkf "${NIRVA_STAGED_DIR}/${name}"
    DEPENDS "${NIRVA_STAGED_DIR}/${name}"
    VERBATIM)
  list(APPEND NIRVA_GZIPPED "${NIRVA_STAGED_DIR}/${name}.gz")
endforeach()

install(FILES "${NIRVA_DATA_DIR}/${NIRVA_APP_ID}.desktop"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${NIRVA_STAGED_DIR}/${NIRVA_APP_ID}.metainfo.xml"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
install(FILES "${NIRVA_STAGED_DIR}/nirva-desktop.1.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
install(FILES "${NIRVA_DATA_DIR}/copyright" "${NIRVA_STAGED_DIR}/changelog.gz"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/${NIRVA_PACKAGE}")

# --- Icons: every hicolor size drawn from the vector mark ------------------------------------
find_program(NIRVA_RSVG_CONVERT rsvg-convert REQUIRED)
set(NIRVA_ICON_SOURCE "${NIRVA_DATA_DIR}/${NIRVA_APP_ID}.svg")
set(NIRVA_ICONS)
foreach(size 16 24 32 48 64 128 256 512)
  set(folder "${CMAKE_CURRENT_BINARY_DIR}/icons/${size}x${size}/apps")
  add_custom_command(
    OUTPUT "${folder}/${NIRVA_APP_ID}.png"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${folder}"
    COMMAND "${NIRVA_RSVG_CONVERT}" -w ${size} -h ${size} -o "${folder}/${NIRVA_APP_ID}.png"
            "${NIRVA_ICON_SOURCE}"
    DEPENDS "${NIRVA_ICON_SOURCE}"
    VERBATIM)
  list(APPEND NIRVA_ICONS "${folder}/${NIRVA_APP_ID}.png")
  install(FILES "${folder}/${NIRVA_APP_ID}.png"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps")
endforeach()
install(FILES "${NIRVA_ICON_SOURCE}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")
add_custom_target(nirva_installed_data ALL DEPENDS ${NIRVA_ICONS} ${NIRVA_GZIPPED})

# --- Debian package ---------------------------------------------------------------------------
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "${NIRVA_PACKAGE}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "Velmar")
set(CPACK_PACKAGE_CONTACT "${NIRVA_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${NIRVA_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION "utils")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${NIRVA_webEditionOrigin}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "free Arabic PDF studio, CV builder and assistant that work offline
Nirva Desktop (نيرفا للكمبيوتر) gives Arabic-speaking users free tools in
place of paid programs, in one right-to-left window on their own machine:
 * a PDF studio: merge, reorder, rotate, delete and extract pages, with a
   signature, a stamp and page numbers;
 * a CV builder: one CV in Arabic or English, three templates, saved as it
   is typed and printed to PDF;
 * the assistant Qurmo: calculations, conversions, Hijri dates, notes and
   reminders.
The user's files are read only on this machine; nothing is uploaded.")
include(CPack)
