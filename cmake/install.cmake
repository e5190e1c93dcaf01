# What `cmake --install` puts under the prefix, in two components that
# make the two Debian packages (package.cmake): "programs" for users (the
# programs, their manual pages, the catalogs, the sample quartz.ini and the
# documents) and "toolkit" for programmers (the QUARTZ libraries, their
# headers, a CMake package - find_package(quartz), target quartz::quartz -
# and quartz(7)). The programs find their data relative to their own
# directory (bin/../share/kestrel), so these paths are fixed and an
# installed tree can be moved. Manual pages and the changelog are installed
# compressed from the build tree (layout.cmake).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# A stripped install (cmake --install --strip, and the packages) also
# drops what the plain strip leaves of the compiler's notes, as Debian's
# tools do; the files matching PATTERN under the prefix get strip's ARGN.
# Archives keep their symbol tables, which linking needs.
function(kestrel_install_strip component pattern)
    string(JOIN " " strip_arguments ${ARGN})
    set(code [[
        if(CMAKE_INSTALL_DO_STRIP)
            file(GLOB stripped "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/@pattern@")
            foreach(file ${stripped})
                execute_process(COMMAND "@CMAKE_STRIP@" --remove-section=.comment
                    --remove-section=.note @strip_arguments@ "${file}" COMMAND_ERROR_IS_FATAL ANY)
            endforeach()
        endif()
    ]])
    string(CONFIGURE "${code}" code @ONLY)
    install(CODE "${code}" COMPONENT ${component})
endfunction()

foreach(program kestrel quartz-demo eventview)
    if(TARGET ${program})
        install(TARGETS ${program} RUNTIME DESTINATION bin COMPONENT programs)
        kestrel_install_strip(programs bin/${program})
    endif()
endforeach()
foreach(page ${KESTREL_PROGRAM_PAGES})
    install(FILES ${CMAKE_BINARY_DIR}/share/man/man1/${page}.gz DESTINATION share/man/man1
        COMPONENT programs)
endforeach()
install(FILES ${catalogs} DESTINATION ${KESTREL_DATA_DIR}/nls COMPONENT programs)
install(FILES ${CMAKE_SOURCE_DIR}/doc/quartz.ini DESTINATION ${KESTREL_DATA_DIR} COMPONENT programs)

# Each package has its own copyright and changelog, as Debian wants of a
# package that does not depend on the other.
foreach(component_doc "programs|kestrel" "toolkit|libquartz-dev")
    string(REPLACE "|" ";" component_doc ${component_doc})
    list(GET component_doc 0 component)
    list(GET component_doc 1 doc_name)
    install(FILES ${CMAKE_SOURCE_DIR}/doc/copyright
        ${CMAKE_BINARY_DIR}/share/doc/kestrel/changelog.gz
        DESTINATION share/doc/${doc_name} COMPONENT ${component})
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION share/doc/kestrel COMPONENT programs)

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
kestrel_install_strip(toolkit "${CMAKE_INSTALL_LIBDIR}/libquartz_*.a"
    --strip-debug --enable-deterministic-archives)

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
foreach(page ${KESTREL_TOOLKIT_PAGES})
    install(FILES ${CMAKE_BINARY_DIR}/share/man/man7/${page}.gz DESTINATION share/man/man7
        COMPONENT toolkit)
endforeach()
