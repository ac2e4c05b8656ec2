# Fails when a source or header of the scene library includes a header of a
# folder that its own target does not link, apart from the includes the
# layering allows: the vertex-cache deformer names the cache class in its
# signatures, and a curve reads itself from the tokenizer. Every folder of the
# library is listed with the folders it may include, after the targets' links;
# a folder not listed, or a file at the top of the library, may be included by
# none.
# Run as: cmake -DLIBRARY_DIR=<fbxfilesdk> -P layerincludes.cmake
cmake_minimum_required(VERSION 3.20)
set(layers foundation object animation scene geometry character components/iff components/awCache fileio)
set(below_foundation "")
set(below_object foundation)
set(below_animation ${below_object} object)
set(below_scene ${below_animation} animation)
set(below_geometry ${below_scene} scene)
set(below_character ${below_geometry} geometry)
set(below_components/iff foundation)
set(below_components/awCache ${below_animation} animation components/iff)
set(below_fileio ${below_character} character components/iff components/awCache)
set(allowed
  "geometry/kfbxvertexcachedeformer\\.cpp->components/awCache"
  "animation/kfcurvefbx\\.cpp->fileio")

# The layer of an included path: the listed folder it lies in, or nothing.
function(layer_of path result)
  set(found "")
  foreach(layer ${layers})
    string(FIND "${path}" "${layer}/" at)
    if(at EQUAL 0)
      set(found ${layer})
    endif()
  endforeach()
  set(${result} "${found}" PARENT_SCOPE)
endfunction()

set(failures "")
foreach(layer ${layers})
  file(GLOB_RECURSE files RELATIVE ${LIBRARY_DIR} ${LIBRARY_DIR}/${layer}/*.cpp ${LIBRARY_DIR}/${layer}/*.h)
  foreach(file ${files})
    file(STRINGS ${LIBRARY_DIR}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"fbxfilesdk/")
    foreach(line ${includes})
      string(REGEX REPLACE "^[^\"]*\"fbxfilesdk/([^\"]*)\".*" "\\1" path "${line}")
      layer_of("${path}" target)
      if(target STREQUAL layer OR target IN_LIST below_${layer})
        continue()
      endif()
      set(allowed_here FALSE)
      foreach(rule ${allowed})
        if("${file}->${target}" MATCHES "^${rule}$")
          set(allowed_here TRUE)
        endif()
      endforeach()
      if(NOT allowed_here)
        string(APPEND failures "  ${file}: ${line}\n")
      endif()
    endforeach()
  endforeach()
endforeach()
if(failures)
  message(FATAL_ERROR "Includes up the layers:\n${failures}")
endif()
