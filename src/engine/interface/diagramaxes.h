#pragma once

// The axes of a diagram as scripts name them: the bottom x axis, the left value axis
// and the right one. The library refuses any other name; the diagram view finds an
// axis by its place in this list.
namespace diagramaxes {

constexpr const char *Names[] = {"x", "y", "y2", nullptr};
constexpr int Count = 3;

} // namespace diagramaxes
