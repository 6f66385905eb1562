#include <gtest/gtest.h>

#include "frontends/desktop/ScreenPresenter.h"
#include "frontends/headless/HeadlessSession.h"
#include "runtime/render/Screenshot.h"
#include "runtime/scene/Layer.h"
#include "tests/desktop/DesktopTestSupport.h"

namespace cf {
namespace {

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

Rgb pixelAt(SDL_Surface* s, int x, int y) {
    const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
    return {p[0], p[1], p[2]};  // RGBA32: bytes in R, G, B, A order
}

// The window's picture drawn into a plain SDL surface through SDL's software renderer: what the presenter
// shows must be the screenshot picture, upright, with its colours in the right channels.
struct PresenterFixture : ::testing::Test {
    Options options;
    std::unique_ptr<HeadlessSession> session;

    void SetUp() override {
        options.dataDir = cftest::freshDir("presenter");
        options.seed = 1;
        options.seedGiven = true;
        session = std::make_unique<HeadlessSession>(options, CAMPFIRE_TEST_PACK_DIR);
        session->launch();
        // A red block in the bottom-left quarter and a blue one in the top-right, on black.
        Scene* scene = Scene::create();
        scene->addChild(LayerColor::create({255, 0, 0, 255}, 512, 384));
        LayerColor* blue = LayerColor::create({0, 0, 255, 255}, 512, 384);
        blue->setPosition(512, 384);
        scene->addChild(blue);
        session->director().replaceScene(scene);
        session->driver().step();
    }

    SDL_Surface* presentInto(int width, int height, int bufferWidth = -1, int bufferHeight = -1) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        EXPECT_TRUE(surface);
        SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
        EXPECT_TRUE(renderer) << SDL_GetError();
        {
            ScreenPresenter presenter(renderer);
            EXPECT_TRUE(presenter.present(session->director()));
            EXPECT_EQ(presenter.bufferWidth(), bufferWidth < 0 ? width : bufferWidth);
            EXPECT_EQ(presenter.bufferHeight(), bufferHeight < 0 ? height : bufferHeight);
        }
        SDL_DestroyRenderer(renderer);
        return surface;
    }
};

TEST_F(PresenterFixture, ShowsTheScreenshotPictureUpright) {
    SDL_Surface* s = presentInto(1024, 768);
    EXPECT_EQ(pixelAt(s, 100, 700), (Rgb{255, 0, 0}));  // bottom-left: rows run down
    EXPECT_EQ(pixelAt(s, 900, 100), (Rgb{0, 0, 255}));
    EXPECT_EQ(pixelAt(s, 100, 100), (Rgb{0, 0, 0}));
    EXPECT_EQ(pixelAt(s, 900, 700), (Rgb{0, 0, 0}));
    // Pixel for pixel what a screenshot of the same moment holds.
    Image shot = renderScreen(session->director());
    ASSERT_EQ(shot.width, 1024);
    size_t differing = 0;
    for (int y = 0; y < 768; ++y)
        for (int x = 0; x < 1024; ++x) {
            const uint8_t* a = &shot.rgba[(static_cast<size_t>(y) * 1024 + x) * 4];
            Rgb b = pixelAt(s, x, y);
            differing += !(Rgb{a[0], a[1], a[2]} == b);
        }
    EXPECT_EQ(differing, 0u);
    SDL_FreeSurface(s);
}

TEST_F(PresenterFixture, LetterboxesOtherWindowShapesWithTheColoursOfTheEdges) {
    struct Case {
        int w, h;          // window
        SDL_Rect picture;  // where the 4:3 picture must land
    } cases[] = {
        {300, 900, {0, 338, 300, 225}},   // tall: bars above and below
        {1200, 300, {400, 0, 400, 300}},  // wide: bars left and right
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        SDL_Surface* s = presentInto(c.w, c.h, c.picture.w, c.picture.h);
        const SDL_Rect& p = c.picture;
        EXPECT_EQ(pixelAt(s, p.x + 5, p.y + p.h - 5), (Rgb{255, 0, 0}));  // bottom-left quarter
        EXPECT_EQ(pixelAt(s, p.x + p.w - 5, p.y + 5), (Rgb{0, 0, 255}));  // top-right quarter
        EXPECT_EQ(pixelAt(s, p.x + p.w - 5, p.y + p.h - 5), (Rgb{0, 0, 0}));
        // Each bar: the mean of the picture's edge next to it, half black and half red or blue.
        Rgb first = c.w < c.h ? pixelAt(s, c.w / 2, 10) : pixelAt(s, 10, c.h / 2);  // top / left
        Rgb second =
            c.w < c.h ? pixelAt(s, c.w / 2, c.h - 10) : pixelAt(s, c.w - 10, c.h / 2);  // bottom / right
        if (c.w < c.h) {
            EXPECT_NEAR(first.b, 128, 4);  // the top row: black, then blue
            EXPECT_EQ(first.r, 0);
            EXPECT_NEAR(second.r, 128, 4);  // the bottom row: red, then black
            EXPECT_EQ(second.b, 0);
        } else {
            EXPECT_NEAR(first.r, 128, 4);  // the left column: black above, red below
            EXPECT_EQ(first.b, 0);
            EXPECT_NEAR(second.b, 128, 4);  // the right column: blue above, black below
            EXPECT_EQ(second.r, 0);
        }
        EXPECT_EQ(first.g, 0);
        EXPECT_EQ(second.g, 0);
        SDL_FreeSurface(s);
    }
}

}  // namespace
}  // namespace cf
