#pragma once
// Scene and template files (JSON, described in docs/SCENES.md). A bad file never crashes:
// each problem is one error line "file: object path: Component.field: reason" in the
// world's log, and everything that could load still runs.

#include "engine/core/math.h"
#include "engine/scene/World.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace nf {

// A template file: an object description instantiated at run time (effects, marks,
// projectiles, dropped weapons). Loaded through Asset<Template> fields.
class Template {
public:
    ~Template();
    const std::string& Path() const { return path_; }
    struct Impl;
    const Impl& impl() const { return *impl_; }

private:
    friend std::shared_ptr<Template> LoadTemplate(const std::filesystem::path&, std::string&);
    std::string path_;
    std::unique_ptr<Impl> impl_;
};

std::shared_ptr<Template> LoadTemplate(const std::filesystem::path& file, std::string& error);

// Creates an instance of the template, awake and live, under `parent` (or as a root).
SceneObject* Instantiate(World& world, const Template& tmpl, Vec3 position, Quat rotation,
                         SceneObject* parent = nullptr);

// Loads a scene file into the world beside what is there (absolute, or relative to the
// content folder). Returns false only when nothing could load.
bool LoadSceneFile(World& world, const std::filesystem::path& file);
bool LoadSceneText(World& world, std::string_view json, std::string_view fileName);

// The new scene of a load spread over frames, built hidden, as it will look once it has
// started: its roots with the activity the file gives them, and what its components say
// their Start will switch (Component::PlanStart).
struct ScenePreview {
    std::vector<SceneObject*> roots;
    std::vector<bool> active; // per root, as the file has it
    std::vector<std::pair<SceneObject*, bool>> planned;
    bool Contains(const SceneObject& o) const;     // o is one of the new scene's objects
    bool WillBeActive(const SceneObject& o) const; // after the first Start step, as forecast
};

// Work a module does for a scene that loads behind a loading screen, after its objects are
// built and their references resolved and before it takes over: each stage runs in a loading
// frame of its own and moves the reported progress on. The navigation mesh and the shader
// warm-up are stages. Stages run in the order of their names; the same name replaces.
using SceneLoadStage = std::function<void(World&, const ScenePreview&)>;
void AddSceneLoadStage(std::string name, SceneLoadStage stage);
void RemoveSceneLoadStage(const std::string& name);
// Every stage at once, for a scene loaded in one go (`roots`, built and awake, not started), so
// that it starts as one loaded behind a loading screen does.
void RunSceneLoadStages(World& world, const std::vector<SceneObject*>& roots);

// A load spread over frames: parse, build (hidden), resolve references, the load stages,
// then swap: the last step ends the old scene's objects and activates the new ones.
class SceneLoadJob {
public:
    virtual ~SceneLoadJob() = default;
    virtual bool Step() = 0;            // one slice; false once done
    virtual float Progress() const = 0; // 0 .. 0.9 while loading, 1 when done
    virtual bool Done() const = 0;
    virtual bool Failed() const = 0;
    virtual std::string StageName() const { return {}; } // the step the next Step runs
};
std::unique_ptr<SceneLoadJob> BeginSceneLoad(World& world, const std::filesystem::path& file);

// "Object/Path:Component.field" as JSON text; Transform.position and Transform.rotation
// (Euler, world space) are always there. "*TypeName:Component.field" reads the object of the first
// live component of that type. "null" plus an error line when missing.
std::string FieldToJson(World& world, std::string_view request);

// A digest of every object's path, active flag and transform and every registered field.
uint64_t StateHash(const World& world);
// What goes into it, a line per object ("object: PATH T position | rotation | scale", exact
// hexadecimal floats) and per field ("object: PATH Component.field HASH"), so two runs'
// outputs diff down to the part where they first differ.
std::string ObjectStateLines(const World& world);

// Registers the template loader with the asset cache and the world instantiator hook.
void RegisterAssetTypes();

} // namespace nf
