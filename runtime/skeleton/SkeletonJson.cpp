/*
 * Turns the text of a skeleton JSON file into SkeletonData whose attachments point into a given
 * atlas. A Loader made for each call parses the text, decides which format family it follows, then
 * reads bones, slots, skins and animations in that order, because each section names things from
 * the earlier ones and is stored with their indexes. The readers share the data being built and
 * one error text; the first problem ends the load, and the half-built data is dropped. Content
 * that can be read past, such as meshes and constraints, yields warnings instead. Lengths are
 * multiplied by the scale while reading.
 */
#include "runtime/skeleton/SkeletonJson.h"

#include <jansson.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

#include "runtime/base/Log.h"
#include "runtime/skeleton/RegionAttachment.h"

namespace cf {

namespace {

// Editor version families that differ in how curves and key values are written.
enum class Rules { V37, V38, V40, V42 };

// Releases the one reference that json_loadb hands out. Values got with json_object_get and
// json_array_get are borrowed from that root, so no reader releases them, and none may be used
// once the root is gone.
struct JsonDeleter {
    void operator()(json_t* j) const { json_decref(j); }
};

const char* typeName(const json_t* j) {
    switch (json_typeof(j)) {
        case JSON_OBJECT:
            return "an object";
        case JSON_ARRAY:
            return "an array";
        case JSON_STRING:
            return "a string";
        case JSON_INTEGER:
        case JSON_REAL:
            return "a number";
        case JSON_TRUE:
        case JSON_FALSE:
            return "a boolean";
        case JSON_NULL:
            return "null";
    }
    return "?";
}

// Largest "time" found anywhere below j: the animation duration counts every timeline, also those we skip.
float maxTime(const json_t* j) {
    // Starting at 0 gives an animation without keys the duration 0. Keys at 0.5 and 1.25 in
    // different timelines give 1.25, whatever their depth.
    float best = 0;
    if (json_is_object(j)) {
        const char* key;
        json_t* v;
        json_object_foreach(const_cast<json_t*>(j), key, v) {
            if (std::string(key) == "time" && json_is_number(v))
                best = std::max(best, static_cast<float>(json_number_value(v)));
            else
                best = std::max(best, maxTime(v));
        }
    } else if (json_is_array(j)) {
        size_t i;
        json_t* v;
        json_array_foreach(const_cast<json_t*>(j), i, v) best = std::max(best, maxTime(v));
    }
    return best;
}

// Holds the state of one load. The error text is never reset and the data is moved out at the end,
// so an instance serves a single read.
class Loader {
  public:
    Loader(std::shared_ptr<const Atlas> atlas, float scale, std::vector<std::string>* warnings)
        : atlas_(std::move(atlas)), scale_(scale), warnings_(warnings) {}

    std::shared_ptr<SkeletonData> read(const std::string& text, std::string& error);

  private:
    // ---- typed field access; the first problem is kept in error_ and stops the load
    bool fail(const std::string& why) {
        // Only the first message is kept: a caller may add a more general one on its way out, as
        // readDrawOrder does, without hiding the cause. The false result lets callers write return
        // fail(...).
        if (error_.empty()) error_ = why;
        return false;
    }
    bool number(const json_t* obj, const char* key, float def, float& out, const std::string& where) {
        const json_t* v = json_object_get(obj, key);
        // An explicit null counts as absent, here and in the typed readers below.
        if (!v || json_is_null(v)) {
            out = def;
            return true;
        }
        if (!json_is_number(v)) return fail(where + ": '" + key + "' is " + typeName(v) + ", not a number");
        double d = json_number_value(v);
        // The limit keeps later conversions to a 32-bit int in range: a sequence start and setup
        // of 1e9 each add up to 2e9, still below the maximum of 2147483647.
        if (!std::isfinite(d) || std::fabs(d) > 1e9) return fail(where + ": '" + key + "' is out of range");
        out = static_cast<float>(d);
        return true;
    }
    bool string(const json_t* obj, const char* key, const std::string& def, std::string& out,
                const std::string& where, bool* present = nullptr) {
        const json_t* v = json_object_get(obj, key);
        // Lets a caller tell a missing string from an empty one, since both may leave the same
        // text in out. Attachment keys and colours depend on it.
        if (present) *present = v && !json_is_null(v);
        if (!v || json_is_null(v)) {
            out = def;
            return true;
        }
        if (!json_is_string(v)) return fail(where + ": '" + key + "' is " + typeName(v) + ", not a string");
        out = json_string_value(v);
        return true;
    }
    bool boolean(const json_t* obj, const char* key, bool def, bool& out, const std::string& where) {
        const json_t* v = json_object_get(obj, key);
        if (!v || json_is_null(v)) {
            out = def;
            return true;
        }
        if (!json_is_boolean(v)) return fail(where + ": '" + key + "' is " + typeName(v) + ", not a boolean");
        out = json_is_true(v);
        return true;
    }
    // Optional member that must be of one JSON type when present; nullptr when absent.
    const json_t* member(const json_t* obj, const char* key, json_type type, const std::string& where) {
        // A value of the wrong type also returns nullptr, with error_ set, so callers have to look
        // at error_ before they take the member for absent.
        const json_t* v = json_object_get(obj, key);
        if (!v || json_is_null(v)) return nullptr;
        if (json_typeof(v) != type) {
            fail(where + ": '" + key + "' is " + typeName(v));
            return nullptr;
        }
        return v;
    }
    bool color(const json_t* obj, const char* key, Color4F def, Color4F& out, const std::string& where);
    void warn(const std::string& w) {
        if (warnings_) warnings_->push_back(w);
    }

    bool readBones(const json_t* root);
    bool readSlots(const json_t* root);
    bool readSkins(const json_t* root);
    bool readSkin(const std::string& name, const json_t* attachments, const json_t* bones);
    bool readAttachment(Skin& skin, int slot, const std::string& key, const json_t* j,
                        const std::string& where);
    bool readAnimation(const std::string& name, const json_t* j);
    bool readBoneTimeline(SkeletonAnimation& anim, int bone, const std::string& type, const json_t* keys,
                          const std::string& where);
    bool readSlotTimeline(SkeletonAnimation& anim, int slot, const std::string& type, const json_t* keys,
                          const std::string& where);
    bool readDrawOrder(SkeletonAnimation& anim, const json_t* keys, const std::string& where);
    bool readCurve(Timeline& t, const json_t* key, size_t index, const std::string& where);
    bool readTimes(Timeline& t, const json_t* keys, const std::string& where);
    Rules detectRules(const json_t* root) const;

    std::shared_ptr<const Atlas> atlas_;
    float scale_;
    std::vector<std::string>* warnings_;
    std::shared_ptr<SkeletonData> data_;
    Rules rules_ = Rules::V38;
    std::string error_;
    bool warnedMesh_ = false;
};

// Reads six or eight hex digits into channels from 0 to 1, or gives def when the key is absent. A
// present but empty string is an error, since its length is neither 6 nor 8.
bool Loader::color(const json_t* obj, const char* key, Color4F def, Color4F& out, const std::string& where) {
    std::string hex;
    bool present = false;
    if (!string(obj, key, "", hex, where, &present)) return false;
    out = def;
    if (!present) return true;
    // The digits are checked first because strtol would accept signs, spaces and a 0x prefix, and
    // would quietly stop at a bad character.
    if ((hex.size() != 6 && hex.size() != 8) ||
        hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return fail(where + ": '" + key + "' is not an RRGGBB[AA] colour: " + hex);
    // For ff8000 the pairs ff, 80 and 00 give 1, 128 / 255 (about 0.502) and 0, and alpha becomes
    // 1 for want of a fourth pair.
    auto channel = [&](size_t i) {
        return static_cast<float>(std::strtol(hex.substr(i * 2, 2).c_str(), nullptr, 16)) / 255.0f;
    };
    out.r = channel(0);
    out.g = channel(1);
    out.b = channel(2);
    out.a = hex.size() == 8 ? channel(3) : 1.0f;
    return true;
}

// Goes by the version text when it starts with a number and otherwise judges by the layout,
// stopping at the first sign it finds. V40 and V42 lead to the same reading; the later code only
// tests for V37, for up to V38 and for V40 onwards.
Rules Loader::detectRules(const json_t* root) const {
    const json_t* skel = json_object_get(root, "skeleton");
    const json_t* ver = skel ? json_object_get(skel, "spine") : nullptr;
    if (ver && json_is_string(ver)) {
        int major = 0, minor = 0;
        std::string v = json_string_value(ver);
        // atoi stops at the first character that is not a digit: 3.8.99 gives major 3 and, after
        // the dot, minor 8, hence V38. Text without a leading number gives 0 and falls through to
        // the layout checks.
        major = std::atoi(v.c_str());
        size_t dot = v.find('.');
        if (dot != std::string::npos) minor = std::atoi(v.c_str() + dot + 1);
        if (major >= 4) return minor >= 2 ? Rules::V42 : Rules::V40;
        if (major == 3 && minor >= 8) return Rules::V38;
        if (major > 0) return Rules::V37;
    }
    // No version: an object of skins is the old layout; 4.x keys one-value frames with "value" and
    // names the colour timeline "rgba".
    const json_t* skins = json_object_get(root, "skins");
    if (skins && json_is_object(skins)) return Rules::V37;
    const json_t* anims = json_object_get(root, "animations");
    if (anims && json_is_object(anims)) {
        const char* an;
        json_t* a;
        json_object_foreach(const_cast<json_t*>(anims), an, a) {
            const json_t* slots = json_object_get(a, "slots");
            const char* sn;
            json_t* s;
            if (slots && json_is_object(slots)) {
                json_object_foreach(const_cast<json_t*>(slots), sn, s) {
                    if (json_is_object(s) && (json_object_get(s, "rgba") || json_object_get(s, "rgb")))
                        return Rules::V40;
                }
            }
            const json_t* bones = json_object_get(a, "bones");
            if (bones && json_is_object(bones)) {
                json_object_foreach(const_cast<json_t*>(bones), sn, s) {
                    const json_t* rot = json_is_object(s) ? json_object_get(s, "rotate") : nullptr;
                    const json_t* k0 = rot && json_is_array(rot) ? json_array_get(rot, 0) : nullptr;
                    if (k0 && json_is_object(k0) && json_object_get(k0, "value")) return Rules::V40;
                }
            }
        }
    }
    return Rules::V38;
}

std::shared_ptr<SkeletonData> Loader::read(const std::string& text, std::string& error) {
    json_error_t jerr;
    // The length is passed, so the text needs no terminator. Flags 0 accept an object or an array
    // at the top and let the last of two equal keys win, so a repeated name in an object cannot be
    // noticed later.
    std::unique_ptr<json_t, JsonDeleter> root(json_loadb(text.data(), text.size(), 0, &jerr));
    if (!root) {
        error = format("not valid JSON (line %d, column %d: %s)", jerr.line, jerr.column, jerr.text);
        return nullptr;
    }
    if (!json_is_object(root.get())) {
        error = std::string("the top level is ") + typeName(root.get()) + ", not an object";
        return nullptr;
    }
    data_ = std::make_shared<SkeletonData>();
    data_->atlas = atlas_;
    rules_ = detectRules(root.get());
    const json_t* r = root.get();
    bool ok = true;
    // If the section has the wrong type, member returns null and ok stays true; the error_ test
    // below catches that.
    if (const json_t* skel = member(r, "skeleton", JSON_OBJECT, "skeleton")) {
        ok = string(skel, "spine", "", data_->version, "skeleton") &&
             number(skel, "x", 0, data_->x, "skeleton") && number(skel, "y", 0, data_->y, "skeleton") &&
             number(skel, "width", 0, data_->width, "skeleton") &&
             number(skel, "height", 0, data_->height, "skeleton");
    }
    ok = ok && error_.empty() && readBones(r) && readSlots(r) && readSkins(r);
    if (ok) {
        for (const char* section : {"ik", "transform", "path", "physics"}) {
            const json_t* c = json_object_get(r, section);
            if (c && json_is_array(c) && json_array_size(c) > 0)
                warn(std::string("'") + section + "' constraints are not applied; the pose will differ");
        }
        if (const json_t* anims = member(r, "animations", JSON_OBJECT, "animations")) {
            const char* name;
            json_t* a;
            json_object_foreach(const_cast<json_t*>(anims), name, a) {
                if (!readAnimation(name, a)) break;
            }
        }
    }
    if (!error_.empty() || !ok) {
        error = error_.empty() ? "unreadable skeleton" : error_;
        return nullptr;
    }
    return std::move(data_);
}

// Reads the bones in file order and looks each parent up among those already stored, so a parent
// comes before its children. With root at 0 and arm naming root, arm gets parent 0; were arm
// listed first, the load would fail with an unknown parent.
bool Loader::readBones(const json_t* root) {
    const json_t* bones = member(root, "bones", JSON_ARRAY, "top level");
    if (!error_.empty()) return false;
    if (!bones) return true;
    size_t i;
    json_t* b;
    json_array_foreach(const_cast<json_t*>(bones), i, b) {
        std::string where = format("bone %zu", i);
        if (!json_is_object(b)) return fail(where + " is " + typeName(b) + ", not an object");
        BoneData bd;
        bool hasName = false;
        if (!string(b, "name", "", bd.name, where, &hasName)) return false;
        if (!hasName || bd.name.empty()) return fail(where + " has no name");
        where = "bone '" + bd.name + "'";
        if (data_->findBoneIndex(bd.name) >= 0) return fail(where + " is listed twice");
        bd.index = static_cast<int>(i);
        std::string parent;
        bool hasParent = false;
        if (!string(b, "parent", "", parent, where, &hasParent)) return false;
        if (hasParent) {
            bd.parent = data_->findBoneIndex(parent);
            if (bd.parent < 0) return fail(where + ": unknown parent bone '" + parent + "'");
        }
        if (!number(b, "length", 0, bd.length, where) || !number(b, "x", 0, bd.x, where) ||
            !number(b, "y", 0, bd.y, where) || !number(b, "rotation", 0, bd.rotation, where) ||
            !number(b, "scaleX", 1, bd.scaleX, where) || !number(b, "scaleY", 1, bd.scaleY, where) ||
            !number(b, "shearX", 0, bd.shearX, where) || !number(b, "shearY", 0, bd.shearY, where) ||
            !boolean(b, "skin", false, bd.skinRequired, where))
            return false;
        // Only lengths follow the scale: with 0.5, x 40 becomes 20, while a rotation of 90 stays
        // 90.
        bd.length *= scale_;
        bd.x *= scale_;
        bd.y *= scale_;
        std::string mode;
        bool hasMode = false;
        // The key inherit wins over transform. hasMode is reused by the second lookup, so it is
        // false below only when both are absent, and the default text is then replaced.
        if (!string(b, "inherit", "", mode, where, &hasMode)) return false;
        if (!hasMode && !string(b, "transform", "normal", mode, where, &hasMode)) return false;
        if (!hasMode) {
            // Files before transform modes had two inheritance switches.
            bool rot = true, scl = true;
            if (!boolean(b, "inheritRotation", true, rot, where) ||
                !boolean(b, "inheritScale", true, scl, where))
                return false;
            // Rotation off with scale on gives noRotationOrReflection, rotation on with scale off
            // gives noScale; with neither key both stay true, which is normal.
            mode = rot && scl ? "normal"
                   : rot      ? "noScale"
                   : scl      ? "noRotationOrReflection"
                              : "onlyTranslation";
        }
        if (mode == "normal")
            bd.transformMode = TransformMode::Normal;
        else if (mode == "onlyTranslation")
            bd.transformMode = TransformMode::OnlyTranslation;
        else if (mode == "noRotationOrReflection")
            bd.transformMode = TransformMode::NoRotationOrReflection;
        else if (mode == "noScale")
            bd.transformMode = TransformMode::NoScale;
        else if (mode == "noScaleOrReflection")
            bd.transformMode = TransformMode::NoScaleOrReflection;
        else
            return fail(where + ": unknown transform mode '" + mode + "'");
        data_->bones.push_back(std::move(bd));
    }
    return true;
}

// Slots are stored in file order, and that order is the setup draw order which readDrawOrder
// starts from. Bones have to be loaded already, as each slot is tied to a bone index.
bool Loader::readSlots(const json_t* root) {
    const json_t* slots = member(root, "slots", JSON_ARRAY, "top level");
    if (!error_.empty()) return false;
    if (!slots) return true;
    size_t i;
    json_t* s;
    json_array_foreach(const_cast<json_t*>(slots), i, s) {
        std::string where = format("slot %zu", i);
        if (!json_is_object(s)) return fail(where + " is " + typeName(s) + ", not an object");
        SlotData sd;
        bool has = false;
        if (!string(s, "name", "", sd.name, where, &has)) return false;
        if (!has || sd.name.empty()) return fail(where + " has no name");
        where = "slot '" + sd.name + "'";
        if (data_->findSlotIndex(sd.name) >= 0) return fail(where + " is listed twice");
        sd.index = static_cast<int>(i);
        std::string bone;
        if (!string(s, "bone", "", bone, where, &has)) return false;
        if (!has) return fail(where + " names no bone");
        sd.bone = data_->findBoneIndex(bone);
        if (sd.bone < 0) return fail(where + ": missing bone '" + bone + "'");
        // The attachment stays a name because skins are read later, and it is not checked against
        // them.
        if (!color(s, "color", Color4F{}, sd.color, where) ||
            !string(s, "attachment", "", sd.attachmentName, where))
            return false;
        std::string blend;
        if (!string(s, "blend", "normal", blend, where)) return false;
        if (blend == "normal")
            sd.blend = SlotBlend::Normal;
        else if (blend == "additive")
            sd.blend = SlotBlend::Additive;
        else if (blend == "multiply")
            sd.blend = SlotBlend::Multiply;
        else if (blend == "screen")
            sd.blend = SlotBlend::Screen;
        else
            return fail(where + ": unknown blend mode '" + blend + "'");
        data_->slots.push_back(std::move(sd));
    }
    return true;
}

// Accepts two layouts: an array of skins with name, attachments and an optional bone list, or an
// object that maps each skin name straight to its slots. Both end in readSkin. A file without
// skins is accepted.
bool Loader::readSkins(const json_t* root) {
    const json_t* skins = json_object_get(root, "skins");
    if (!skins || json_is_null(skins)) return true;
    if (json_is_array(skins)) {
        size_t i;
        json_t* s;
        json_array_foreach(const_cast<json_t*>(skins), i, s) {
            std::string where = format("skin %zu", i);
            if (!json_is_object(s)) return fail(where + " is " + typeName(s) + ", not an object");
            std::string name;
            bool has = false;
            if (!string(s, "name", "", name, where, &has)) return false;
            if (!has) return fail(where + " has no name");
            const json_t* atts = member(s, "attachments", JSON_OBJECT, "skin '" + name + "'");
            const json_t* bones = member(s, "bones", JSON_ARRAY, "skin '" + name + "'");
            // A wrong type leaves a null pointer that readSkin would take for a missing list, so
            // error_ is tested first.
            if (!error_.empty() || !readSkin(name, atts, bones)) return false;
        }
    } else if (json_is_object(skins)) {
        const char* name;
        json_t* s;
        json_object_foreach(const_cast<json_t*>(skins), name, s) {
            if (!json_is_object(s)) return fail(std::string("skin '") + name + "' is " + typeName(s));
            if (!readSkin(name, s, nullptr)) return false;
        }
    } else {
        return fail(std::string("'skins' is ") + typeName(skins));
    }
    data_->defaultSkin = data_->findSkin("default");
    return true;
}

// Checks names against the loaded bones and slots and builds the skin apart from data_, adding it
// only when complete. Both lists may be null, which gives an empty skin.
bool Loader::readSkin(const std::string& name, const json_t* attachments, const json_t* bones) {
    std::string where = "skin '" + name + "'";
    if (data_->findSkin(name)) return fail(where + " is listed twice");
    auto skin = std::make_unique<Skin>(name);
    if (bones) {
        size_t i;
        json_t* b;
        json_array_foreach(const_cast<json_t*>(bones), i, b) {
            int index = json_is_string(b) ? data_->findBoneIndex(json_string_value(b)) : -1;
            if (index < 0) return fail(where + ": bone list names a missing bone");
            skin->bones.push_back(index);
        }
    }
    if (attachments) {
        const char* slotName;
        json_t* entries;
        json_object_foreach(const_cast<json_t*>(attachments), slotName, entries) {
            int slot = data_->findSlotIndex(slotName);
            if (slot < 0) return fail(where + ": missing slot '" + slotName + "'");
            if (!json_is_object(entries))
                return fail(where + ": slot '" + slotName + "' is " + typeName(entries));
            const char* key;
            json_t* a;
            json_object_foreach(entries, key, a) {
                std::string w = where + ", slot '" + slotName + "', attachment '" + key + "'";
                if (!json_is_object(a)) return fail(w + " is " + typeName(a));
                if (!readAttachment(*skin, slot, key, a, w)) return false;
            }
        }
    }
    data_->skins.push_back(std::move(skin));
    return true;
}

// Adds a region attachment to the skin, or nothing for other kinds. A region missing from the
// atlas ends the whole load, so a stored attachment has a region to draw.
bool Loader::readAttachment(Skin& skin, int slot, const std::string& key, const json_t* j,
                            const std::string& where) {
    std::string type, name, path;
    // The order matters, as each default comes from the step before: name falls back to the key
    // and path to the name. Key arm with neither field looks for region arm; with path body/arm it
    // looks for body/arm.
    if (!string(j, "type", "region", type, where) || !string(j, "name", key, name, where) ||
        !string(j, "path", name, path, where))
        return false;
    if (type != "region") {
        // Meshes and the non-visual kinds are read past; only meshes would have been visible.
        if ((type == "mesh" || type == "linkedmesh" || type == "skinnedmesh" || type == "weightedmesh") &&
            !warnedMesh_) {
            warnedMesh_ = true;
            warn("mesh attachments are not drawn (first: " + where + ")");
        }
        return true;
    }
    auto att = std::make_shared<RegionAttachment>(name);
    att->path = path;
    if (!number(j, "x", 0, att->x, where) || !number(j, "y", 0, att->y, where) ||
        !number(j, "rotation", 0, att->rotation, where) || !number(j, "scaleX", 1, att->scaleX, where) ||
        !number(j, "scaleY", 1, att->scaleY, where) || !number(j, "width", 32, att->width, where) ||
        !number(j, "height", 32, att->height, where) || !color(j, "color", Color4F{}, att->color, where))
        return false;
    att->x *= scale_;
    att->y *= scale_;
    att->width *= scale_;
    att->height *= scale_;
    std::string regionName = path;
    if (const json_t* seq = member(j, "sequence", JSON_OBJECT, where)) {
        // Frame-by-frame images: the setup frame's region is path + frame number.
        float start = 1, digits = 0, setup = 0;
        if (!number(seq, "start", 1, start, where) || !number(seq, "digits", 0, digits, where) ||
            !number(seq, "setup", 0, setup, where))
            return false;
        // Start 1, setup 0 and digits 2 give frame 1, padded to 01, so path run- looks up run-01.
        // The clamp turns negative digits into 0 and stops padding at 16 characters.
        std::string frame = std::to_string(static_cast<int>(start + setup));
        while (frame.size() < static_cast<size_t>(std::clamp(digits, 0.0f, 16.0f))) frame = "0" + frame;
        regionName += frame;
    }
    // Catches a sequence of the wrong type, which member reported while returning null.
    if (!error_.empty()) return false;
    const AtlasRegion* region = atlas_ ? atlas_->findRegion(regionName) : nullptr;
    if (!region) return fail(where + ": region '" + regionName + "' is not in the atlas");
    // The aliasing pointer shares ownership of the whole atlas.
    att->setRegion(std::shared_ptr<const AtlasRegion>(atlas_, region));
    att->updateOffset();
    skin.setAttachment(slot, key, std::move(att));
    return true;
}

// Fills the key times and sizes the curve arrays that readCurve writes to, so it runs first, and
// only after valueCount has its final value. It also makes sure that each key is an object.
bool Loader::readTimes(Timeline& t, const json_t* keys, const std::string& where) {
    size_t i;
    json_t* k;
    json_array_foreach(const_cast<json_t*>(keys), i, k) {
        if (!json_is_object(k)) return fail(where + ": key " + std::to_string(i) + " is " + typeName(k));
        float time = 0;
        if (!number(k, "time", 0, time, where)) return false;
        // Equal times are allowed. A key without a time counts as 0, so it fails once an earlier
        // key has a later time.
        if (!t.times.empty() && time < t.times.back()) return fail(where + ": keys are not in time order");
        t.times.push_back(time);
    }
    t.curves.assign(t.times.size(), CurveType::Linear);
    // Four numbers per value and key: three translate keys with two values each need 3 * 2 * 4 =
    // 24.
    t.bezier.assign(t.times.size() * static_cast<size_t>(t.valueCount) * 4, 0.0f);
    return true;
}

// Writes one key's curve into the arrays sized by readTimes; a key without one stays linear.
// Whatever the notation of a curve in the file, the result is four numbers per value, in the order
// cx1, cy1, cx2, cy2.
bool Loader::readCurve(Timeline& t, const json_t* key, size_t index, const std::string& where) {
    const json_t* c = json_object_get(key, "curve");
    if (!c || json_is_null(c)) return true;
    const size_t vc = static_cast<size_t>(t.valueCount);
    float* out = &t.bezier[index * vc * 4];
    if (json_is_string(c)) {
        // "stepped"; 3.8 readers treat any string as stepped.
        t.curves[index] = CurveType::Stepped;
        return true;
    }
    if (json_is_number(c)) {
        // In this notation the number is cx1 itself and the other three stand beside it in the
        // key, with defaults 0, 1 and 1.
        float cx1 = static_cast<float>(json_number_value(c)), cy1, cx2, cy2;
        if (!number(key, "c2", 0, cy1, where) || !number(key, "c3", 1, cx2, where) ||
            !number(key, "c4", 1, cy2, where))
            return false;
        for (size_t j = 0; j < vc; ++j) {
            out[j * 4] = cx1, out[j * 4 + 1] = cy1, out[j * 4 + 2] = cx2, out[j * 4 + 3] = cy2;
        }
        t.curves[index] = CurveType::Bezier;
        return true;
    }
    if (!json_is_array(c)) return fail(where + ": curve is " + typeName(c));
    size_t n = json_array_size(c);
    bool normalized = rules_ == Rules::V37;
    // V37 has one list of four for all values. Otherwise each value has its own four, so an rgba
    // key needs 16; a longer list passes, which two-colour keys rely on.
    if ((normalized && n != 4) || (!normalized && n < 4 * vc))
        return fail(where +
                    format(": curve has %zu numbers, expected %zu", n, normalized ? size_t{4} : 4 * vc));
    for (size_t j = 0; j < vc; ++j) {
        for (size_t q = 0; q < 4; ++q) {
            const json_t* v = json_array_get(c, normalized ? q : j * 4 + q);
            if (!json_is_number(v)) return fail(where + ": curve holds " + typeName(v));
            double d = json_number_value(v);
            if (!std::isfinite(d) || std::fabs(d) > 1e9) return fail(where + ": curve value out of range");
            out[j * 4 + q] = static_cast<float>(d);
        }
    }
    t.curves[index] = CurveType::Bezier;
    return true;
}

// Maps the timeline name to a type, reads the times, then one value or pair per key together with
// its curve, and applies the scale at the end. Names that are not handled return true before keys
// is looked at, so even malformed ones do not stop the load.
bool Loader::readBoneTimeline(SkeletonAnimation& anim, int bone, const std::string& type, const json_t* keys,
                              const std::string& where) {
    Timeline t;
    t.target = bone;
    // Value of a key that leaves its number out: 1 for the scale kinds, 0 for the rest.
    float def = 0;
    bool scaled = false;  // translate values follow the loader scale
    if (type == "rotate")
        t.type = TimelineType::Rotate;
    else if (type == "translate")
        t.type = TimelineType::Translate, scaled = true;
    else if (type == "translatex")
        t.type = TimelineType::TranslateX, scaled = true;
    else if (type == "translatey")
        t.type = TimelineType::TranslateY, scaled = true;
    else if (type == "scale")
        t.type = TimelineType::Scale, def = 1;
    else if (type == "scalex")
        t.type = TimelineType::ScaleX, def = 1;
    else if (type == "scaley")
        t.type = TimelineType::ScaleY, def = 1;
    else if (type == "shear")
        t.type = TimelineType::Shear;
    else if (type == "shearx")
        t.type = TimelineType::ShearX;
    else if (type == "sheary")
        t.type = TimelineType::ShearY;
    else
        return true;  // "inherit" and unknown timelines: read past (they count for the duration)
    const bool pair =
        t.type == TimelineType::Translate || t.type == TimelineType::Scale || t.type == TimelineType::Shear;
    t.valueCount = pair ? 2 : 1;
    // These comparisons need the enumerators of Rules in ascending order. From V40 on, curve y
    // numbers are in the units of the values, which is why they get scaled below.
    t.absoluteCurves = rules_ >= Rules::V40;
    t.wrapRotation = t.type == TimelineType::Rotate && rules_ <= Rules::V38;
    if (!json_is_array(keys)) return fail(where + " is " + typeName(keys) + ", not an array");
    if (!readTimes(t, keys, where)) return false;
    // An empty key list adds no timeline, so a stored one has at least one key.
    if (t.times.empty()) return true;
    size_t i;
    json_t* k;
    json_array_foreach(const_cast<json_t*>(keys), i, k) {
        if (pair) {
            float x, y;
            if (!number(k, "x", def, x, where) || !number(k, "y", def, y, where)) return false;
            t.keyValues.push_back(x);
            t.keyValues.push_back(y);
        } else {
            float v;
            // Rotate keys come with value or with angle, and the key itself decides, not the
            // rules. When both are missing, angle is read and gives 0.
            bool hasValue = json_object_get(k, "value") != nullptr;
            if (!number(k, hasValue || t.type != TimelineType::Rotate ? "value" : "angle", def, v, where))
                return false;
            t.keyValues.push_back(v);
        }
        if (!readCurve(t, k, i, where)) return false;
    }
    if (scaled && scale_ != 1) {
        for (float& v : t.keyValues) v *= scale_;
        // Each four are cx1, cy1, cx2, cy2, so the y numbers sit at the odd places 1, 3, 5 and so
        // on. The x numbers do not measure length and stay. Linear and stepped keys hold zeros
        // here, which scaling leaves alone.
        if (t.absoluteCurves)
            for (size_t q = 1; q < t.bezier.size(); q += 2) t.bezier[q] *= scale_;  // the cy values
    }
    anim.timelines.push_back(std::move(t));
    return true;
}

// Works like readBoneTimeline for slots, but needs no scale. Attachment keys carry names instead
// of numbers and have no curve.
bool Loader::readSlotTimeline(SkeletonAnimation& anim, int slot, const std::string& type, const json_t* keys,
                              const std::string& where) {
    Timeline t;
    t.target = slot;
    // Two-colour keys store their main colour under light; it is the only one of the two that is
    // read.
    const char* colorKey = "color";
    if (type == "attachment")
        t.type = TimelineType::Attachment;
    else if (type == "color" || type == "rgba")
        t.type = TimelineType::Rgba, t.valueCount = 4;
    else if (type == "twoColor" || type == "rgba2")
        t.type = TimelineType::Rgba, t.valueCount = 4, colorKey = "light";
    else if (type == "rgb")
        t.type = TimelineType::Rgb, t.valueCount = 3;
    else if (type == "rgb2")
        t.type = TimelineType::Rgb, t.valueCount = 3, colorKey = "light";
    else if (type == "alpha")
        t.type = TimelineType::Alpha;
    else
        return true;  // sequence and unknown timelines: read past
    t.absoluteCurves = rules_ >= Rules::V40;
    if (!json_is_array(keys)) return fail(where + " is " + typeName(keys) + ", not an array");
    if (!readTimes(t, keys, where)) return false;
    if (t.times.empty()) return true;
    size_t i;
    json_t* k;
    json_array_foreach(const_cast<json_t*>(keys), i, k) {
        if (t.type == TimelineType::Attachment) {
            std::string name;
            bool has = false;
            if (!string(k, "name", "", name, where, &has)) return false;
            t.attachmentNames.push_back(name);
            // A key without a name is kept as 0, apart from a key with an empty name, and both
            // lists grow together, one entry per time.
            t.hasAttachment.push_back(has ? 1 : 0);
            continue;
        }
        if (t.type == TimelineType::Alpha) {
            float a;
            if (!number(k, "value", 1, a, where)) return false;
            t.keyValues.push_back(a);
        } else {
            Color4F c;
            if (!color(k, colorKey, Color4F{}, c, where)) return false;
            t.keyValues.push_back(c.r);
            t.keyValues.push_back(c.g);
            t.keyValues.push_back(c.b);
            // Keeps the number of stored values per key equal to valueCount; for rgb the alpha
            // from color is dropped.
            if (t.valueCount == 4) t.keyValues.push_back(c.a);
        }
        if (!readCurve(t, k, i, where)) return false;
    }
    // Two-colour keys carry more curve numbers than the light colour uses; the first ones are the light's.
    anim.timelines.push_back(std::move(t));
    return true;
}

// Turns the moves listed in each key into a complete list of slot indexes by draw place. With four
// slots and slot 0 moved by 2, place 2 gets slot 0 and the others close up around it, giving 1, 2,
// 0, 3.
bool Loader::readDrawOrder(SkeletonAnimation& anim, const json_t* keys, const std::string& where) {
    if (!json_is_array(keys)) return fail(where + " is " + typeName(keys) + ", not an array");
    Timeline t;
    t.type = TimelineType::DrawOrder;
    if (!readTimes(t, keys, where)) return false;
    const int n = static_cast<int>(data_->slots.size());
    size_t i;
    json_t* k;
    json_array_foreach(const_cast<json_t*>(keys), i, k) {
        // A key without offsets stores an empty order, so drawOrders keeps one entry per time.
        const json_t* offsets = member(k, "offsets", JSON_ARRAY, where);
        if (!error_.empty()) return false;
        std::vector<int> order;
        if (offsets) {
            // Listed slots move by their offset; the others fill the free places in setup order.
            order.assign(static_cast<size_t>(n), -1);
            std::vector<int> unchanged;
            int originalIndex = 0;
            size_t j;
            json_t* o;
            std::vector<std::pair<int, int>> moves;
            json_array_foreach(const_cast<json_t*>(offsets), j, o) {
                std::string slotName;
                float offset = 0;
                if (!json_is_object(o) || !string(o, "slot", "", slotName, where) ||
                    !number(o, "offset", 0, offset, where))
                    return fail(where + ": bad draw order offset");
                int s = data_->findSlotIndex(slotName);
                if (s < 0) return fail(where + ": draw order names a missing slot '" + slotName + "'");
                moves.emplace_back(s, static_cast<int>(offset));
            }
            // The walk below passes the slots once in rising order; sorting first lets the file
            // list its moves in any order.
            std::sort(moves.begin(), moves.end());
            for (auto [s, offset] : moves) {
                // After a slot is placed originalIndex is one past it, so a second move of the
                // same slot shows up as a smaller index.
                if (s < originalIndex) return fail(where + ": draw order lists a slot twice");
                while (originalIndex < s) unchanged.push_back(originalIndex++);
                int target = originalIndex + offset;
                if (target < 0 || target >= n || order[static_cast<size_t>(target)] >= 0)
                    return fail(where + ": draw order offsets collide or leave the slot list");
                order[static_cast<size_t>(target)] = originalIndex++;
            }
            while (originalIndex < n) unchanged.push_back(originalIndex++);
            // There are as many unchanged slots as free places, n less the number of moves, so u
            // ends at exactly 0. Filling from the back while taking from the back keeps their
            // setup order.
            size_t u = unchanged.size();
            for (int p = n - 1; p >= 0; --p)
                if (order[static_cast<size_t>(p)] < 0) order[static_cast<size_t>(p)] = unchanged[--u];
        }
        t.drawOrders.push_back(std::move(order));
    }
    if (!t.times.empty()) anim.timelines.push_back(std::move(t));
    return true;
}

// Collects the timelines of one animation and adds it to the data only when all were read. Bones,
// slots and draw order may each be missing.
bool Loader::readAnimation(const std::string& name, const json_t* j) {
    std::string where = "animation '" + name + "'";
    if (!json_is_object(j)) return fail(where + " is " + typeName(j) + ", not an object");
    SkeletonAnimation anim;
    anim.name = name;
    if (const json_t* bones = member(j, "bones", JSON_OBJECT, where)) {
        const char* boneName;
        json_t* timelines;
        json_object_foreach(const_cast<json_t*>(bones), boneName, timelines) {
            int bone = data_->findBoneIndex(boneName);
            std::string w = where + ", bone '" + boneName + "'";
            if (bone < 0) return fail(where + ": missing bone '" + boneName + "'");
            if (!json_is_object(timelines)) return fail(w + " is " + typeName(timelines));
            const char* type;
            json_t* keys;
            json_object_foreach(timelines, type, keys) {
                if (!readBoneTimeline(anim, bone, type, keys, w + ", " + type)) return false;
            }
        }
    }
    if (const json_t* slots = member(j, "slots", JSON_OBJECT, where)) {
        const char* slotName;
        json_t* timelines;
        json_object_foreach(const_cast<json_t*>(slots), slotName, timelines) {
            int slot = data_->findSlotIndex(slotName);
            std::string w = where + ", slot '" + slotName + "'";
            if (slot < 0) return fail(where + ": missing slot '" + slotName + "'");
            if (!json_is_object(timelines)) return fail(w + " is " + typeName(timelines));
            const char* type;
            json_t* keys;
            json_object_foreach(timelines, type, keys) {
                if (!readSlotTimeline(anim, slot, type, keys, w + ", " + type)) return false;
            }
        }
    }
    const json_t* drawOrder = json_object_get(j, "drawOrder");
    if (!drawOrder) drawOrder = json_object_get(j, "draworder");
    if (drawOrder && !json_is_null(drawOrder) && !readDrawOrder(anim, drawOrder, where + ", draw order"))
        return false;
    if (!error_.empty()) return false;
    // Taken from the JSON, not from anim: if the last bone key is at 1.5 and a skipped timeline
    // has one at 2, the duration is 2.
    anim.duration = maxTime(j);
    data_->animations.push_back(std::move(anim));
    return true;
}

}  // namespace

// Makes a new Loader per call, so nothing carries over from an earlier load. error is written only
// when the result is null.
std::shared_ptr<SkeletonData> SkeletonJson::read(const std::string& text, std::shared_ptr<const Atlas> atlas,
                                                 float scale, std::string& error,
                                                 std::vector<std::string>* warnings) {
    Loader loader(std::move(atlas), scale, warnings);
    return loader.read(text, error);
}

}  // namespace cf
