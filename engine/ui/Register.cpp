#include "engine/ui/Register.h"

#include "engine/core/JsonText.h"

#include "engine/scene/AssetCache.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GuiStyle.h"
#include "engine/ui/TouchControls.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiCall.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiShowCall.h"
#include "engine/ui/UiText.h"

namespace nf {

void RegisterUiTypes() {
    static bool done = false;
    if (done) return;
    done = true;

    std::vector<std::pair<std::string, int>> anchors;
    for (int a = 0; a < 9; ++a)
        anchors.emplace_back(TextAnchorName(TextAnchor(a)), a);
    RegisterEnum<TextAnchor>("TextAnchor", std::move(anchors));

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

    Canvas::RegisterType();
    UiRect::RegisterType();
    UiText::RegisterType();
    UiImage::RegisterType();
    UiButton::RegisterType();
    UiShowCall::RegisterType();

    TouchControls::RegisterType();

    RegisterAssetLoader(typeid(GuiSkin), "GuiSkin",
                        [](const std::filesystem::path& file, std::string& error) -> std::shared_ptr<void> {
                            std::string text;
                            if (!ReadTextFile(file, text, error)) {
                                error = file.string() + ": cannot open";
                                return nullptr;
                            }
                            auto skin = std::make_shared<GuiSkin>();
                            if (!ParseGuiSkin(text, file.string(), *skin, error) || !error.empty())
                                return nullptr;
                            return skin;
                        });
}

} // namespace nf
