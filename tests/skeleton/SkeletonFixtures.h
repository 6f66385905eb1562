// Small skeleton and atlas texts shared by the skeleton tests, and helpers to load them from memory.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/base/Log.h"
#include "runtime/skeleton/Atlas.h"
#include "runtime/skeleton/SkeletonData.h"
#include "runtime/skeleton/SkeletonJson.h"

namespace cf::test {

// 4.x syntax, one page; "sleeve" is stripped and packed at half size, "flag" is stored turned.
inline const char* kAtlas = R"(rig.png
  size: 256, 128
  filter: Linear, Linear
torso
  bounds: 0, 0, 40, 20
sleeve
  bounds: 50, 0, 20, 10
  offsets: 8, 4, 40, 20
glove
  bounds: 80, 0, 8, 8
flag
  bounds: 100, 10, 30, 60
  rotate: 90
)";

// A chain root -> body -> arm -> hand with one slot per moving bone (3.8 layout).
inline const char* kRig38 = R"({
  "skeleton": {"spine": "3.8.99", "width": 100, "height": 200},
  "bones": [
    {"name": "root"},
    {"name": "body", "parent": "root", "x": 10, "y": 20, "rotation": 90},
    {"name": "arm", "parent": "body", "x": 50, "rotation": -90, "scaleX": 2},
    {"name": "hand", "parent": "arm", "x": 5}
  ],
  "slots": [
    {"name": "torso", "bone": "body", "attachment": "torso", "color": "ff800080"},
    {"name": "sleeve", "bone": "arm", "attachment": "sleeve"},
    {"name": "glove", "bone": "hand"}
  ],
  "skins": [{"name": "default", "attachments": {
    "torso": {"torso": {"width": 40, "height": 20}},
    "sleeve": {"sleeve": {"x": 10, "rotation": 90, "scaleX": 0.5, "width": 20, "height": 10},
               "big": {"path": "sleeve", "width": 40, "height": 20}},
    "glove": {"glove": {"width": 8, "height": 8}, "box": {"type": "boundingbox", "vertexCount": 0}}
  }}],
  "events": {"step": {}},
  "animations": {
    "lin": {"bones": {"body": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90}]}}},
    "step": {"bones": {"body": {"translate": [{"time": 0, "curve": "stepped"}, {"time": 1, "x": 10, "y": 20}]}}},
    "ease": {"bones": {"body": {"rotate": [{"time": 0, "angle": 0, "curve": 0.25, "c3": 0.75},
                                           {"time": 1, "angle": 100}]}}},
    "late": {"bones": {"arm": {"scale": [{"time": 0.5, "x": 3, "y": 1}, {"time": 1, "x": 5, "y": 2}]}}},
    "wrap": {"bones": {"hand": {"rotate": [{"time": 0, "angle": 170}, {"time": 1, "angle": -170}]}}},
    "fade": {"slots": {"torso": {"color": [{"time": 0, "color": "ffffffff"}, {"time": 1, "color": "00000000"}]},
                       "sleeve": {"attachment": [{"time": 0, "name": null}, {"time": 0.5, "name": "big"}]}}},
    "order": {"drawOrder": [{"time": 0.5, "offsets": [{"slot": "torso", "offset": 2}]}, {"time": 1}]},
    "events": {"bones": {"body": {"rotate": [{"time": 0.25, "angle": 10}]}},
               "events": [{"time": 2, "name": "step"}]}
  }
})";

// The same kind of keys in the 4.x layout: "value" keys and absolute Bezier control points.
inline const char* kRig40 = R"({
  "skeleton": {"spine": "4.1.17"},
  "bones": [{"name": "root"}, {"name": "body", "parent": "root", "rotation": 90}],
  "slots": [{"name": "torso", "bone": "body", "attachment": "torso"}],
  "skins": [{"name": "default", "attachments": {"torso": {"torso": {"width": 40, "height": 20}}}}],
  "animations": {
    "ease": {"bones": {"body": {"rotate": [{"value": 0, "curve": [0.25, 0, 0.75, 100]}, {"time": 1, "value": 100}],
      "translate": [{"curve": [0.25, 0, 0.75, 10, 0.5, 0, 0.5, 0]}, {"time": 1, "x": 10, "y": 20}]}}},
    "wrap": {"bones": {"body": {"rotate": [{"value": 170}, {"time": 1, "value": -170}]}}},
    "tint": {"slots": {"torso": {"rgba": [{"color": "ff000080"}, {"time": 1, "color": "0000ffff"}],
                                 "alpha": [{"time": 2, "value": 0.25}]}}}
  }
})";

// Collects log lines while alive (and keeps them off stderr).
struct LogCapture {
    // Holds the text of each message in order of arrival; the level is dropped, so tests cannot
    // tell a warning from an error here.
    std::vector<std::string> lines;
    // The sink that was active before, put back by the destructor. Captures that overlap must
    // therefore end in the reverse order of their creation, as nested locals do.
    LogSink previous;
    LogCapture() {
        // The sink keeps a pointer to this object, so it must stay where it was built. With a
        // copy, lines would still go to the first object, and both destructors would reset the
        // sink.
        previous = Log::setSink([this](LogLevel, const std::string& text) { lines.push_back(text); });
    }
    ~LogCapture() { Log::setSink(previous); }
    /// True when one line holds every one of the fragments.
    bool has(std::initializer_list<const char*> fragments) const {
        // The fragments must meet in one line but may stand in any order. With "x.json" in one
        // line and "no director" in another, the result is false.
        for (const std::string& l : lines) {
            // An empty list of fragments matches the first line, so it asks only whether something
            // was logged.
            bool all = true;
            // Once one fragment is missing, the flag stays false and the remaining searches are
            // skipped.
            for (const char* f : fragments) all = all && l.find(f) != std::string::npos;
            if (all) return true;
        }
        return false;
    }
};

// Returns null after a failed parse, so a caller that goes on to use the atlas has to check it.
// The failure is recorded with EXPECT because googletest's ASSERT macros cannot be used in a
// function that returns a value.
inline std::shared_ptr<const Atlas> parseAtlas(const std::string& text) {
    std::string error;
    // No texture callback is given, so the page size stays as written in the text: 256 x 128 for
    // kAtlas.
    auto atlas = Atlas::parse(text, error);
    EXPECT_TRUE(atlas) << error;
    return atlas;
}

// Builds skeleton data from two texts in memory, without files, cache or director. The default
// atlas has the regions torso, sleeve, glove and flag, so a rig with other paths must bring its
// own atlas text.
inline std::shared_ptr<const SkeletonData> loadRig(const std::string& json,
                                                   const std::string& atlas = kAtlas) {
    std::string error;
    // The atlas is parsed first and reports its own error, so a bad atlas text shows up as a
    // separate failure from a bad skeleton text.
    auto data = SkeletonJson::read(json, parseAtlas(atlas), 1.0f, error);
    // The failure is recorded but not fatal, and null is returned to the caller.
    EXPECT_TRUE(data) << error;
    return data;
}

}  // namespace cf::test
