#pragma once

// The profile graph and the section canvas stand one above the other over the same horizontal
// range, so their plot areas must begin and end on the same columns: one set of margins (pixels)
// serves both panes.
namespace panemargins {

constexpr int left = 100;
constexpr int right = 20;
constexpr int bottom = 30;
constexpr int top = 25;

}
