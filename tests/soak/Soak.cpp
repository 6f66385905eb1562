// The soak: a seeded random child in every scene of the game, for a number of simulated minutes each.
//
// Scenes are the title screen, the level list and every scene of the scene registry: the levels, entered
// through level selection as a child does, and the scenes nothing starts (so a scene added later is soaked
// without touching this file). Each scene is played in sessions of a few simulated
// minutes, each session a fresh game in a child process, so a crash or a sanitizer report ends one session
// and is counted, and the next session goes on. The random child taps (mostly where something is drawn),
// presses with up to four fingers at once, drags, cancels, lifts fingers in any order, presses back, goes
// to the background (sometimes lifting fingers while away) and back, and sends host messages and host
// events, good and bad. When a session's scene is left (a button led elsewhere) it is entered again.
//
// After every burst of input all fingers are lifted; "stuck input" counts the times a finger still
// counted as down or a menu still followed a finger after that, a few steps later.
//
//   campfire_soak [--minutes M] [--seed N] [--pack DIR] [--session-minutes M] [--scene NAME]
//                 [--first-session SEED]   (replays sessions from the seed a report names)
//
// Prints one table row per scene; exits 1 when any session crashed, reported or got stuck.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "frontends/headless/HeadlessSession.h"
#include "game/app/SceneRegistry.h"
#include "game/levels/Levels.h"
#include "game/menus/Main_screen.h"
#include "game/menus/MenuScenes.h"
#include "game/menus/level_screen.h"
#include "runtime/base/Log.h"
#include "runtime/render/Screenshot.h"
#include "runtime/scene/Layer.h"
#include "runtime/scene/Menu.h"

namespace fs = std::filesystem;

namespace {

struct SceneSpec {
    std::string name;
    int level = 0;                    // a level of the strip, entered through level selection
    scene_registry::Factory factory;  // a scene nothing starts, entered by itself
};

struct Tally {
    double minutes = 0;
    long commands = 0;
    int stuck = 0;
    int entries = 0;      // times the scene was entered (again, after the child left it)
    char shown[40] = {};  // the class of the scene's first layer
};

/// The first layer of a scene names it, as in the event log.
std::string sceneName(cf::Scene* scene) {
    if (!scene) return "";
    for (cf::Node* child : scene->getChildren())
        if (dynamic_cast<cf::Layer*>(child)) return child->className();
    return scene->className();
}

template <class F>
void visit(cf::Node* node, F&& f) {
    f(node);
    for (cf::Node* child : node->getChildren()) visit(child, f);
}

class Child {
  public:
    Child(cf::HeadlessSession& s, uint32_t seed) : s_(s), rng_(seed) {}

    /// Enters the scene of `spec`; false when it cannot be reached.
    bool enter(const SceneSpec& spec) {
        cf::Director& d = s_.director();
        d.cancelAllTouches();
        held_.clear();
        if (spec.name == "title") {
            d.replaceScene(Main_screen::scene());
        } else if (spec.factory) {
            cf::Scene* scene = spec.factory();
            if (!scene) return false;
            d.replaceScene(scene);
        } else {
            d.replaceScene(level_screen::scene());
        }
        s_.driver().wait(0.5);
        if (spec.level > 0) {
            level_screen* list = findLayer<level_screen>();
            if (!list) return false;
            cf::Node* tag = cf::Node::create();
            tag->setTag(spec.level);
            list->Level_Method(tag);
            s_.driver().wait(1.5);
        }
        target_ = sceneName(d.getRunningScene());
        return !target_.empty();
    }
    const std::string& target() const { return target_; }
    bool inTarget() { return sceneName(s_.director().getRunningScene()) == target_; }

    /// One burst of random input; returns the number of commands given.
    int burst() {
        int n = 0;
        int actions = pick(1, 6);
        for (int i = 0; i < actions; ++i) n += action();
        liftAll();
        return n;
    }

    /// After a burst (all fingers lifted and a few steps run): what still holds on to a finger, or "".
    std::string stuck() {
        s_.driver().steps(3);
        std::string what;
        for (int id : s_.director().liveTouchIds()) what += " finger " + std::to_string(id) + " still down;";
        if (cf::Scene* scene = s_.director().getRunningScene())
            visit(scene, [&](cf::Node* n) {
                if (auto* m = dynamic_cast<cf::Menu*>(n); m && m->isTrackingTouch())
                    what += " a menu in " +
                            (m->getParent() ? m->getParent()->className() : std::string("?")) +
                            " follows a finger;";
            });
        return what;
    }

  private:
    template <class T>
    T* findLayer() {
        T* found = nullptr;
        if (cf::Scene* scene = s_.director().getRunningScene())
            visit(scene, [&](cf::Node* n) {
                if (!found) found = dynamic_cast<T*>(n);
            });
        return found;
    }

    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }
    bool chance(double p) { return std::bernoulli_distribution(p)(rng_); }

    /// A point to touch: mostly the middle of something drawn, sometimes anywhere, now and then far off.
    cf::Vec2 point() {
        if (chance(0.01)) return {chance(0.5) ? 3e9f : -3e9f, uniform(-1e6f, 1e6f)};
        if (chance(0.03)) return {uniform(-3000, 4000), uniform(-3000, 4000)};
        if (chance(0.6)) {
            std::vector<cf::Vec2> spots;
            if (cf::Scene* scene = s_.director().getRunningScene())
                visit(scene, [&](cf::Node* n) {
                    cf::Size size = n->getContentSize();
                    if (!n->isVisible() || size.width <= 0 || size.height <= 0) return;
                    cf::Vec2 c = n->convertToWorldSpace({size.width / 2, size.height / 2});
                    if (c.x > -50 && c.x < 1074 && c.y > -50 && c.y < 818) spots.push_back(c);
                });
            if (!spots.empty()) {
                cf::Vec2 c = spots[static_cast<size_t>(pick(0, static_cast<int>(spots.size()) - 1))];
                return {c.x + uniform(-12, 12), c.y + uniform(-12, 12)};
            }
        }
        return {uniform(0, 1024), uniform(0, 768)};
    }

    int action() {
        cf::HeadlessDriver& d = s_.driver();
        int kind = pick(0, 99);
        if (kind < 30) {  // tap
            cf::Vec2 p = point();
            d.tap(p.x, p.y);
            held_.erase(0);
            d.steps(pick(1, 20));
            return 1;
        }
        if (kind < 45) {  // drag
            cf::Vec2 a = point(), b = point();
            d.drag(a.x, a.y, b.x, b.y, uniform(0.05f, 0.8f));
            held_.erase(0);
            d.steps(pick(1, 20));
            return 1;
        }
        if (kind < 65) {  // several fingers, moved, lifted or cancelled in any order
            int fingers = pick(1, 4);
            std::vector<int> ids;
            for (int f = 0; f < fingers; ++f) {
                int id = pick(0, 9);
                cf::Vec2 p = point();
                d.down(id, p.x, p.y);
                held_.insert(id);
                ids.push_back(id);
                if (chance(0.5)) d.step();
            }
            int n = fingers;
            for (int m = pick(0, 12); m > 0; --m) {
                cf::Vec2 p = point();
                d.move(ids[static_cast<size_t>(pick(0, fingers - 1))], p.x, p.y);
                d.step();
                ++n;
            }
            std::shuffle(ids.begin(), ids.end(), rng_);
            for (int id : ids) {
                if (chance(0.25)) continue;  // left down: liftAll ends it
                cf::Vec2 p = point();
                if (chance(0.2)) {
                    d.cancel(id, p.x, p.y);
                } else {
                    d.up(id, p.x, p.y);
                }
                held_.erase(id);
                if (chance(0.5)) d.step();
                ++n;
            }
            d.steps(pick(1, 10));
            return n;
        }
        if (kind < 72) {  // back
            d.back();
            d.steps(pick(1, 30));
            return 1;
        }
        if (kind < 78) {  // background, maybe with a finger lifted while away
            cf::Vec2 p = point();
            bool fingerDown = chance(0.6);
            if (fingerDown) {
                d.down(7, p.x, p.y);
                held_.insert(7);
                d.step();
            }
            s_.session().entry().onEnterBackground();
            d.steps(pick(1, 30));
            // Lifted while away: the screen reports nothing, or an end that arrives while stopped.
            if (fingerDown && chance(0.7)) {
                if (chance(0.5)) d.up(7, p.x, p.y);
                held_.erase(7);
            }
            d.steps(pick(0, 3));
            s_.session().entry().onEnterForeground();
            d.steps(pick(1, 10));
            return 2 + (fingerDown ? 2 : 0);
        }
        if (kind < 88) {  // host messages and events, good and bad
            static const char* const kMessages[] = {
                R"({"calling_method_name":"ChangeLabelSelector"})",
                R"({"calling_method_name":"ChangeLabelSelector","calling_method_params":[1,"x",{}]})",
                R"({"calling_method_name":"NobodyListens"})",
                R"({"calling_method_name":42})",
                "not json at all \xFF\xFE",
                R"([1,2,3])",
                "",
            };
            static const std::vector<std::vector<std::string>> kEvents = {
                {"scale-view"},
                {"adcolony-available"},
                {"adcolony-shown"},
                {"share-finished"},
                {"surface-created", "1024", "768"},
                {"surface-created", "0", "-5"},
                {"scale-view", "x"},
                {"no-such-event", "1"},
            };
            if (chance(0.5)) {
                s_.app().bridge().post(kMessages[pick(0, static_cast<int>(std::size(kMessages)) - 1)]);
            } else {
                const auto& e = kEvents[static_cast<size_t>(pick(0, static_cast<int>(kEvents.size()) - 1))];
                s_.session().entry().runHostEvent(e[0], {e.begin() + 1, e.end()});
            }
            d.steps(pick(1, 10));
            return 1;
        }
        // Let the scene play on by itself.
        d.wait(uniform(0.1f, 3.0f));
        return 1;
    }

    /// Lifts the fingers the child still holds (only those: a finger the game wrongly thinks is down is
    /// exactly what the stuck check is for).
    void liftAll() {
        for (int id : held_) s_.driver().up(id, 512, 384);
        held_.clear();
        s_.driver().step();
    }

    cf::HeadlessSession& s_;
    std::mt19937 rng_;
    std::string target_;
    std::set<int> held_;  // fingers the child has down
};

/// One session in this process: plays `spec` for `minutes` simulated minutes and writes the tally.
Tally playSession(const SceneSpec& spec, double minutes, uint32_t seed, const std::string& pack,
                  const std::string& dataDir) {
    cf::Options o;
    o.dataDir = dataDir;
    o.seedGiven = true;
    o.seed = seed;
    Tally t;
    cf::HeadlessSession s(o, pack);
    s.launch();
    s.driver().wait(1.0);
    Child child(s, seed);
    if (!child.enter(spec)) {
        std::fprintf(stderr, "soak: cannot enter %s\n", spec.name.c_str());
        std::exit(3);
    }
    const uint64_t start = s.director().getFrameCount();
    const uint64_t steps = static_cast<uint64_t>(minutes * 3600);
    t.entries = 1;
    long bursts = 0;
    std::snprintf(t.shown, sizeof t.shown, "%s", child.target().c_str());
    while (s.director().getFrameCount() - start < steps) {
        if (!child.inTarget()) {
            // Entering can miss when the scene being left still runs a fade or a timer of its own.
            bool entered = false;
            for (int attempt = 0; attempt < 3 && !entered; ++attempt) entered = child.enter(spec);
            if (!entered) break;
            ++t.entries;
        }
        t.commands += child.burst();
        // Now and then the frame is drawn too, so drawing sees the states the input led to.
        if (++bursts % 8 == 0) (void)cf::renderScreen(s.director());
        if (std::string what = child.stuck(); !what.empty()) {
            ++t.stuck;
            std::fprintf(stderr, "soak: stuck input in %s at frame %llu:%s\n", child.target().c_str(),
                         static_cast<unsigned long long>(s.director().getFrameCount()), what.c_str());
            s.director().cancelAllTouches();
        }
    }
    t.minutes = static_cast<double>(s.director().getFrameCount() - start) / 3600.0;
    return t;
}

int countReports(const std::string& path) {
    std::ifstream in(path);
    int n = 0;
    for (std::string line; std::getline(in, line);)
        if (line.find("ERROR: AddressSanitizer") != std::string::npos ||
            line.find("ERROR: LeakSanitizer") != std::string::npos ||
            line.find("runtime error:") != std::string::npos)
            ++n;
    return n;
}

/// The lines of a session's output that matter: the soak's own findings and each sanitizer report with
/// the lines after it (the game's expected error lines are left out).
void printFindings(const std::string& path) {
    std::ifstream in(path);
    int context = 0, printed = 0;
    for (std::string line; std::getline(in, line) && printed < 120;) {
        bool report =
            line.find("ERROR: ") != std::string::npos || line.find("runtime error:") != std::string::npos;
        if (report) context = 25;
        if (report || context-- > 0 || line.rfind("soak:", 0) == 0) {
            std::fprintf(stderr, "  %s\n", line.c_str());
            ++printed;
        }
    }
}

struct Row {
    std::string scene;
    Tally tally;
    int sessions = 0, crashes = 0, reports = 0;
};

/// Runs one session in a child process; adds what it did to `row`.
void runSession(const SceneSpec& spec, double minutes, uint32_t seed, const std::string& pack,
                const fs::path& work, Row& row) {
    const fs::path dataDir = work / ("data-" + std::to_string(seed));
    const fs::path errFile = work / ("stderr-" + std::to_string(seed) + ".txt");
    fs::create_directories(dataDir);
    int fds[2];
    if (::pipe(fds) != 0) std::exit(2);
    std::fflush(nullptr);
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        // Sanitizer reports go straight to descriptor 2.
        int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err >= 0) ::dup2(err, 2);
        cf::Log::setSink([](cf::LogLevel, const std::string&) {});  // the game's own error lines are expected
        registerMenuScenes();
        registerLevelScenes();
        Tally t = playSession(spec, minutes, seed, pack, dataDir.string());
        if (::write(fds[1], &t, sizeof t) != static_cast<ssize_t>(sizeof t)) ::_exit(4);
        std::fflush(nullptr);
        // A normal exit, so the leak checker and the destructors run.
        std::exit(0);
    }
    ::close(fds[1]);
    Tally t;
    bool got = ::read(fds[0], &t, sizeof t) == static_cast<ssize_t>(sizeof t);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ++row.sessions;
    if (row.scene.empty()) row.scene = spec.name;
    if (got) {
        row.tally.minutes += t.minutes;
        row.tally.commands += t.commands;
        row.tally.stuck += t.stuck;
        row.tally.entries += t.entries;
        std::memcpy(row.tally.shown, t.shown, sizeof t.shown);
    }
    int reports = countReports(errFile.string());
    row.reports += reports;
    if (!got || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        ++row.crashes;
        std::fprintf(stderr, "soak: %s session seed %u ended badly (%s %d); its output:\n", spec.name.c_str(),
                     seed, WIFSIGNALED(status) ? "signal" : "exit",
                     WIFSIGNALED(status) ? WTERMSIG(status) : WEXITSTATUS(status));
        printFindings(errFile.string());
    } else if (reports > 0 || t.stuck > 0) {
        std::fprintf(stderr, "soak: %s session seed %u:\n", spec.name.c_str(), seed);
        printFindings(errFile.string());
    }
    std::error_code ec;
    fs::remove_all(dataDir, ec);
    fs::remove(errFile, ec);
}

}  // namespace

int main(int argc, char** argv) {
    double minutes = 5, sessionMinutes = 5;
    uint32_t seed = 1, firstSession = 0;
    std::string pack = CAMPFIRE_SOAK_PACK_DIR, only;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "campfire_soak: %s needs a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--minutes") {
            minutes = std::atof(value().c_str());
        } else if (a == "--session-minutes") {
            sessionMinutes = std::atof(value().c_str());
        } else if (a == "--seed") {
            seed = static_cast<uint32_t>(std::strtoul(value().c_str(), nullptr, 10));
        } else if (a == "--pack") {
            pack = value();
        } else if (a == "--first-session") {
            firstSession = static_cast<uint32_t>(std::strtoul(value().c_str(), nullptr, 10));
        } else if (a == "--scene") {
            only = value();
        } else {
            std::fprintf(stderr,
                         "usage: campfire_soak [--minutes M] [--seed N] [--pack DIR] [--session-minutes M] "
                         "[--scene NAME] [--first-session SEED]\n");
            return 2;
        }
    }
    if (!(minutes > 0) || !(sessionMinutes > 0)) {
        std::fprintf(stderr, "campfire_soak: minutes must be above 0\n");
        return 2;
    }

    // Every scene the game knows: the menus, then the scene registry (the levels of the strip, then the
    // scenes nothing starts).
    std::vector<SceneSpec> scenes = {{"title", 0, {}}, {"list", 0, {}}};
    registerMenuScenes();
    registerLevelScenes();
    for (const scene_registry::Entry& e : scene_registry::all()) {
        if (e.level > 0)
            scenes.push_back({"level " + std::to_string(e.level), e.level, {}});
        else
            scenes.push_back({e.name, 0, e.factory});
    }

    std::string tmpl = (fs::temp_directory_path() / "campfire-soak-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) return 2;
    const fs::path work = tmpl;

    std::vector<Row> rows;
    // Session k of the run has seed 1000 * SEED + k; --first-session replays from a given one.
    uint32_t sessionSeed = firstSession ? firstSession - 1 : seed * 1000;
    for (const SceneSpec& spec : scenes) {
        if (!only.empty() && spec.name != only) continue;
        Row row;
        row.scene = spec.name;
        double left = minutes;
        while (left > 1e-9) {
            double m = std::min(left, sessionMinutes);
            runSession(spec, m, ++sessionSeed, pack, work, row);
            left -= m;
        }
        rows.push_back(row);
    }
    std::error_code ec;
    fs::remove_all(work, ec);

    std::printf("%-30s %9s %9s %9s %8s %8s %10s %6s\n", "scene", "sim. min", "commands", "sessions",
                "entries", "crashes", "sanitizer", "stuck");
    bool clean = true;
    for (const Row& r : rows) {
        std::string name = r.scene;
        if (r.tally.shown[0] && r.scene != r.tally.shown) name += " (" + std::string(r.tally.shown) + ")";
        std::printf("%-30s %9.1f %9ld %9d %8d %8d %10d %6d\n", name.c_str(), r.tally.minutes,
                    r.tally.commands, r.sessions, r.tally.entries, r.crashes, r.reports, r.tally.stuck);
        if (r.crashes || r.reports || r.tally.stuck) clean = false;
    }
    std::printf(clean ? "soak clean (seed %u)\n" : "soak FOUND PROBLEMS (seed %u)\n", seed);
    return clean ? 0 : 1;
}
