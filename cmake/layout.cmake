# The build tree is laid out as an installed one: the programs in bin/
# (build/<program> is a link to bin/<program>), the catalogs and the sample
# quartz.ini in share/kestrel/, the compressed manual pages in share/man/
# and the compressed changelog in share/doc/kestrel/. A program finds its
# data from its own path (bin/../share/kestrel), so the one in the build
# tree speaks the user's language as the installed one does. Each file is
# made again when its source changes; install.cmake installs from here what
# is made here.

set(KESTREL_DATA_DIR share/kestrel)
find_program(KESTREL_GZIP gzip REQUIRED)

set(layout_outputs "")

# SOURCE copied to DESTINATION, a path in the build tree.
function(kestrel_layout_copy source destination)
    set(output ${CMAKE_BINARY_DIR}/${destination})
    add_custom_command(OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -E copy ${source} ${output}
        DEPENDS ${source} VERBATIM)
    set(layout_outputs ${layout_outputs} ${output} PARENT_SCOPE)
endfunction()

# SOURCE compressed as DESTINATION.gz, as Debian keeps manual pages and
# changelogs: at the highest level, without a time stamp or a name, so the
# same source makes the same bytes.
function(kestrel_layout_gzip source destination)
    set(plain ${CMAKE_BINARY_DIR}/${destination})
    add_custom_command(OUTPUT ${plain}.gz
        COMMAND ${CMAKE_COMMAND} -E copy ${source} ${plain}
        COMMAND ${KESTREL_GZIP} -9nf ${plain}
        DEPENDS ${source} VERBATIM)
    set(layout_outputs ${layout_outputs} ${plain}.gz PARENT_SCOPE)
endfunction()

file(GLOB catalogs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/nls/catalogs/KESTREL.*)
foreach(catalog ${catalogs})
    get_filename_component(catalog_name ${catalog} NAME)
    kestrel_layout_copy(${catalog} ${KESTREL_DATA_DIR}/nls/${catalog_name})
endforeach()
kestrel_layout_copy(${CMAKE_SOURCE_DIR}/doc/quartz.ini ${KESTREL_DATA_DIR}/quartz.ini)

# The manual pages: the programs' in section 1, the toolkit's in section 7.
set(KESTREL_PROGRAM_PAGES kestrel.1 quartz-demo.1 eventview.1)
set(KESTREL_TOOLKIT_PAGES quartz.7)
foreach(page ${KESTREL_PROGRAM_PAGES} ${KESTREL_TOOLKIT_PAGES})
    string(REGEX REPLACE "^.*\\." "" section ${page})
    kestrel_layout_gzip(${CMAKE_SOURCE_DIR}/doc/${page} share/man/man${section}/${page})
endforeach()
kestrel_layout_gzip(${CMAKE_SOURCE_DIR}/doc/changelog share/doc/kestrel/changelog)

add_custom_target(build_tree_data ALL DEPENDS ${layout_outputs})

# Every program of the top directory: built with its data, and reached as
# build/<program> as well.
get_property(layout_targets DIRECTORY PROPERTY BUILDSYSTEM_TARGETS)
foreach(target ${layout_targets})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL EXECUTABLE)
        add_dependencies(${target} build_tree_data)
        file(CREATE_LINK bin/${target} ${CMAKE_BINARY_DIR}/${target} SYMBOLIC)
    endif()
endforeach()
