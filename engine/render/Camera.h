#pragma once
// Cameras. Each enabled camera draws the layers in its culling mask into its viewport, in
// order of depth (lowest first), so a weapon camera with a higher depth and DepthOnly
// clearing draws over the main camera. Viewports are rectangles with a bottom-left origin,
// normalised to the screen (`rect`) or in pixels (Get/SetPixelRect).
//
// Matrices follow OpenGL: the view matrix takes engine (left-handed) points to a
// right-handed eye space by flipping z, so a point in front of the camera has a negative
// eye z. Everything else (planes, rays, screen points) is in engine space.

#include "engine/core/math.h"
#include "engine/physics/Bounds.h"
#include "engine/scene/Component.h"
#include "engine/scene/Field.h"

namespace nf {

enum class CameraClearFlags : int32_t { Skybox, SolidColor, DepthOnly, Nothing };

struct PixelRect {
    float x = 0, y = 0, width = 0, height = 0; // pixels, origin bottom-left
    bool operator==(const PixelRect&) const = default;
    bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
};

struct ViewRay {
    Vec3 origin;
    Vec3 direction; // unit length
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
public:
    static void RegisterType();

    float fieldOfView = 60;     // vertical, degrees
    float nearClipPlane = 0.3f; // units
    float farClipPlane = 1000;  // units
    float depth = 0;            // drawing order: lower first
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    LayerMask cullingMask; // layers drawn
    Vec4 rect{0, 0, 1, 1}; // normalised viewport x, y, width, height
    bool orthographic = false;
    float orthographicSize = 5; // half the view's height, units

    PixelRect GetPixelRect() const; // against the world's screen size
    void SetPixelRect(PixelRect r);
    float Aspect() const;

    Mat4 ViewMatrix() const;       // engine world -> OpenGL eye (z flipped)
    Mat4 ProjectionMatrix() const; // OpenGL eye -> clip
    Mat4 ViewProjection() const { return ProjectionMatrix() * ViewMatrix(); }

    // Left, right, bottom, top, near, far; normals point into the view volume. Test bounds
    // against them with TestPlanesAABB (engine/physics/Bounds.h).
    void CalculateFrustumPlanes(Plane out[6]) const;

    // x, y in screen pixels (bottom-left origin), z = distance in front of the camera.
    Vec3 WorldToScreenPoint(Vec3 p) const;
    Vec3 WorldToViewportPoint(Vec3 p) const;    // x, y in [0, 1] over the viewport
    Vec3 ScreenToWorldPoint(Vec3 screen) const; // z = distance in front of the camera
    ViewRay ScreenPointToRay(Vec2 screen) const;

    // The enabled camera on an active object tagged "MainCamera"; null when there is none.
    static Camera* Main(World& world);

    void OnEnable() override;
    void OnDisable() override;
};

// View planes of any view-projection matrix (engine world -> clip), as above.
void FrustumPlanesFromMatrix(const Mat4& viewProjection, Plane out[6]);

} // namespace nf
