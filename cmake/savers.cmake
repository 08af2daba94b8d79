# Build variants of the system's code. Every saver source is built twice:
# as the 32-bit saver and, with BUILD_16BIT, as the 16-bit saver.
set(SAVER_BITS 32 16)

function(saver_variant_options target bits)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC platform)
  if(bits EQUAL 16)
    target_compile_definitions(${target} PUBLIC BUILD_16BIT=1)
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

# add_saver_program(TARGET name BITS 32|16 EFFECTS e1 e2 ... SOURCES ...):
# (SOURCES: the effect's saver data, effects/<e>/saver_data.cpp, and its
# string resources, resources/<e>_strings.cpp)
# one saver program: the shell, the palette engine, the effect object
# libraries and the program's own sources (its resources), on the
# screen-saver library substitute.
function(add_saver_program)
  cmake_parse_arguments(ARG "" "TARGET;BITS" "EFFECTS;SOURCES" ${ARGN})
  set(objects $<TARGET_OBJECTS:shell${ARG_BITS}>)
  foreach(e ${ARG_EFFECTS})
    list(APPEND objects $<TARGET_OBJECTS:effect_${e}${ARG_BITS}>)
  endforeach()
  add_executable(${ARG_TARGET} ${objects} ${ARG_SOURCES})
  saver_variant_options(${ARG_TARGET} ${ARG_BITS})
  if(ARG_BITS EQUAL 16)
    set(library scrnsave16)  # the 16-bit library: empty title, no preview
  else()
    set(library scrnsave)
  endif()
  target_link_libraries(${ARG_TARGET} PRIVATE ${library} palette${ARG_BITS} platform)
endfunction()
