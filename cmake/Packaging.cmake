# Installation and packages of the desktop program.
#
#   cmake --install build --prefix DIR    executable, desktop entry, icons and AppStream metainfo
#   cd build && cpack -G DEB              Debian package, installed under /usr
#   cmake --build build --target portable the portable archive: the executables and the LISEZMOI
#   WIX (Windows only)                    the installer the self-update runs (MSI)
#
# File names of the desktop integration are the application identifier, so that the desktop, the
# software centres and the window (QGuiApplication::desktopFileName) name the program alike.

include(GNUInstallDirs)

set(RAVELUNE_PACKAGE_NAME ravelune-portable)
set(RAVELUNE_LICENSE "LicenseRef-proprietary")
set(RAVELUNE_WEB_ADDRESS "https://velmar.fr/ravelune" CACHE STRING
    "Public web page of the program: homepage and screenshot addresses of the metainfo")
set(RAVELUNE_PACKAGE_MAINTAINER "velmar <ravelune@velmar.fr>" CACHE STRING
    "Maintainer field of the Debian package")

# The screenshot shown by software centres: committed in docs/, published beside the web page.
set(RAVELUNE_SCREENSHOT ${CMAKE_SOURCE_DIR}/docs/screenshots/shell-light.png)
set(RAVELUNE_SCREENSHOT_URL "${RAVELUNE_WEB_ADDRESS}/screenshots/shell-light.png")
set(RAVELUNE_SCREENSHOT_WIDTH 1500)
set(RAVELUNE_SCREENSHOT_HEIGHT 940)

set(_packaging ${CMAKE_SOURCE_DIR}/packaging)
set(_generated ${CMAKE_BINARY_DIR}/packaging)

# --- Executable ---------------------------------------------------------------------------

install(TARGETS ravelune RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The statement reader the window runs as a process of its own, beside the program.
install(TARGETS ravelune-releve RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(WIN32)
  # The Qt libraries and plugins beside the executable (nothing to do for a static Qt).
  qt_generate_deploy_app_script(TARGET ravelune OUTPUT_SCRIPT _deploy_script
                                NO_UNSUPPORTED_PLATFORM_ERROR)
  install(SCRIPT ${_deploy_script})
endif()

# --- Desktop integration (freedesktop.org) -----------------------------------------------------

if(UNIX AND NOT APPLE)
  configure_file(${_packaging}/linux/fr.velmar.ostrel.desktop.in
                 ${_generated}/${RAVELUNE_IDENTIFIER}.desktop @ONLY)
  configure_file(${_packaging}/linux/fr.velmar.ostrel.metainfo.xml.in
                 ${_generated}/${RAVELUNE_IDENTIFIER}.metainfo.xml @ONLY)
  install(FILES ${_generated}/${RAVELUNE_IDENTIFIER}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${_generated}/${RAVELUNE_IDENTIFIER}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

  # One PNG per size held by the window icon, in the hicolor theme.
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(_icon_source ${CMAKE_SOURCE_DIR}/resources/favicon.ico)
  set(_icon_dir ${_generated}/icons)
  set(_icon_stamp ${_icon_dir}/.stamp)
  add_custom_command(
    OUTPUT ${_icon_stamp}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${_icon_dir}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/cmake/icon_sizes.py ${_icon_source}
            ${_icon_dir} ${RAVELUNE_IDENTIFIER}
    COMMAND ${CMAKE_COMMAND} -E touch ${_icon_stamp}
    DEPENDS ${_icon_source} ${CMAKE_SOURCE_DIR}/cmake/icon_sizes.py
    COMMENT "Icon sizes of the desktop theme"
    VERBATIM)
  add_custom_target(ravelune_desktop_icons ALL DEPENDS ${_icon_stamp})
  install(DIRECTORY ${_icon_dir}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor
          PATTERN ".stamp" EXCLUDE)

  # Where Debian looks for a package's copyright notice.
  install(FILES ${_packaging}/LICENCE.txt
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${RAVELUNE_PACKAGE_NAME} RENAME copyright)
endif()

# --- Portable archive -----------------------------------------------------------------------
# A folder the user unpacks where they like (theirs, hence writable): the self-update replaces
# the executable inside it.

if(UNIX AND NOT APPLE)
  string(TOLOWER "${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}" _platform)
  set(RAVELUNE_PORTABLE_NAME ${RAVELUNE_PACKAGE_NAME}-${PROJECT_VERSION}-${_platform})
  set(_portable_root ${_generated}/portable)
  set(_portable_dir ${_portable_root}/${RAVELUNE_PORTABLE_NAME})
  set(RAVELUNE_PORTABLE_ARCHIVE ${CMAKE_BINARY_DIR}/${RAVELUNE_PORTABLE_NAME}.tar.gz)
  configure_file(${_packaging}/portable/LISEZMOI.txt.in ${_generated}/LISEZMOI.txt @ONLY)
  add_custom_command(
    OUTPUT ${RAVELUNE_PORTABLE_ARCHIVE}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${_portable_root}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_portable_dir}
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:ravelune> ${_portable_dir}/
    COMMAND ${CMAKE_STRIP} ${_portable_dir}/$<TARGET_FILE_NAME:ravelune>
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:ravelune-releve> ${_portable_dir}/
    COMMAND ${CMAKE_STRIP} ${_portable_dir}/$<TARGET_FILE_NAME:ravelune-releve>
    COMMAND ${CMAKE_COMMAND} -E copy ${_generated}/LISEZMOI.txt ${_portable_dir}/
    COMMAND ${CMAKE_COMMAND} -E chdir ${_portable_root} ${CMAKE_COMMAND} -E tar czf
            ${RAVELUNE_PORTABLE_ARCHIVE} ${RAVELUNE_PORTABLE_NAME}
    DEPENDS ravelune ravelune-releve ${_generated}/LISEZMOI.txt
    COMMENT "Portable archive ${RAVELUNE_PORTABLE_NAME}.tar.gz"
    VERBATIM)
  add_custom_target(portable DEPENDS ${RAVELUNE_PORTABLE_ARCHIVE})
endif()

# --- Packages (CPack) -------------------------------------------------------------------------

set(CPACK_PACKAGE_NAME ${RAVELUNE_PACKAGE_NAME})
set(CPACK_PACKAGE_VENDOR "${RAVELUNE_COMPANY_NAME}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Antécédents d'assurance automobile pour les courtiers")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Pour chaque affaire, le courtier saisit les antécédents du client tels que ses relevés les "
  "indiquent : périodes d'assurance, dates de permis, coefficient bonus-malus déclaré, "
  "sinistres. Le programme les dessine sur une frise couvrant la période de référence, compte "
  "les mois d'assurance, détecte une interruption qui fait perdre le bonus et contrôle le "
  "coefficient déclaré. Chaque modification est enregistrée aussitôt sur le poste.")
set(CPACK_PACKAGE_HOMEPAGE_URL "${RAVELUNE_WEB_ADDRESS}")
set(CPACK_PACKAGE_CONTACT "${RAVELUNE_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "${RAVELUNE_PRODUCT_NAME}")
set(CPACK_RESOURCE_FILE_LICENSE ${_packaging}/LICENCE.txt)
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_GENERATOR "")

# Debian: installed under /usr, dependencies read off the executable by dpkg-shlibdeps.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_NAME ${RAVELUNE_PACKAGE_NAME})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${RAVELUNE_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so not seen by dpkg-shlibdeps: Qt's TLS backend for the update check.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libssl3")

# Windows: the MSI that the self-update runs in passive mode, per machine under Program Files;
# it starts the new version itself when the self-update asks (packaging/windows/relaunch.wxs).
if(WIN32)
  set(CPACK_GENERATOR WIX)
  # Never to change: it is what makes a newer MSI replace the installed version.
  set(CPACK_WIX_UPGRADE_GUID "2CEC8277-1014-4689-AC0F-4D26880014EF")
  set(CPACK_WIX_PRODUCT_ICON ${CMAKE_SOURCE_DIR}/resources/favicon.ico)
  set(CPACK_WIX_PROGRAM_MENU_FOLDER "${RAVELUNE_PRODUCT_NAME}")
  set(CPACK_WIX_CULTURES fr-FR)
  set(CPACK_WIX_PROPERTY_ARPURLINFOABOUT "${RAVELUNE_WEB_ADDRESS}")
  set(CPACK_WIX_PATCH_FILE ${_packaging}/windows/relaunch.wxs)
  set_property(INSTALL "${CMAKE_INSTALL_BINDIR}/${RAVELUNE_EXECUTABLE_NAME}.exe"
               PROPERTY CPACK_START_MENU_SHORTCUTS "${RAVELUNE_PRODUCT_NAME}")
else()
  set(CPACK_GENERATOR DEB)
endif()

include(CPack)
