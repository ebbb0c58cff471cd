/*
 * Registers the text component under the name "Text", tying five scene field names to the members
 * that hold them.
 */
#include "engine/ui/UiText.h"

#include "engine/scene/TypeRegistry.h"

namespace nf {

void UiText::RegisterType() {
    TypeRegistry::Get()
        .Add<UiText>("Text")
        .Field("text", &UiText::text)
        .Field("fontSize", &UiText::fontSize)
        .Field("color", &UiText::color)
        .Field("alignment", &UiText::alignment)
        .Field("richText", &UiText::richText);
}

} // namespace nf
