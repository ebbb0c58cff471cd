# Every third-party library comes from Debian packages (scripts/setup installs them).
find_package(Threads REQUIRED)
find_package(glm CONFIG REQUIRED)
find_package(nlohmann_json 3.10 CONFIG REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark CONFIG)
find_package(Bullet REQUIRED)
find_package(SDL2 CONFIG REQUIRED)
find_package(OpenAL REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)

# Bullet's config only sets variables; wrap it as a target.
add_library(nf_bullet INTERFACE)
target_include_directories(nf_bullet SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS})
target_link_libraries(nf_bullet INTERFACE BulletDynamics BulletCollision LinearMath)

# Recast/Detour ship no CMake config in Debian.
add_library(nf_recast INTERFACE)
target_include_directories(nf_recast SYSTEM INTERFACE /usr/include/recastnavigation)
target_link_libraries(nf_recast INTERFACE DetourCrowd Detour Recast)

add_library(nf_stb INTERFACE)
target_include_directories(nf_stb SYSTEM INTERFACE /usr/include/stb)

# Dear ImGui: Debian ships a static library that includes the OpenGL 3 back end.
add_library(nf_imgui INTERFACE)
target_include_directories(nf_imgui SYSTEM INTERFACE /usr/include/imgui)
target_link_libraries(nf_imgui INTERFACE imgui stb PkgConfig::EPOXY)
