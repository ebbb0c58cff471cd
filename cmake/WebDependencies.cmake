# The web build's libraries, under the names the native build gives them: SDL2, Bullet,
# Recast/Detour, Dear ImGui and stb compiled for WebAssembly by scripts/web-libs (NF_WEB_LIBS is
# its cache folder), OpenAL and OpenGL ES 3 from Emscripten itself, and the header-only GLM,
# nlohmann-json and tinyobjloader from their Debian packages.
if(NOT NF_WEB_LIBS OR NOT EXISTS "${NF_WEB_LIBS}/done")
  message(FATAL_ERROR "NF_WEB_LIBS must name the folder scripts/web-libs built (got '${NF_WEB_LIBS}')")
endif()

# Only these headers of /usr/include: the folder itself would shadow Emscripten's C library.
set(nf_host_headers ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${nf_host_headers})
foreach(entry glm nlohmann stb tiny_obj_loader.h)
  if(NOT EXISTS ${nf_host_headers}/${entry})
    file(CREATE_LINK /usr/include/${entry} ${nf_host_headers}/${entry} SYMBOLIC)
  endif()
endforeach()

add_library(Threads::Threads INTERFACE IMPORTED)

add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm SYSTEM INTERFACE ${nf_host_headers})
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${nf_host_headers})

set(nf_tinyobj_impl ${CMAKE_BINARY_DIR}/tinyobj_impl.cpp)
if(NOT EXISTS ${nf_tinyobj_impl})
  file(WRITE ${nf_tinyobj_impl} "#define TINYOBJLOADER_IMPLEMENTATION\n#include <tiny_obj_loader.h>\n")
endif()
add_library(nf_tinyobj STATIC ${nf_tinyobj_impl})
target_include_directories(nf_tinyobj SYSTEM PUBLIC ${nf_host_headers})
add_library(tinyobjloader::tinyobjloader ALIAS nf_tinyobj)

add_library(SDL2::SDL2 INTERFACE IMPORTED)
target_include_directories(SDL2::SDL2 SYSTEM INTERFACE ${NF_WEB_LIBS}/include/SDL2)
target_link_libraries(SDL2::SDL2 INTERFACE ${NF_WEB_LIBS}/lib/libSDL2.a)

# Emscripten's OpenAL on Web Audio and its WebGL 2 context need no library of ours.
add_library(OpenAL::OpenAL INTERFACE IMPORTED)
target_link_options(OpenAL::OpenAL INTERFACE -lopenal)
add_library(PkgConfig::EPOXY INTERFACE IMPORTED)

add_library(nf_bullet INTERFACE)
target_include_directories(nf_bullet SYSTEM INTERFACE ${NF_WEB_LIBS}/include/bullet)
target_link_libraries(nf_bullet INTERFACE ${NF_WEB_LIBS}/lib/libBulletDynamics.a
                                          ${NF_WEB_LIBS}/lib/libBulletCollision.a ${NF_WEB_LIBS}/lib/libLinearMath.a)

add_library(nf_recast INTERFACE)
target_include_directories(nf_recast SYSTEM INTERFACE ${NF_WEB_LIBS}/include/recastnavigation)
target_link_libraries(nf_recast INTERFACE ${NF_WEB_LIBS}/lib/libDetourCrowd.a ${NF_WEB_LIBS}/lib/libDetour.a
                                          ${NF_WEB_LIBS}/lib/libRecast.a)

add_library(nf_stb INTERFACE)
target_include_directories(nf_stb SYSTEM INTERFACE ${nf_host_headers}/stb)
add_library(stb INTERFACE)
target_link_libraries(stb INTERFACE ${NF_WEB_LIBS}/lib/libstb.a)

add_library(nf_imgui INTERFACE)
target_include_directories(nf_imgui SYSTEM INTERFACE ${NF_WEB_LIBS}/include/imgui)
target_compile_definitions(nf_imgui INTERFACE IMGUI_IMPL_OPENGL_ES3)
target_link_libraries(nf_imgui INTERFACE ${NF_WEB_LIBS}/lib/libimgui.a stb)

# Emscripten's exception catching, only in the game's sources that catch (see the top
# CMakeLists.txt): each .cpp with a catch clause, in every target below the source folder,
# gets -fexceptions. A catch in a header would be compiled without it wherever it is included,
# so a header with one stops the configure.
function(nf_web_catching_sources)
  file(GLOB_RECURSE headers ${CMAKE_SOURCE_DIR}/engine/*.h ${CMAKE_SOURCE_DIR}/game/*.h
       ${CMAKE_SOURCE_DIR}/apps/*.h)
  foreach(header ${headers})
    file(STRINGS ${header} hits REGEX "catch *\\(")
    if(hits)
      message(FATAL_ERROR "${header}: a catch in a header; the web build catches only in .cpp files")
    endif()
  endforeach()
  set(dirs ${CMAKE_SOURCE_DIR})
  set(targets)
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(sub DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    get_property(here DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    list(APPEND dirs ${sub})
    list(APPEND targets ${here})
  endwhile()
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    foreach(source ${sources})
      if(NOT IS_ABSOLUTE ${source})
        set(source ${source_dir}/${source})
      endif()
      if(source MATCHES "\\.cpp$" AND EXISTS ${source})
        file(STRINGS ${source} hits REGEX "catch *\\(")
        if(hits)
          set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES COMPILE_OPTIONS -fexceptions)
        endif()
      endif()
    endforeach()
  endforeach()
endfunction()
