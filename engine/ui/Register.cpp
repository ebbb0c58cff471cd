/*
 * Describes the UI types to the engine's registries by name and installs the loader that turns a
 * skin file into a GuiSkin. RegisterUiTypes does all of it in one run: first the anchor enum, then
 * the plain records and the types added to TypeRegistry, and last the loader, which is only stored
 * here and runs when a skin is requested. Each field is tied to its text name by a member pointer,
 * so renaming a C++ member need not change the registered name.
 */
#include "engine/ui/Register.h"
#include "engine/core/JsonText.h"

#include "engine/scene/AssetCache.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GuiStyle.h"
#include "engine/ui/TouchControls.h"

namespace nf {

void RegisterUiTypes() {
    // Set before the work starts, so a nested call returns at once as well as a later one. It is a
    // plain flag without a lock, so calls must not overlap on different threads.
    static bool done = false;
    if (done) return;
    done = true;

    std::vector<std::pair<std::string, int>> anchors;
    // Builds pairs such as ("MiddleCenter", 4). Taking the names from TextAnchorName keeps them
    // identical to those the skin parser accepts. The bound must follow the number of enum values.
    for (int a = 0; a < 9; ++a)
        anchors.emplace_back(TextAnchorName(TextAnchor(a)), a);
    RegisterEnum<TextAnchor>("TextAnchor", std::move(anchors));

    // These field names match the keys ReadStyle accepts in a skin file, but the two lists are
    // separate, so a new field has to be added to both.
    RecordBuilder<GuiStyle>("GuiStyle")
        .Field("name", &GuiStyle::name)
        .Field("fontSize", &GuiStyle::fontSize)
        .Field("textColor", &GuiStyle::textColor)
        .Field("alignment", &GuiStyle::alignment)
        .Field("richText", &GuiStyle::richText)
        .Field("background", &GuiStyle::background);
    RecordBuilder<UiCall>("UiCall")
        .Field("target", &UiCall::target)
        .Field("method", &UiCall::method)
        .Field("arg", &UiCall::arg)
        .Field("hasArg", &UiCall::hasArg);

    // Add receives the registered name, and the chained Field calls describe that same type.
    auto& r = TypeRegistry::Get();
    r.Add<Canvas>("Canvas")
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("scaleWithScreen", &Canvas::scaleWithScreen)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("sortingOrder", &Canvas::sortingOrder);
    r.Add<UiRect>("UiRect")
        .Field("anchorMin", &UiRect::anchorMin)
        .Field("anchorMax", &UiRect::anchorMax)
        .Field("pivot", &UiRect::pivot)
        .Field("position", &UiRect::position)
        .Field("size", &UiRect::size);
    // The registered name drops the C++ prefix here and for Image, Button and ShowCall, so
    // searching for the class name will not find these strings elsewhere.
    r.Add<UiText>("Text")
        .Field("text", &UiText::text)
        .Field("fontSize", &UiText::fontSize)
        .Field("color", &UiText::color)
        .Field("alignment", &UiText::alignment)
        .Field("richText", &UiText::richText);
    r.Add<UiImage>("Image")
        .Field("sprite", &UiImage::sprite)
        .Field("color", &UiImage::color)
        .Field("fillAmount", &UiImage::fillAmount)
        .Field("hidesHud", &UiImage::hidesHud);
    r.Add<UiButton>("Button")
        .Field("interactable", &UiButton::interactable)
        .Field("onClick", &UiButton::onClick)
        .Field("cancel", &UiButton::cancel);
    r.Add<UiShowCall>("ShowCall").Field("onShow", &UiShowCall::onShow);

    RecordBuilder<TouchButton>("TouchButton")
        .Field("label", &TouchButton::label)
        .Field("button", &TouchButton::button)
        .Field("key", &TouchButton::key)
        .Field("anchor", &TouchButton::anchor)
        .Field("position", &TouchButton::position)
        .Field("size", &TouchButton::size)
        .Field("toggle", &TouchButton::toggle)
        .Field("offset", &TouchButton::offset);
    r.Add<TouchControls>("TouchControls")
        .Field("referenceHeight", &TouchControls::referenceHeight)
        .Field("millimetres", &TouchControls::millimetres)
        .Field("safeInset", &TouchControls::safeInset)
        .Field("alwaysShow", &TouchControls::alwaysShow)
        .Field("stick", &TouchControls::stick)
        .Field("stickAnchor", &TouchControls::stickAnchor)
        .Field("stickPosition", &TouchControls::stickPosition)
        .Field("stickOffset", &TouchControls::stickOffset)
        .Field("stickRadius", &TouchControls::stickRadius)
        .Field("floatingStick", &TouchControls::floatingStick)
        .Field("stickZone", &TouchControls::stickZone)
        .Field("horizontalAxis", &TouchControls::horizontalAxis)
        .Field("verticalAxis", &TouchControls::verticalAxis)
        .Field("forwardKey", &TouchControls::forwardKey)
        .Field("forwardThreshold", &TouchControls::forwardThreshold)
        .Field("stickEdgeButton", &TouchControls::stickEdgeButton)
        .Field("stickEdgeReach", &TouchControls::stickEdgeReach)
        .Field("look", &TouchControls::look)
        .Field("lookArea", &TouchControls::lookArea)
        .Field("lookSensitivity", &TouchControls::lookSensitivity)
        .Field("lookXAxis", &TouchControls::lookXAxis)
        .Field("lookYAxis", &TouchControls::lookYAxis)
        .Field("buttons", &TouchControls::buttons)
        .Field("color", &TouchControls::color)
        .Field("guiDepth", &TouchControls::guiDepth);

    // The loader is registered under both the C++ type and its text name. It returns an untyped
    // pointer, so what it creates must really be a GuiSkin, and null means failure with the reason
    // in error.
    RegisterAssetLoader(typeid(GuiSkin), "GuiSkin",
                        [](const std::filesystem::path& file, std::string& error) -> std::shared_ptr<void> {
                            std::string text;
                            if (!ReadTextFile(file, text, error)) {
                                // Replaces whatever message the read left, so the path is always
                                // named.
                                error = file.string() + ": cannot open";
                                return nullptr;
                            }
                            // Created as shared_ptr<GuiSkin>, so the correct destructor still runs
                            // after conversion to shared_ptr<void>.
                            auto skin = std::make_shared<GuiSkin>();
                            // Stricter than the parser: one misspelt key makes ParseGuiSkin return
                            // true with a message, and the whole skin is rejected here. Since
                            // leftover text would count as a failure, error has to be empty when
                            // the loader is called.
                            if (!ParseGuiSkin(text, file.string(), *skin, error) || !error.empty())
                                return nullptr;
                            return skin;
                        });
}

} // namespace nf
