// libFuzzer target: the atlas reader and the skeleton JSON reader over arbitrary bytes. The input is split
// at the first NUL byte: before it an atlas text, after it a skeleton text read against that atlas (or
// against a fixed small atlas when the first part does not parse). Anything may be rejected; nothing may
// crash, hang or leak.
#include <cstddef>
#include <cstdint>
#include <string>

#include "runtime/skeleton/AnimationState.h"
#include "runtime/skeleton/Atlas.h"
#include "runtime/skeleton/Skeleton.h"
#include "runtime/skeleton/SkeletonJson.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string input(reinterpret_cast<const char*>(data), size);
    size_t split = input.find('\0');
    std::string atlasText = input.substr(0, split);
    std::string jsonText = split == std::string::npos ? input : input.substr(split + 1);

    std::string error;
    std::shared_ptr<const cf::Atlas> atlas = cf::Atlas::parse(atlasText, error);
    if (!atlas) atlas = cf::Atlas::parse("p.png\n  size: 64, 64\na\n  bounds: 0, 0, 8, 8\n", error);
    auto skeleton = cf::SkeletonJson::read(jsonText, atlas, 1.0f, error);
    if (!skeleton) return 0;
    // A file that loads must also play: pose every animation at a few times.
    cf::Skeleton instance(skeleton);
    cf::AnimationState state(skeleton);
    for (const cf::SkeletonAnimation& a : skeleton->animations) {
        state.setAnimation(0, a, true);
        for (int i = 0; i < 4; ++i) {
            state.update(0.3f);
            state.apply(instance);
            instance.updateWorldTransform();
        }
    }
    return 0;
}
