#pragma once
// The screens the touch and menu layout tests run on, from a phone to a low-density desktop view.

namespace nf::testing {

struct ScreenCase {
    const char* name;
    int width, height;
    float dpi; // 0: the display reports none
};

inline const ScreenCase kScreens[] = {
    {"phone_480dpi", 2400, 1080, 480},        {"phone_400dpi", 2400, 1080, 400},
    {"phone_unknown_density", 2400, 1080, 0}, {"tablet_264dpi", 2048, 1536, 264},
    {"desktop_touch_96dpi", 1920, 1080, 96},  {"small_view_64dpi", 1280, 720, 64},
    {"small_window_96dpi", 800, 480, 96},
};

} // namespace nf::testing
