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
