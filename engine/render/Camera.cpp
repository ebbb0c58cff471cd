/*
 * Turns a camera's fields and its object's pose into matrices, frustum planes and conversions
 * between world, viewport and screen points. The viewport rectangle gives the aspect ratio, which
 * shapes the projection. Screen points are taken back to the world by inverting the combined view
 * and projection, so both directions rest on the same matrices. The camera is known to the render
 * service only between enabling and disabling.
 */
#include "engine/render/Camera.h"

#include "engine/render/RenderService.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

#include <algorithm>

namespace nf {

void Camera::RegisterType() {
    RegisterEnum<CameraClearFlags>("CameraClearFlags",
                                   {{"Skybox", 0}, {"SolidColor", 1}, {"DepthOnly", 2}, {"Nothing", 3}});
    TypeRegistry::Get()
        .Add<Camera>("Camera")
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("depth", &Camera::depth)
        .Field("clearFlags", &Camera::clearFlags)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("cullingMask", &Camera::cullingMask)
        .Field("rect", &Camera::rect)
        .Field("orthographic", &Camera::orthographic)
        .Field("orthographicSize", &Camera::orthographicSize);
}

PixelRect Camera::GetPixelRect() const {
    const Screen& s = world().screen();
    // Clamping both corners, not the size, cuts off what hangs outside: x -0.25 with width 0.5 on
    // an 800 pixel wide screen gives x 0 and width 200.
    const float x0 = Clamp01(rect.x), y0 = Clamp01(rect.y);
    const float x1 = Clamp01(rect.x + rect.z), y1 = Clamp01(rect.y + rect.w);
    return {x0 * s.width, y0 * s.height, std::max(0.0f, x1 - x0) * s.width,
            std::max(0.0f, y1 - y0) * s.height};
}

void Camera::SetPixelRect(PixelRect r) {
    const Screen& s = world().screen();
    const float w = float(std::max(1, s.width)), h = float(std::max(1, s.height));
    rect = {r.x / w, r.y / h, r.width / w, r.height / h};
}

float Camera::Aspect() const {
    PixelRect r = GetPixelRect();
    return r.height > 0 && r.width > 0 ? r.width / r.height : 1.0f;
}

Mat4 Camera::ViewMatrix() const {
    const SceneObject& o = object();
    // The object's scale is left out so that it cannot distort the view. The flip gives points in
    // front of the camera a negative z, as glm's right-handed projections expect: 5 units ahead
    // becomes -5.
    Mat4 camToWorld = TRS(o.Position(), o.Rotation(), Vec3(1));
    Mat4 flip = glm::scale(Mat4(1.0f), Vec3(1, 1, -1));
    return flip * glm::inverse(camToWorld);
}

Mat4 Camera::ProjectionMatrix() const {
    const float n = std::max(nearClipPlane, 1e-4f);
    // Keeps far beyond near, since the projection divides by their difference.
    const float f = std::max(farClipPlane, n + 1e-3f);
    const float a = Aspect();
    if (orthographic) {
        const float h = orthographicSize;
        return glm::ortho(-h * a, h * a, -h, h, n, f);
    }
    return glm::perspective(Clamp(fieldOfView, 1e-3f, 179.0f) * kDeg2Rad, a, n, f);
}

void FrustumPlanesFromMatrix(const Mat4& m, Plane out[6]) {
    // glm indexes columns first, so a row is gathered across the four columns.
    auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    const Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    // Left, right, bottom, top, near, far, from -w <= x, y, z <= w in clip space. Normals point
    // inwards: an inside point has dot(normal, p) + distance >= 0 for all six.
    const Vec4 eq[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (int i = 0; i < 6; ++i) {
        Vec3 n(eq[i]);
        float len = glm::length(n);
        if (len <= 0) len = 1;
        out[i].normal = n / len;
        out[i].distance = eq[i].w / len;
    }
}

void Camera::CalculateFrustumPlanes(Plane out[6]) const {
    FrustumPlanesFromMatrix(ViewProjection(), out);
}

Vec3 Camera::WorldToViewportPoint(Vec3 p) const {
    Vec4 eye = ViewMatrix() * Vec4(p, 1);
    Vec4 clip = ProjectionMatrix() * eye;
    const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    // The z is distance along the view axis in world units, negative behind the camera, not a
    // normalised depth.
    return {(clip.x / w + 1) * 0.5f, (clip.y / w + 1) * 0.5f, -eye.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 p) const {
    Vec3 v = WorldToViewportPoint(p);
    PixelRect r = GetPixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 s) const {
    ViewRay ray = ScreenPointToRay(Vec2(s));
    // Distance along the view axis, not along the ray.
    const float along = glm::dot(ray.direction, object().Forward());
    // For a ray 60 degrees off the axis the dot product is 0.5, so depth 10 needs 20 units along
    // the ray.
    const float t = along > 1e-6f ? s.z / along : s.z;
    // Orthographic rays start on the near plane, so that part of the depth is already covered.
    if (orthographic) return ray.origin + ray.direction * (s.z - nearClipPlane);
    return object().Position() + ray.direction * t;
}

ViewRay Camera::ScreenPointToRay(Vec2 s) const {
    PixelRect r = GetPixelRect();
    const float nx = r.width > 0 ? (s.x - r.x) / r.width * 2 - 1 : 0;
    const float ny = r.height > 0 ? (s.y - r.y) / r.height * 2 - 1 : 0;
    const Mat4 inv = glm::inverse(ViewProjection());
    Vec4 a = inv * Vec4(nx, ny, -1, 1), b = inv * Vec4(nx, ny, 1, 1);
    Vec3 nearP = Vec3(a) / a.w, farP = Vec3(b) / b.w;
    if (!orthographic) return {nearP, Normalized(farP - nearP)};
    return {nearP, object().Forward()};
}

Camera* Camera::Main(World& world) {
    for (SceneObject* o : world.FindObjectsWithTag("MainCamera"))
        for (Camera* c : o->GetComponents<Camera>())
            if (c->IsLive()) return c;
    return nullptr;
}

void Camera::OnEnable() {
    world().GetOrAddService<RenderService>().Add(this);
}
void Camera::OnDisable() {
    // Looks the service up without adding it, so disabling a camera never creates a render
    // service.
    if (auto* s = world().service<RenderService>()) s->Remove(this);
}

} // namespace nf
