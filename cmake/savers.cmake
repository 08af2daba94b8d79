# Build variants of the system's code. Every saver source is built twice:
# as the 32-bit saver and, with BUILD_16BIT, as the 16-bit saver; the
# sources of an effect that is also a graphics module are built a third
# time, with BUILD_MODULE, as the module variant "module" (the flags are
# read in one place, platform/include/build_variant.h). One function per kind of
# target; a missing source or object library fails the configure or
# generate step.
set(SAVER_BITS 32 16)
set(MODULE_VARIANT module)

# variant_flag(target bits scope): the build flag of a variant (32, 16 or
# module), the one place it is set; code reads it through build_variant.h.
function(variant_flag target bits scope)
  if(bits STREQUAL MODULE_VARIANT)
    target_compile_definitions(${target} ${scope} BUILD_MODULE=1)
  elseif(bits STREQUAL 16)
    target_compile_definitions(${target} ${scope} BUILD_16BIT=1)
  elseif(NOT bits STREQUAL 32)
    message(FATAL_ERROR "${target}: unknown build variant ${bits}")
  endif()
endfunction()

# The system's include path: its own folders, reached as "shell/...",
# "effects/..." and so on through links in the build tree, and from the
# substitute platform/include only (through the platform target), so that
# no system source can include a header of the substitute's internals.
set(SYSTEM_FOLDERS shell palette effects module resources)
set(SYSTEM_INCLUDE_DIR ${PROJECT_BINARY_DIR}/system_include)
file(MAKE_DIRECTORY ${SYSTEM_INCLUDE_DIR})
foreach(folder ${SYSTEM_FOLDERS})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${SYSTEM_INCLUDE_DIR}/${folder} SYMBOLIC)
endforeach()

function(saver_variant_options target bits)
  target_include_directories(${target} PUBLIC ${SYSTEM_INCLUDE_DIR})
  target_link_libraries(${target} PUBLIC platform)
  variant_flag(${target} ${bits} PUBLIC)
  if(bits STREQUAL MODULE_VARIANT)
    # A module library exports its entry points only (EXPORT).
    set_target_properties(${target} PROPERTIES CXX_VISIBILITY_PRESET hidden
                                               VISIBILITY_INLINES_HIDDEN ON)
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
  # Installed in a folder of the modules' own, beside the substitute; in
  # the build tree, lib/ holds the substitute's folder. The RPATH has the
  # way from either.
  savers_install_rpath(${ARG_NAME} ${SAVERS_INSTALL_MODULEDIR} ${CMAKE_BINARY_DIR}/lib)
  install(TARGETS ${ARG_NAME} LIBRARY DESTINATION ${SAVERS_INSTALL_MODULEDIR})
endfunction()

# ---- One declaration per effect -------------------------------------------------
# add_effect(NAME e SOURCES ...
#            [PIECES p ...] [PIECES16 p ...]
#            PROGRAM32 name [PROGRAM16 name] [MODULE name]
#            LABEL text DESCRIPTION text ORDER n
#            [ENGINE_TESTS src ...] [ENGINE_TESTS16 src ...] [SAVER_TESTS src ...]
#            [MODULE_TESTS src ...] [GDI_CALL_LOG] [BENCH src ...] [BENCH16]
#            [ENGINE_PREFIX32 p] [ENGINE_PREFIX16 p] [SAVER_PREFIX p])
# Everything one effect brings, in its own folder's CMakeLists.txt:
#   SOURCES       the effect's engine: object libraries effect_<e>32, effect_<e>16
#                 and, with MODULE, effect_<e>module
#   PIECES        shared pieces of other effects that every build links
#                 (add_effect_library: dib_indices, empty_allocate, ...);
#                 PIECES16 those that the 16-bit saver alone links
#   PROGRAM32     the 32-bit saver; PROGRAM16 the 16-bit saver; MODULE the
#                 graphics module library (add_saver, add_module)
#   LABEL         the name the X screen-saver daemon's settings show for the
#                 32-bit saver (the 16-bit saver goes by its program name);
#                 DESCRIPTION what it draws (dist/: the daemon's
#                 descriptions and the manual page)
#   ORDER         where the effect comes in the lists (1, 2, ...): the order
#                 in which the documentation and the daemon's list show them
#   ENGINE_TESTS  the engine suite in tests/<e>/, against every saver build
#                 of the engine (ENGINE_TESTS16: the 16-bit build's own
#                 sources, when they differ); SAVER_TESTS the saver run by
#                 the screen-saver library; MODULE_TESTS (in tests/module/)
#                 the module's suite, called as a host calls it; with
#                 GDI_CALL_LOG the engine and saver suites log drawing calls
#   *_PREFIX      the suites' test-name prefixes (defaults <e>32., <e>16.,
#                 <e>_saver.)
#   BENCH         the benchmark <e>_bench in bench/<e>/, on the effect canvas
#                 with the engine as the engine suite links it; BENCH16
#                 also <e>16_bench against the 16-bit build
# The declaration fills the global lists SAVER_EFFECTS, SAVER_PROGRAMS32,
# SAVER_PROGRAMS16 and SAVER_MODULES, which the host, the suites over all
# savers or all modules, the documentation check and the scripts read.
set(effect_single_options NAME PROGRAM32 PROGRAM16 MODULE ENGINE_PREFIX32 ENGINE_PREFIX16
                          SAVER_PREFIX LABEL DESCRIPTION ORDER)
set(effect_list_options SOURCES PIECES PIECES16 ENGINE_TESTS ENGINE_TESTS16 SAVER_TESTS
                        MODULE_TESTS BENCH)
function(add_effect)
  cmake_parse_arguments(ARG "GDI_CALL_LOG;BENCH16" "${effect_single_options}" "${effect_list_options}"
                        ${ARGN})
  if(NOT ARG_NAME OR NOT ARG_SOURCES OR NOT ARG_PROGRAM32 OR NOT ARG_LABEL OR NOT ARG_DESCRIPTION
     OR NOT ARG_ORDER MATCHES "^[1-9][0-9]?[0-9]?$")
    message(FATAL_ERROR "add_effect: NAME, SOURCES, PROGRAM32, LABEL, DESCRIPTION and ORDER"
                        " (1 to 999) are required")
  endif()
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "add_effect ${ARG_NAME}: unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  set(e ${ARG_NAME})
  get_property(known GLOBAL PROPERTY SAVER_EFFECTS)
  if(e IN_LIST known)
    message(FATAL_ERROR "add_effect: ${e} is declared twice")
  endif()
  if(ARG_MODULE)
    add_effect_library(NAME ${e} SOURCES ${ARG_SOURCES} MODULE)
  else()
    add_effect_library(NAME ${e} SOURCES ${ARG_SOURCES})
  endif()
  set(saver_args EFFECT ${e} PROGRAM32 ${ARG_PROGRAM32} EFFECTS ${e} ${ARG_PIECES})
  if(ARG_PROGRAM16)
    list(APPEND saver_args PROGRAM16 ${ARG_PROGRAM16} EFFECTS16 ${ARG_PIECES16})
  endif()
  add_saver(${saver_args})
  if(ARG_MODULE)
    add_module(NAME ${ARG_MODULE} EFFECTS ${e} ${ARG_PIECES})
  endif()

  set_property(GLOBAL APPEND PROPERTY SAVER_EFFECTS ${e})
  # What the suites and the other lists need, by effect.
  foreach(option ${effect_single_options} ${effect_list_options} GDI_CALL_LOG BENCH16)
    set_property(GLOBAL PROPERTY EFFECT_${e}_${option} "${ARG_${option}}")
  endforeach()
  set_property(GLOBAL PROPERTY EFFECT_${e}_DIR ${CMAKE_CURRENT_SOURCE_DIR})
endfunction()

# order_effects(): once every effect is declared, SAVER_EFFECTS in the
# effects' ORDER, and the lists of programs and modules in that order.
function(order_effects)
  get_property(effects GLOBAL PROPERTY SAVER_EFFECTS)
  set(keyed)
  foreach(e ${effects})
    effect_property(order ${e} ORDER)
    math(EXPR key "${order} + 1000")
    list(APPEND keyed ${key}:${e})
  endforeach()
  list(SORT keyed)
  set(ordered)
  set(programs32)
  set(programs16)
  set(modules)
  foreach(entry ${keyed})
    string(REGEX REPLACE "^[0-9]+:" "" e ${entry})
    list(APPEND ordered ${e})
    effect_property(program32 ${e} PROGRAM32)
    effect_property(program16 ${e} PROGRAM16)
    effect_property(module ${e} MODULE)
    list(APPEND programs32 ${program32})
    list(APPEND programs16 ${program16})
    list(APPEND modules ${module})
  endforeach()
  set_property(GLOBAL PROPERTY SAVER_EFFECTS ${ordered})
  set_property(GLOBAL PROPERTY SAVER_PROGRAMS32 ${programs32})
  set_property(GLOBAL PROPERTY SAVER_PROGRAMS16 ${programs16})
  set_property(GLOBAL PROPERTY SAVER_MODULES ${modules})
endfunction()

# effect_property(VAR e option): what add_effect was told for option.
function(effect_property var e option)
  get_property(value GLOBAL PROPERTY EFFECT_${e}_${option})
  set(${var} "${value}" PARENT_SCOPE)
endfunction()

# saver_programs(VAR): every declared saver program, 32-bit and 16-bit.
function(saver_programs var)
  get_property(p32 GLOBAL PROPERTY SAVER_PROGRAMS32)
  get_property(p16 GLOBAL PROPERTY SAVER_PROGRAMS16)
  set(${var} ${p32} ${p16} PARENT_SCOPE)
endfunction()

# effect_saver_objects(VAR e bits): the effect objects of e's saver program
# of that build (32 or 16).
function(effect_saver_objects var e bits)
  effect_property(pieces ${e} PIECES)
  set(effects ${e} ${pieces})
  if(bits EQUAL 16)
    effect_property(pieces16 ${e} PIECES16)
    list(APPEND effects ${pieces16})
  endif()
  effect_objects(objects ${bits} ${effects})
  set(${var} ${objects} PARENT_SCOPE)
endfunction()

# program_paths(target program ...): <PROGRAM>_PATH, the program's file, for
# each program (upper case), and the programs built before target.
function(program_paths target)
  foreach(program ${ARGN})
    string(TOUPPER ${program} name)
    target_compile_definitions(${target} PRIVATE ${name}_PATH="$<TARGET_FILE:${program}>")
  endforeach()
  add_dependencies(${target} ${ARGN})
endfunction()
