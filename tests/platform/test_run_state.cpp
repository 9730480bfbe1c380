// One run's state belongs to its runtime: a new runtime starts clean, and when a nested
// runtime ends, the outer run finds its own state as it left it.
#include <memory>
#include <string>

#include "TestRuntime.h"
#include "platform/ClassRegistry.h"
#include "platform/Config.h"
#include "platform/MovieClip.h"
#include "platform/Symbol.h"
#include "platform/files/File.h"
#include "platform/net/Assets.h"
#include "platform/sound/RecordingSoundBackend.h"
#include "platform/sound/SilentSoundBackend.h"
#include "platform/system/Capabilities.h"
#include "platform/system/Navigate.h"
#include "platform/system/System.h"
#include "shell/TextXML.h"
#include "tween/TweenMax.h"

namespace vimo {
namespace {

using RunStateTest = test::RuntimeTest;

// Changes every piece of per-run state away from its default.
void dirtyTheRun(MovieClip& target) {
    // Moves the clock to 1.0 and changes each piece of state that Snapshot reads, so any state a
    // new runtime fails to reset or the outer one fails to get back shows up below.
    Runtime::current().advance(1.0);
    auto def = std::make_shared<SymbolDef>();
    def->name = "Only";
    SymbolLibrary::global().add(def);
    ClassRegistry::global().add<MovieClip>("OnlyClass");
    Config::global().set("store_id", "42");
    Capabilities::setProfile(*DeviceProfile::find("tablet"));
    Capabilities::setLanguageOverride(std::string("tr"));
    File::setDocumentsDirectoryOverride("/tmp/elsewhere");
    setAssetsDirectoryOverride(std::string("/tmp/other-assets"));
    System::setTotalMemoryOverride(uint64_t(1234));
    System::addPauseListener([](bool) {});
    installRecordingSoundBackend();
    setUrlOpener(std::make_shared<XdgOpenUrlOpener>("vimo-never-started"));
    TweenVars v;
    v.x = 10;
    // This tween of x to 10 over 5 seconds stays active, counted by activeCount, until the outer
    // runtime advances far enough.
    TweenMax::to(&target, 5, v);
}

// Captures each piece of state by value except catalogue, a pointer compared by identity to tell
// whether getInstance hands each run its own object.
struct Snapshot {
    double now;
    bool hasSymbol, hasClass;
    std::string storeId, profile, language, documents, assets;
    uint64_t memory;
    bool recordingSound, recordingUrls;
    size_t tweens;
    TextXML* catalogue;

    static Snapshot take() {
        return {clock().now(),
                SymbolLibrary::global().has("Only"),
                ClassRegistry::global().has("OnlyClass"),
                Config::global().get("store_id"),
                Capabilities::profileName(),
                Capabilities::language(),
                File::documentsDirectory().nativePath(),
                assetsDirectory(),
                System::totalMemory(),
                dynamic_cast<RecordingSoundBackend*>(&soundBackend()) != nullptr,
                dynamic_cast<RecordingUrlOpener*>(&urlOpener()) != nullptr,
                TweenMax::activeCount(),
                TextXML::getInstance()};
    }
};

TEST_F(RunStateTest, ANewRuntimeStartsCleanAndTheOuterRunKeepsItsOwn) {
    auto target = std::make_shared<MovieClip>();
    dirtyTheRun(*target);
    const Snapshot outer = Snapshot::take();
    EXPECT_EQ(outer.now, 1.0);
    EXPECT_TRUE(outer.hasSymbol && outer.hasClass);
    EXPECT_EQ(outer.profile, "tablet");
    EXPECT_EQ(outer.memory, 1234u);
    EXPECT_TRUE(outer.recordingSound);
    EXPECT_FALSE(outer.recordingUrls);
    EXPECT_EQ(outer.tweens, 1u);
    {
        // While next exists it is the run that Snapshot reads, and it must show defaults, not the
        // outer run's changes.
        Runtime next;
        const Snapshot fresh = Snapshot::take();
        EXPECT_EQ(fresh.now, 0.0);
        EXPECT_FALSE(fresh.hasSymbol);
        EXPECT_FALSE(fresh.hasClass);
        EXPECT_NE(fresh.storeId, "42");
        EXPECT_EQ(fresh.profile, "phone");
        EXPECT_NE(fresh.language, "tr");
        EXPECT_NE(fresh.documents, "/tmp/elsewhere");
        EXPECT_NE(fresh.assets, "/tmp/other-assets");
        EXPECT_NE(fresh.memory, 1234u);
        EXPECT_NE(dynamic_cast<SilentSoundBackend*>(&soundBackend()), nullptr);
        // The new run records URLs instead of handing them to the opener the outer run installed.
        EXPECT_TRUE(fresh.recordingUrls);
        EXPECT_EQ(fresh.tweens, 0u);
        EXPECT_NE(fresh.catalogue, outer.catalogue);
        next.advance(0.5);  // the outer run's clock and tweens do not move
    }
    // With next destroyed, the outer run's state must read as before.
    const Snapshot after = Snapshot::take();
    EXPECT_EQ(after.now, outer.now);
    EXPECT_EQ(after.storeId, "42");
    EXPECT_EQ(after.language, "tr");
    EXPECT_EQ(after.documents, "/tmp/elsewhere");
    EXPECT_EQ(after.assets, "/tmp/other-assets");
    EXPECT_EQ(after.catalogue, outer.catalogue);
    EXPECT_EQ(after.tweens, 1u);
    // The tween has not moved: next's advance touched only its own tweens.
    EXPECT_EQ(target->x(), 0);
    // Five more seconds on the outer runtime complete the tween started in dirtyTheRun.
    rt.advance(5.0);
    EXPECT_EQ(target->x(), 10);
}

} // namespace
} // namespace vimo
