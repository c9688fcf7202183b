#include "capture/WgcBackend.h"

#include <gmock/gmock.h>

namespace {

TEST(WgcBackendRules, OnlyItemsOfAtLeast200PixelsEachWayAreCaptured) {
    struct Case {
        wgcabi::SizeInt32 item;
        bool captured;
    };
    const Case cases[] = {
        {{200, 200}, true},   {{200, 199}, false}, {{199, 200}, false}, {{199, 600}, false},
        {{1920, 1080}, true}, {{0, 0}, false},     {{-200, 300}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.item.Width << "x" << c.item.Height);
        EXPECT_EQ(wgcItemCapturable(c.item), c.captured);
    }
}

TEST(WgcBackendRules, PoolIsRecreatedOnlyForARealChangeOfContentSize) {
    struct Case {
        wgcabi::SizeInt32 content;
        wgcabi::SizeInt32 pool;
        bool recreate;
    };
    const Case cases[] = {
        {{1920, 1080}, {1280, 720}, true},  // the window grew
        {{640, 480}, {1280, 720}, true},    // and shrank
        {{1281, 720}, {1280, 720}, true},   // one pixel is a change
        {{1280, 721}, {1280, 720}, true},
        {{1280, 720}, {1280, 720}, false},  // same size: no work per frame
        {{0, 0}, {1280, 720}, false},       // minimised
        {{0, 720}, {1280, 720}, false},
        {{1280, 0}, {1280, 720}, false},
        {{-1, -1}, {1280, 720}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.content.Width << "x" << c.content.Height << " in a pool of "
                                        << c.pool.Width << "x" << c.pool.Height);
        EXPECT_EQ(wgcPoolResizeNeeded(c.content, c.pool), c.recreate);
    }
}

}  // namespace
