# Build variants of the system's code. Every saver source is built twice:
# as the 32-bit saver and, with BUILD_16BIT, as the 16-bit saver; the
# sources of an effect that is also a graphics module are built a third
# time, with BUILD_MODULE, as the module variant "module" (the flags are
# read in one place, effects/build_variant.h). One function per kind of
# target; a missing source or object library fails the configure or
# generate step.
set(SAVER_BITS 32 16)
set(MODULE_VARIANT module)

function(saver_variant_options target bits)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC platform)
  if(bits STREQUAL MODULE_VARIANT)
    # A module library exports its entry points only (EXPORT).
    target_compile_definitions(${target} PUBLIC BUILD_MODULE=1)
    set_target_properties(${target} PROPERTIES CXX_VISIBILITY_PRESET hidden
                                               VISIBILITY_INLINES_HIDDEN ON)
  elseif(bits STREQUAL 16)
    target_compile_definitions(${target} PUBLIC BUILD_16BIT=1)
  elseif(NOT bits STREQUAL 32)
    message(FATAL_ERROR "${target}: unknown build variant ${bits}")
  endif()
endfunction()

# add_effect_library(NAME name SOURCES ... [MODULE]): object libraries
# effect_<name>32 and effect_<name>16, and with MODULE effect_<name>module
# for the graphics modules.
function(add_effect_library)
  cmake_parse_arguments(ARG "MODULE" "NAME" "SOURCES" ${ARGN})
  if(NOT ARG_NAME OR NOT ARG_SOURCES)
    message(FATAL_ERROR "add_effect_library: NAME and SOURCES are required")
  endif()
  set(variants ${SAVER_BITS})
  if(ARG_MODULE)
    list(APPEND variants ${MODULE_VARIANT})
  endif()
  foreach(bits ${variants})
    add_library(effect_${ARG_NAME}${bits} OBJECT ${ARG_SOURCES})
    saver_variant_options(effect_${ARG_NAME}${bits} ${bits})
  endforeach()
endfunction()

# effect_objects(VAR BITS e1 e2 ...): the objects of the effect libraries
# effect_<e><bits> (BITS 32, 16 or module), for a program or a test that
# links them.
function(effect_objects var bits)
  set(objects)
  foreach(e ${ARGN})
    list(APPEND objects $<TARGET_OBJECTS:effect_${e}${bits}>)
  endforeach()
  set(${var} ${objects} PARENT_SCOPE)
endfunction()

# saver_program_sources(VAR effect): the saver data, the string resources
# and the dialog resources with the icon of one effect's saver programs,
# and the dialog templates every saver shares; all must exist.
function(saver_program_sources var effect)
  set(sources ${PROJECT_SOURCE_DIR}/effects/${effect}/saver_data.cpp
              ${PROJECT_SOURCE_DIR}/resources/${effect}_strings.cpp
              ${PROJECT_SOURCE_DIR}/resources/${effect}_dialogs.cpp
              ${PROJECT_SOURCE_DIR}/resources/saver_dialogs.cpp)
  foreach(source ${sources})
    if(NOT EXISTS ${source})
      message(FATAL_ERROR "saver ${effect}: missing ${source}")
    endif()
  endforeach()
  set(${var} ${sources} PARENT_SCOPE)
endfunction()

# add_saver(EFFECT e PROGRAM32 name [PROGRAM16 name] EFFECTS e1 e2 ...
# [EFFECTS16 e3 ...]): the saver programs of one effect: the shell, the
# palette engine, the effect object libraries (and those of EFFECTS16 in the
# 16-bit program only) and the effect's saver data and resources, on the
# screen-saver library substitute (scrnsave16 for the 16-bit program: an
# empty title, no preview).
function(add_saver)
  cmake_parse_arguments(ARG "" "EFFECT;PROGRAM32;PROGRAM16" "EFFECTS;EFFECTS16" ${ARGN})
  if(NOT ARG_EFFECT OR NOT ARG_PROGRAM32 OR NOT ARG_EFFECTS)
    message(FATAL_ERROR "add_saver: EFFECT, PROGRAM32 and EFFECTS are required")
  endif()
  saver_program_sources(sources ${ARG_EFFECT})
  foreach(bits ${SAVER_BITS})
    set(program ${ARG_PROGRAM${bits}})
    if(NOT program)
      continue()
    endif()
    set(effects ${ARG_EFFECTS})
    if(bits EQUAL 16)
      list(APPEND effects ${ARG_EFFECTS16})
    endif()
    effect_objects(objects ${bits} ${effects})
    add_executable(${program} $<TARGET_OBJECTS:shell${bits}> ${objects} ${sources})
    saver_variant_options(${program} ${bits})
    if(bits EQUAL 16)
      set(library scrnsave16)
      # The 16-bit program's exports, as dynamic symbols: the saver's two
      # procedures under the platform's names, and the library's dialog
      # procedures.
      target_link_options(${program} PRIVATE
        -Wl,--defsym=SCREENSAVERPROC=ScreenSaverProc
        -Wl,--defsym=SCREENSAVERCONFIGUREDIALOG=ScreenSaverConfigureDialog
        -Wl,--export-dynamic-symbol=SCREENSAVERPROC
        -Wl,--export-dynamic-symbol=SCREENSAVERCONFIGUREDIALOG
        -Wl,--export-dynamic-symbol=DLGCHANGEPASSWORD
        -Wl,--export-dynamic-symbol=DLGENTERPASSWORD)
    else()
      set(library scrnsave)
    endif()
    target_link_libraries(${program} PRIVATE ${library} palette${bits} platform)
    savers_install_program(${program})
    set_property(GLOBAL APPEND PROPERTY SAVERS_SAVER_PROGRAMS ${program})
  endforeach()
endfunction()

# module_program_sources(VAR module): the resource file of one graphics
# module (its control descriptions, texts and module header); it must exist.
function(module_program_sources var module)
  set(source ${PROJECT_SOURCE_DIR}/resources/${module}_module.cpp)
  if(NOT EXISTS ${source})
    message(FATAL_ERROR "module ${module}: missing ${source}")
  endif()
  set(${var} ${source} PARENT_SCOPE)
endfunction()

# add_module(NAME name EFFECTS e1 e2 ...): the graphics module library
# <name>.so in lib/ of the build tree: the module frame, the palette engine
# and the module variants of the effect object libraries, with the module's
# resources, on the shared substitute. It exports MODULE, WEP and LibMain.
function(add_module)
  cmake_parse_arguments(ARG "" "NAME" "EFFECTS" ${ARGN})
  if(NOT ARG_NAME OR NOT ARG_EFFECTS)
    message(FATAL_ERROR "add_module: NAME and EFFECTS are required")
  endif()
  if(NOT TARGET module_frame OR NOT TARGET palette${MODULE_VARIANT})
    message(FATAL_ERROR "add_module ${ARG_NAME}: the module frame and the palette engine's"
                        " module variant must be defined first")
  endif()
  module_program_sources(sources ${ARG_NAME})
  effect_objects(objects ${MODULE_VARIANT} ${ARG_EFFECTS})
  add_library(${ARG_NAME} MODULE $<TARGET_OBJECTS:module_frame> ${objects} ${sources})
  saver_variant_options(${ARG_NAME} ${MODULE_VARIANT})
  target_link_libraries(${ARG_NAME} PRIVATE palette${MODULE_VARIANT} platform)
  set_target_properties(${ARG_NAME} PROPERTIES PREFIX ""
                        LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
  # Every symbol the module needs must be there when it is built, not when
  # a host loads it.
  target_link_options(${ARG_NAME} PRIVATE LINKER:--no-undefined)
  # Installed in a folder of the modules' own, beside the substitute.
  savers_install_rpath(rpath ${SAVERS_INSTALL_MODULEDIR})
  set_target_properties(${ARG_NAME} PROPERTIES INSTALL_RPATH "${rpath}")
  install(TARGETS ${ARG_NAME} LIBRARY DESTINATION ${SAVERS_INSTALL_MODULEDIR})
endfunction()
