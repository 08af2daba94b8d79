# cmake -DBUILD_DIR=<build> -P scripts/suite_list.cmake
# Prints one line per GoogleTest program that ctest knows with more than one
# test (a test that ctest runs as "<program> --gtest_filter=..."):
#   <lock>|<working directory>|<program>|<environment, ';'-separated>
# <lock> is the program's RESOURCE_LOCK ("" when it has none). The programs
# come from `ctest -N -V`, their properties from ctest's JSON listing, read
# for each program's first test only (its tests share them).
if(NOT BUILD_DIR)
  message(FATAL_ERROR "BUILD_DIR is not set")
endif()
execute_process(COMMAND ${CMAKE_CTEST_COMMAND} --test-dir ${BUILD_DIR} -N -V
                OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ctest -N failed in ${BUILD_DIR}")
endif()
execute_process(COMMAND ${CMAKE_CTEST_COMMAND} --test-dir ${BUILD_DIR} --show-only=json-v1
                OUTPUT_VARIABLE json RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ctest --show-only failed in ${BUILD_DIR}")
endif()

# "<number>: Test command: <program> "--gtest_filter=..." ..." for every
# GoogleTest test, numbered from 1 as in the JSON listing.
string(REGEX MATCHALL "[0-9]+: Test command: [^ \n]+ \"--gtest_filter=" commands "${listing}")
set(programs "")
foreach(line IN LISTS commands)
  string(REGEX REPLACE "^([0-9]+): Test command: ([^ ]+) .*$" "\\1" number "${line}")
  string(REGEX REPLACE "^([0-9]+): Test command: ([^ ]+) .*$" "\\2" program "${line}")
  string(MAKE_C_IDENTIFIER "${program}" key)
  if(NOT DEFINED count_${key})
    list(APPEND programs "${program}")
    set(count_${key} 0)
    math(EXPR first_${key} "${number} - 1")
  endif()
  math(EXPR count_${key} "${count_${key}} + 1")
endforeach()

foreach(program IN LISTS programs)
  string(MAKE_C_IDENTIFIER "${program}" key)
  if(count_${key} LESS 2)
    continue()  # one test has no order to shuffle
  endif()
  set(lock "")
  set(directory "${BUILD_DIR}")
  set(environment "")
  string(JSON properties ERROR_VARIABLE none GET "${json}" tests ${first_${key}} properties)
  if(NOT none)
    string(JSON last LENGTH "${properties}")
    math(EXPR last "${last} - 1")
    foreach(i RANGE ${last})
      string(JSON name GET "${properties}" ${i} name)
      string(JSON type TYPE "${properties}" ${i} value)
      set(values "")
      if(type STREQUAL "ARRAY")
        string(JSON n LENGTH "${properties}" ${i} value)
        math(EXPR n "${n} - 1")
        foreach(j RANGE ${n})
          string(JSON value GET "${properties}" ${i} value ${j})
          list(APPEND values "${value}")
        endforeach()
      else()
        string(JSON values GET "${properties}" ${i} value)
      endif()
      if(name STREQUAL "RESOURCE_LOCK")
        set(lock "${values}")
      elseif(name STREQUAL "WORKING_DIRECTORY")
        set(directory "${values}")
      elseif(name STREQUAL "ENVIRONMENT")
        set(environment "${values}")
      endif()
    endforeach()
  endif()
  message("${lock}|${directory}|${program}|${environment}")
endforeach()
