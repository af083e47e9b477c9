# Fails when a file of a system folder includes a header of a folder that is
# not below its own (tests, tools and benchmarks are not system folders).
#   cmake -DSOURCE_DIR=<top of the source tree> -P check_includes.cmake
include(${CMAKE_CURRENT_LIST_DIR}/layers.cmake)

set(rank 0)
foreach(layer ${TESSARIL_LAYERS})
  foreach(folder ${TESSARIL_LAYER_${layer}})
    set(RANK_${folder} ${rank})
  endforeach()
  math(EXPR rank "${rank} + 1")
endforeach()

set(faults 0)
foreach(layer ${TESSARIL_LAYERS})
  foreach(folder ${TESSARIL_LAYER_${layer}})
    file(GLOB_RECURSE files ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp
         ${SOURCE_DIR}/${folder}/*.c)
    foreach(file ${files})
      file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
      foreach(line IN LISTS lines)
        # A ';' in a trailing comment splits the line; only the part with
        # the directive matters.
        if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\"")
          continue()
        endif()
        set(header ${CMAKE_MATCH_1})
        if(header MATCHES "^([^/]*)/")
          set(target ${CMAKE_MATCH_1})
        else()
          set(target ${folder}) # beside the including file
        endif()
        if(DEFINED RANK_${target} AND RANK_${target} LESS_EQUAL RANK_${folder})
          continue()
        endif()
        file(RELATIVE_PATH shown ${SOURCE_DIR} ${file})
        message("${shown}: includes \"${header}\", which is not below ${folder}/")
        math(EXPR faults "${faults} + 1")
      endforeach()
    endforeach()
  endforeach()
endforeach()

if(faults GREATER 0)
  message(FATAL_ERROR "${faults} includes point upwards or sideways")
endif()
