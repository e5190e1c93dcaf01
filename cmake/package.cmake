# cpack -G DEB: two Debian packages from the two install components,
# "kestrel" (the programs) and "libquartz-dev" (the toolkit for programmers),
# neither depending on the other. Both are stripped unless
# KESTREL_PACKAGE_DEBUG_SYMBOLS is on; the programs' libraries are found by
# dpkg-shlibdeps.
option(KESTREL_PACKAGE_DEBUG_SYMBOLS "Keep the debugging symbols in the Debian packages" OFF)

set(CPACK_PACKAGE_NAME kestrel)
set(CPACK_PACKAGE_VENDOR "KESTREL project")
# The project, not a person, maintains the packages (doc/changelog names it
# the same way); bugs go where the README says.
set(CPACK_PACKAGE_CONTACT "KESTREL project <kestrel@kestrel.invalid>")
set(CPACK_PACKAGE_INSTALL_DIRECTORY kestrel)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
if(NOT KESTREL_PACKAGE_DEBUG_SYMBOLS)
    set(CPACK_STRIP_FILES TRUE)
endif()

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL programs toolkit)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SOURCE kestrel)

set(CPACK_DEBIAN_PROGRAMS_PACKAGE_NAME kestrel)
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_SECTION utils)
set(CPACK_COMPONENT_PROGRAMS_DESCRIPTION "DOS-style text-mode shell and file manager
KESTREL is a full-screen text-mode shell in the DOS tradition for the
terminal: a desktop menu, a file manager and a command runner. The file
manager copies, moves, renames and deletes files and whole directory
trees, changes their DOS attributes and filters the listing by them.
Host directories serve as DOS drives.
.
The package also holds quartz-demo, a tour of the QUARTZ toolkit's
windows, dialogs and controls, and eventview, a test card of the
terminal's characters and colours with a log of its keys and mouse.")
find_program(KESTREL_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(KESTREL_DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PROGRAMS_PACKAGE_SHLIBDEPS ON)
else()
    set(CPACK_DEBIAN_PROGRAMS_PACKAGE_DEPENDS "libc6, libgcc-s1, libstdc++6, libncursesw6, libtinfo6")
endif()

set(CPACK_DEBIAN_TOOLKIT_PACKAGE_NAME libquartz-dev)
set(CPACK_DEBIAN_TOOLKIT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_TOOLKIT_PACKAGE_DEPENDS libncurses-dev)
set(CPACK_COMPONENT_TOOLKIT_DESCRIPTION "QUARTZ text UI toolkit - development files
QUARTZ is the object-oriented text user interface toolkit of the KESTREL
shell: a colour text screen, mouse and keyboard, overlapping windows with
a window manager, controls (buttons, text fields, list boxes, menus,
scroll bars, sliders, trees) and ready-made dialogs.
.
This package holds its headers, static libraries and CMake package
(find_package(quartz), target quartz::quartz), with a scripted console
for testing programs without a terminal.")

include(CPack)
