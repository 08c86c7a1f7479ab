// SPDX-License-Identifier: MIT
// Writes the program's icon as SVG to standard output: scene 1's hypercube,
// projected with the viewer's own projection and face colours, seen by the
// left eye of an orbit camera and darkened by the same linear fog.
// scripts/pictures/make_icon.sh turns it into the installed SVG and PNG icons.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "scenes/hypercube.h"
#include "view/camera.h"

namespace {

// The view: turned a little in all three angles so that no two cubes hide
// each other, and looked at from above and to the side.
constexpr float kAngle1 = 0.15f, kAngle2 = 0.1f, kAngle3 = 0.05f;
constexpr float kAzimuth = 0.55f, kHeight = 3.0f;

constexpr double kSize = 256, kMargin = 22;
// The viewer blends its faces at 0.1; an icon a few pixels across needs more.
constexpr double kFaceOpacity = 0.25;

struct Point2 {
    double x, y, depth;
};

struct Look {
    double ex, ey, ez; // eye
    double sx, sy, sz; // right
    double ux, uy, uz; // up
    double fx, fy, fz; // forward
    double fog_start, fog_end;
};

// The gluLookAt frame of an eye looking at the origin with y up.
Look look_from(const EyeView& v)
{
    Look l{};
    l.ex = v.eye_x, l.ey = v.eye_y, l.ez = v.eye_z;
    double n = std::sqrt(v.eye_x * v.eye_x + v.eye_y * v.eye_y + v.eye_z * v.eye_z);
    l.fx = -v.eye_x / n, l.fy = -v.eye_y / n, l.fz = -v.eye_z / n;
    // right = forward x (0, 1, 0)
    double sx = -l.fz, sz = l.fx;
    n = std::sqrt(sx * sx + sz * sz);
    l.sx = sx / n, l.sy = 0, l.sz = sz / n;
    // up = right x forward
    l.ux = l.sy * l.fz - l.sz * l.fy;
    l.uy = l.sz * l.fx - l.sx * l.fz;
    l.uz = l.sx * l.fy - l.sy * l.fx;
    l.fog_start = v.fog_start, l.fog_end = v.fog_end;
    return l;
}

Point2 perspective(const Look& l, const Vertex3& p)
{
    const double dx = p.x - l.ex, dy = p.y - l.ey, dz = p.z - l.ez;
    const double depth = dx * l.fx + dy * l.fy + dz * l.fz;
    return {(dx * l.sx + dy * l.sy + dz * l.sz) / depth, (dx * l.ux + dy * l.uy + dz * l.uz) / depth, depth};
}

// GL's linear fog factor: 1 up to the start of the band, 0 past its end.
double fog(const Look& l, double depth)
{
    return std::clamp((l.fog_end - depth) / (l.fog_end - l.fog_start), 0.0, 1.0);
}

int channel(double c)
{
    return int(std::lround(255 * std::clamp(c, 0.0, 1.0)));
}

} // namespace

int main()
{
    const Hypercube cube;
    Camera camera;
    camera.azimuth = kAzimuth;
    camera.height = kHeight;
    const Look look = look_from(camera.eye_view(0));

    std::vector<Point2> points;
    for (const Vec4& v : cube.vertices)
        points.push_back(perspective(look, v.projected(kAngle1, kAngle2, kAngle3)));

    // Fit the drawing into the icon, centred, y down.
    double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
    for (const Point2& p : points) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    const double scale = (kSize - 2 * kMargin) / std::max(x1 - x0, y1 - y0);
    for (Point2& p : points) {
        p.x = kSize / 2 + (p.x - (x0 + x1) / 2) * scale;
        p.y = kSize / 2 - (p.y - (y0 + y1) / 2) * scale;
    }

    std::printf("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    std::printf("<!-- SPDX-License-Identifier: MIT -->\n");
    std::printf("<!-- Drawn by packaging/icon/draw_icon.cpp (scripts/pictures/make_icon.sh); do not edit. -->\n");
    std::printf(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">\n");
    std::printf("  <title>Orvane</title>\n");
    std::printf("  <rect x=\"8\" y=\"8\" width=\"240\" height=\"240\" rx=\"36\" fill=\"#000000\"/>\n");

    // Faces far to near, each in its colour and fogged like in the viewer.
    const int n = int(cube.faces.size());
    std::vector<int> order(n);
    for (int j = 0; j < n; ++j) order[j] = j;
    auto face_depth = [&](int j) {
        double d = 0;
        for (std::uint8_t c : cube.faces[j].corners) d += points[c].depth;
        return d;
    };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return face_depth(a) > face_depth(b); });
    for (int j : order) {
        const Color4 c = face_color(j, n);
        const double f = fog(look, face_depth(j) / 4);
        const auto& k = cube.faces[j].corners;
        // The corners as a triangle strip: 0 1 2, 1 2 3; around the square: 0 1 3 2.
        std::printf("  <polygon points=\"");
        for (int i : {0, 1, 3, 2}) std::printf("%s%.2f,%.2f", i ? " " : "", points[k[i]].x, points[k[i]].y);
        std::printf("\" fill=\"#%02x%02x%02x\" fill-opacity=\"%.2f\"/>\n", channel(c.r * f), channel(c.g * f),
                    channel(c.b * f), kFaceOpacity);
    }

    // Edges on top, white fading into the fog.
    for (const Edge& e : cube.edges) {
        const Point2& a = points[e.low];
        const Point2& b = points[e.high];
        const int grey = channel(fog(look, (a.depth + b.depth) / 2));
        std::printf("  <line x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" stroke=\"#%02x%02x%02x\" "
                    "stroke-width=\"5\" stroke-linecap=\"round\"/>\n",
                    a.x, a.y, b.x, b.y, grey, grey, grey);
    }
    std::printf("</svg>\n");
    return 0;
}
