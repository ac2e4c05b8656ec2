# Fails when a source or header of the scene library includes a header of a
# folder that its own layer does not link, apart from the one include the
# layering allows: the vertex-cache deformer names the cache class in its
# signatures. The layers, their folders and links are read from
# fbxfilesdk/layers.cmake; a folder no layer lists, or a file at the top of
# the library, may be included by none.
# Run as: cmake -DLIBRARY_DIR=<fbxfilesdk> -P layerincludes.cmake
cmake_minimum_required(VERSION 3.20)
include(${CMAKE_CURRENT_LIST_DIR}/../fbxfilesdk/layers.cmake)
# Each layer's folders, and the folders of the layers under it.
set(folders "")
foreach(layer ${FBXSDK_LAYERS})
  list(APPEND folders ${FBXSDK_LAYER_${layer}_DIRS})
  fbxsdk_layers_under(${layer} under)
  set(below "")
  foreach(other ${under})
    list(APPEND below ${FBXSDK_LAYER_${other}_DIRS})
  endforeach()
  foreach(dir ${FBXSDK_LAYER_${layer}_DIRS})
    # The folders of one layer include each other.
    set(below_${dir} ${below} ${FBXSDK_LAYER_${layer}_DIRS})
  endforeach()
endforeach()
set(allowed
  "geometry/kfbxvertexcachedeformer\\.cpp->components/awCache")

# The folder of an included path: the listed folder it lies in, or nothing.
function(folder_of path result)
  set(found "")
  foreach(folder ${folders})
    string(FIND "${path}" "${folder}/" at)
    if(at EQUAL 0)
      set(found ${folder})
    endif()
  endforeach()
  set(${result} "${found}" PARENT_SCOPE)
endfunction()

set(failures "")
foreach(folder ${folders})
  file(GLOB_RECURSE files RELATIVE ${LIBRARY_DIR} ${LIBRARY_DIR}/${folder}/*.cpp ${LIBRARY_DIR}/${folder}/*.h)
  foreach(file ${files})
    file(STRINGS ${LIBRARY_DIR}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"fbxfilesdk/")
    foreach(line ${includes})
      string(REGEX REPLACE "^[^\"]*\"fbxfilesdk/([^\"]*)\".*" "\\1" path "${line}")
      folder_of("${path}" target)
      if(target IN_LIST below_${folder})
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
