# What a Windows build takes from the build machine instead of finding it installed for the
# target: the header-only libraries of the CLI, and GoogleTest built from Debian's sources
# (package googletest). Only the headers are taken, never the machine's /usr/include as a whole.

set(host_headers ${CMAKE_BINARY_DIR}/host-headers)
foreach(lib CLI nlohmann tiny_gltf.h stb)
  if(EXISTS /usr/include/${lib} AND NOT EXISTS ${host_headers}/${lib})
    file(MAKE_DIRECTORY ${host_headers})
    file(CREATE_LINK /usr/include/${lib} ${host_headers}/${lib} SYMBOLIC)
  endif()
endforeach()
add_library(CLI11::CLI11 INTERFACE IMPORTED GLOBAL)
target_include_directories(CLI11::CLI11 INTERFACE ${host_headers})
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${host_headers})
# The glTF loader is a compiled library on Linux; for the target its implementation is built from
# the header, with the stb image decoder it includes (package libstb-dev).
add_library(velmora_tinygltf STATIC ${CMAKE_CURRENT_LIST_DIR}/windows/TinyGltfImplementation.cpp)
target_include_directories(velmora_tinygltf SYSTEM PUBLIC ${host_headers} ${host_headers}/stb)
add_library(TinyGLTF::TinyGLTF ALIAS velmora_tinygltf)

set(VELMORA_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources to build for the target")
if(VELMORA_TESTS AND EXISTS ${VELMORA_GTEST_SOURCE}/CMakeLists.txt)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${VELMORA_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  foreach(lib gtest gtest_main gmock gmock_main)
    if(NOT TARGET GTest::${lib})
      add_library(GTest::${lib} ALIAS ${lib})
    endif()
  endforeach()
endif()

# M_PI and its kin, which glibc declares without asking.
add_compile_definitions(_USE_MATH_DEFINES)
