# Where an installation puts things, relative to its prefix. The programs
# go to bin/; the shared substitute and the graphics modules to a library
# folder of the project's own, so that nothing else links against them by
# accident. Each installed file finds the substitute through an RPATH
# relative to itself ($ORIGIN), so an installation works from any prefix
# without LD_LIBRARY_PATH.
set(SAVERS_INSTALL_LIBDIR lib/palette-savers)
set(SAVERS_INSTALL_MODULEDIR ${SAVERS_INSTALL_LIBDIR}/modules)

# The build tree keeps the same layout where the substitute is concerned:
# it is built into lib/palette-savers/ of the build tree, the programs into
# bin/, so that a program's RPATH holds in both. CMake would otherwise give
# each installed file a build-tree RPATH padded with empty entries, to be
# rewritten at install time, and the loader reads an empty entry as the
# current folder: a program of the build tree started in a folder holding
# a libm.so.6 would load it. So installed files are built with the RPATH
# they are installed with (BUILD_WITH_INSTALL_RPATH), and installing them
# copies them as they are.
set(SAVERS_BUILD_LIBDIR ${CMAKE_BINARY_DIR}/${SAVERS_INSTALL_LIBDIR})

# origin_path(VAR from to): "$ORIGIN", or "$ORIGIN/<the way from to>".
function(origin_path var from to)
  file(RELATIVE_PATH rel ${from} ${to})
  string(REGEX REPLACE "/$" "" rel "${rel}")
  if(rel STREQUAL "")
    set(${var} "$ORIGIN" PARENT_SCOPE)
  else()
    set(${var} "$ORIGIN/${rel}" PARENT_SCOPE)
  endif()
endfunction()

# savers_install_rpath(target install_dir build_dir): the RPATH of a file
# installed in install_dir (relative to the prefix) and built into
# build_dir: the way from each to the substitute, one entry when the two
# are the same.
function(savers_install_rpath target install_dir build_dir)
  origin_path(installed /prefix/${install_dir} /prefix/${SAVERS_INSTALL_LIBDIR})
  origin_path(built ${build_dir} ${SAVERS_BUILD_LIBDIR})
  set(rpath ${installed} ${built})
  list(REMOVE_DUPLICATES rpath)
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "${rpath}"
                                             BUILD_WITH_INSTALL_RPATH ON)
endfunction()

# savers_install_program(target): a program in bin/, finding the substitute.
function(savers_install_program target)
  savers_install_rpath(${target} ${CMAKE_INSTALL_BINDIR} ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  set_property(GLOBAL APPEND PROPERTY SAVERS_INSTALLED_PROGRAMS ${target})
endfunction()
