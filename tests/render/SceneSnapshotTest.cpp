// Renders a small scene with every kind of node of the renderer (sprites, a turned sprite, labels,
// particles, a progress bar, a scroll list with clipping, a fade layer) through the director, checks a few
// pixels and writes it to render_scene.png in the build folder for a look.
#include <gtest/gtest.h>

#include <cmath>

#include "runtime/base/Log.h"
#include "runtime/render/Font.h"
#include "runtime/render/Label.h"
#include "runtime/render/ParticleSystem.h"
#include "runtime/render/ProgressTimer.h"
#include "runtime/render/RenderTexture.h"
#include "runtime/render/Screenshot.h"
#include "runtime/render/ScrollView.h"
#include "runtime/scene/Director.h"
#include "runtime/scene/Layer.h"

using namespace cf;

namespace {

/// A soft disc (or, with `ring`, a ring) of one colour on a transparent ground.
Texture* disc(int size, Color3B c, bool ring = false) {
    Image img;
    img.width = img.height = size;
    img.rgba.resize(static_cast<size_t>(size) * size * 4);
    // The radius stops one texel short of the edge, so the outermost texels stay clear. For size
    // 120 it is 59: a texel 58.5 from the centre gets alpha 0.5, one 59.5 away gets 0.
    float r = size * 0.5f - 1;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float d = std::hypot(x + 0.5f - size * 0.5f, y + 0.5f - size * 0.5f);
            float a = std::clamp(r - d, 0.0f, 1.0f);
            // A second one-texel ramp cuts the hole: for size 64 the radius is 31, so alpha is 0
            // up to 18.6 from the centre and full from 19.6.
            if (ring) a *= std::clamp(d - r * 0.6f, 0.0f, 1.0f);
            uint8_t* p = &img.rgba[(static_cast<size_t>(y) * size + x) * 4];
            // Row 0 has the full colour and the last row about three quarters of it, so colour
            // checks on a disc need a lower bound, not equality.
            float shade = 0.75f + 0.25f * (1 - y / static_cast<float>(size));
            p[0] = static_cast<uint8_t>(c.r * shade);
            p[1] = static_cast<uint8_t>(c.g * shade);
            p[2] = static_cast<uint8_t>(c.b * shade);
            p[3] = static_cast<uint8_t>(a * 255);
        }
    return Texture::createWithImage(img);
}

// An opaque bar whose red rises from left to right while green stays at 200, which the progress
// bar check relies on.
Texture* bar(int w, int h) {
    Image img;
    img.width = w;
    img.height = h;
    img.rgba.resize(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &img.rgba[(static_cast<size_t>(y) * w + x) * 4];
            // Multiplying before the integer division keeps the ramp smooth. At w = 300 the last
            // column gets 80 + 169 = 249, so the byte never overflows.
            p[0] = static_cast<uint8_t>(80 + 170 * x / w);
            p[1] = 200;
            p[2] = 60;
            p[3] = 255;
        }
    return Texture::createWithImage(img);
}

}  // namespace

TEST(SceneSnapshot, EveryNodeKindDrawsIntoTheScreenshot) {
    // The previous sink is kept so that it can be put back at the end; until then log messages are
    // dropped.
    LogSink prev = Log::setSink([](LogLevel, const std::string&) {});
    FontLibrary::shared().reset();
    Director d;
    // Frame and design space have the same size, so one design unit is one pixel and the checks
    // below can use node positions directly.
    d.setFrameSize({1024, 768});
    d.setDesignResolution({1024, 768}, ResolutionPolicy::ExactFit);
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create({40, 60, 110, 255}));  // night sky
    LayerColor* ground = LayerColor::create({50, 120, 60, 255}, 1024, 250);
    scene->addChild(ground);

    Sprite* moon = Sprite::createWithTexture(disc(120, {250, 240, 200}));
    moon->setPosition(880, 640);
    scene->addChild(moon);
    // Odd steps draw rings, even ones discs, while scale goes from 0.6 to 1.4, rotation from 0 to
    // 80 degrees and opacity from 255 down to 135.
    for (int i = 0; i < 5; ++i) {
        Sprite* s = Sprite::createWithTexture(disc(64, {255, 150, 40}, i % 2 == 1));
        s->setPosition(120 + i * 90.0f, 320);
        s->setScale(0.6f + 0.2f * i);
        s->setRotation(i * 20.0f);
        s->setOpacity(static_cast<uint8_t>(255 - i * 30));
        scene->addChild(s);
    }
    Label* title = Label::create("Campfire night", "Title", 56);
    title->setPosition(512, 700);
    title->setColor({255, 230, 120});
    scene->addChild(title);
    Label* box = Label::create("Tap the logs to build a fire, then roast a marshmallow!", "Body", 22,
                               Size(300, 0), TextAlignment::Center);
    box->setPosition(200, 520);
    scene->addChild(box);

    Label* tilted = Label::create("turned 20 degrees", "Body", 30);
    tilted->setPosition(230, 130);
    tilted->setRotation(-20);  // counter-clockwise
    tilted->setColor({255, 255, 255});
    scene->addChild(tilted);
    Sprite* sign = Sprite::createWithTexture(bar(160, 40));
    sign->setPosition(820, 130);
    sign->setRotation(30);  // clockwise
    sign->setScale(0.8f);
    scene->addChild(sign);

    ParticleSystem* fire = ParticleSystem::createWithTotalParticles(150);
    auto& c = fire->config();
    c.duration = ParticleSystem::kDurationInfinity;
    c.life = 1.2f;
    c.lifeVar = 0.3f;
    c.angle = 90;
    c.angleVar = 15;
    c.speed = 110;
    c.speedVar = 30;
    c.posVar = {25, 4};
    c.startSize = 34;
    c.startSizeVar = 8;
    c.endSize = 6;
    c.startColor = {1, 0.6f, 0.1f, 0.9f};
    c.endColor = {0.9f, 0.1f, 0, 0};
    c.blend = BlendFunc::additive();
    fire->setTexture(disc(32, {255, 255, 255}));
    // 125 particles a second living 1.2 seconds on average level off near 150, the total the
    // system was created with.
    fire->setEmissionRate(150 / 1.2f);
    fire->setPosition(512, 200);
    scene->addChild(fire);

    ProgressTimer* progress = ProgressTimer::create(Sprite::createWithTexture(bar(300, 24)));
    // Growth starts at the left edge and runs along x only. The 300 wide bar spans x 362 to 662,
    // so 65 % fills it up to 557, between the two points checked below.
    progress->setMidpoint({0, 0.5f});
    progress->setBarChangeRate({1, 0});
    progress->setPercentage(65);
    progress->setPosition(512, 40);
    scene->addChild(progress);

    ScrollView* list = ScrollView::create(Size(220, 200));
    list->setDirection(ScrollView::Direction::Vertical);
    list->setPosition(760, 260);
    list->setContentSize(Size(220, 480));
    LayerColor* panel = LayerColor::create({255, 255, 255, 60}, 220, 480);
    list->getContainer()->addChild(panel);
    for (int i = 0; i < 8; ++i) {
        Label* row = Label::create("Level " + std::to_string(i + 1), "Body", 26);
        row->setAnchorPoint({0, 0.5f});
        row->setPosition(12, 480 - 30 - i * 60.0f);
        list->getContainer()->addChild(row);
    }
    // The view covers y 260 to 460 and shows content from 130 to 330. Counting from 0, rows 3 to 5
    // lie at 270, 210 and 150; row 2, at 330, sits on the top edge.
    list->setContentOffset({0, -130});  // rows 3 to 5 show; the rest is clipped
    scene->addChild(list);

    // A render texture painted with stamps, shown through its own sprite.
    RenderTexture* paint = RenderTexture::create(200, 120);
    Sprite* stamp = Sprite::createWithTexture(disc(24, {200, 80, 220}));
    paint->beginWithClear(1, 1, 1, 0.3f);
    // One sprite serves for all 40 stamps: each visit draws it where it stands at that moment, so
    // it can be moved again at once. It must happen between the begin and end calls.
    for (int i = 0; i < 40; ++i) {
        stamp->setPosition(10 + i * 4.5f, 60 + 40 * std::sin(i * 0.3f));
        paint->visit(stamp);
    }
    paint->end();
    paint->setPosition(760, 560);
    scene->addChild(paint);

    d.runWithScene(scene);
    // Ninety fixed steps make 1.5 seconds, longer than the average particle life, so the fire is
    // well developed before it is counted and drawn.
    for (int i = 0; i < 90; ++i) d.step(1.0f / 60);
    ASSERT_GT(fire->getParticleCount(), 50);

    Image img = renderScreen(d);
    ASSERT_EQ(img.width, 1024);
    // Takes y upwards as the nodes do, while image rows run from the top: y 40 is row 727.
    auto at = [&](int x, int yUp) {
        const uint8_t* p = &img.rgba[(static_cast<size_t>(767 - yUp) * 1024 + x) * 4];
        return Color4B{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ(at(5, 760), (Color4B{40, 60, 110, 255}));    // sky
    EXPECT_EQ(at(5, 100), (Color4B{50, 120, 60, 255}));    // ground
    EXPECT_GT(at(880, 640).r, 200);                        // moon
    // This point is still over the ground, whose red is only 50, so passing 150 takes the light
    // the additive particles add.
    EXPECT_GT(at(512, 240).r, 150);                        // fire above its emitter
    EXPECT_GT(at(370, 40).g, 190);                         // progress bar, filled part
    EXPECT_EQ(at(650, 40), (Color4B{50, 120, 60, 255}));   // past 65 %: ground shows
    // The translucent panel reaches up to y 610 when unclipped and would tint this point, so the
    // exact sky colour shows that the view cuts it at 460.
    EXPECT_EQ(at(870, 470), (Color4B{40, 60, 110, 255}));  // list content clipped above the view
    ASSERT_TRUE(img.savePng(CAMPFIRE_BINARY_DIR "/render_scene.png"));
    Log::setSink(prev);
    FontLibrary::shared().reset();
    AutoreleasePool::drain();
}
