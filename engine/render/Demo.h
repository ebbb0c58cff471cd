#pragma once
// A small scene built in code that shows the renderer working: a textured floor, a lit
// box, a ramp, lights, smoke, and a top-down map camera drawn into a pixel rectangle in
// the top-right corner. Used by the screenshot test and the benchmark.

#include "engine/core/math.h"

namespace nf {

class World;
class SceneObject;
class Camera;

struct DemoOptions {
    int extraBoxes = 0;   // a grid of boxes in front of the camera (benchmark)
    int boxMaterials = 4; // distinct materials among the extra boxes
    bool minimap = true;
    int minimapSize = 160; // pixels, square
};

struct DemoScene {
    Camera* mainCamera = nullptr;
    Camera* minimapCamera = nullptr;
    SceneObject* floor = nullptr;
    SceneObject* box = nullptr;
    SceneObject* ramp = nullptr;
    SceneObject* minimapMarker = nullptr; // seen only by the map camera
    bool generatedTextures = false;       // false: checker fallbacks stood in
};

inline constexpr int kDemoMinimapLayer = 8;
inline constexpr Color kDemoMarkerColor{1.0f, 0.9f, 0.1f, 1};
inline constexpr Color kDemoBoxColor{0.85f, 0.2f, 0.15f, 1};

DemoScene BuildDemoScene(World& world, const DemoOptions& options = {});

// Places the map camera's rectangle for the current screen size; call after a resize.
void PlaceDemoMinimap(DemoScene& scene, int screenWidth, int screenHeight, int size);

} // namespace nf
