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
  target_compile_options(${name} PRIVATE ${HM_WARNINGS})
  if(ARGN)
    target_link_libraries(${name} PUBLIC ${ARGN})
  endif()
  file(REAL_PATH ${dir} folder BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
  hm_layer_includes(${name} ${folder} ${ARGN})
  hm_precompile(${name})
  set_property(GLOBAL APPEND PROPERTY HM_ALL_LIBS ${name})
endfunction()

# hm_layer_includes(TARGET FOLDER [DEPS ...]): TARGET's sources in FOLDER see their own
# folder and those of the libraries they link (and what those link), nothing else: its
# include path is a tree of links, build/layers/TARGET/engine/core -> engine/core and so on,
# in place of the repository root. An include of a layer above fails to compile. The
# layering test compares these trees with the table in docs/engine/layers.md.
function(hm_layer_includes target folder)
  file(RELATIVE_PATH own ${PROJECT_SOURCE_DIR} ${folder})
  set(folders ${own})
  foreach(dep IN LISTS ARGN)
    if(dep MATCHES "^hm_" AND TARGET ${dep})
      get_property(below TARGET ${dep} PROPERTY HM_LAYER_FOLDERS)
      list(APPEND folders ${below})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES folders)
  list(SORT folders)
  set_property(TARGET ${target} PROPERTY HM_LAYER_FOLDERS ${folders})
  set(tree ${PROJECT_BINARY_DIR}/layers/${target})
  file(REMOVE_RECURSE ${tree})
  foreach(f IN LISTS folders)
    get_filename_component(parent ${tree}/${f} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${f} ${tree}/${f} SYMBOLIC)
  endforeach()
  target_include_directories(${target} PRIVATE ${tree})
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
