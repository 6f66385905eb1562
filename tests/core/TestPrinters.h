// Readable failure messages for the runtime's value types.
#pragma once

#include <ostream>

#include "runtime/base/Types.h"

namespace cf {

// GoogleTest finds these printers by argument-dependent lookup when it reports a value, so they
// must stay in the namespace of the types they print.
inline void PrintTo(const Vec2& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ")";
}
inline void PrintTo(const Size& s, std::ostream* os) {
    *os << s.width << " x " << s.height;
}
inline void PrintTo(const Rect& r, std::ostream* os) {
    *os << "[" << r.origin.x << ", " << r.origin.y << " | " << r.size.width << " x " << r.size.height << "]";
}
// The int casts keep byte-sized channels from streaming as characters: 65 would print as A.
inline void PrintTo(const Color4B& c, std::ostream* os) {
    *os << "rgba(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}

}  // namespace cf
