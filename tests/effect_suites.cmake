# The suites of one declared effect (add_effect), from its declaration: the
# sources are in tests/<e>/ (the module suite's in tests/module/).
#   <e>_engine_tests32, <e>_engine_tests16 (with a 16-bit saver): the hooks
#     driven on a window of the substitute (the effect canvas), against each
#     build of the engine, its pieces and the 16-bit saver's pieces;
#   <e>_saver_tests: the shell with the effect's saver data and resources,
#     run by the screen-saver library without a display, beside its
#     programs (<PROGRAM>_PATH; on a display: tests/savers).
function(add_effect_suites e)
  set(dir ${PROJECT_SOURCE_DIR}/tests/${e})
  effect_property(program32 ${e} PROGRAM32)
  effect_property(program16 ${e} PROGRAM16)
  effect_property(pieces ${e} PIECES)
  effect_property(pieces16 ${e} PIECES16)
  effect_property(call_log ${e} GDI_CALL_LOG)
  effect_property(engine_tests ${e} ENGINE_TESTS)
  effect_property(saver_tests ${e} SAVER_TESTS)

  set(variants 32)
  if(program16)
    list(APPEND variants 16)
  endif()
  foreach(bits ${variants})
    set(sources ${engine_tests})
    effect_property(own_sources ${e} ENGINE_TESTS${bits})
    if(own_sources)
      set(sources ${own_sources})
    endif()
    if(NOT sources)
      continue()
    endif()
    list(TRANSFORM sources PREPEND ${dir}/)
    effect_property(prefix ${e} ENGINE_PREFIX${bits})
    if(NOT prefix)
      set(prefix ${e}${bits}.)
    endif()
    set(target ${e}_engine_tests${bits})
    effect_objects(objects ${bits} ${e} ${pieces} ${pieces16})
    add_executable(${target} ${sources} ${objects})
    saver_variant_options(${target} ${bits})
    add_support_sources(${target} effect_canvas)
    if(call_log)
      add_gdi_call_log(${target})
    endif()
    target_link_libraries(${target} PRIVATE palette${bits} platform test_support GTest::gtest_main)
    gtest_discover_tests(${target} TEST_PREFIX "${prefix}")
  endforeach()

  if(saver_tests)
    list(TRANSFORM saver_tests PREPEND ${dir}/)
    effect_property(prefix ${e} SAVER_PREFIX)
    if(NOT prefix)
      set(prefix ${e}_saver.)
    endif()
    set(target ${e}_saver_tests)
    saver_program_sources(program_sources ${e})
    effect_saver_objects(objects ${e} 32)
    add_executable(${target} ${saver_tests} $<TARGET_OBJECTS:shell32> ${objects}
                             ${program_sources})
    saver_variant_options(${target} 32)
    add_support_sources(${target} saver_run)
    if(call_log)
      add_gdi_call_log(${target})
    endif()
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/platform
                                                 ${PROJECT_SOURCE_DIR}/platform/common)
    program_paths(${target} ${program32} ${program16})
    target_link_libraries(${target} PRIVATE scrnsave_core palette32 platform test_support
                                            GTest::gtest_main)
    gtest_discover_tests(${target} TEST_PREFIX "${prefix}")
  endif()
endfunction()

# The module suite of a declared effect with a module, in tests/module/:
# the module frame, the palette engine and the effect with its pieces in
# their module variant, called as a host calls MODULE.
function(add_module_suite e)
  effect_property(module ${e} MODULE)
  effect_property(sources ${e} MODULE_TESTS)
  if(NOT module OR NOT sources)
    return()
  endif()
  effect_property(pieces ${e} PIECES)
  list(TRANSFORM sources PREPEND ${PROJECT_SOURCE_DIR}/tests/module/)
  set(target module_${module}_tests)
  effect_objects(objects ${MODULE_VARIANT} ${e} ${pieces})
  add_executable(${target} ${sources} ${PROJECT_SOURCE_DIR}/tests/module/module_call.cpp
                           $<TARGET_OBJECTS:module_frame> ${objects})
  saver_variant_options(${target} ${MODULE_VARIANT})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE palette${MODULE_VARIANT} platform test_support
                                          GTest::gtest_main)
  gtest_discover_tests(${target} TEST_PREFIX "module.${module}.")
endfunction()
