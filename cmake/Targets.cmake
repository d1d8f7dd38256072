# Every library of ours is an OBJECT library: components register themselves from static
# initialisers, and object files, unlike archive members, are never dropped by the linker.
# Object files reach only the targets that link the library directly, so programs link
# the whole set through hm_link_engine / hm_link_game.

# hm_library(NAME DIR [DEPS ...]): the sources of DIR (recursive).
function(hm_library name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT sources)
    # A subsystem whose folder is still being started: an empty unit keeps the build going.
    set(empty ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${empty} "// ${name} has no sources yet.\n")
    set(sources ${empty})
  endif()
  add_library(${name} OBJECT ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${HM_WARNINGS})
  if(ARGN)
    target_link_libraries(${name} PUBLIC ${ARGN})
  endif()
  set_property(GLOBAL APPEND PROPERTY HM_ALL_LIBS ${name})
endfunction()

# Links every engine subsystem into TARGET.
function(hm_link_engine target)
  get_property(libs GLOBAL PROPERTY HM_ENGINE_LIBS)
  target_link_libraries(${target} PRIVATE ${libs})
endfunction()

# Links the engine and the whole game into TARGET.
function(hm_link_game target)
  hm_link_engine(${target})
  target_link_libraries(${target} PRIVATE hm_game)
endfunction()
