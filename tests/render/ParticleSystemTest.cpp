/*
 * Builds particle systems from small property lists written on the fly, advances them in fixed
 * steps and checks how many particles live, where and in what colour they are drawn, and which
 * texture they carry. The fixture owns the state shared by these checks: a folder named after the
 * process, a director whose file search points at it, and a list that receives log text. A test
 * writes its file first, creates the system by bare file name, runs it for a number of seconds,
 * then reads counts or visits it with a recording renderer. Clean-up puts the old log sink back
 * before the fixture's members go away.
 */
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "runtime/base/Log.h"
#include "runtime/render/Image.h"
#include "runtime/render/ParticleSystem.h"
#include "runtime/scene/Director.h"
#include "runtime/scene/Layer.h"
#include "tests/render/RecordingRenderer.h"

using namespace cf;
using cf::test::RecordingRenderer;

namespace {

// Length of one update in seconds. run() turns seconds into steps with the literal 60, so the two
// must change together.
constexpr float kStep = 1.0f / 60;

// A temporary asset folder with particle files written from key -> raw XML value tables.
class ParticleTest : public ::testing::Test {
  protected:
    // The process id in the folder name keeps test processes running side by side from overwriting
    // each other's files. The search path has to be set before a system is created, because the
    // tests pass file names without a folder.
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("cf_ps_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        director_.getFileUtils().setSearchPaths({dir_.string()});
        // The lambda captures this and appends to log_, so the sink must not outlive the fixture.
        // The level is dropped, so messages of different severity land in the same list.
        prevSink_ = Log::setSink([this](LogLevel, const std::string& t) { log_.push_back(t); });
    }
    // The order matters. The old sink returns first, so text logged while objects are destroyed no
    // longer reaches log_. The pool is drained next, while director_ still exists, and the folder
    // goes last.
    void TearDown() override {
        Log::setSink(prevSink_);
        AutoreleasePool::drain();
        std::filesystem::remove_all(dir_);
    }
    void writeFile(const std::string& name, const std::string& text) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete when the caller loads it. Binary mode keeps the bytes unchanged on
        // platforms that translate line ends.
        std::ofstream(dir_ / name, std::ios::binary) << text;
    }
    // Values are inserted as they come, tag included and without escaping, so a test can pick an
    // unusual tag for a number. The map orders the entries by key, not in the order in which the
    // test wrote them.
    void writePlist(const std::string& name, std::map<std::string, std::string> values) {
        std::string s = "<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><dict>\n";
        for (auto& [k, v] : values) s += "<key>" + k + "</key>" + v + "\n";
        writeFile(name, s + "</dict></plist>\n");
    }
    // A steady emitter: 10 particles living exactly 1 s, 10 per second, forever.
    std::map<std::string, std::string> steady() {
        // The rate checked later follows from two of these entries: 10 particles / 1 s of life =
        // 10 per second. The table is returned by value, so a test can overwrite single entries
        // without affecting another test.
        return {{"maxParticles", "<real>10</real>"},
                {"particleLifespan", "<real>1</real>"},
                {"duration", "<real>-1</real>"},
                {"startParticleSize", "<real>4</real>"},
                {"finishParticleSize", "<real>-1</real>"},
                {"startColorAlpha", "<real>1</real>"},
                {"startColorRed", "<real>1</real>"},
                {"finishColorRed", "<real>1</real>"},
                {"finishColorAlpha", "<real>1</real>"},
                {"speed", "<real>60</real>"},
                {"angle", "<real>90</real>"}};
    }
    static void run(ParticleSystem* ps, float seconds) {
        // Adding 0.5 rounds to the nearest step instead of cutting off, so a product just below a
        // whole number loses no step. For example, 0.3 s gives 18 steps and 0.5 s gives 30.
        int steps = static_cast<int>(seconds * 60 + 0.5f);
        for (int i = 0; i < steps; ++i) ps->update(kStep);
    }

    Director director_;
    std::filesystem::path dir_;
    // The sink that was installed before SetUp, kept so that TearDown can restore it.
    LogSink prevSink_;
    // Log text in order of arrival. Tests clear it just before the call they examine, so that what
    // remains belongs to that call.
    std::vector<std::string> log_;
};

}  // namespace

// Walks one system through its life: warm-up, steady state, stop, run-out, restart and reset while
// particles are alive. Counts are compared with a tolerance of one, since a birth or death may
// fall on either side of the last step.
TEST_F(ParticleTest, CountsFollowTheRateAndStopAndResetWork) {
    writePlist("steady.plist", steady());
    ParticleSystem* ps = ParticleSystem::create("steady.plist");
    ASSERT_TRUE(ps->isLoaded());
    EXPECT_EQ(ps->getTotalParticles(), 10);
    EXPECT_FLOAT_EQ(ps->getEmissionRate(), 10);
    EXPECT_EQ(ps->getParticleCount(), 0);  // nothing before the first update
    run(ps, 0.5f);
    EXPECT_NEAR(ps->getParticleCount(), 5, 1);
    // The total is now 2.5 s, more than two lifetimes, so births and deaths balance. The strict
    // upper bound below checks that the count does not pass maxParticles even for one particle.
    run(ps, 2.0f);
    EXPECT_NEAR(ps->getParticleCount(), 10, 1);  // steady state: about maxParticles alive
    EXPECT_LE(ps->getParticleCount(), 10);

    ps->stopSystem();
    EXPECT_FALSE(ps->isActive());
    int before = ps->getParticleCount();
    run(ps, 0.5f);
    EXPECT_LT(ps->getParticleCount(), before);  // live ones finish, none are born
    EXPECT_GT(ps->getParticleCount(), 0);
    // That makes 0.5 + 0.6 = 1.1 s since the stop, longer than the 1 s life, so even a particle
    // born just before the stop has expired.
    run(ps, 0.6f);
    EXPECT_EQ(ps->getParticleCount(), 0);

    // A reset also switches emission back on after a stop. The second reset below is made with
    // about three particles alive, which shows that it clears them without waiting for an update.
    ps->resetSystem();
    EXPECT_TRUE(ps->isActive());
    run(ps, 0.3f);
    EXPECT_NEAR(ps->getParticleCount(), 3, 1);
    ps->resetSystem();  // live particles vanish at once
    EXPECT_EQ(ps->getParticleCount(), 0);
}

// Two systems from the same file differ in the auto-remove flag alone, so the difference in their
// parent at the end comes from that flag.
TEST_F(ParticleTest, DurationEndsEmissionAndAutoRemoveDetachesWhenEmpty) {
    auto cfg = steady();
    cfg["duration"] = "<real>0.5</real>";
    writePlist("burst.plist", cfg);
    Node* parent = Node::create();
    // This reference is paired with the release at the end and keeps the parent valid for the
    // comparisons in between.
    parent->retain();
    ParticleSystem* keep = ParticleSystem::create("burst.plist");
    ParticleSystem* gone = ParticleSystem::create("burst.plist");
    gone->setAutoRemoveOnFinish(true);
    parent->addChild(keep);
    parent->addChild(gone);
    // 0.6 s lies past the 0.5 s of emission but within the 1 s life of the first particles, so the
    // system is inactive and still not empty.
    run(keep, 0.6f);
    run(gone, 0.6f);
    EXPECT_FALSE(keep->isActive());
    EXPECT_GT(keep->getParticleCount(), 0);
    // The total is 1.8 s. The last birth is at about 0.5 s and its particle ends at about 1.5 s,
    // so nothing is left.
    run(keep, 1.2f);
    EXPECT_EQ(keep->getParticleCount(), 0);
    EXPECT_EQ(keep->getParent(), parent);  // without the flag a finished system stays, empty
    // Removal from the parent happens inside one of the updates that follow, and run() goes on
    // calling update() afterwards. The extra reference keeps the object valid for those calls and
    // for the getParent() check.
    gone->retain();
    run(gone, 1.2f);
    EXPECT_EQ(gone->getParent(), nullptr);
    gone->release();
    parent->release();
}

TEST_F(ParticleTest, PositionTypesDecideWhetherParticlesFollowTheSystem) {
    auto cfg = steady();
    // Without speed a particle stays where it was born, so a shift in the drawn position can come
    // from moving the system alone.
    cfg["speed"] = "<real>0</real>";
    writePlist("still.plist", cfg);
    // Records the quads of one visit and returns the centre of the first. If nothing was drawn,
    // the result is a far-off point, which makes the comparisons fail instead of reading an empty
    // list.
    auto drawnCentre = [](ParticleSystem* ps) {
        RecordingRenderer r;
        ps->visit(r, AffineTransform::identity(), 255);
        return r.quads.empty() ? Vec2(-999, -999) : cf::test::centre(r.quads.front());
    };
    for (auto type : {ParticleSystem::PositionType::Free, ParticleSystem::PositionType::Grouped,
                      ParticleSystem::PositionType::Relative}) {
        ParticleSystem* ps = ParticleSystem::create("still.plist");
        ps->setPositionType(type);
        ps->setPosition(100, 100);
        run(ps, 0.2f);
        // No update runs between the two drawings, so the same particles are compared before and
        // after the move.
        ps->stopSystem();
        Vec2 before = drawnCentre(ps);
        EXPECT_NEAR(before.x, 100, 0.01);
        ps->setPosition(300, 100);
        Vec2 after = drawnCentre(ps);
        // A grouped particle is shifted by the same 200 points as the system, from 100 to 300.
        // Free and Relative give the same answer here because the system has no parent that could
        // move.
        float expect = type == ParticleSystem::PositionType::Grouped ? 300 : 100;
        EXPECT_NEAR(after.x, expect, 0.01) << static_cast<int>(type);
    }
}

TEST_F(ParticleTest, GravityMovesParticlesAndBlendRuleSetsVertexColours) {
    auto cfg = steady();
    cfg["gravityy"] = "<real>-100</real>";
    cfg["speed"] = "<real>0</real>";
    // Start and finish alpha are equal, so alpha does not change with age and it does not matter
    // which particle is drawn first: 0.5 x 255 = 127.5, rounded to 128.
    cfg["startColorAlpha"] = "<real>0.5</real>";
    cfg["finishColorAlpha"] = "<real>0.5</real>";
    cfg["blendFuncSource"] = "<integer>1</integer>";
    cfg["blendFuncDestination"] = "<integer>771</integer>";
    writePlist("fall.plist", cfg);
    ParticleSystem* ps = ParticleSystem::create("fall.plist");
    run(ps, 0.5f);
    RecordingRenderer r;
    ps->visit(r, AffineTransform::identity(), 255);
    ASSERT_FALSE(r.quads.empty());
    float lowest = 0;
    for (const QuadDraw& q : r.quads) lowest = std::min(lowest, cf::test::centre(q).y);
    // The limit is looser than that estimate because the first birth may come a little after the
    // start. At an age of 0.4 s the fall is 100 x 0.16 / 2 = 8 points, which still passes.
    EXPECT_LT(lowest, -5);  // the oldest fell about g t^2 / 2 = 12 points
    // (1, 771): premultiplied vertex colour, red 1 x alpha 0.5.
    EXPECT_EQ(r.quads.front().color.r, 128);
    EXPECT_EQ(r.quads.front().color.a, 128);
    EXPECT_EQ(r.quads.front().blend, BlendFunc::premultiplied());

    cfg["blendFuncSource"] = "<real>770</real>";  // numbers in the wrong tag
    cfg["blendFuncDestination"] = "<real>1</real>";
    writePlist("glow.plist", cfg);
    ParticleSystem* glow = ParticleSystem::create("glow.plist");
    EXPECT_TRUE(glow->isBlendAdditive());
    run(glow, 0.2f);
    RecordingRenderer r2;
    glow->visit(r2, AffineTransform::identity(), 255);
    ASSERT_FALSE(r2.quads.empty());
    // Alpha is still 0.5 in this file, so a premultiplied red would read 128 here.
    EXPECT_EQ(r2.quads.front().color.r, 255);  // straight colour for every other pair
}

// Covers text cut off inside a value, well-formed text with an unusable emitter type, a binary
// header and a file that does not exist. In each case create() still returns an object, and
// updating it must do nothing.
TEST_F(ParticleTest, BadFilesGiveEmptySystemsAndALogLine) {
    writeFile("trunc.plist", "<plist><dict><key>maxParticles</key><real>10");
    auto cfg = steady();
    cfg["emitterType"] = "<real>7</real>";
    writePlist("odd.plist", cfg);
    writeFile("bin.plist", "bplist00garbage");
    for (const char* name : {"trunc.plist", "odd.plist", "bin.plist", "missing.plist"}) {
        // Cleared for each file, so the first line checked below was logged for this name.
        log_.clear();
        ParticleSystem* ps = ParticleSystem::create(name);
        EXPECT_FALSE(ps->isLoaded()) << name;
        // A loaded steady system would hold about ten particles after this second.
        run(ps, 1);
        EXPECT_EQ(ps->getParticleCount(), 0) << name;
        ASSERT_FALSE(log_.empty()) << name;
        EXPECT_NE(log_.front().find(name), std::string::npos) << log_.front();
    }
}

namespace {
// Compresses in a single call. 15 is the largest window and adding 16 selects the gzip wrapper
// instead of the zlib one. The zeroed stream makes zlib use its default allocator.
std::string gzipBytes(const std::string& in) {
    z_stream zs{};
    deflateInit2(&zs, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // The spare 1024 bytes leave room for header, trailer and small inputs that do not shrink, so
    // Z_FINISH can complete in one call. The string is cut to total_out afterwards.
    std::string out(in.size() + 1024, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    zs.avail_in = static_cast<uInt>(in.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}
// Packs three bytes into 24 bits and writes them as four 6-bit digits, with '=' where the input
// ran out. \"Hi\" gives \"SGk=\". Empty input gives an empty string.
std::string base64(const std::string& in) {
    static const char* a = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < in.size(); i += 3) {
        // The cast to an unsigned byte comes first because a negative char would be sign-extended
        // and set bits above its own eight.
        uint32_t v = static_cast<uint8_t>(in[i]) << 16;
        if (i + 1 < in.size()) v |= static_cast<uint8_t>(in[i + 1]) << 8;
        if (i + 2 < in.size()) v |= static_cast<uint8_t>(in[i + 2]);
        out += a[(v >> 18) & 63];
        out += a[(v >> 12) & 63];
        out += i + 1 < in.size() ? a[(v >> 6) & 63] : '=';
        out += i + 2 < in.size() ? a[v & 63] : '=';
        // i advances by 3, so this holds at the 19th group of each 57 input bytes, which puts a
        // line break after 76 characters. The reader therefore has to accept breaks inside the
        // data.
        if (i % 57 == 54) out += "\n";  // writers wrap lines
    }
    return out;
}
}  // namespace

TEST_F(ParticleTest, EmbeddedTexturesDecodeAndAreKeyedByFile) {
    // Writes a square PNG, reads its bytes back and wraps them as gzip inside base64. The side
    // length serves as the picture's identity, since the tests tell textures apart by width. The
    // PNG is removed so that it does not stay in the search folder.
    auto embed = [&](int size) {
        Image img;
        img.width = img.height = size;
        img.rgba.assign(static_cast<size_t>(size) * size * 4, 200);
        std::filesystem::path p = dir_ / "tmp.png";
        EXPECT_TRUE(img.savePng(p.string()));
        std::string bytes;
        readFileBytes(p.string(), bytes);
        std::filesystem::remove(p);
        return "<string>" + base64(gzipBytes(bytes)) + "</string>";
    };
    auto cfg = steady();
    // The folders in this path play no part. The last component is what matches the picture saved
    // beside the particle files near the end of the test.
    cfg["textureFileName"] = "<string>/Users/someone/art/particleTexture.png</string>";
    cfg["textureImageData"] = embed(2);
    writePlist("a.plist", cfg);
    cfg["textureImageData"] = embed(4);
    writePlist("b.plist", cfg);
    cfg["textureImageData"] = "<string>H4sIAAAA!!corrupt</string>";
    writePlist("c.plist", cfg);
    ParticleSystem* a = ParticleSystem::create("a.plist");
    ParticleSystem* b = ParticleSystem::create("b.plist");
    ASSERT_NE(a->getTexture(), nullptr);
    EXPECT_EQ(a->getTexture()->getWidth(), 2);
    EXPECT_EQ(b->getTexture()->getWidth(), 4);  // same name, other file: its own picture
    // Drops earlier messages, so a line found below must come from loading the corrupt texture.
    log_.clear();
    ParticleSystem* c = ParticleSystem::create("c.plist");
    EXPECT_EQ(c->getTexture()->getWidth(), 1);  // white fallback
    EXPECT_FALSE(log_.empty());
    // A file next to the particle file wins over the embedded data.
    Image img;
    img.width = img.height = 8;
    img.rgba.assign(8 * 8 * 4, 255);
    ASSERT_TRUE(img.savePng((dir_ / "particleTexture.png").string()));
    // The embedded picture in this file is 2 wide and was already loaded for the first system, so
    // a width of 8 shows that the file on disk is preferred even then.
    ParticleSystem* d = ParticleSystem::create("a.plist");
    EXPECT_EQ(d->getTexture()->getWidth(), 8);
}
