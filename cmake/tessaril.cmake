# Helpers shared by the folders' CMake files.
include(${CMAKE_CURRENT_LIST_DIR}/layers.cmake)

# Sources of a folder, found again whenever a file is added.
function(tessaril_sources out dir)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.c)
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# One static library per layer above the custom controls (tessaril_common,
# tessaril_font, ... tessaril_shell), each linking only the layer below it,
# so that a call upwards fails to link. main.cpp of the shell stays out; the
# resources go with the shell. tessaril_system stands for all of them.
function(tessaril_system_library)
  set(below platform)
  foreach(layer ${TESSARIL_LAYERS})
    if(layer STREQUAL "platform" OR layer STREQUAL "controls")
      continue()
    endif()
    set(all)
    foreach(dir ${TESSARIL_LAYER_${layer}})
      tessaril_sources(src ${dir})
      list(FILTER src EXCLUDE REGEX "/shell/main\\.cpp$")
      list(APPEND all ${src})
    endforeach()
    if(layer STREQUAL "shell" AND TARGET tessaril_resources_gen)
      list(APPEND all $<TARGET_PROPERTY:tessaril_resources_gen,TESSARIL_GENERATED>)
    endif()
    if(NOT all)
      set(all ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
    endif()
    set(lib tessaril_${layer})
    add_library(${lib} STATIC ${all})
    target_include_directories(${lib} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${lib} PUBLIC ${below})
    set(below ${lib})
  endforeach()
  if(TARGET tessaril_resources_gen)
    # The resources are made in another folder; nothing references their
    # object, so the anchor symbol keeps it in every program that links the library.
    add_dependencies(tessaril_shell tessaril_resources_gen)
    get_target_property(anchor tessaril_resources_gen TESSARIL_ANCHOR)
    if(anchor)
      target_link_options(tessaril_shell INTERFACE "LINKER:--undefined=${anchor}")
    endif()
  endif()
  add_library(tessaril_system INTERFACE)
  target_link_libraries(tessaril_system INTERFACE ${below})
endfunction()
