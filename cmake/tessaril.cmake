# Helpers shared by the folders' CMake files.

# Sources of a folder, found again whenever a file is added.
function(tessaril_sources out dir)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.c)
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# The system's folders (everything above the platform but the custom-control
# library) become one static library; main.cpp of the shell stays out of it.
function(tessaril_system_library)
  set(all)
  foreach(dir common font outline document shell editor kerning exchange)
    tessaril_sources(src ${dir})
    list(FILTER src EXCLUDE REGEX "/shell/main\\.cpp$")
    list(APPEND all ${src})
  endforeach()
  if(TARGET tessaril_resources_gen)
    list(APPEND all $<TARGET_PROPERTY:tessaril_resources_gen,TESSARIL_GENERATED>)
  endif()
  if(NOT all)
    set(all ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(tessaril_system STATIC ${all})
  target_include_directories(tessaril_system PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(tessaril_system PUBLIC platform)
  if(TARGET tessaril_resources_gen)
    # The resources are made in another folder; nothing references their
    # object, so the anchor symbol keeps it in every program that links the library.
    add_dependencies(tessaril_system tessaril_resources_gen)
    get_target_property(anchor tessaril_resources_gen TESSARIL_ANCHOR)
    if(anchor)
      target_link_options(tessaril_system INTERFACE "LINKER:--undefined=${anchor}")
    endif()
  endif()
endfunction()
