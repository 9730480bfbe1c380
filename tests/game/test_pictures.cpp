// The picture registry: every picture name is a class drawn from its own symbol, nothing
// else counts as a picture, and every catalogue names only pictures.
#include "QuizFixture.h"

namespace vimo {
namespace {

class PicturesTest : public test::ShellTest {};

TEST_F(PicturesTest, EveryPictureNameIsAClassWithItsOwnDrawing) {
    for (const char* name : kPictureNames) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(isPicture(name));
        auto cls = getDefinitionByName(name);
        ASSERT_TRUE(cls.has_value());
        auto clip = std::dynamic_pointer_cast<MovieClip>(cls->create());
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->className(), name);
        ASSERT_NE(clip->symbol(), nullptr);
        EXPECT_GT(clip->numChildren(), 0);
    }
    for (const char* other : {"", "Giraffe", "zahl_7", "Zahl_07", "Zahl_31", "Antworten", "Spiel", "Blende"})
        EXPECT_FALSE(isPicture(other)) << other;
}

TEST_F(PicturesTest, CataloguesNameOnlyPictures) {
    for (const char* code : {"de", "en", "ru", "tr", "sv", "fr"}) {
        test::Catalogue cat = test::Catalogue::load(code);
        ASSERT_FALSE(cat.entries().empty()) << code;
        for (const auto& e : cat.entries())
            EXPECT_TRUE(e.picture.empty() || isPicture(e.picture)) << code << " theme " << e.theme << ": " << e.picture;
    }
}

}  // namespace
}  // namespace vimo
