# What `cmake --install` puts under the prefix: the programs, the manual
# page, the catalogs and the sample quartz.ini for users; the QUARTZ
# libraries, their headers and a CMake package (find_package(quartz),
# target quartz::quartz) for programmers. The programs find their data
# relative to their own directory (bin/../share/kestrel), so these paths
# are fixed and an installed tree can be moved.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(KESTREL_DATA_DIR share/kestrel)

foreach(program kestrel quartz-demo eventview)
    if(TARGET ${program})
        install(TARGETS ${program} RUNTIME DESTINATION bin COMPONENT programs)
    endif()
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/doc/kestrel.1 DESTINATION share/man/man1 COMPONENT programs)
file(GLOB catalogs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/nls/catalogs/KESTREL.*)
install(FILES ${catalogs} DESTINATION ${KESTREL_DATA_DIR}/nls COMPONENT programs)
install(FILES ${CMAKE_SOURCE_DIR}/doc/quartz.ini DESTINATION ${KESTREL_DATA_DIR} COMPONENT programs)

# The toolkit: its layers down to the platform, each a static library, and
# quartz::quartz for all of them.
add_library(quartz INTERFACE)
add_library(quartz::quartz ALIAS quartz)
target_link_libraries(quartz INTERFACE quartz_dialogs)
set(quartz_include_dir ${CMAKE_INSTALL_INCLUDEDIR}/quartz)
# Headers include one another by their bare names ("window.h") and the
# platform's as "platform/pc.h", so the package puts include/quartz on the
# path; <quartz/window.h> works as well.
target_include_directories(platform INTERFACE
    $<INSTALL_INTERFACE:${quartz_include_dir}> $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
# Installed archives carry the toolkit's name, not a generic one.
set_target_properties(platform PROPERTIES OUTPUT_NAME quartz_platform)
set_target_properties(screen PROPERTIES OUTPUT_NAME quartz_screen)
set_target_properties(quartz_core PROPERTIES EXPORT_NAME core)
set_target_properties(quartz_controls PROPERTIES EXPORT_NAME controls)
set_target_properties(quartz_dialogs PROPERTIES EXPORT_NAME dialogs)
install(TARGETS quartz quartz_dialogs quartz_controls quartz_core screen platform
    EXPORT quartz-targets
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT toolkit)

# The public headers of the toolkit and the screen layer: every header in
# include/ but those of the shell and the message catalog, whose modules
# live in shell/ and nls/.
file(GLOB public_headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/include/*.h)
foreach(header ${public_headers})
    get_filename_component(module ${header} NAME_WE)
    if(NOT EXISTS ${CMAKE_SOURCE_DIR}/shell/${module}.cpp
            AND NOT EXISTS ${CMAKE_SOURCE_DIR}/nls/${module}.cpp)
        install(FILES ${header} DESTINATION ${quartz_include_dir} COMPONENT toolkit)
    endif()
endforeach()
# From the platform, what a program needs to run the toolkit on the
# scripted console, as the tests do.
install(FILES
    ${CMAKE_SOURCE_DIR}/platform/console.h
    ${CMAKE_SOURCE_DIR}/platform/keycodes.h
    ${CMAKE_SOURCE_DIR}/platform/pc.h
    ${CMAKE_SOURCE_DIR}/platform/scripted_console.h
    DESTINATION ${quartz_include_dir}/platform COMPONENT toolkit)

set(quartz_package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/quartz)
install(EXPORT quartz-targets NAMESPACE quartz:: DESTINATION ${quartz_package_dir}
    COMPONENT toolkit)
configure_package_config_file(${CMAKE_SOURCE_DIR}/cmake/quartzConfig.cmake.in
    ${CMAKE_BINARY_DIR}/quartzConfig.cmake INSTALL_DESTINATION ${quartz_package_dir})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/quartzConfigVersion.cmake
    VERSION ${PROJECT_VERSION} COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_BINARY_DIR}/quartzConfig.cmake ${CMAKE_BINARY_DIR}/quartzConfigVersion.cmake
    DESTINATION ${quartz_package_dir} COMPONENT toolkit)

# cpack -G DEB: one Debian package of everything above.
set(CPACK_PACKAGE_NAME kestrel)
set(CPACK_PACKAGE_VENDOR "KESTREL")
set(CPACK_PACKAGE_CONTACT "KESTREL developers <kestrel@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "DOS-style text-mode shell and file manager, with the QUARTZ toolkit")
set(CPACK_PACKAGE_DESCRIPTION "A full-screen text-mode shell in the DOS tradition - a desktop menu,
a file manager and a command runner - for the terminal, with QUARTZ, its
object-oriented text UI toolkit, as static libraries and a CMake package.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY kestrel)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
find_program(KESTREL_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(KESTREL_DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libncursesw6, libtinfo6")
endif()
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "libncurses-dev")
include(CPack)
