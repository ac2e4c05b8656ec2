# The layers of the scene library, bottom up, each with the folders it is
# built from and what it links: the one list that the library's targets
# (fbxfilesdk/CMakeLists.txt), the include check (tests/layerincludes.cmake)
# and the class registry's builds, the library's and each layer test
# program's (tests/CMakeLists.txt), all read. A layer links the layers after
# ON, and through them the ones under those, and nothing else of the library:
# a call up the layers fails to link, and an include up them fails the check.
#
#   fbxsdk_layer(<name> DIRS <folder>... [ON <layer>...] [USES <package>...]
#                [REGISTRY <switch>] [TESTS <test folder>])
#
# DIRS: the folders under fbxfilesdk/ whose sources make the layer. USES: the
# outside libraries it links. REGISTRY: the KFBXREGISTRY_<switch> that brings
# the layer's classes into the class registry (kfbxregistry.cpp). TESTS: the
# folder under tests/ whose program tests it, when not the layer's name.
# The target of a layer is fbxfilesdk_<name>.
#
# Read in script mode too (cmake -P): only variables and functions here.
set(FBXSDK_LIBRARY_DIR ${CMAKE_CURRENT_LIST_DIR})
set(FBXSDK_LAYERS "")
set(FBXSDK_REGISTRY_SWITCHES "")

macro(fbxsdk_layer name)
  cmake_parse_arguments(FBXSDK_LAYER_ARG "" "REGISTRY;TESTS" "DIRS;ON;USES" ${ARGN})
  foreach(on ${FBXSDK_LAYER_ARG_ON})
    if(NOT on IN_LIST FBXSDK_LAYERS)
      message(FATAL_ERROR "Layer ${name} stands on ${on}, which is not listed before it")
    endif()
  endforeach()
  list(APPEND FBXSDK_LAYERS ${name})
  set(FBXSDK_LAYER_${name}_DIRS ${FBXSDK_LAYER_ARG_DIRS})
  set(FBXSDK_LAYER_${name}_ON ${FBXSDK_LAYER_ARG_ON})
  set(FBXSDK_LAYER_${name}_USES ${FBXSDK_LAYER_ARG_USES})
  set(FBXSDK_LAYER_${name}_REGISTRY ${FBXSDK_LAYER_ARG_REGISTRY})
  if(FBXSDK_LAYER_ARG_REGISTRY)
    list(APPEND FBXSDK_REGISTRY_SWITCHES ${FBXSDK_LAYER_ARG_REGISTRY})
  endif()
  if(FBXSDK_LAYER_ARG_TESTS)
    set(FBXSDK_LAYER_${name}_TESTS ${FBXSDK_LAYER_ARG_TESTS})
  else()
    set(FBXSDK_LAYER_${name}_TESTS ${name})
  endif()
endmacro()

fbxsdk_layer(foundation DIRS foundation USES Threads::Threads)
# Plugs, properties, objects and the manager.
fbxsdk_layer(object DIRS object ON foundation)
fbxsdk_layer(animation DIRS animation ON object REGISTRY ANIMATION)
fbxsdk_layer(scene DIRS scene ON animation REGISTRY SCENE)
# The geometry's classes are node attributes, so the geometry stands on the
# scene; the node's and the scene's geometry look-ups are defined with it.
fbxsdk_layer(geometry DIRS geometry ON scene REGISTRY GEOMETRY)
fbxsdk_layer(character DIRS character ON geometry REGISTRY CHARACTER)
# The vertex-cache layer stands on objects and curves only; the readers and
# the vertex-cache deformer's users reach it from above.
fbxsdk_layer(iff DIRS components/iff ON foundation TESTS components)
fbxsdk_layer(awcache DIRS components/awCache ON iff animation USES LibXml2::LibXml2
             REGISTRY AWCACHE TESTS components)
# Streams, the tokenizer, the importer and the readers, with the curves'
# reading of themselves from the tokenizer.
fbxsdk_layer(fileio DIRS fileio ON character awcache USES TIFF::TIFF ZLIB::ZLIB OpenSSL::Crypto
             REGISTRY FILEIO)

# The layers under <layer>, each once, the nearest first; not <layer> itself.
function(fbxsdk_layers_under layer result)
  set(under "")
  set(pending ${FBXSDK_LAYER_${layer}_ON})
  while(pending)
    list(POP_FRONT pending next)
    if(NOT next IN_LIST under)
      list(APPEND under ${next})
      list(APPEND pending ${FBXSDK_LAYER_${next}_ON})
    endif()
  endwhile()
  set(${result} ${under} PARENT_SCOPE)
endfunction()

# The class registry, built with the classes of <layers> and of the layers
# under them, and linking those: the library's with every layer, a layer's
# test program's with that layer's. For a layer left out it answers as if
# there were no objects of that layer's classes.
function(fbxsdk_registry target)
  set(layers ${ARGN})
  foreach(layer ${ARGN})
    fbxsdk_layers_under(${layer} under)
    list(APPEND layers ${under})
  endforeach()
  list(REMOVE_DUPLICATES layers)
  set(definitions KFBXREGISTRY_LAYERS_GIVEN)
  set(targets "")
  foreach(layer ${layers})
    if(FBXSDK_LAYER_${layer}_REGISTRY)
      list(APPEND definitions KFBXREGISTRY_${FBXSDK_LAYER_${layer}_REGISTRY}=1)
    endif()
    list(APPEND targets fbxfilesdk_${layer})
  endforeach()
  add_library(${target} STATIC ${FBXSDK_LIBRARY_DIR}/kfbxregistry.cpp)
  target_compile_definitions(${target} PRIVATE ${definitions})
  target_link_libraries(${target} PUBLIC ${targets})
endfunction()
