# Build variants of the system's code. Every saver source is built twice:
# as the 32-bit saver and, with BUILD_16BIT, as the 16-bit saver (the flag
# is read in one place, effects/build_variant.h). One function per kind of
# target; a missing source or object library fails the configure or
# generate step.
set(SAVER_BITS 32 16)

function(saver_variant_options target bits)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC platform)
  if(bits EQUAL 16)
    target_compile_definitions(${target} PUBLIC BUILD_16BIT=1)
  elseif(NOT bits EQUAL 32)
    message(FATAL_ERROR "${target}: unknown build variant ${bits}")
  endif()
endfunction()

# add_effect_library(NAME name SOURCES ...): object libraries
# effect_<name>32 and effect_<name>16.
function(add_effect_library)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES" ${ARGN})
  foreach(bits ${SAVER_BITS})
    add_library(effect_${ARG_NAME}${bits} OBJECT ${ARG_SOURCES})
    saver_variant_options(effect_${ARG_NAME}${bits} ${bits})
  endforeach()
endfunction()

# effect_objects(VAR BITS e1 e2 ...): the objects of the effect libraries
# effect_<e><bits>, for a program or a test that links them.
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

# add_saver(EFFECT e PROGRAM32 name [PROGRAM16 name] EFFECTS e1 e2 ...): the
# saver programs of one effect: the shell, the palette engine, the effect
# object libraries and the effect's saver data and resources, on the
# screen-saver library substitute (scrnsave16 for the 16-bit program: an
# empty title, no preview).
function(add_saver)
  cmake_parse_arguments(ARG "" "EFFECT;PROGRAM32;PROGRAM16" "EFFECTS" ${ARGN})
  if(NOT ARG_EFFECT OR NOT ARG_PROGRAM32 OR NOT ARG_EFFECTS)
    message(FATAL_ERROR "add_saver: EFFECT, PROGRAM32 and EFFECTS are required")
  endif()
  saver_program_sources(sources ${ARG_EFFECT})
  foreach(bits ${SAVER_BITS})
    set(program ${ARG_PROGRAM${bits}})
    if(NOT program)
      continue()
    endif()
    effect_objects(objects ${bits} ${ARG_EFFECTS})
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
  endforeach()
endfunction()
