/*
 * Describes component types by name in the shared registry and then uses that description to
 * create them, find their fields and write to them. A field's type leads on to further
 * descriptions: the names of an enum, the element of a list, the fields of a record. Registrations
 * outlast a test, so each test here adds types of its own.
 */
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

#include <gtest/gtest.h>

namespace nf {
namespace {

enum class Mode { Semi = 0, Auto = 1, Burst = 2 };

struct Surface {
    std::string tag;
    float scale = 1;
};

struct Gun : Component {
    int ammo = 30;
    float rate = 0.1f;
    Mode mode = Mode::Auto;
    std::vector<Surface> surfaces;
    Ref<SceneObject> muzzle;
};

struct Base : Component {
    bool flag = true;
    void Poke() { ++pokes; }
    int pokes = 0;
};
struct Derived : Base {
    float extra = 2;
};

TEST(Registry, FieldsAreReadAndWrittenByName) {
    RegisterEnum<Mode>("Mode", {{"Semi", 0}, {"Auto", 1}, {"Burst", 2}});
    // Surface is not a component, so it is described as a record; the element type of Gun's
    // surfaces list has to lead to this description.
    RecordBuilder<Surface>("Surface").Field("tag", &Surface::tag).Field("scale", &Surface::scale);
    TypeRegistry::Get()
        .Add<Gun>("Gun")
        .Field("ammo", &Gun::ammo)
        .Field("rate", &Gun::rate)
        .Field("mode", &Gun::mode)
        .Field("surfaces", &Gun::surfaces)
        .Field("muzzle", &Gun::muzzle);
    const TypeInfo* t = TypeRegistry::Get().Find("Gun");
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->fields.size(), 5u);
    EXPECT_EQ(t->fields[0].name, "ammo"); // declaration order kept
    // The component is made without a world or an object. It belongs to made, and gun only borrows
    // it.
    auto made = t->create();
    auto* gun = dynamic_cast<Gun*>(made.get());
    ASSERT_NE(gun, nullptr);
    *static_cast<int*>(t->FindField("ammo")->Address(gun)) = 12;
    // The write above went through an untyped address, so its cast has to match the declared type
    // of the field.
    EXPECT_EQ(gun->ammo, 12);
    const FieldInfo* mode = t->FindField("mode");
    EXPECT_EQ(mode->type->kind, FieldKind::Enum);
    int v = 0;
    ASSERT_TRUE(mode->type->enumInfo->ValueOf("Burst", v));
    EXPECT_EQ(v, 2);
    const FieldInfo* surfaces = t->FindField("surfaces");
    EXPECT_EQ(surfaces->type->kind, FieldKind::List);
    EXPECT_EQ(surfaces->type->element->kind, FieldKind::Record);
    ASSERT_NE(surfaces->type->element->record, nullptr);
    EXPECT_EQ(surfaces->type->element->record->fields.size(), 2u);
    EXPECT_EQ(t->FindField("muzzle")->type->kind, FieldKind::ObjectRef);
}

// The gap in the values tells a value from a position: a lookup by position would give 1 for High,
// not 7.
enum class Stance { Low = 0, High = 7 };
struct Guard : Component {
    Stance stance = Stance::Low;
};

// The field is added while its enum is still unknown. The names must be found all the same once
// the enum is registered.
TEST(Registry, AnEnumRegisteredAfterItsFieldStillHasItsNames) {
    TypeRegistry::Get().Add<Guard>("Guard").Field("stance", &Guard::stance);
    RegisterEnum<Stance>("Stance", {{"Low", 0}, {"High", 7}});
    const FieldInfo* f = TypeRegistry::Get().Find("Guard")->FindField("stance");
    ASSERT_NE(f->type->enumInfo, nullptr);
    int v = 0;
    ASSERT_TRUE(f->type->enumInfo->ValueOf("High", v));
    EXPECT_EQ(v, 7);
    EXPECT_STREQ(f->type->enumInfo->NameOf(0), "Low");
}

TEST(Registry, DerivedTypesTakeOverBaseFieldsAndHandlers) {
    TypeRegistry::Get().Add<Base>("Base").Field("flag", &Base::flag).Handler<&Base::Poke>("Poke");
    TypeRegistry::Get().Add<Derived>("Derived").Base<Base>().Field("extra", &Derived::extra);
    const TypeInfo* t = TypeRegistry::Get().Find("Derived");
    // One field from Base and one of its own; pokes was not registered and does not count.
    ASSERT_EQ(t->fields.size(), 2u);
    World w;
    auto& d = w.CreateObject("d").AddComponent<Derived>();
    *static_cast<bool*>(t->FindField("flag")->Address(&d)) = false;
    // The address was worked out from a Derived, so a field taken over from the base must still
    // land on the right member.
    EXPECT_FALSE(d.flag);
    d.object().SendMessage("Poke");
    EXPECT_EQ(d.pokes, 1);
}

} // namespace
} // namespace nf
