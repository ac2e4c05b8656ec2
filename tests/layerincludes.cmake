# Fails when a source or header of the scene library includes a header of a
# folder above its own, apart from the includes the layering allows: the scene
# and geometry folders share a target, the vertex-cache deformer names the
# cache class in its signatures, and a curve reads itself from the tokenizer.
# Run as: cmake -DLIBRARY_DIR=<fbxfilesdk> -P layerincludes.cmake
set(layers foundation object animation scene geometry character components/iff components/awCache fileio)
set(allowed
  "scene/.*->geometry"
  "geometry/kfbxvertexcachedeformer\\.cpp->components/awCache"
  "animation/kfcurvefbx\\.cpp->fileio")

set(failures "")
list(LENGTH layers count)
math(EXPR last "${count} - 1")
foreach(index RANGE ${last})
  list(GET layers ${index} layer)
  file(GLOB_RECURSE files RELATIVE ${LIBRARY_DIR} ${LIBRARY_DIR}/${layer}/*.cpp ${LIBRARY_DIR}/${layer}/*.h)
  foreach(file ${files})
    file(STRINGS ${LIBRARY_DIR}/${file} includes REGEX "^#include \"fbxfilesdk/")
    foreach(line ${includes})
      string(REGEX REPLACE "^#include \"fbxfilesdk/(.*)/[^/]*\".*" "\\1" folder "${line}")
      list(FIND layers ${folder} target)
      if(target GREATER index)
        set(allowed_here FALSE)
        foreach(rule ${allowed})
          if("${file}->${folder}" MATCHES "^${rule}$")
            set(allowed_here TRUE)
          endif()
        endforeach()
        if(NOT allowed_here)
          string(APPEND failures "  ${file}: ${line}\n")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()
if(failures)
  message(FATAL_ERROR "Includes up the layers:\n${failures}")
endif()
