# Runs the include check over a small made-up library and fails unless it
# reports exactly the includes that go up or across the layers: an include
# from a subfolder of a layer, one into a layer the target does not link,
# one into a subfolder, one written with spaces, one of a file at the top,
# one from the scene into the geometry that stands on it, one from the curves
# into the tokenizer.
# Run as: cmake -DWORK_DIR=<scratch dir> -P layerincludes_check.cmake
cmake_minimum_required(VERSION 3.20)
set(library ${WORK_DIR}/fbxfilesdk)
file(REMOVE_RECURSE ${library})
function(source path)
  list(JOIN ARGN "\n" text)
  file(WRITE ${library}/${path} "${text}\n")
endfunction()
source(components/iff/FLIB/flib.cpp "#include \"fbxfilesdk/scene/kfbxnode.h\"")
source(components/awCache/awmutex.cpp "#include \"fbxfilesdk/character/kfbxcharacter.h\"")
source(object/kfbxobject.cpp "#include \"fbxfilesdk/components/iff/FLIB/iff.h\"")
source(foundation/kstring.h "#  include \"fbxfilesdk/object/kfbxobject.h\"")
source(fileio/kfbximporter.cpp "#include \"fbxfilesdk/kfbxregistry.h\"")
source(animation/kfcurve.cpp "#include \"fbxfilesdk/fileio/kfbx.h\"")
source(scene/kfbxscene.cpp
  "#include \"fbxfilesdk/animation/kfcurve.h\""
  "#include \"fbxfilesdk/geometry/kfbxmesh.h\"")
# Allowed: down the layers, within one, and the one allowed upward include.
source(geometry/kfbxmesh.cpp
  "#include \"fbxfilesdk/scene/kfbxnodeattribute.h\""
  "#include \"fbxfilesdk/geometry/kfbxlayer.h\"")
source(character/kfbxcharacter.cpp "#include \"fbxfilesdk/geometry/kfbxmesh.h\"")
source(components/awCache/awcachechannel.cpp
  "#include \"fbxfilesdk/components/iff/FLIB/iff.h\""
  "#include \"fbxfilesdk/animation/kfcurve.h\"")
source(fileio/kfbxreader.cpp "#include \"fbxfilesdk/components/awCache/kfbxcache.h\"")
source(geometry/kfbxvertexcachedeformer.cpp "#include \"fbxfilesdk/components/awCache/kfbxcache.h\"")
source(fileio/kfcurvefbx.cpp "#include \"fbxfilesdk/animation/kfcurvenode.h\"")

execute_process(COMMAND ${CMAKE_COMMAND} -DLIBRARY_DIR=${library} -P ${CMAKE_CURRENT_LIST_DIR}/layerincludes.cmake
                RESULT_VARIABLE result ERROR_VARIABLE output)
string(REGEX MATCHALL "[A-Za-z0-9_/]+\\.(cpp|h): #" reported "${output}")
list(TRANSFORM reported REPLACE ": #$" "")
list(SORT reported)
set(expected animation/kfcurve.cpp components/awCache/awmutex.cpp components/iff/FLIB/flib.cpp fileio/kfbximporter.cpp
    foundation/kstring.h object/kfbxobject.cpp scene/kfbxscene.cpp)
if(result EQUAL 0 OR NOT reported STREQUAL expected)
  message(FATAL_ERROR "Expected the check to fail on\n  ${expected}\nbut it returned ${result} on\n  ${reported}\n${output}")
endif()
