/*
 * Checks how a library owns materials by name and how objects borrow from it. A material keeps its
 * address when it is replaced, so an instance can hold a plain pointer and read through it until
 * the first edit gives it a private copy. In the second test the library is declared before the
 * instances, which makes it outlive the pointers they hold.
 */
#include <gtest/gtest.h>

#include "engine/render/Material.h"

namespace eng {
namespace {

TEST(MaterialLibrary, AddsFindsAndReplacesInPlace) {
    MaterialLibrary lib;
    Material& road = lib.add({.name = "road", .textureScale = {1, 30}});
    EXPECT_EQ(lib.find("road"), &road);
    EXPECT_EQ(lib.find("grass"), nullptr);
    // Replacing keeps the address: mesh renderers hold pointers to shared materials.
    Material& again = lib.add({.name = "road", .color = {0.5f, 0.5f, 0.5f, 1}});
    EXPECT_EQ(&again, &road);
    EXPECT_FLOAT_EQ(lib.find("road")->color.r, 0.5f);
    EXPECT_TRUE(lib.remove("road"));
    EXPECT_FALSE(lib.remove("road"));
    EXPECT_EQ(lib.size(), 0u);
}

TEST(MaterialInstance, CopiesTheSharedMaterialOnFirstEditOnly) {
    MaterialLibrary lib;
    Material* shared = &lib.add({.name = "paint", .color = {1, 0, 0, 1}});
    MaterialInstance a(shared), b(shared);
    EXPECT_EQ(&a.get(), shared);
    EXPECT_FALSE(a.instanced());

    a.edit().color = {0, 1, 0, 1};
    EXPECT_TRUE(a.instanced());
    EXPECT_EQ(a.get().name, "paint (Instance)");
    EXPECT_FLOAT_EQ(a.get().color.g, 1.0f);
    EXPECT_FLOAT_EQ(shared->color.r, 1.0f) << "the shared material is untouched";
    EXPECT_EQ(&b.get(), shared);

    Material& first = a.edit();
    EXPECT_EQ(&a.edit(), &first) << "one instance per object";

    // Changing the shared material reaches objects that have no instance.
    lib.findMutable("paint")->textureOffset = {0, 0.25f};
    EXPECT_FLOAT_EQ(b.get().textureOffset.y, 0.25f);
    // The private copy was taken while the offset was still zero, so later changes to the shared
    // material no longer reach it.
    EXPECT_FLOAT_EQ(a.get().textureOffset.y, 0.0f);

    MaterialInstance copy = a;
    copy.edit().color = {0, 0, 1, 1};
    EXPECT_FLOAT_EQ(a.get().color.b, 0.0f) << "copies do not share the instance";

    // Choosing a shared material again drops the private copy and the green edit with it.
    a.setShared(shared);
    EXPECT_FALSE(a.instanced());
    EXPECT_EQ(MaterialInstance().get().name, "Default");
}

}  // namespace
}  // namespace eng
