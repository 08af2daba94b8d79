# Where an installation puts things, relative to its prefix. The programs
# go to bin/; the shared substitute and the graphics modules to a library
# folder of the project's own, so that nothing else links against them by
# accident. Each installed file finds the substitute through an RPATH
# relative to itself ($ORIGIN), so an installation works from any prefix
# without LD_LIBRARY_PATH.
set(SAVERS_INSTALL_LIBDIR lib/palette-savers)
set(SAVERS_INSTALL_MODULEDIR ${SAVERS_INSTALL_LIBDIR}/modules)

# savers_install_rpath(VAR from_dir): the RPATH that leads from a file
# installed in from_dir (relative to the prefix) to the substitute.
function(savers_install_rpath var from_dir)
  file(RELATIVE_PATH rel /prefix/${from_dir} /prefix/${SAVERS_INSTALL_LIBDIR})
  string(REGEX REPLACE "/$" "" rel "${rel}")
  if(rel STREQUAL "")
    set(${var} "$ORIGIN" PARENT_SCOPE)
  else()
    set(${var} "$ORIGIN/${rel}" PARENT_SCOPE)
  endif()
endfunction()

# savers_install_program(target): a program in bin/, finding the substitute.
function(savers_install_program target)
  savers_install_rpath(rpath ${CMAKE_INSTALL_BINDIR})
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "${rpath}")
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  set_property(GLOBAL APPEND PROPERTY SAVERS_INSTALLED_PROGRAMS ${target})
endfunction()
